#pragma once
// The moment a world's last level is won: the world's name, what the run earned, the next world
// and whether it is open, and a button back to the main screen.
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "play/Panel.h"

class PanelWorldComplete : public Cloneable<PanelWorldComplete, Panel> {
public:
    Ref<Text> textWorld;  ///< the finished world's name
    Ref<Text> textCoins;  ///< coins taken in the run
    Ref<Text> textNext;   ///< the next world and whether it is unlocked
    Ref<Button> homeBtn;
    Ref<MainGameController> gameController;

    /// Fills the texts from the player record and the run, and fades in.
    void Show(MainGameController* gameController) override;
    void Home();
};
