/*
 * Binds one cell of the character panel to a character's entry and picks its tap handler from the
 * unlocked state. A locked character goes to the purchase panel together with this cell; an
 * unlocked one is handed to the user data controller as the chosen character. The handler is
 * picked when Init runs, so the cell must be bound again once its character is unlocked.
 */
#include "menus/CharacterCell.h"

#include "data/UserData.h"
#include "data/UserDataController.h"
#include "menus/ButtonSound.h"
#include "menus/MainUIManager.h"
#include "menus/PanelMainUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
void ShowImage(const Ref<Image>& image, bool on) {
    if (Image* i = image.Get()) i->gameObject()->SetActive(on);
}
}  // namespace

void CharacterCell::SetSprite(std::shared_ptr<Picture> sprite) {
    if (Image* i = charImage.Get()) i->picture = std::move(sprite);
}

void CharacterCell::Init(std::shared_ptr<CharData> data, GameObject* group, MainUIManager* ui) {
    charBtn = gameObject()->GetComponent<Button>();
    charCellGroup = group;
    Button* button = charBtn.Get();
    // Clearing the list lets Init run again on the same cell; otherwise a purchased character
    // would keep OnLockedBtn beside the new handler.
    if (button) button->onClick.RemoveAllListeners();
    uIManager = ui;
    charData = std::move(data);
    userDataController = ui ? ui->userDataController.Get() : nullptr;
    // With null data the cell keeps its old texts and marks, but its button has no listener left.
    if (!charData) return;

    // The old handlers went with the click sound; put it back first so it plays before the action.
    if (auto* sound = gameObject()->GetComponent<ButtonSound>(); sound && button) sound->Init(ui, button);
    Log::Info("charData.charName " + charData->charName);

    if (Text* t = textName.Get()) t->text = charData->charName;
    if (Text* t = textPrice.Get()) t->text = Format("{0}", charData->price);
    ShowImage(imageBought, !charData->unlockedStatus);
    // Only ever shown here: the template starts with the mark hidden, and a choice moves it.
    if (UserDataController* udc = userDataController.Get())
        if (const auto& chosen = udc->GetUserData().choosenChar; chosen && chosen->id == charData->id)
            ShowImage(imageActivated, true);

    if (!button) return;
    if (charData->unlockedStatus) {
        button->onClick.AddListener(this, &CharacterCell::OnUnlockedBtn);
        if (Text* t = textPrice.Get()) t->text = "Unlocked";
    } else {
        button->onClick.AddListener(this, &CharacterCell::OnLockedBtn);
    }
}

void CharacterCell::OnUnlockedBtn() {
    // Clears the mark on the cells of the whole group, this one included, so it has to run before
    // the mark is shown again below.
    if (GameObject* group = charCellGroup.Get())
        for (size_t i = 0; i < group->childCount(); ++i)
            if (auto* cell = group->GetChild(i)->GetComponent<CharacterCell>()) ShowImage(cell->imageActivated, false);
    if (UserDataController* udc = userDataController.Get()) udc->SetCharId(charData);
    ShowImage(imageActivated, true);
}

void CharacterCell::OnLockedBtn() {
    MainUIManager* ui = uIManager.Get();
    if (!ui) return;
    if (PanelMainUI* panel = ui->panelBuyChar.Get()) panel->Show(charData, this, ui);
}
