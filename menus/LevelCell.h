#pragma once
// One level button of the map: numbered, with one of three looks (won, current, locked). A won
// or current level starts the play scene through the screen's scene-load event.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Button;
class Image;
class MainUIManager;
class Picture;
class Text;

class LevelCell : public Cloneable<LevelCell> {
public:
    enum class Look { None, Achieve, Unlock, Lock };

    Ref<Text> txt_levelLabel;
    /// Optional: where the current level shows its number while the face fills the button.
    Ref<Text> txt_currentLabel;
    Ref<Image> img_lock;
    Ref<Image> img_crown;
    Ref<Image> img_Cat;
    Ref<Image> img_background;
    Ref<MainUIManager> uIManager;
    Ref<Button> button;
    /// The background picture of each look (the template's; none keeps the picture as it is).
    std::shared_ptr<Picture> wonPicture, currentPicture, lockedPicture;

    void Start() override;

    /// Stores the screen and gives the button the click sound.
    void Init(MainUIManager* uIManager);
    /// The tap action for level `levelIndex`.
    void SetActionClick(int levelIndex);
    void SetUnlock();
    void SetAchieve();
    void SetLock();

    Look look = Look::None;

private:
    Button* TheButton();
    void ShowNumberOnFace(bool on);
};
