/*
 * Freezes a run and gives it back. Pause saves the time scale and music volume before changing
 * them, and Resume restores both; the paused flag keeps the two calls paired.
 */
#include "play/PanelPause.h"

#include "audio/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "play/MainGameController.h"
#include "play/UIManager.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"

namespace {
AudioSource* Music(MainGameController* gc) {
    SoundManager* sm = gc ? gc->soundManager.Get() : nullptr;
    return sm ? sm->backgroundMusicSource.Get() : nullptr;
}
}  // namespace

void PanelPause::Pause(MainGameController* controller) {
    // A second pause would save the stopped time and the dimmed volume as the values to restore.
    if (paused) return;
    paused = true;
    gameController = controller;
    Log::Info("pause");
    timeScaleBefore_ = Time::timeScale();
    Time::SetTimeScale(0);
    if (AudioSource* music = Music(controller)) {
        musicBefore_ = music->volume;
        // A share of the current volume: 0.8 becomes 0.24.
        music->volume = musicBefore_ * MUSIC_DIM;
    }
    if (Button* b = resumeBtn.Get()) {
        b->onClick.RemoveListener(this, &PanelPause::Resume);
        b->onClick.AddListener(this, &PanelPause::Resume);
    }
    if (Button* b = homeBtn.Get()) {
        b->onClick.RemoveListener(this, &PanelPause::Home);
        b->onClick.AddListener(this, &PanelPause::Home);
    }
    Show(controller);
}

void PanelPause::Resume() {
    if (!paused) return;
    paused = false;
    Log::Info("resume");
    MainGameController* gc = gameController.Get();
    if (AudioSource* music = Music(gc)) music->volume = musicBefore_;
    if (gc)
        if (PlayerManager* pm = gc->playerManager.Get())
            if (PlayerMovement* m = pm->movement.Get()) m->protectTime = PROTECT_SECONDS;
    // Falls back to 1 if time was already stopped when the pause began, as restoring 0 would leave
    // the game frozen.
    Time::SetTimeScale(timeScaleBefore_ > 0 ? timeScaleBefore_ : 1);
    // The tap or key that resumed is spent: it neither starts a waiting revive nor makes a move.
    Input::Swallow();
    Hide();
}

void PanelPause::Home() {
    MainGameController* gc = gameController.Get();
    // The sound manager outlives this scene, so the dimmed volume must not be carried out of it.
    if (AudioSource* music = Music(gc)) music->volume = musicBefore_;
    paused = false;
    if (gc)
        if (UIManager* ui = gc->uIManager.Get()) {
            ui->ButtonQuit();
            return;
        }
}
