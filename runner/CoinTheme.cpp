#include "runner/CoinTheme.h"

void CoinTheme::ChangeTheme() {
    // An empty cycle has nothing to change to; the starting picture stays.
    if (coinThemes.empty()) return;
    currentSpriteIndex += 1;
    if (currentSpriteIndex > int(coinThemes.size()) - 1) currentSpriteIndex = 0;
    currentTheme = coinThemes[size_t(currentSpriteIndex)];
}
