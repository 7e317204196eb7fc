#pragma once
// Spawns the runner on the play scene's root object and keeps handles to its parts.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "runner/RunContext.h"

class GameObject;
class PlayerAnimation;
class PlayerMovement;
class PlayerSkin;

class PlayerManager : public Cloneable<PlayerManager> {
public:
    std::vector<Ref<GameObject>> players;  ///< character templates; index 0 is spawned
    Ref<GameObject> character;
    Ref<PlayerMovement> movement;
    Ref<PlayerSkin> skin;
    Ref<PlayerAnimation> playerAnimation;

    /// Creates the character from players[id] on `spawnPos` (which carries an Actions holding the
    /// start heading), facing that heading, and gives it the chosen character's look.
    void InitPlayer(int id, GameObject* spawnPos, const RunContext& context);
};
