/*
 * Wires the main screen together at start-up, then passes each frame to the back-key handler and
 * carries one rewarded-video unlock at a time. Start fills the references that the other methods
 * read; they check for null, so a missing manager skips its step. A tap on a locked world flows
 * from the unlock table to OnClickAd, which registers a listener and shows the video; the reward
 * then reaches OnRewarded, which counts it and unregisters the listener.
 */
#include "menus/MainUIManager.h"

#include "ads/GoogleMobileAdManager.h"
#include "audio/SoundManager.h"
#include "data/UserDataController.h"
#include "menus/MainUIInput.h"
#include "menus/WorldCellView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Picture.h"
#include "platform/services/Toast.h"

// Members left out of this list, such as the unlock table, the reward token and the created flags,
// keep their defaults until the copy's own Start runs.
MainUIManager::MainUIManager(const MainUIManager& o)
    : Cloneable(o),
      characterCellTemplate(o.characterCellTemplate),
      panelCharacterSelect(o.panelCharacterSelect),
      navigateController(o.navigateController),
      selectMapViewController(o.selectMapViewController),
      panelBuyChar(o.panelBuyChar),
      panelInfo(o.panelInfo),
      panelSettings(o.panelSettings),
      charCellGroup(o.charCellGroup),
      charFaces(o.charFaces),
      soundManagerTemplate(o.soundManagerTemplate),
      userDataControllerTemplate(o.userDataControllerTemplate),
      adManagerTemplate(o.adManagerTemplate),
      managerSource(o.managerSource) {}

void MainUIManager::Start() {
    // 1. The unlock kinds.
    Ref<MainUIManager> self(this);
    // Cleared first so that a repeated Start cannot leave two "ad" entries.
    worldUnlockDataList.clear();
    worldUnlockDataList.emplace_back(
        "ad",
        [self](std::shared_ptr<WorldData> world, WorldCellView* cell) {
            if (MainUIManager* ui = self.Get()) ui->OnClickAd(std::move(world), cell);
        },
        "Watch video to unlock");

    // 2. The screen's scene-load event and navigation.
    eventSceneLoad = LoadSceneEvent();
    // The callback looks up eventSceneLoad when a scene is requested, so it reaches listeners
    // added after this point too.
    sceneNavigation = std::make_unique<SceneNavigation>([self](const std::string& scene) {
        if (MainUIManager* ui = self.Get()) ui->eventSceneLoad.Invoke(scene);
    });

    // 3, 4. The kept managers: found, or made from their templates and kept alive.
    if (managerSource.sound) soundManager = managerSource.sound(soundManagerTemplate.Get(), &createdSoundManager);
    if (managerSource.playerData)
        userDataController = managerSource.playerData(userDataControllerTemplate.Get(), &createdUserDataController);

    // 5. The record is installed before anything reads its switches.
    if (UserDataController* udc = userDataController.Get()) udc->LoadDataFromLocal([] {});

    // 6, 7.
    mainUIInput = gameObject()->GetComponent<MainUIInput>();
    if (SoundManager* sound = soundManager.Get(); sound && userDataController) {
        SoundCues cues;
        // The sound manager receives the address of this member, so the event must be assigned
        // before this step.
        cues.sceneLoad = &eventSceneLoad;
        sound->Init(this, userDataController->GetUserData(), cues);
    }

    // 8. The SDK starts once per run: a found ad manager is not initialised again.
    if (managerSource.ads) googleMobileAdManager = managerSource.ads(adManagerTemplate.Get(), &createdAdManager);
}

void MainUIManager::Update() {
    if (MainUIInput* input = mainUIInput.Get()) input->UpdateInput();
}

void MainUIManager::OnDestroy() { RemoveCurrentAction(); }

// The result points into worldUnlockDataList, so it must not be kept across a change to that list.
const WorldUnlockData* MainUIManager::GetWorldUnlockData(const std::string& id) const {
    for (const WorldUnlockData& kind : worldUnlockDataList)
        if (kind.id == id) return &kind;
    return nullptr;
}

std::shared_ptr<Picture> MainUIManager::GetCharFace() const {
    UserDataController* udc = userDataController.Get();
    if (!udc || !udc->GetUserData().choosenChar) return nullptr;
    // The id is used directly as an index: with three faces, 0 to 2 give a picture, while -1 or 3
    // gives null.
    int id = udc->GetUserData().choosenChar->id;
    if (id < 0 || id >= int(charFaces.size())) return nullptr;
    return charFaces[size_t(id)];
}

void MainUIManager::OnClickAd(std::shared_ptr<WorldData> worldData, WorldCellView* worldCellView) {
    Log::Info("On click ad");
    GoogleMobileAdManager* ads = googleMobileAdManager.Get();
    if (!ads || !ads->IsRewardVideoLoaded()) {
        Log::Info("Reward video is not ready");
        Toast::Show(NO_VIDEO_TEXT);
        return;
    }
    // An earlier video may have ended without a reward, leaving its listener registered. Without
    // this removal, one reward would count for both worlds.
    RemoveCurrentAction();
    Ref<MainUIManager> self(this);
    Ref<WorldCellView> cell(worldCellView);
    currentAction = [self, worldData, cell] {
        if (MainUIManager* ui = self.Get()) ui->OnRewarded(worldData, cell.Get());
    };
    // Owned by this screen: a reward raised after the screen has gone is never delivered.
    currentActionToken = ads->eventRewarded.AddListener(this, currentAction);
    // Shown last, so the listener is already in place whenever the reward is raised.
    ads->ShowRewardBasedVideoAd();
}

// The world is credited before its cell redraws, so the cell shows the new state. The credit does
// not depend on the cell, which may be gone by then.
void MainUIManager::OnRewarded(std::shared_ptr<WorldData> worldData, WorldCellView* worldCellView) {
    if (worldData) worldData->UnlockAd();
    Log::Info("Earned reward");
    if (worldCellView) worldCellView->UpdateUI();
    RemoveCurrentAction();
}

// The token is cleared even when no ad manager is found, so a second call, as from OnDestroy after
// a reward, removes nothing.
void MainUIManager::RemoveCurrentAction() {
    if (currentActionToken) {
        if (GoogleMobileAdManager* ads = googleMobileAdManager.Get())
            ads->eventRewarded.RemoveListener(*currentActionToken);
        else if (GoogleMobileAdManager* instance = GoogleMobileAdManager::Instance)
            instance->eventRewarded.RemoveListener(*currentActionToken);
    }
    currentActionToken.reset();
    currentAction = nullptr;
}
