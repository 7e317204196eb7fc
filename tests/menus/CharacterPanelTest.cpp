// The character panel, the purchase pop-up and the message pop-up in the real main screen.
#include <gtest/gtest.h>

#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "menus/CharacterCell.h"
#include "menus/MainUIManager.h"
#include "menus/PanelCharacterSelect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Picture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/menus/CharsFixture.h"

namespace {
const char* CONFIRM = "PanelBuyChar/btnConfirm";
const char* CANCEL = "PanelBuyChar/btnCancel";
const char* ACCEPT = "PanelInfo/btnAccept";

std::string CellName(int id) { return "PanelCharacterSelect/CharacterCell_" + std::to_string(id); }

/// The record as it is on disk now.
UserData Saved() {
    // Reads the file afresh on every call, so a test can tell what was saved from what only the
    // record in memory holds. A load that returns nothing becomes a default record.
    auto saved = SaveLoadController::LocalLoadJson();
    return saved ? *saved : UserData{};
}
}  // namespace

class CharacterPopups : public CharsTest {
protected:
    // activeSelf reads the mark's own switch, whatever its parents' state, so a hidden panel does
    // not turn the answer to false.
    static bool MarkShown(CharacterCell* cell) {
        return cell && cell->imageActivated && cell->imageActivated->gameObject()->activeSelf();
    }
    // False for a missing cell too, so the tests that expect no lock also read the price text of
    // the same cell.
    static bool LockShown(CharacterCell* cell) {
        return cell && cell->imageBought && cell->imageBought->gameObject()->activeSelf();
    }
    /// The ids of the cells that carry the chosen mark.
    std::vector<int> MarkedIds() const {
        std::vector<int> ids;
        // Relies on ids running from 0 to the list's size less one. Returning a list instead of
        // one id makes a second mark, or none at all, fail the comparison.
        for (int id = 0; id < int(Record().listChars.size()); ++id)
            if (MarkShown(Cell(id))) ids.push_back(id);
        return ids;
    }
    // Reads the label, not the record, so a purchase that forgets to refresh the panel shows up
    // here.
    std::string CoinText() const { return CharacterPanel()->textCoins->text; }
};

TEST_F(CharacterPopups, SixCharactersMakeSixCellsInListOrderAndReopeningMakesNone) {
    OpenMainScreen();
    // Stops the test here if the count differs, because the loop below indexes six entries.
    ASSERT_EQ(Record().listChars.size(), 6u);
    ShowCharacters();
    GameObject* group = ui->charCellGroup.Get();
    ASSERT_EQ(group->childCount(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        auto* cell = group->GetChild(i)->GetComponent<CharacterCell>();
        ASSERT_NE(cell, nullptr);
        // Compares pointers, so a cell holding an equal copy of the entry would fail.
        EXPECT_EQ(cell->charData, Record().listChars[i]) << "cell " << i << " shows the record's own entry";
        ASSERT_TRUE(cell->charImage->picture) << "cell " << i;
        // Picture names count from 1 while the list counts from 0: the first cell shows
        // "Sprites/Characters/1", the sixth "Sprites/Characters/6".
        EXPECT_EQ(cell->charImage->picture->path(), "Sprites/Characters/" + std::to_string(i + 1));
        EXPECT_TRUE(Logged("charId " + Record().listChars[i]->charName));
    }
    EXPECT_EQ(MarkedIds(), std::vector<int>{0}) << "the first character is chosen on a new record";
    EXPECT_EQ(Cell(0)->textPrice->text, "Unlocked");
    EXPECT_FALSE(LockShown(Cell(0)));
    EXPECT_EQ(Cell(1)->textPrice->text, "150");
    EXPECT_TRUE(LockShown(Cell(1)));

    TapAndSettle("PanelCharacterSelect/backBtn");
    EXPECT_FALSE(Shown(CharacterPanel()->gameObject()));
    ShowCharacters();
    // The panel is already open here, so this covers showing it again without a close in between.
    ShowCharacters();
    EXPECT_EQ(group->childCount(), 6u);
    // Still six log lines after three showings: cells that were destroyed and rebuilt would leave
    // the child count at six but raise this one.
    EXPECT_EQ(CountLogged("charId "), 6u);
}

TEST_F(CharacterPopups, CoinsEqualToThePriceBuyAndLeaveNothing) {
    // The boundary case: 300 coins against a price of 300 must be accepted, leaving 300 - 300 = 0.
    OpenMainScreen([](UserData& r) { r.coins = 300; });
    ShowCharacters();
    EXPECT_EQ(CoinText(), "300");
    TapAndSettle(CellName(2));
    EXPECT_TRUE(Shown(ui->panelBuyChar->gameObject()));
    EXPECT_EQ(TextOf("PanelBuyChar/Card/textInfo"), "Buy this character for 300 coins");
    TapAndSettle(CONFIRM);

    EXPECT_EQ(Record().coins, 0);
    EXPECT_TRUE(Record().listChars[2]->unlockedStatus);
    EXPECT_FALSE(Shown(ui->panelBuyChar->gameObject())) << "the purchase pop-up closes";
    EXPECT_TRUE(Shown(ui->panelInfo->gameObject()));
    EXPECT_EQ(TextOf("PanelInfo/Card/textInfo"), "You unlocked this character!");
    EXPECT_EQ(CoinText(), "0");
    EXPECT_EQ(Cell(2)->textPrice->text, "Unlocked");
    EXPECT_FALSE(LockShown(Cell(2)));
    UserData saved = Saved();
    EXPECT_EQ(saved.coins, 0);
    EXPECT_TRUE(saved.listChars.at(2)->unlockedStatus);

    TapAndSettle(ACCEPT);
    EXPECT_FALSE(Shown(ui->panelInfo->gameObject()));
    EXPECT_TRUE(Shown(CharacterPanel()->gameObject())) << "the character panel stays up under the message";
    EXPECT_EQ(ui->charCellGroup->childCount(), 6u) << "buying makes no new cells";
}

TEST_F(CharacterPopups, TooFewCoinsSayItAndChangeNothing) {
    // One coin below the price of 300, the other side of the boundary tested above.
    OpenMainScreen([](UserData& r) { r.coins = 299; });
    ShowCharacters();
    TapAndSettle(CellName(2));
    TapAndSettle(CONFIRM);
    EXPECT_EQ(TextOf("PanelInfo/Card/textInfo"), "Not enought coins");
    EXPECT_FALSE(Shown(ui->panelBuyChar->gameObject()));
    EXPECT_EQ(Record().coins, 299);
    EXPECT_FALSE(Record().listChars[2]->unlockedStatus);
    EXPECT_TRUE(LockShown(Cell(2)));
    // A refusal must not even open the save file for writing, as the fixture counts attempts, not
    // successes.
    EXPECT_EQ(saves, 0);
}

TEST_F(CharacterPopups, ConfirmActsOnTheCharacterShownLastOnly) {
    // Enough for both characters together (600 + 150), so a confirm still tied to A would show in
    // the total: 850 is right, 400 means A was paid for, 250 means both.
    OpenMainScreen([](UserData& r) { r.coins = 1000; });
    ShowCharacters();
    TapAndSettle(CellName(3));  // A: 600
    TapAndSettle(CANCEL);
    EXPECT_FALSE(Shown(ui->panelBuyChar->gameObject()));
    EXPECT_EQ(Record().coins, 1000);
    TapAndSettle(CellName(1));  // B: 150
    EXPECT_EQ(TextOf("PanelBuyChar/Card/textInfo"), "Buy this character for 150 coins");
    TapAndSettle(CONFIRM);
    EXPECT_EQ(Record().coins, 850) << "only B's price is paid";
    EXPECT_TRUE(Record().listChars[1]->unlockedStatus);
    EXPECT_FALSE(Record().listChars[3]->unlockedStatus);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(CountLogged("bought character"), 1u);
}

TEST_F(CharacterPopups, BuyingLeavesThePreviousChoiceAndATapChoosesAndSaves) {
    OpenMainScreen([](UserData& r) { r.coins = 5000; });
    ShowCharacters();
    TapAndSettle(CellName(4));
    TapAndSettle(CONFIRM);
    TapAndSettle(ACCEPT);
    // Buying only unlocks. Choosing is a separate step that needs another tap on the cell, so
    // character 0 stays chosen in memory and on disk.
    EXPECT_EQ(Record().choosenChar->id, 0);
    EXPECT_EQ(Saved().choosenChar->id, 0);
    EXPECT_EQ(MarkedIds(), std::vector<int>{0});

    // The same tap as before the purchase now takes the other branch, since the character is
    // owned.
    TapAndSettle(CellName(4));
    EXPECT_FALSE(Shown(ui->panelBuyChar->gameObject())) << "an owned character is chosen, not offered";
    // In memory the choice must be the list's own entry. The loaded record has objects of its own,
    // so there only the id can be compared.
    EXPECT_EQ(Record().choosenChar, Record().listChars[4]);
    EXPECT_EQ(Saved().choosenChar->id, 4);
    EXPECT_EQ(MarkedIds(), std::vector<int>{4});

    // Going back to the first character shows that the mark moves: a cell that kept its old mark
    // would make the list {0, 4}.
    TapAndSettle(CellName(0));
    EXPECT_EQ(MarkedIds(), std::vector<int>{0});
    EXPECT_EQ(Saved().choosenChar->id, 0);
}

TEST_F(CharacterPopups, TheSixthTitleTapAndEachAfterAddCoins) {
    OpenMainScreen([](UserData& r) { r.coins = 7; });
    ShowCharacters();
    struct Case {
        int tap;
        int coins;
    };
    // Five taps change nothing, the sixth gives 7 + 20000 = 20007, and the seventh adds the same
    // again instead of starting a new count of six.
    const Case cases[] = {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 20007}, {7, 40007}};
    for (const Case& c : cases) {
        Tap("PanelCharacterSelect/titleBtn");
        EXPECT_EQ(Record().coins, c.coins) << "after tap " << c.tap;
        EXPECT_EQ(CoinText(), std::to_string(c.coins)) << "after tap " << c.tap;
    }
    EXPECT_EQ(CountLogged("On title btn"), 7u);
    EXPECT_EQ(saves, 0) << "the counter's coins wait for the next save point";
    // They reach the file with the next save, and buy characters meanwhile.
    TapAndSettle(CellName(5));
    TapAndSettle(CONFIRM);
    // The purchase saves the whole record, so the tapped coins go to disk with it: 40007 - 1500 =
    // 38507.
    EXPECT_EQ(Saved().coins, 40007 - 1500);
}

TEST_F(CharacterPopups, BackAndTitleAreSilentWhileTheCellsClick) {
    OpenMainScreen([](UserData& r) { r.coins = 1000; });
    // Twice: the second showing must not give the two buttons a sound either.
    ShowCharacters();
    ShowCharacters();
    // Drops the sounds played while opening. The counts below add up from this point: 0, 1, 2, 3
    // and still 3.
    AudioSystem::ClearRecorded();
    Tap("PanelCharacterSelect/titleBtn");
    EXPECT_EQ(Plays("Sounds/click").size(), 0u) << "title";
    Tap(CellName(0));
    EXPECT_EQ(Plays("Sounds/click").size(), 1u) << "an owned cell";
    Tap(CellName(1));
    EXPECT_EQ(Plays("Sounds/click").size(), 2u) << "a locked cell";
    // The tap on the locked cell opened the purchase pop-up. This lets its fade finish before
    // Cancel is tapped.
    StepSeconds(0.6);
    TapAndSettle(CANCEL);
    EXPECT_EQ(Plays("Sounds/click").size(), 3u) << "the purchase pop-up's buttons click";
    Tap("PanelCharacterSelect/backBtn");
    EXPECT_EQ(Plays("Sounds/click").size(), 3u) << "back";
}

TEST_F(CharacterPopups, BackBringsTheLevelMapBackWithTheNewFace) {
    OpenMainScreen([](UserData& r) {
        r.coins = 150;
        // Owned from the start, so the tap on this cell chooses the character at once and no
        // purchase pop-up comes up over the back button.
        r.listChars[1]->unlockedStatus = true;
    });
    GameObject* map = nullptr;
    saves = 0;
    // A fatal assertion inside a helper ends only that helper. The wrapper ends the test as well,
    // so later steps do not run on the wrong screen.
    ASSERT_NO_FATAL_FAILURE(Tap("Panel_MainTitle/ButtonPlay"));
    StepSeconds(0.6);
    ASSERT_NO_FATAL_FAILURE(Tap("Panel_SelectWorld/WorldCell_1"));
    StepSeconds(0.6);
    // The pointer is kept so that the same map object can be checked after the trip through the
    // character panel.
    map = SceneManager::ActiveScene()->FindObject("Panel_SelectMap");
    ASSERT_NE(map, nullptr);
    ASSERT_NO_FATAL_FAILURE(Tap("buttonSelectCharacter"));
    StepSeconds(0.6);
    ASSERT_TRUE(Shown(CharacterPanel()->gameObject()));
    TapAndSettle(CellName(1));
    TapAndSettle("PanelCharacterSelect/backBtn");
    EXPECT_FALSE(Shown(CharacterPanel()->gameObject()));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(Shown(map)) << "the level map is back";
    // The map's current level shows the chosen character's face.
    std::vector<Image*> images;
    map->GetComponentsInChildren(images);
    auto chosenFace = ui->GetCharFace();
    ASSERT_TRUE(chosenFace);
    // Ties the face to the chosen id: without this, the search below would pass for whichever face
    // the manager returned.
    EXPECT_EQ(chosenFace, ui->charFaces.at(1));
    bool face = false;
    // The face is looked for by picture among all the map's images, so the test does not depend on
    // where the level cell keeps it.
    for (Image* i : images)
        if (i->picture == chosenFace) face = true;
    EXPECT_TRUE(face) << "the current level shows " << chosenFace->path();
}

TEST_F(CharacterPopups, AMessageDrawsOverThePurchaseOverTheCharacterPanel) {
    OpenMainScreen([](UserData& r) { r.coins = 10; });
    ShowCharacters();
    TapAndSettle(CellName(1));
    // The message while the purchase pop-up is still up (as during a confirm's fade).
    ui->panelInfo->Show(std::string("Not enought coins"), nullptr);
    StepSeconds(0.6);
    // The middle of the 1080 by 1920 reference screen, a point all three panels cover. Hits come
    // topmost first, so their order is the drawing order.
    auto hits = EventSystem::RaycastAll(Canvas::ReferenceToScreen({540, 960}));
    ASSERT_FALSE(hits.empty());
    // Climbs from the object that was hit to the panel it belongs to, and gives "other" when no
    // ancestor is one of the three.
    auto owner = [](GameObject* go) {
        for (; go; go = go->parent())
            if (go->name == "PanelInfo" || go->name == "PanelBuyChar" || go->name == "PanelCharacterSelect")
                return go->name;
        return std::string("other");
    };
    EXPECT_EQ(owner(hits.front().gameObject), "PanelInfo");
    // Hits in a row from one panel are folded into one entry. A panel that turns up again after
    // another gets a second entry, so interleaved drawing fails the comparison.
    std::vector<std::string> order;
    for (auto& h : hits)
        if (std::string o = owner(h.gameObject); o != "other" && (order.empty() || order.back() != o))
            order.push_back(o);
    EXPECT_EQ(order, (std::vector<std::string>{"PanelInfo", "PanelBuyChar", "PanelCharacterSelect"}));
}

// A purchase is made only once it is saved: a failed save charges nothing, changes no cell, says
// so, and leaves the offer up; the next try, with the disk back, buys once.
TEST_F(CharacterPopups, AFailedSaveChargesNothingAndTheNextTryBuysOnce) {
    OpenMainScreen([](UserData& r) { r.coins = 300; });
    ShowCharacters();
    TapAndSettle(CellName(2));
    // Set only after opening, because OpenMainScreen itself has to save the edited record.
    failSaves = true;
    TapAndSettle(CONFIRM);
    EXPECT_EQ(TextOf("PanelInfo/Card/textInfo"), "Could not save. Try again.");
    EXPECT_EQ(Record().coins, 300);
    EXPECT_FALSE(Record().listChars[2]->unlockedStatus);
    EXPECT_TRUE(LockShown(Cell(2)));
    EXPECT_EQ(Cell(2)->textPrice->text, "300");
    EXPECT_EQ(CoinText(), "300");
    // The file still holds the 300 coins that OpenMainScreen wrote.
    EXPECT_EQ(Saved().coins, 300);
    EXPECT_FALSE(Saved().listChars.at(2)->unlockedStatus);
    EXPECT_TRUE(Shown(ui->panelBuyChar->gameObject())) << "the offer stays up for another try";
    EXPECT_FALSE(Logged("bought character"));

    failSaves = false;
    // Only the message is dismissed. The character's cell is not tapped again, so the second
    // confirm acts on the offer that stayed open.
    TapAndSettle(ACCEPT);
    TapAndSettle(CONFIRM);
    EXPECT_EQ(TextOf("PanelInfo/Card/textInfo"), "You unlocked this character!");
    EXPECT_EQ(Record().coins, 0);
    EXPECT_EQ(Saved().coins, 0);
    EXPECT_TRUE(Saved().listChars.at(2)->unlockedStatus);
    EXPECT_EQ(CountLogged("bought character"), 1u);
}

// Two taps on Buy in one frame, and one more during the pop-up's fade-out, buy once.
TEST_F(CharacterPopups, RepeatedBuyTapsBuyOnce) {
    // Enough for several purchases at 150, so the guard cannot be a lack of coins: one purchase
    // leaves 850, three would leave 550.
    OpenMainScreen([](UserData& r) { r.coins = 1000; });
    ShowCharacters();
    TapAndSettle(CellName(1));  // 150
    // The click handler is called directly because a scripted tap takes a frame between down and
    // up, which would keep two taps out of one frame.
    Button* confirm = ui->panelBuyChar->gameObject()->Find("Card/btnConfirm")->GetComponent<Button>();
    confirm->onClick.Invoke();
    confirm->onClick.Invoke();
    StepSeconds(0.1);
    // Makes sure the third call below really lands during the fade and not on a pop-up that is
    // already hidden.
    ASSERT_TRUE(Shown(ui->panelBuyChar->gameObject())) << "still fading out";
    confirm->onClick.Invoke();
    StepSeconds(0.6);
    EXPECT_EQ(Record().coins, 850);
    EXPECT_EQ(Saved().coins, 850);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(CountLogged("bought character"), 1u);
    EXPECT_EQ(TextOf("PanelInfo/Card/textInfo"), "You unlocked this character!");
}

TEST_F(CharacterPopups, AnOwnedCharacterCannotBeBought) {
    OpenMainScreen([](UserData& r) {
        r.coins = 1000;
        r.listChars[3]->unlockedStatus = true;
    });
    // 1000 coins cover both prices, 600 here and 300 on the next line, so only ownership can
    // explain the different answers.
    EXPECT_FALSE(data->CanBuyThisChar(*Record().listChars[3]));
    EXPECT_TRUE(data->CanBuyThisChar(*Record().listChars[2]));
    // Offered anyway (the offer was open when another path bought it): confirming charges nothing.
    ShowCharacters();
    // Opened directly, because tapping an owned cell chooses the character and would never bring
    // up the offer.
    ui->panelBuyChar->Show(Record().listChars[3], Cell(3), ui);
    StepSeconds(0.6);
    TapAndSettle(CONFIRM);
    EXPECT_EQ(Record().coins, 1000);
    EXPECT_EQ(saves, 0);
}
