#pragma once
// The main screen's root controller: at start-up it finds or creates the three long-lived
// managers (sound, player data, ads), has the player record loaded, builds the table of world
// unlock kinds and owns the screen's scene-load event. Every main-screen panel reaches the shared
// pieces through it. It also carries the unlock of a world by rewarded videos.
//
// Start-up order matters: the record is installed (LoadDataFromLocal) before the sound manager's
// Init reads its switches.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menus/WorldUnlockData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "play/LoadSceneEvent.h"
#include "play/SceneNavigation.h"

class GameObject;
class GoogleMobileAdManager;
class MainUIInput;
class NavigateController;
class PanelMainUI;
class Picture;
class SelectMapViewController;
class SoundManager;
class UserDataController;
class WorldCellView;
class WorldData;

class MainUIManager : public Cloneable<MainUIManager> {
public:
    /// The toast of a tap on a locked world while no video is ready.
    static constexpr const char* NO_VIDEO_TEXT = "No video available right now. Try again later.";

    MainUIManager() = default;
    /// A copy takes the scene set-up (templates, panels, faces); what start-up makes stays empty.
    MainUIManager(const MainUIManager& other);

    Ref<GameObject> characterCellTemplate;
    Ref<PanelMainUI> panelCharacterSelect;
    Ref<UserDataController> userDataController;
    Ref<NavigateController> navigateController;
    Ref<SelectMapViewController> selectMapViewController;
    Ref<SoundManager> soundManager;
    std::unique_ptr<SceneNavigation> sceneNavigation;
    Ref<PanelMainUI> panelBuyChar;
    Ref<PanelMainUI> panelInfo;
    Ref<PanelMainUI> panelSettings;
    Ref<GameObject> charCellGroup;
    /// One face per character, indexed by character id.
    std::vector<std::shared_ptr<Picture>> charFaces;
    /// Templates of the long-lived managers; empty: the game's own.
    Ref<GameObject> soundManagerTemplate;
    Ref<GameObject> userDataControllerTemplate;
    Ref<GameObject> adManagerTemplate;
    /// How start-up gets each long-lived manager: the running one, or a new one made from the
    /// template (empty: the game's own) and kept alive; `created` tells which. Set by the scene
    /// builder, which knows the game's templates.
    struct ManagerSource {
        SoundManager* (*sound)(GameObject* templ, bool* created) = nullptr;
        UserDataController* (*playerData)(GameObject* templ, bool* created) = nullptr;
        GoogleMobileAdManager* (*ads)(GameObject* templ, bool* created) = nullptr;
    };
    ManagerSource managerSource;
    Ref<GoogleMobileAdManager> googleMobileAdManager;
    std::vector<WorldUnlockData> worldUnlockDataList;
    /// The world-unlock reward listener last registered, and its token in the ad manager's
    /// eventRewarded (exactly one is registered at a time).
    std::function<void()> currentAction;
    std::optional<Event<>::Token> currentActionToken;
    LoadSceneEvent eventSceneLoad;
    Ref<MainUIInput> mainUIInput;

    void Start() override;
    void Update() override;
    /// The screen's reward listener leaves the ad manager with the screen, so a reward that
    /// arrives later never reaches a cell of an unloaded screen.
    void OnDestroy() override;

    /// The first unlock kind with that id (exact), or null.
    const WorldUnlockData* GetWorldUnlockData(const std::string& id) const;
    /// The chosen character's face (null when the record has no chosen character yet).
    std::shared_ptr<Picture> GetCharFace() const;

    /// A tap on a locked world of kind "ad": shows a rewarded video whose reward counts for it, or
    /// says in a toast that no video is ready.
    void OnClickAd(std::shared_ptr<WorldData> worldData, WorldCellView* worldCellView);
    /// The reward of that video: one video counted against the world's price (and saved).
    void OnRewarded(std::shared_ptr<WorldData> worldData, WorldCellView* worldCellView);

    /// Whether start-up created each manager (tests; a later main screen creates none).
    bool createdSoundManager = false;
    bool createdUserDataController = false;
    bool createdAdManager = false;

private:
    void RemoveCurrentAction();
};
