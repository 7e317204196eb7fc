#pragma once
// The main screen's back key: a press within three seconds of the previous one quits the game;
// every press shows a toast saying so.
#include <string>

#include "platform/core/Component.h"

class MainUIInput : public Cloneable<MainUIInput> {
public:
    MainUIInput() : backTapCount(0), backToastText("Press back again to quit"), baseCountDown(3.0f), countDown(0.0f) {}

    int backTapCount;
    std::string backToastText;
    float baseCountDown;  ///< seconds
    float countDown;      ///< seconds left in which a further press quits; keeps falling below 0

    /// Called by MainUIManager once a frame.
    void UpdateInput();
};
