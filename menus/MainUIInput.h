#pragma once
// The main screen's back key, as a phone player expects: it goes back one step. With a pop-up
// open it closes the top one; on the level map it goes to the world list, on the world list to
// the title. Only on the title does it quit: a press within three seconds of the previous title
// press quits the game, and every title press shows a toast saying so. A press that goes back a
// step does not count toward the quit (and ends the window of an earlier title press).
#include <string>

#include "platform/core/Component.h"

class MainUIManager;

class MainUIInput : public Cloneable<MainUIInput> {
public:
    MainUIInput() : backTapCount(0), backToastText("Press back again to quit"), baseCountDown(3.0f), countDown(0.0f) {}

    int backTapCount;
    std::string backToastText;
    float baseCountDown;  ///< seconds
    float countDown;      ///< seconds left in which a further press quits; keeps falling below 0

    /// Called by MainUIManager once a frame.
    void UpdateInput();

private:
    /// Takes the press one step back, when there is a step to go back; false on the title.
    bool GoBack(MainUIManager& ui);
};
