#pragma once
// The pop and shrink of a collected coin.
#include <functional>

class GameObject;

class CoinAnimation {
public:
    /// Pops `object` up a little, then scales it to nothing (ease in-out quad), 0.5 s in all;
    /// then runs `callback`.
    void Hide(GameObject* object, std::function<void()> callback);
    /// The coin's size at `t` (0..1 of the half second) as a share of its own.
    static float SizeAt(float t);
};
