#include "menus/ResuseSelectLevelView.h"

#include "menus/LevelCell.h"
#include "menus/MainUIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

void ResuseSelectLevelView::ClearAllCurrentButton() {
    for (const Ref<LevelCell>& cell : buttons)
        if (LevelCell* c = cell.Get()) {
            // Out of the layout now; the object itself goes at the end of the frame.
            c->gameObject()->SetActive(false);
            GameObject::Destroy(c->gameObject());
        }
    buttons.clear();
}

void ResuseSelectLevelView::InitializePanel(MainUIManager* uIManager) {
    mainUIManager = uIManager;
    ClearAllCurrentButton();
    buttons = {};
    LevelCell* templ = reuseButton.Get();
    GameObject* holder = buttonHolder.Get();
    if (!templ || !holder) return;
    // A world has no level past its last one: the last page holds only the levels that exist.
    // Counted in 64 bits, so a page near the largest int does not overflow.
    const long long last = levelCount > 0 ? levelCount : (long long)startRange + 11;
    for (long long number = startRange; number < (long long)startRange + 12 && number <= last; ++number) {
        const int n = int(number);
        GameObject* go = GameObject::Clone(*templ->gameObject(), holder);
        go->name = Format("LevelCell_{0}", n);
        go->SetActive(true);
        auto* cell = go->GetComponent<LevelCell>();
        cell->Init(uIManager);
        if (Text* label = cell->txt_levelLabel.Get()) {
            label->text = Format("{0}", n);
            // Three digits and more still fit inside the disc.
            const float digits = float(label->text.size());
            if (digits > 2.4f) label->fontSize *= 2.4f / digits;
        }
        cell->SetActionClick(n);
        buttons.emplace_back(cell);
        if (n < currentProgress)
            cell->SetAchieve();
        else if (n == currentProgress)
            cell->SetUnlock();
        else
            cell->SetLock();
    }
}
