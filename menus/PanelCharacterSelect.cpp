/*
 * Fills the character panel from the player record and handles its two buttons. Show stores the
 * manager first, because the cell, coin and button code reach the record through it. Cells are
 * made on the first showing only, while the coin text is rewritten on each one, so PanelBuyChar
 * can call Show again after a purchase to refresh the coins. Leaving hands the screen back to the
 * navigator's current panel.
 */
#include "menus/PanelCharacterSelect.h"

#include "data/UserData.h"
#include "data/UserDataController.h"
#include "menus/CharacterCell.h"
#include "menus/MainUIManager.h"
#include "menus/NavigateController.h"
#include "menus/SelectMapViewController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Picture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

void PanelCharacterSelect::Show(MainUIManager* ui) {
    PanelMainUI::Show(ui);
    uIManager = ui;
    // Dropping every run-time listener also drops the click sound the sound manager gave these
    // two buttons: the title is a secret, and the back button is silent like the title.
    if (Button* b = backBtn.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &PanelCharacterSelect::OnBackBtn);
    }
    if (Button* b = titleBtn.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &PanelCharacterSelect::OnTitleBtn);
    }
    SpawnCharacterCell();
    UpdateTextCoin();
}

void PanelCharacterSelect::SpawnCharacterCell() {
    // Show also runs after a purchase, and without this guard it would clone a second set of
    // cells. PanelBuyChar refreshes the bought cell itself through Init.
    if (isInited) return;
    isInited = true;
    MainUIManager* ui = uIManager.Get();
    UserDataController* udc = ui ? ui->userDataController.Get() : nullptr;
    GameObject* group = charCellGroup.Get();
    GameObject* templ = ui ? ui->characterCellTemplate.Get() : nullptr;
    if (!udc || !group || !templ) return;
    listChars = udc->GetUserData().listChars;
    for (size_t n = 0; n < listChars.size(); ++n) {
        GameObject* go = GameObject::Clone(*templ, group);
        go->SetActive(true);
        // The position under the group picks both the record entry and the picture, so the group
        // must start without children. The third clone then has index 2, takes listChars[2] and
        // loads Sprites/Characters/3.
        size_t i = go->GetSiblingIndex();
        go->name = Format("CharacterCell_{0}", listChars[i] ? listChars[i]->id : int(i));
        auto* cell = go->GetComponent<CharacterCell>();
        if (!cell || !listChars[i]) continue;
        cell->SetSprite(Picture::Load(Format("Sprites/Characters/{0}", i + 1)));
        Log::Info("charId " + listChars[i]->charName);
        cell->Init(listChars[i], group, ui);
    }
}

void PanelCharacterSelect::UpdateTextCoin() {
    MainUIManager* ui = uIManager.Get();
    UserDataController* udc = ui ? ui->userDataController.Get() : nullptr;
    if (Text* t = textCoins.Get(); t && udc) t->text = Format("{0}", udc->GetUserData().coins);
}

void PanelCharacterSelect::OnTitleBtn() {
    Log::Info("On title btn");
    ++touchTitleCount;
    // The tap is already counted here: the fifth makes 5 and stops, the sixth makes 6 and pays.
    if (touchTitleCount <= TITLE_TAPS_BEFORE_COINS) return;
    MainUIManager* ui = uIManager.Get();
    if (UserDataController* udc = ui ? ui->userDataController.Get() : nullptr) {
        udc->AddCoins(TITLE_TAP_COINS);
        UpdateTextCoin();
    }
}

void PanelCharacterSelect::OnBackBtn() {
    Hide();
    MainUIManager* ui = uIManager.Get();
    if (!ui) return;
    if (NavigateController* nav = ui->navigateController.Get()) nav->ActiveLastPanel();
    if (SelectMapViewController* map = ui->selectMapViewController.Get()) map->UpdateUI();
}
