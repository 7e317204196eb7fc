#pragma once
// The level map's header: the world's name, the current level's number and the progress bar.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CustomUISlider;
class Text;

class LevelProgressViewController : public Cloneable<LevelProgressViewController> {
public:
    Ref<Text> txt_Info;
    Ref<Text> txt_currentProgress;
    Ref<CustomUISlider> sliderProgress;
};
