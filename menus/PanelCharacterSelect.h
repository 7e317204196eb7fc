#pragma once
// The character panel: one cell per character of the player record (made on the first showing and
// kept while the main screen lives), the player's coins, a back button and a title that doubles
// as a hidden coin counter for testers.
#include <memory>
#include <vector>

#include "menus/PanelMainUI.h"
#include "platform/core/Object.h"

class Button;
class CharData;
class GameObject;
class Text;

class PanelCharacterSelect : public Cloneable<PanelCharacterSelect, PanelMainUI> {
public:
    /// Taps on the title before the hidden counter starts paying.
    static constexpr int TITLE_TAPS_BEFORE_COINS = 5;
    static constexpr int TITLE_TAP_COINS = 20000;

    Ref<MainUIManager> uIManager;
    /// The record's characters (the entries are shared with the record, not copied).
    std::vector<std::shared_ptr<CharData>> listChars;
    Ref<GameObject> charCellGroup;  ///< the parent of the cells; empty when the scene opens
    Ref<Text> textCoins;
    Ref<Button> backBtn;
    Ref<Button> titleBtn;
    bool isInited = false;
    int touchTitleCount = 0;  ///< never reset while the main screen lives

    using PanelMainUI::Show;
    /// Fades in, binds the back and title buttons (dropping every earlier run-time listener, the
    /// click sound included, so they stay silent), makes the cells once and shows the coins.
    void Show(MainUIManager* uIManager) override;
    void SpawnCharacterCell();
    void UpdateTextCoin();
    /// From the sixth tap on, every tap adds TITLE_TAP_COINS coins (not saved until the next
    /// save point).
    void OnTitleBtn();
    /// Closes the panel and brings the level map back, refreshed for the new choice.
    void OnBackBtn();
    void OnBackKey() override { OnBackBtn(); }
};
