#pragma once
// Base of the tooltips on the running panel: a message with an accept button, faded in and out
// through the scene's IUIAnimation. Hiding always disables the button and drops its run-time
// listeners; the fade out then deactivates the tooltip and unfreezes the game (time scale 1).
#include <functional>

#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "play/IUIAnimation.h"
#include "play/TutorPart.h"

class Tooltip : public Component {
public:
    Ref<IUIAnimation> uIAnimation;   ///< given by Show
    Ref<RectTransform> tooltipRect;  ///< looked up on first use
    Ref<Button> acceptBtn;           ///< set by the scene builder
    Ref<Text> msgText;               ///< set by the scene builder

    Button* AcceptBtn() const { return acceptBtn.Get(); }
    Text* MessageText() const { return msgText.Get(); }
    /// The tooltip's own rectangle (looked up the first time and kept).
    RectTransform* TooltipRect();

    virtual void Init(const TutorPart& tutorPart) = 0;
    /// Activates the tooltip, makes the accept button interactive and fades it in.
    virtual void Show(IUIAnimation* uIAnimation);
    /// Logs "accept btn pressed", disables the button, clears its run-time listeners, and (when
    /// it was ever shown) fades out, then deactivates and sets the time scale back to 1.
    virtual void Hide();
    void AddOnClickListener(std::function<void()> action);
};
