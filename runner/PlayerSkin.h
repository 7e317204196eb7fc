#pragma once
// The runner's pictures, chosen by character id: each part sprite shows
// "Sprites/Skins/<id>/<the part's object name>". A missing picture leaves that part blank.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Sprite;

class PlayerSkin : public Cloneable<PlayerSkin> {
public:
    Ref<Sprite> body;
    Ref<Sprite> legFront;
    Ref<Sprite> legBack;

    void ApplySkin(int skinId);
};
