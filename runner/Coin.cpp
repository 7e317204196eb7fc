/*
 * Runs a coin from placement to pickup: a touch by the runner records the picture, raises the
 * scored event, switches the trigger off and starts the shrink, whose end deactivates the object.
 * Init must come first, since a touch without a trigger area is ignored.
 */
#include "runner/Coin.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Sprite.h"
#include "runner/CoinTheme.h"

void Coin::Init(const RunContext& run) {
    context = run;
    triggerArea = gameObject()->GetComponent<BoxCollider2D>();
    coinAnimation = std::make_shared<CoinAnimation>();
    coinSprite = gameObject()->GetComponentInChildren<Sprite>(true);
}

void Coin::UpdateSprite() {
    Sprite* sprite = coinSprite.Get();
    CoinTheme* theme = context.owner ? context.coinTheme.Get() : nullptr;
    if (sprite && theme) sprite->picture = theme->currentTheme;
}

void Coin::OnTriggerEnter2D(GameObject& other) {
    if (Log::Verbose()) Log::Debug("other.tag " + other.tag);
    if (other.tag != playerTag) return;
    BoxCollider2D* area = triggerArea.Get();
    // Contacts that began in the same physics step arrive together: only the first one counts.
    if (!area || !area->enabled()) return;
    // Takes the coin's own picture, as currentTheme may have moved on since placement, and does so
    // before the event so listeners can read it.
    if (CoinTheme* theme = context.owner ? context.coinTheme.Get() : nullptr)
        if (Sprite* sprite = coinSprite.Get()) theme->collectedTheme = sprite->picture;
    if (RunEvents* e = context.Events()) e->scoredEvent.Invoke();
    area->SetEnabled(false);
    Ref<GameObject> self(gameObject());
    if (coinAnimation)
        coinAnimation->Hide(gameObject(), [self] {
            if (GameObject* g = self.Get()) g->SetActive(false);
        });
}
