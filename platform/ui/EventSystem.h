#pragma once
// The UI event system (documented single instance): pointer hits on UI elements and button
// clicks.
//
// A hit is an active, enabled Graphic with raycastTarget whose screen rect holds the point, not
// under a canvas group that lets raycasts through (blocksRaycasts false). Hits come topmost
// first (overlays, then screen canvases by descending sortingOrder, later siblings over earlier
// ones, then world canvases). While a modal canvas is up only its elements are hit and every tap
// belongs to it (see Input).
//
// Clicks (each frame, in the input phase, from Input's raw state): the pointer going down over a
// button presses it (the button nearest above the topmost hit; a non-interactable one swallows
// the press); going up over the same button, still interactable, raises its onClick once.
#include <vector>

#include "platform/core/Math.h"

class Button;
class Canvas;
class GameObject;
class Graphic;

class EventSystem {
public:
    struct Hit {
        GameObject* gameObject;
        Graphic* graphic;
        Canvas* canvas;
    };
    /// Every UI element hit at `screenPoint` (output pixels), topmost first.
    static std::vector<Hit> RaycastAll(Vec2 screenPoint);
    /// Is the current pointer over a UI element (always true while a modal canvas is up)?
    static bool IsPointerOverUI();
    static bool IsPointOverUI(Vec2 screenPoint);
    /// The button that would take a press at this point, or nullptr.
    static Button* ButtonAt(Vec2 screenPoint);
    /// The button held down now, or nullptr.
    static Button* PressedButton();
    /// Is a modal canvas up?
    static bool ModalActive();

    /// Presses, releases and clicks for this frame's input (Input::BeginFrame calls it).
    static void ProcessInput();
};
