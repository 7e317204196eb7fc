#pragma once
// The main screen's dependency container set-up: the screen's MainUIManager and the factory of
// world cells, which the world list receives.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class DiContainer;
class GameObject;

class GameLogicInstaller : public Cloneable<GameLogicInstaller> {
public:
    /// The template of one world cell (a WorldCellView, a Button and a ButtonSound).
    Ref<GameObject> worldCellTemplate;

    /// Binds the scene's MainUIManager and WorldCellViewFactory in `container`.
    void InstallBindings(DiContainer& container);
};
