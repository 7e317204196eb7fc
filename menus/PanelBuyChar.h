#pragma once
// The purchase pop-up: offers one character for its price in coins. Confirm buys it when the
// coins suffice; a message reports the outcome either way.
#include <memory>

#include "menus/PanelMainUI.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class Button;
class CharData;
class CharacterCell;
class Image;
class Text;

class PanelBuyChar : public Cloneable<PanelBuyChar, PanelMainUI> {
public:
    Ref<Button> btnConfirm;
    Ref<Button> btnCancel;
    Ref<Text> textInfo;  ///< the offer
    Ref<Image> charPreview;  ///< the offered character's picture, taken from its cell (optional)
    Ref<MainUIManager> uIManager;

    PanelBuyChar() = default;
    /// A copy starts with nothing bound.
    PanelBuyChar(const PanelBuyChar& o);

    using PanelMainUI::Show;
    /// Fades in and offers `charData`; confirm is bound to this character and cell only, replacing
    /// what an earlier showing bound.
    void Show(std::shared_ptr<CharData> charData, CharacterCell* charCell, MainUIManager* uIManager) override;
    /// Buys the character when the coins suffice (saved), refreshes its cell and the coin text;
    /// otherwise says the coins do not suffice. The pop-up closes in both cases.
    void OnConfirm(std::shared_ptr<CharData> charData, CharacterCell* charCell);
    void OnCancel();

private:
    Event<>::Token confirmToken_ = 0;
};
