#pragma once
// The world list panel: one cell per world of the player record, built the first time the panel
// is shown. Tapping an open world fills the level map with it and slides the map in.
//
// On a first start the record's worlds are read a frame or more after the screen opens; a list
// built before then adds the cells when the worlds arrive.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Button;
class GameObject;
class MainUIManager;
class WorldCellViewFactory;

class SelectWorldViewController : public Cloneable<SelectWorldViewController> {
public:
    /// The world list of the current main screen (set at its start-up).
    static SelectWorldViewController* Instance;

    /// Filled in by the scene's dependency container (Construct).
    WorldCellViewFactory* reuseWorldCell = nullptr;
    Ref<Button> settingBtn;
    Ref<GameObject> worldHolder;
    Ref<MainUIManager> uIManager;

    /// The container's injection point.
    void Construct(WorldCellViewFactory* factory);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Makes the world the loaded world, fills the level map with it, then slides the map in.
    void OpenWorld(int worldID);
    void ButtonMainTitle();
    void OnSettingBtn();

    /// Cells made so far (one per world of the record).
    int CellCount() const { return builtCells_; }

private:
    void BuildCells();
    int builtCells_ = 0;
    bool started_ = false;
};
