#include "menus/PanelBuyChar.h"

#include <exception>
#include <vector>

#include "data/UserData.h"
#include "data/UserDataController.h"
#include "menus/CharacterCell.h"
#include "menus/MainUIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

PanelBuyChar::PanelBuyChar(const PanelBuyChar& o)
    : Cloneable<PanelBuyChar, PanelMainUI>(o),
      btnConfirm(o.btnConfirm),
      btnCancel(o.btnCancel),
      textInfo(o.textInfo),
      charPreview(o.charPreview),
      uIManager(o.uIManager) {}

void PanelBuyChar::Show(std::shared_ptr<CharData> charData, CharacterCell* charCell, MainUIManager* ui) {
    PanelMainUI::Show(charData, charCell, ui);
    answered_ = false;
    if (Button* b = btnConfirm.Get()) {
        // Replace only our own earlier binding: the button keeps its click sound.
        b->onClick.RemoveListener(confirmToken_);
        Ref<CharacterCell> cell(charCell);
        confirmToken_ = b->onClick.AddListener(this, [this, charData, cell] { OnConfirm(charData, cell.Get()); });
    }
    if (Button* b = btnCancel.Get()) {
        b->onClick.RemoveListener(this, &PanelBuyChar::OnCancel);
        b->onClick.AddListener(this, &PanelBuyChar::OnCancel);
    }
    if (Text* t = textInfo.Get()) t->text = Format("Buy this character for {0} coins", charData ? charData->price : 0);
    if (Image* preview = charPreview.Get(); preview && charCell)
        if (Image* picture = charCell->charImage.Get()) preview->picture = picture->picture;
    uIManager = ui;
}

void PanelBuyChar::OnConfirm(std::shared_ptr<CharData> charData, CharacterCell* charCell) {
    // One answer per offer: a second tap in the same frame or during the fade-out buys nothing.
    if (answered_) return;
    answered_ = true;
    MainUIManager* ui = uIManager.Get();
    UserDataController* udc = ui ? ui->userDataController.Get() : nullptr;
    PanelMainUI* info = ui ? ui->panelInfo.Get() : nullptr;
    if (!udc || !charData || charData->unlockedStatus) {
        Hide();  // nothing to buy: the character is already the player's
        return;
    }
    if (!udc->CanBuyThisChar(*charData)) {
        if (info) info->Show(std::string("Not enought coins"), nullptr);
        Hide();
        return;
    }

    // The purchase is made only once it is saved: a save that fails puts the coins and the
    // owned characters back as they were, and the offer stays up for another try.
    UserData& record = udc->GetUserData();
    const int coinsBefore = record.coins;
    std::vector<bool> ownedBefore;
    for (const auto& c : record.listChars) ownedBefore.push_back(c && c->unlockedStatus);
    try {
        udc->UnlockChar(charData->id);
    } catch (const std::exception& e) {
        record.coins = coinsBefore;
        for (size_t i = 0; i < record.listChars.size() && i < ownedBefore.size(); ++i)
            if (record.listChars[i]) record.listChars[i]->unlockedStatus = ownedBefore[i];
        Log::Info(Format("could not save the purchase of {0}: {1}", charData->charName, e.what()));
        answered_ = false;
        if (info) info->Show(std::string(COULD_NOT_SAVE), nullptr);
        return;
    }
    Log::Info(Format("bought character {0} for {1} coins", charData->charName, charData->price));
    if (info) info->Show(std::string("You unlocked this character!"), nullptr);
    if (charCell) charCell->Init(charData, ui->charCellGroup.Get(), ui);
    if (PanelMainUI* select = ui->panelCharacterSelect.Get()) select->Show(ui);
    Hide();
}

void PanelBuyChar::OnCancel() {
    answered_ = true;
    Hide();
}
