/*
 * Fades a pop-up in and out through the alpha of its canvas group. The Show overloads share
 * FadeIn, and FadeIn and Hide share one tween handle, each cancelling the fade in progress before
 * starting its own.
 */
#include "menus/PanelMainUI.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

void PanelMainUI::Awake() { Group(); }

CanvasGroup* PanelMainUI::Group() {
    auto* g = gameObject()->GetComponent<CanvasGroup>();
    return g ? g : gameObject()->AddComponent<CanvasGroup>();
}

void PanelMainUI::FadeIn() {
    fade_.Cancel();  // a hide still running must not switch the panel off after this show
    open_ = true;
    gameObject()->SetActive(true);
    fade_ = Tween::CanvasAlpha(Group(), 1.0f, FADE_SECONDS);
}

void PanelMainUI::Show(MainUIManager*) { FadeIn(); }
void PanelMainUI::Show(std::shared_ptr<CharData>, CharacterCell*, MainUIManager*) { FadeIn(); }
void PanelMainUI::Show(const std::string&, MainUIManager*) { FadeIn(); }

// Turns false as soon as Hide starts, although the object stays active until the 0.5 s fade ends.
bool PanelMainUI::IsOpen() const { return open_ && gameObject()->activeInHierarchy(); }

void PanelMainUI::Hide() {
    fade_.Cancel();
    open_ = false;
    Ref<GameObject> self(gameObject());
    fade_ = Tween::CanvasAlpha(Group(), 0.0f, FADE_SECONDS).OnComplete([self] {
        if (GameObject* go = self.Get()) go->SetActive(false);
    });
}
