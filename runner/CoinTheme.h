#pragma once
// The cycle of coin pictures, on the play scene's root object. The level controller advances it
// for every fifth level file it loads; coins take the picture current when they are placed.
#include <memory>
#include <vector>

#include "platform/core/Component.h"

class Picture;

class CoinTheme : public Cloneable<CoinTheme> {
public:
    std::vector<std::shared_ptr<Picture>> coinThemes;
    std::shared_ptr<Picture> currentTheme;  ///< first value set with the scene
    int currentSpriteIndex = 0;
    /// The picture of the coin collected last (none before the first): the coin counter shows
    /// the coin the player is picking up.
    std::shared_ptr<Picture> collectedTheme;

    /// The next picture of the cycle, wrapping to the first after the last.
    void ChangeTheme();
};
