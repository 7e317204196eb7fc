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
    Ref<Text> textInfo;      ///< the offer
    Ref<Image> charPreview;  ///< the offered character's picture, taken from its cell (optional)
    Ref<MainUIManager> uIManager;

    PanelBuyChar() = default;
    /// A copy starts with nothing bound.
    PanelBuyChar(const PanelBuyChar& o);

    using PanelMainUI::Show;
    /// Fades in and offers `charData`; confirm is bound to this character and cell only, replacing
    /// what an earlier showing bound.
    void Show(std::shared_ptr<CharData> charData, CharacterCell* charCell, MainUIManager* uIManager) override;
    /// Buys the character when it is not owned and the coins suffice, and only once the record is
    /// saved: then says so, refreshes its cell and the coin text, and closes. A failed save changes
    /// nothing, says "Could not save. Try again." and leaves the offer up. Too few coins: says so
    /// and closes. Only the first tap of a showing counts.
    void OnConfirm(std::shared_ptr<CharData> charData, CharacterCell* charCell);
    void OnCancel();
    void OnBackKey() override { OnCancel(); }

private:
    Event<>::Token confirmToken_ = 0;
    bool answered_ = false;  ///< this showing's Buy or Cancel has been taken
};
