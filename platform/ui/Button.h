#pragma once
// A tappable UI element. A click is a press and a release on the same interactable button
// (pressed and released over it); the event system dispatches it in the input phase. onClick
// follows the event rules of the engine (order, owners, persistent listeners survive template
// copies, run-time ones do not).
//
// The target graphic (by default the Image on the same object) is tinted by state: normal,
// pressed while held over, disabled when not interactable (itself or a canvas group above).
#include "platform/core/Event.h"
#include "platform/ui/Graphic.h"

class Button : public Cloneable<Button> {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  ///< empty: the Graphic on the same object
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Event<> onClick;

    /// interactable, active and enabled, and no canvas group above says otherwise.
    bool IsInteractable() const;
    /// Held down by the pointer (and the pointer is still over it).
    bool IsPressed() const;

    void Awake() override;
    void Update() override;

private:
    friend class EventSystem;
    void ApplyTint();
};
