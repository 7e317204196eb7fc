#pragma once
// One character in the character panel: its picture, its price (or "Unlocked"), the chosen mark
// and the lock. A tap on a locked character offers it for sale; a tap on an owned one chooses it.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Button;
class CharData;
class GameObject;
class Image;
class MainUIManager;
class Picture;
class Text;
class UserDataController;

class CharacterCell : public Cloneable<CharacterCell> {
public:
    Ref<Image> charImage;       ///< the character's picture
    Ref<Text> textPrice;        ///< the price, or "Unlocked"
    Ref<Image> imageActivated;  ///< the chosen mark; hidden on the template
    Ref<Image> imageBought;     ///< shown while the character is locked
    Ref<Text> textName;         ///< the character's name (optional)
    Ref<Button> charBtn;        ///< the button on the cell itself
    Ref<MainUIManager> uIManager;
    std::shared_ptr<CharData> charData;  ///< the record's own entry
    Ref<UserDataController> userDataController;
    Ref<GameObject> charCellGroup;  ///< the parent of all cells

    void SetSprite(std::shared_ptr<Picture> sprite);
    /// Binds the cell to a character (again, to refresh it after a purchase): texts, marks and
    /// the tap handler, with the click sound put back after the old handlers are dropped.
    void Init(std::shared_ptr<CharData> charData, GameObject* charCellGroup, MainUIManager* uIManager);
    /// Offers the character in the purchase panel.
    void OnLockedBtn();
    /// Chooses the character (saved) and moves the chosen mark to this cell.
    void OnUnlockedBtn();
};
