#pragma once
// The play scene's installer for the dependency container. The play scene obtains nothing
// through the container, so it binds nothing; it exists so that the scene has an installer like
// every other scene.
#include "platform/core/Component.h"

class GamePlayLogicInstaller : public Cloneable<GamePlayLogicInstaller> {
public:
    void InstallBindings() {}
};
