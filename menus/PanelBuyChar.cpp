#include "menus/PanelBuyChar.h"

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
    MainUIManager* ui = uIManager.Get();
    UserDataController* udc = ui ? ui->userDataController.Get() : nullptr;
    PanelMainUI* info = ui ? ui->panelInfo.Get() : nullptr;
    if (udc && charData && udc->CanBuyThisChar(*charData)) {
        if (info) info->Show(std::string("You unlocked this character!"), nullptr);
        udc->UnlockChar(charData->id);
        Log::Info(Format("bought character {0} for {1} coins", charData->charName, charData->price));
        if (charCell) charCell->Init(charData, ui->charCellGroup.Get(), ui);
        if (PanelMainUI* select = ui->panelCharacterSelect.Get()) select->Show(ui);
    } else {
        if (info) info->Show(std::string("Not enought coins"), nullptr);
    }
    Hide();
}

void PanelBuyChar::OnCancel() { Hide(); }
