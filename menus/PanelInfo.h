#pragma once
// The message pop-up: one line of text and an OK button that closes it.
#include <string>

#include "menus/PanelMainUI.h"
#include "platform/core/Object.h"

class Button;
class Text;

class PanelInfo : public Cloneable<PanelInfo, PanelMainUI> {
public:
    Ref<Text> textInfo;
    Ref<Button> btnAccept;

    using PanelMainUI::Show;
    /// Fades in with `message`. The manager is not used (the purchase pop-up passes none).
    void Show(const std::string& message, MainUIManager* uIManager) override;
    void OnBtnAccept();
    void OnBackKey() override { OnBtnAccept(); }
};
