/*
 * Builds the runner in a fixed order: clone, movement, then look. An invalid id, empty template or
 * missing start point leaves the handles unchanged.
 */
#include "runner/PlayerManager.h"

#include "data/UserDataController.h"
#include "platform/core/GameObject.h"
#include "runner/Actions.h"
#include "runner/PlayerAnimation.h"
#include "runner/PlayerMovement.h"
#include "runner/PlayerSkin.h"

void PlayerManager::InitPlayer(int id, GameObject* spawnPos, const RunContext& context) {
    if (id < 0 || size_t(id) >= players.size() || !players[size_t(id)] || !spawnPos) return;
    Actions* start = spawnPos->GetComponent<Actions>();
    // A start point without an Actions component means heading 0, along +x.
    int heading = start ? start->angle : 0;

    GameObject* made = GameObject::Clone(*players[size_t(id)], spawnPos->Position(), Vec3{0, 0, float(heading)});
    character = made;
    movement = made->GetComponent<PlayerMovement>();
    skin = made->GetComponent<PlayerSkin>();
    playerAnimation = made->GetComponent<PlayerAnimation>();

    if (PlayerMovement* m = movement.Get()) {
        // InitMovement creates the move record that currentAction refers to, so the heading can
        // only be stored after it. StartMove later reads its heading from that record.
        m->InitMovement(context);
        if (Actions* own = m->currentAction.Get()) own->SetAction(heading, false);
    }

    // The look follows the character chosen on the main screen; without a record the template's
    // own look stays.
    UserDataController* data = UserDataController::Instance;
    // Returning here is harmless to the run, as movement is already set up.
    if (!data || !data->userData.choosenChar) return;
    int charId = data->userData.choosenChar->id;
    if (PlayerSkin* s = skin.Get()) s->ApplySkin(charId);
    if (PlayerAnimation* a = playerAnimation.Get()) a->Init(charId);
}
