#pragma once
// Keeps a fixed-size piece of UI (e.g. a page of level buttons) as large as it may be inside the
// rect of the object this sits on: `content` is centred in that rect and scaled so that its
// design size plus `margin` on every side fits, never above `maxScale` (nor below `minScale`).
// The rect itself comes from its anchors, so on taller phones the content grows into the room
// between the elements above and below it instead of leaving that room empty at one end.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class GameObject;

class FitContent : public Cloneable<FitContent> {
public:
    Ref<GameObject> content;
    Vec2 designSize{100, 100};
    float margin = 0;
    float minScale = 0.5f;
    float maxScale = 1;

    void OnEnable() override { Fit(); }
    void Update() override { Fit(); }
    /// The scale for a rect of `room` canvas units.
    float ScaleFor(Vec2 room) const;
    /// Applies the scale for this object's current rect to `content`.
    void Fit();
};
