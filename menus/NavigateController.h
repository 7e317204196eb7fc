#pragma once
// Switches the main screen's three full-screen panels: the outgoing panel slides out along x while
// the incoming one slides in, 1000 canvas units per position in `panelViews`, so a later panel
// enters from the right. One per main screen, reachable as `Instance`.
//
// Present never queues or refuses: a request during a slide overtakes it at once (the old slide's
// tweens stop, a panel that takes no part in the new slide leaves the screen), and
// `currentPanelNumber` names the requested panel from that moment. The pop-up fades act on that
// panel too, not on the one that last finished sliding in, so however taps, slides and fades
// interleave, one full-screen panel ends on screen at full alpha once no pop-up covers it.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"

class GameObject;

class NavigateController : public Cloneable<NavigateController> {
public:
    static constexpr float SLIDE_SECONDS = 0.4f;
    static constexpr float PANEL_DISTANCE = 1000.0f;
    static constexpr float FADE_SECONDS = 0.5f;

    /// The navigator of the current main screen (null when none runs).
    static NavigateController* Instance;

    /// The full-screen panels in order, known by object name.
    std::vector<Ref<GameObject>> panelViews;
    /// Index of the panel last presented; must start as the panel on screen when the scene opens.
    int currentPanelNumber = 0;
    /// The panel that last finished sliding in; empty until the first slide ends.
    Ref<GameObject> activePanel;

    void Start() override;
    void OnDestroy() override;

    /// Slides to the named panel, then calls `onComplete`; an unknown name changes nothing.
    void Present(const std::string& panelName, std::function<void()> onComplete);
    /// Index of the first panel with that object name, or -1.
    int GetPanelId(const std::string& panelName) const;
    /// The panel with that object name, or null.
    GameObject* GetViewByName(const std::string& panelName) const;
    /// Two linear value tweens of `speed` seconds: `currentPanel` to -1000 * direct (then
    /// deactivated), `nextPanel` from 1000 * direct to 0 (then active, activePanel, onComplete).
    void Navigate(int direct, float speed, GameObject* nextPanel, GameObject* currentPanel,
                  std::function<void()> onComplete);
    /// Fades the current panel out (0.5 s, in-out quad) and deactivates it, to make room for a pop-up.
    void ClearActivePanel();
    /// Activates the current panel again and fades it in (0.5 s, in-out quad) as a pop-up closes.
    void ActiveLastPanel();
    /// The panel named by currentPanelNumber (on screen, sliding in, or under a pop-up), or null.
    GameObject* CurrentPanel() const;
    /// A pop-up has made room (ClearActivePanel) and not yet given it back (ActiveLastPanel).
    bool IsCovered() const { return covered_; }

private:
    TweenHandle outTween_, inTween_, fadeTween_;
    bool covered_ = false;
};
