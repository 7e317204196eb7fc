/*
 * Puts the message into the pop-up's text and rebinds the OK button on each showing, so one tap
 * calls the handler once.
 */
#include "menus/PanelInfo.h"

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

void PanelInfo::Show(const std::string& message, MainUIManager* ui) {
    PanelMainUI::Show(message, ui);
    if (Text* t = textInfo.Get()) t->text = message;
    if (Button* b = btnAccept.Get()) {
        b->onClick.RemoveListener(this, &PanelInfo::OnBtnAccept);
        b->onClick.AddListener(this, &PanelInfo::OnBtnAccept);
    }
}

void PanelInfo::OnBtnAccept() { Hide(); }
