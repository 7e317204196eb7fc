/*
 * Loads the main screen through the game's own scene setup and gives tests ways to tap through it
 * and read the level map. LoadMainScreen sets `ui`, which Map and Looks depend on, so it or Save
 * must run first. Save edits the live record and writes it out; a test loads the screen again to
 * see it built from that file.
 */
#pragma once
// The main screen as a scene: the real builder, the kept managers from their templates, the
// simulated ads SDK, scripted taps and back presses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/GoogleMobileAdManager.h"
#include "audio/SoundManager.h"
#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "menus/CustomUISlider.h"
#include "menus/LevelCell.h"
#include "menus/LevelProgressViewController.h"
#include "menus/MainUIManager.h"
#include "menus/NavigateController.h"
#include "menus/ResuseSelectLevelView.h"
#include "menus/SelectMapViewController.h"
#include "menus/SelectWorldViewController.h"
#include "menus/WorldCellView.h"
#include "platform/ads/MobileAds.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/services/Toast.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "tests/support/EngineTest.h"

class MainScreenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioSystem::Init(false);
        MobileAds::Reset();
        Input::SetScreenSize(1080, 1920);
        scenes::RegisterAll();
    }
    void TearDown() override {
        MobileAds::Reset();
        // The quit request is application-wide state, so it is cleared here to keep a back press
        // in one test from reaching the next.
        Application::ResetQuit();
        EngineTest::TearDown();
        AudioSystem::Shutdown();
    }

    /// A saved record with the shipped worlds, changed by `edit`.
    void Save(const std::function<void(UserData&)>& edit) {
        // The screen has to load first, because that creates the controller whose record is
        // edited.
        LoadMainScreen();
        UserData& d = UserDataController::Instance->userData;
        edit(d);
        SaveLoadController::LocalSaveJson(d);
    }
    void LoadMainScreen() {
        SceneManager::LoadScene("MainScreen");
        Step(3);
        ui = Engine::FindObjectOfType<MainUIManager>();
        ASSERT_NE(ui, nullptr);
    }
    void Tap(const std::string& name) { TapName(name); }
    // Starts from the title: the first wait lets it settle before Play is tapped, the second lets
    // the world list come in.
    void ToWorldList() {
        StepSeconds(0.5);
        Tap("Panel_MainTitle/ButtonPlay");
        StepSeconds(0.5);
    }
    GameObject* Find(const std::string& name) const {
        GameObject* found = nullptr;
        Engine::ForEachRoot([&](GameObject* root) {
            found = FindIn(root, name);
            // Returning false stops the walk, so the first root containing the name decides the
            // result.
            return found == nullptr;
        });
        return found;
    }
    static GameObject* FindIn(GameObject* go, const std::string& name) {
        // The name must match exactly, and a parent is tested before its children. Active state is
        // not checked, so a hidden object can be returned.
        if (go->name == name) return go;
        for (size_t i = 0; i < go->childCount(); ++i)
            if (GameObject* f = FindIn(go->GetChild(i), name)) return f;
        return nullptr;
    }
    std::string CellText(int worldId) const {
        GameObject* cell = Find("WorldCell_" + std::to_string(worldId));
        // A missing cell gives a readable marker, so the comparison fails with a message instead
        // of a crash.
        return cell ? cell->GetComponent<WorldCellView>()->txtWorldProgress->text : "<no cell>";
    }
    SelectMapViewController* Map() const { return ui->selectMapViewController.Get(); }
    // Needs a map with a current view. The looks come in button order, so a test can compare the
    // whole row at once.
    std::vector<LevelCell::Look> Looks() const {
        std::vector<LevelCell::Look> out;
        for (auto& c : Map()->currentView->buttons) out.push_back(c->look);
        return out;
    }

    MainUIManager* ui = nullptr;
};
