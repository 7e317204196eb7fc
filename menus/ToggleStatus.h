#pragma once
// The look of one on/off switch: its animation controller slides the knob (boolean "on"), and
// the track picture is swapped here, since the controller only moves the knob.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Animator;
class Image;
class Picture;

class ToggleStatus : public Cloneable<ToggleStatus> {
public:
    /// The switch's animation controller; its boolean "on" selects the knob's position.
    Ref<Animator> btnAnimator;
    /// The switch track, shown with onPicture or offPicture.
    Ref<Image> background;
    std::shared_ptr<Picture> onPicture;
    std::shared_ptr<Picture> offPicture;
    /// An optional icon beside the switch (e.g. a speaker, crossed out when off).
    Ref<Image> icon;
    std::shared_ptr<Picture> iconOn;
    std::shared_ptr<Picture> iconOff;

    /// Moves the switch to `status` (animated by the controller) and shows the matching track.
    void UpdateStatus(bool status);
};
