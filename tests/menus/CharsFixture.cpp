/*
 * Drives the real main screen for the character and settings tests and watches every attempt to
 * open the save file. Opening with an edit takes two loads: the first produces a complete record,
 * which is changed and saved, and the second reads it back. Each load refreshes the `ui` and
 * `data` pointers that the other helpers use, so a test must open the screen before calling them.
 * The waits after showing or tapping let fades finish before anything is checked.
 */
#include "tests/menus/CharsFixture.h"

#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "menus/CharacterCell.h"
#include "menus/MainUIManager.h"
#include "menus/PanelCharacterSelect.h"
#include "menus/PanelSettings.h"
#include "platform/ads/MobileAds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Storage.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"

void CharsTest::SetUp() {
    EngineTest::SetUp();
    AudioSystem::Init(false);
    MobileAds::Reset();
    Input::SetScreenSize(1080, 1920);
    scenes::RegisterAll();
    Storage::SetFaultInjector([this](Storage::Step step, const std::string& path) {
        // The leading slash makes the whole file name match, so a longer name that merely ends in
        // the same letters is not counted.
        const std::string name = "/" + SaveLoadController::baseFileNameJson;
        if (step == Storage::Step::Open && path.size() >= name.size() &&
            path.compare(path.size() - name.size(), name.size(), name) == 0) {
            // Counted before the verdict is returned, so a write that is made to fail counts too.
            ++saves;
            return failSaves;
        }
        return false;
    });
}

void CharsTest::TearDown() {
    MobileAds::Reset();
    EngineTest::TearDown();
    AudioSystem::Shutdown();
}

void CharsTest::ReopenMainScreen() {
    SceneManager::LoadScene(scenes::MAIN_SCREEN);
    Step(1);
    ui = Engine::FindObjectOfType<MainUIManager>();
    ASSERT_NE(ui, nullptr);
    // The record is complete once the shipped characters have been read (a few frames when new).
    for (int i = 0;
         i < 30 && (!UserDataController::Instance || UserDataController::Instance->userData.listChars.empty()); ++i)
        Step(1);
    // Taken again after each load, so pointers from the previous screen are not used.
    data = UserDataController::Instance;
    ASSERT_NE(data, nullptr);
    ASSERT_FALSE(data->userData.listChars.empty());
    StepSeconds(1.0);  // the title's slide and the music fade-in
}

void CharsTest::OpenMainScreen(const std::function<void(UserData&)>& edit) {
    ReopenMainScreen();
    // Without an edit, `saves` is not reset and keeps whatever opening the screen wrote.
    if (!edit) return;
    edit(data->userData);
    SaveLoadController::LocalSaveJson(data->userData);
    ReopenMainScreen();
    // Leaves out the fixture's own save, so a test counts only what its taps cause.
    saves = 0;
}

void CharsTest::ShowCharacters() {
    ui->panelCharacterSelect->Show(ui);
    StepSeconds(0.6);
}

void CharsTest::ShowSettings() {
    ui->panelSettings->Show(ui);
    StepSeconds(0.6);
}

void CharsTest::Tap(const std::string& name) { TapName(name); }

void CharsTest::TapAndSettle(const std::string& name) {
    Tap(name);
    StepSeconds(0.6);
}

UserData& CharsTest::Record() const { return data->userData; }

PanelCharacterSelect* CharsTest::CharacterPanel() const {
    return dynamic_cast<PanelCharacterSelect*>(ui->panelCharacterSelect.Get());
}

PanelSettings* CharsTest::SettingsPanel() const { return dynamic_cast<PanelSettings*>(ui->panelSettings.Get()); }

CharacterCell* CharsTest::Cell(int id) const {
    GameObject* group = ui->charCellGroup.Get();
    if (!group) return nullptr;
    // Matches by the character's id, not by position in the group. Gives null before the cells
    // exist or for an unknown id.
    for (size_t i = 0; i < group->childCount(); ++i)
        if (auto* c = group->GetChild(i)->GetComponent<CharacterCell>(); c && c->charData && c->charData->id == id)
            return c;
    return nullptr;
}

bool CharsTest::Shown(const GameObject* go) { return go && go->activeInHierarchy(); }

std::string CharsTest::TextOf(const std::string& path) const {
    GameObject* found = nullptr;
    Engine::ForEachRoot([&](GameObject* root) {
        std::vector<Text*> texts;
        root->GetComponentsInChildren(texts);
        for (Text* t : texts) {
            const std::string p = t->gameObject()->Path();
            // A plain match on the end of the path. The first one found wins, so include the
            // panel's name where several panels have a text of the same name.
            if (p.size() >= path.size() && p.compare(p.size() - path.size(), path.size(), path) == 0) {
                found = t->gameObject();
                return false;
            }
        }
        return true;
    });
    // The marker names the path, so a failed comparison shows which text was not found.
    return found ? found->GetComponent<Text>()->text : "<no text " + path + ">";
}

std::vector<AudioPlay> CharsTest::Plays(const std::string& clip) const {
    std::vector<AudioPlay> out;
    for (const AudioPlay& p : AudioSystem::Recorded())
        if (p.clip == clip) out.push_back(p);
    return out;
}
