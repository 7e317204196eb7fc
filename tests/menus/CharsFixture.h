#pragma once
// The real "MainScreen" (the game's own scene builder) on a temporary data directory, with the
// recorded audio. Records are edited, saved and the screen opened again, as a returning player
// finds them. Taps go through the script runner's "tap NAME", as a finger's would.
#include <functional>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "platform/audio/AudioSystem.h"
#include "tests/support/EngineTest.h"

class MainUIManager;
class UserDataController;
class CharacterCell;
class PanelCharacterSelect;
class PanelSettings;

class CharsTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Opens the main screen on a fresh data directory and waits until the record is complete.
    /// With `edit`, the complete record is changed, saved, and the screen opened again on it.
    void OpenMainScreen(const std::function<void(UserData&)>& edit = {});
    /// Loads "MainScreen" again (the record comes back from the save file).
    void ReopenMainScreen();

    void ShowCharacters();
    void ShowSettings();
    /// A tap on the active UI element whose path ends with `name` (down, then up a frame later).
    void Tap(const std::string& name);
    /// Taps and lets the pop-up fades finish.
    void TapAndSettle(const std::string& name);

    UserData& Record() const;
    PanelCharacterSelect* CharacterPanel() const;
    PanelSettings* SettingsPanel() const;
    CharacterCell* Cell(int id) const;
    /// Visible on screen: active in the hierarchy.
    static bool Shown(const GameObject* go);
    /// Text of the active UI element whose path ends with `name`.
    std::string TextOf(const std::string& path) const;
    /// Whole-record writes of user.json since the fixture started counting.
    int saves = 0;
    /// While true, every write of user.json fails as a full or broken disk would make it fail.
    bool failSaves = false;
    std::vector<AudioPlay> Plays(const std::string& clip) const;

    MainUIManager* ui = nullptr;
    UserDataController* data = nullptr;
};
