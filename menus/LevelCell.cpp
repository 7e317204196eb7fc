/*
 * Shows one level button in one of three looks and starts the play scene when it is tapped. Init
 * supplies the screen's manager, SetActionClick adds the tap handler, and SetAchieve, SetUnlock or
 * SetLock chooses the look. Each look sets the button, lock, crown, number and colours again, so a
 * cell can go from one look to another without keeping those from the last.
 */
#include "menus/LevelCell.h"

#include "data/UserDataController.h"
#include "menus/ButtonSound.h"
#include "menus/MainUIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Picture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
Color Rgba(int r, int g, int b, int a) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

// Without a picture the image keeps the one it has, so the looks' own pictures are optional.
void SetPicture(const Ref<Image>& image, const std::shared_ptr<Picture>& picture) {
    if (Image* i = image.Get(); i && picture) i->picture = picture;
}

void Show(const Ref<Image>& image, bool on) {
    if (Image* i = image.Get()) i->gameObject()->SetActive(on);
}
}  // namespace

// Looked up on first use and then kept, so Init and the looks can run before Start.
Button* LevelCell::TheButton() {
    if (!button) button = gameObject()->GetComponent<Button>();
    return button.Get();
}

void LevelCell::Start() { TheButton(); }

void LevelCell::Init(MainUIManager* ui) {
    uIManager = ui;
    if (auto* sound = gameObject()->GetComponent<ButtonSound>()) sound->Init(ui, TheButton());
}

void LevelCell::SetActionClick(int levelIndex) {
    Button* b = TheButton();
    if (!b) return;
    // The handler holds the cell through a Ref and checks it on each tap, so a tap after the cell
    // is gone does nothing. The manager is also looked up at the tap, not when the handler is
    // added.
    Ref<LevelCell> self(this);
    b->onClick.AddListener(this, [self, levelIndex] {
        LevelCell* cell = self.Get();
        if (!cell) return;
        MainUIManager* ui = cell->uIManager.Get();
        SceneNavigation* navigation = ui ? ui->sceneNavigation.get() : nullptr;
        // A play scene already on its way keeps the level it was asked for.
        if (navigation && navigation->LoadRequested()) {
            Log::Info(Format("Level: {0} ignored: a scene load is under way", levelIndex));
            return;
        }
        Log::Info(Format("Level: {0}", levelIndex));
        // The level is stored before the scene load is asked for, so the choice is already in
        // place when the play scene starts.
        if (UserDataController* udc = UserDataController::Instance) udc->currentLoadedData.loadedLevel = levelIndex;
        if (navigation) navigation->BroadcastLoadSceneCommand(navigation->mainPlaySceneName);
    });
}

// Moves the number between the plain label and the badge, so that only one of them shows. Without
// a badge the label is left as it is.
void LevelCell::ShowNumberOnFace(bool on) {
    Text* badge = txt_currentLabel.Get();
    if (!badge) return;
    if (Text* label = txt_levelLabel.Get()) {
        badge->text = label->text;
        label->gameObject()->SetActive(!on);
    }
    // The badge's own object sits under a backing; show that whole piece.
    GameObject* piece = badge->gameObject()->parent() ? badge->gameObject()->parent() : badge->gameObject();
    // A badge placed directly under the cell has the cell as its parent, and switching that off
    // would hide the whole button.
    if (piece != gameObject()) piece->SetActive(on);
}

void LevelCell::SetAchieve() {
    SetPicture(img_background, wonPicture);
    look = Look::Achieve;
    ShowNumberOnFace(false);
    if (Button* b = TheButton()) b->interactable = true;
    Show(img_lock, false);
    Show(img_crown, true);
    if (Text* t = txt_levelLabel.Get()) t->color = Rgba(178, 48, 90, 255);
    if (Image* bg = img_background.Get()) bg->color = Rgba(255, 255, 255, 255);
}

void LevelCell::SetUnlock() {
    SetPicture(img_background, currentPicture);
    look = Look::Unlock;
    ShowNumberOnFace(true);
    if (Button* b = TheButton()) b->interactable = true;
    Show(img_lock, false);
    Show(img_crown, false);
    if (Image* face = img_Cat.Get()) {
        face->gameObject()->SetActive(true);
        // With no manager set the face keeps its old picture, so Init belongs before this look.
        if (MainUIManager* ui = uIManager.Get()) face->picture = ui->GetCharFace();
    }
    if (Text* t = txt_levelLabel.Get()) t->color = Rgba(178, 48, 90, 255);
    if (Image* bg = img_background.Get()) bg->color = Rgba(255, 255, 255, 255);
}

void LevelCell::SetLock() {
    SetPicture(img_background, lockedPicture);
    look = Look::Lock;
    ShowNumberOnFace(false);
    if (Button* b = TheButton()) {
        b->interactable = false;
        // The locked look is the picture's own: the button's grey wash would sink the number.
        b->disabledColor = {1, 1, 1, 1};
    }
    Show(img_lock, true);
    Show(img_crown, false);
    // Locked, but still readable: a dark slate number on the disc (about 5:1 against it over the
    // menus' backdrop), so the player can count how far the world goes.
    if (Text* t = txt_levelLabel.Get()) t->color = Rgba(30, 38, 48, 255);
    // An alpha of 220 out of 255 is about 0.86, which lets a little of the backdrop through. The
    // other two looks set 255 again.
    if (Image* bg = img_background.Get()) bg->color = Rgba(255, 255, 255, 220);
}
