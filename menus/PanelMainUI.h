#pragma once
// Base of the main screen's pop-up panels (settings, character selection and purchase, message).
// A pop-up fades its canvas group in when shown and out when hidden; each subclass overrides the
// one Show it needs. The panel's object carries a CanvasGroup (added at Awake when missing).
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Tween.h"

class CharData;
class CharacterCell;
class CanvasGroup;
class MainUIManager;

class PanelMainUI : public Cloneable<PanelMainUI> {
public:
    static constexpr float FADE_SECONDS = 0.5f;
    /// What the player is told when a change could not be saved (and so was not made).
    static constexpr const char* COULD_NOT_SAVE = "Could not save. Try again.";

    void Awake() override;

    /// Activates the panel at once, then fades it in over 0.5 s (linear).
    virtual void Show(MainUIManager* uIManager);
    virtual void Show(std::shared_ptr<CharData> charData, CharacterCell* charCell, MainUIManager* uIManager);
    virtual void Show(const std::string& message, MainUIManager* uIManager);
    /// Fades the panel out over 0.5 s (linear), then deactivates it.
    virtual void Hide();
    /// Shown and not on its way out.
    bool IsOpen() const;
    /// The phone's back key while this pop-up is the top one: closes it as its own close button
    /// would (the base just hides it).
    virtual void OnBackKey() { Hide(); }

protected:
    CanvasGroup* Group();
    void FadeIn();

private:
    TweenHandle fade_;
    bool open_ = false;
};
