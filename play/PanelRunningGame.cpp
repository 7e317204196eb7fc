/*
 * Runs the display over a run: coin and level counters, level banner, win flash, pause button and
 * tap prompt. Show connects the panel to the controller, the score event and the player data,
 * which the other methods then rely on. Score events and level changes update the text and reset
 * an animation's age to 0; Update advances those ages each frame and derives scale, alpha and
 * visibility from them. The button and the prompt are instead worked out each frame from the
 * machine's current state.
 */
#include "play/PanelRunningGame.h"

#include <algorithm>
#include <cmath>

#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Sprite.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "play/EventManager.h"
#include "play/GameStateMachine.h"
#include "play/MainGameController.h"
#include "play/UIManager.h"
#include "runner/CoinTheme.h"
#include "runner/PlayerManager.h"

void PanelRunningGame::Show(MainGameController* controller) {
    Panel::Show(controller);
    gameController = controller;
    levelController = controller ? controller->levelController : Ref<LevelController>();
    if (controller && controller->eventManager) {
        // Shown again (generator, then the wait state): listen once.
        controller->eventManager->scoredEvent.RemoveListener(this, &PanelRunningGame::OnScoreEvent);
        controller->eventManager->scoredEvent.AddListener(this, &PanelRunningGame::OnScoreEvent);
    }
    userDataController = UserDataController::Instance;
    UserDataController* udc = userDataController.Get();
    // A plain pointer into the player data owner, which therefore has to outlive its use here.
    currentLoadedData = udc ? &udc->currentLoadedData : nullptr;
    // Taken once, so showing the panel again during the run does not move the level that wins are
    // counted from.
    if (runStartLevel < 0 && currentLoadedData) runStartLevel = currentLoadedData->loadedLevel;
    SetCounter(textScore.Get(), std::to_string(udc ? udc->GetUserData().coins : 0));
    UpdateLevelText();
    UpdateCoinIcon();
}

void PanelRunningGame::UpdateCoinIcon() {
    // Found once and then kept: the icon is the child named "Icon" of the object that also holds
    // the score text.
    if (!coinIcon)
        if (Text* t = textScore.Get())
            if (GameObject* pill = t->gameObject()->parent())
                if (GameObject* icon = pill->Find("Icon")) coinIcon = icon->GetComponent<Image>();
    Image* image = coinIcon.Get();
    MainGameController* gc = gameController.Get();
    CoinTheme* theme = gc ? gc->coinTheme.Get() : nullptr;
    if (!image || !theme) return;
    // The theme already collected takes precedence; the current one is the fallback.
    std::shared_ptr<Picture> look = theme->collectedTheme ? theme->collectedTheme : theme->currentTheme;
    if (look) image->picture = look;
}

int PanelRunningGame::LevelsWonInRun() const {
    if (!currentLoadedData || runStartLevel < 0) return 0;
    // Starting on level 3 with level 5 now loaded gives 2. A loaded level below the start counts
    // as 0 wins.
    return std::max(currentLoadedData->loadedLevel - runStartLevel, 0);
}

namespace {
/// 0 -> 1 -> 0 over `seconds`, for a bump that springs back.
float Bump(float age, float seconds) {
    // An age past the end means at rest, so an animation stays idle until something resets its age
    // to 0. Halfway through, the sine gives the peak of 1.
    if (age >= seconds || age < 0) return 0;
    return std::sin(3.14159265f * age / seconds);
}

void ScaleElement(GameObject* go, float k) {
    if (go) go->localScale = {k, k, 1};
}
}  // namespace

void PanelRunningGame::Update() {
    float dt = Time::deltaTime();
    // The ages keep growing when nothing is playing; each effect ends by itself once its age
    // passes its duration.
    scoreBump_ += dt;
    progressBump_ += dt;
    bannerAge_ += dt;
    burstAge_ += dt;
    // Scales the parent, so the text's surroundings swell with it, up to 1.12 at the middle of the
    // bump.
    if (Text* t = textScore.Get()) ScaleElement(t->gameObject()->parent(), 1 + 0.12f * Bump(scoreBump_, BUMP_SECONDS));
    if (Text* t = textProgress.Get())
        ScaleElement(t->gameObject()->parent(), 1 + 0.12f * Bump(progressBump_, BUMP_SECONDS));

    if (GameObject* banner = levelBanner.Get()) {
        bool on = bannerAge_ < BANNER_SECONDS;
        if (banner->activeSelf() != on) banner->SetActive(on);
        if (on) {
            // In quickly, hold, out: alpha and a small rise.
            float k = bannerAge_ / BANNER_SECONDS;
            // Fades in over the first 15% of the time and out over the last 30%: k = 0.075 and k =
            // 0.85 both give 0.5.
            float alpha = k < 0.15f ? k / 0.15f : k > 0.7f ? (1 - k) / 0.3f : 1.f;
            if (CanvasGroup* g = banner->GetComponent<CanvasGroup>()) g->alpha = alpha;
            ScaleElement(banner, 0.9f + 0.1f * std::min(k / 0.15f, 1.f));
        }
    }
    if (GameObject* burst = winBurst.Get()) {
        bool on = burstAge_ < BURST_SECONDS;
        if (burst->activeSelf() != on) burst->SetActive(on);
        if (on) {
            float k = burstAge_ / BURST_SECONDS;
            // Grows from 3 to 12, fast at first and slower towards the end: halfway through it is
            // already 9.75.
            float size = 3 + 9 * (1 - (1 - k) * (1 - k));
            burst->localScale = {size, size, 1};
            if (Sprite* s = burst->GetComponent<Sprite>()) s->color.a = 1 - k;
        }
    }

    {
        // The pause button, while there is a run to pause and the pause is not up.
        MainGameController* gc = gameController.Get();
        const GameState* state = gc && gc->gameStateMachine ? gc->gameStateMachine->currentState : nullptr;
        const PanelPause* pause = gc && gc->uIManager ? gc->uIManager->panelPause.Get() : nullptr;
        // A revive waiting for its tap can be paused too, so both states count; in the others the
        // button is hidden.
        const bool canPause =
            state && (state == gc->runningState.get() || state == gc->reviveState.get()) && !(pause && pause->paused);
        if (Button* b = buttonPause.Get(); b && b->gameObject()->activeSelf() != canPause)
            b->gameObject()->SetActive(canPause);
    }
    if (GameObject* prompt = tapToStart.Get()) {
        MainGameController* gc = gameController.Get();
        const GameState* state = gc && gc->gameStateMachine ? gc->gameStateMachine->currentState : nullptr;
        const bool starting = state && state == gc->waitForStarState.get();
        const bool reviving = state && state == gc->reviveState.get();
        // The pause matters only while reviving, where the prompt must give way to the pause
        // panel.
        const PanelPause* pause = reviving && gc->uIManager ? gc->uIManager->panelPause.Get() : nullptr;
        const bool waiting = starting || (reviving && !(pause && pause->paused));
        if (waiting)
            if (Text* label = prompt->GetComponentInChildren<Text>(true)) {
                const char* text = starting ? START_PROMPT : REVIVE_PROMPT;
                // Written only when it differs, so the text is not set again every frame.
                if (label->text != text) label->text = text;
            }
        if (prompt->activeSelf() != waiting) prompt->SetActive(waiting);
        if (waiting) {
            // A slow breath on real time, so it reads as a prompt, not as part of the track.
            promptClock_ += Time::unscaledDeltaTime();
            if (CanvasGroup* g = prompt->GetComponent<CanvasGroup>())
                g->alpha = 0.75f + 0.25f * std::cos(promptClock_ * 3.2f);
        }
    }
}

// Starts the effects by setting their ages to 0; the next Update makes them visible. The level
// passed in is the one now starting, and the banner names it.
void PanelRunningGame::LevelWon(int level) {
    progressBump_ = 0;
    bannerAge_ = 0;
    if (Text* t = levelBannerText.Get()) t->text = Format("Level {0}", level);
    // The flash stands where the finished level ended: where the runner is as the next one starts.
    MainGameController* gc = gameController.Get();
    GameObject* burst = winBurst.Get();
    PlayerManager* pm = gc ? gc->playerManager.Get() : nullptr;
    // Without a known runner position the flash is skipped, while the banner and the counter bump
    // still play.
    if (burst && pm && pm->character) {
        Vec3 at = pm->character->Position();
        burst->SetPosition({at.x, at.y, 0});
        burstAge_ = 0;
    }
}

float PanelRunningGame::EstimatedWidth(const std::string& value, float size) {
    // Advances of the bold face, in ems: digits 0.70, the slash 0.37 (a little over, to be safe).
    float ems = 0;
    // For "12/40" this gives 4 × 0.72 + 0.40 = 3.28 ems, or 164 units at size 50.
    for (char c : value) ems += c == '/' ? 0.40f : 0.72f;
    return ems * size;
}

void PanelRunningGame::SetCounter(Text* text, const std::string& value) {
    if (!text) return;
    text->text = value;
    // Starts from the full size each time, so the type grows back when a shorter value follows. An
    // estimated width of 200 in a box 150 wide gives three quarters of the full size.
    float room = COUNTER_FONT_SIZE;
    if (const RectTransform* box = text->gameObject()->GetComponent<RectTransform>()) {
        float width = EstimatedWidth(value, COUNTER_FONT_SIZE);
        if (width > box->sizeDelta.x) room = COUNTER_FONT_SIZE * box->sizeDelta.x / width;
    }
    text->fontSize = room;
}

void PanelRunningGame::ButtonPause() {
    MainGameController* gc = gameController.Get();
    const GameState* state = gc && gc->gameStateMachine ? gc->gameStateMachine->currentState : nullptr;
    // Repeats the state check from Update, so a click outside a run or a revive has no effect.
    if (!state || (state != gc->runningState.get() && state != gc->reviveState.get())) return;
    if (PanelPause* pause = gc->uIManager ? gc->uIManager->panelPause.Get() : nullptr) pause->Pause(gc);
}

void PanelRunningGame::OnScoreEvent() {
    // Counts this run's coins for the end panel, while the counter below shows the player's total.
    ++runCoins;
    scoreBump_ = 0;
    UserDataController* udc = userDataController.Get();
    SetCounter(textScore.Get(), std::to_string(udc ? udc->GetUserData().coins : 0));
    UpdateCoinIcon();
}

void PanelRunningGame::UpdateLevelText() {
    Text* t = textProgress.Get();
    if (!t || !currentLoadedData) return;
    int count = currentLoadedData->loadedWorldData ? currentLoadedData->loadedWorldData->levelCount : 0;
    // Past the world's last level (its finish platform) the count is the world's own.
    int level = count > 0 ? std::min(currentLoadedData->loadedLevel, count) : currentLoadedData->loadedLevel;
    // The first call just records the level, so opening the panel does not announce a win. Later
    // calls with the same level do nothing extra either, so refreshing the text is harmless.
    if (shownLevel_ >= 0 && level > shownLevel_) LevelWon(level);
    shownLevel_ = level;
    SetCounter(t, Format("{0}/{1}", level, count));
}

void PanelRunningGame::ShowLoadingTooltip() {
    MainGameController* gc = gameController.Get();
    // Passes null for the animation component when no controller has been recorded by Show.
    if (LoadingTooltip* tip = tooltipLoading.Get()) tip->Show(gc ? gc->uIAnimation.Get() : nullptr);
}
