#pragma once
// A coin on the track. The runner (tag "Player") collects it by touching its trigger area: the
// scored event is raised once, and the coin shrinks away.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "runner/CoinAnimation.h"
#include "runner/RunContext.h"

class BoxCollider2D;
class Sprite;

class Coin : public Cloneable<Coin> {
public:
    const std::string playerTag = "Player";
    RunContext context;                            ///< the scene's events and coin theme (from Init)
    std::shared_ptr<CoinAnimation> coinAnimation;  ///< stateless; made by Init
    Ref<BoxCollider2D> triggerArea;
    Ref<Sprite> coinSprite;  ///< the first sprite in the coin or its children

    /// Called by whoever places the coin, right after making it.
    void Init(const RunContext& context);
    /// The coin shows the theme picture current now.
    void UpdateSprite();
    void OnTriggerEnter2D(GameObject& other) override;
};
