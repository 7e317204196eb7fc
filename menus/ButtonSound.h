#pragma once
// Gives a button made at run time (a world, level or character cell) the click sound; the sound
// manager itself only reaches the buttons that exist when it starts.
#include "platform/core/Component.h"

class Button;
class MainUIManager;

class ButtonSound : public Cloneable<ButtonSound> {
public:
    /// Adds the sound manager's PlayClickSound to `button`'s clicks (once, however often called).
    void Init(MainUIManager* uIManager, Button* button);
};
