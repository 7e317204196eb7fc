#pragma once
// The pause of a run: the back key during a run (or while a revive waits for its tap) stops game
// time, dims the music and shows this panel with Resume and Home. Resume (or back again) gives the
// time back with the second of protection a revive gives, so the runner is not judged while the
// player finds the rhythm, and returns to the state the pause came from.
#include "platform/ui/Button.h"
#include "play/Panel.h"

class PanelPause : public Cloneable<PanelPause, Panel> {
public:
    static constexpr float MUSIC_DIM = 0.3f;  ///< music volume while paused (share of its own)
    static constexpr float PROTECT_SECONDS = 1.f;

    Ref<Button> resumeBtn;
    Ref<Button> homeBtn;
    Ref<MainGameController> gameController;
    bool paused = false;

    /// Stops time, dims the music, shows the panel. Nothing when already paused.
    void Pause(MainGameController* gameController);
    /// Gives the time back with a second of protection and hides the panel; the rest of this
    /// frame's input is swallowed.
    void Resume();
    /// Back to the main screen.
    void Home();

private:
    float timeScaleBefore_ = 1;
    float musicBefore_ = 1;
};
