#pragma once
// The shrink of a collected coin.
#include <functional>

class GameObject;

class CoinAnimation {
public:
    /// Scales `object` to nothing over 0.5 s (ease in-out quad), then runs `callback`.
    void Hide(GameObject* object, std::function<void()> callback);
};
