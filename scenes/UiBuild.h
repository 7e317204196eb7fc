#pragma once
// The small pieces every scene builder makes its UI from, and the menus' palette. Sizes and
// positions are in canvas units of the 1080x1920 reference (see platform/ui/Canvas.h).
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Text.h"

class Button;
class GameObject;
class Image;
class RectTransform;

namespace scenes::ui {
inline const Color INK = Color::RGBA8(30, 43, 56);       // dark text on light cards
inline const Color INK_SOFT = Color::RGBA8(58, 74, 92);  // secondary text
inline const Color WHITE{1, 1, 1, 1};
inline const Color CORAL = Color::RGBA8(178, 48, 90);    // titles and figures (5.6:1 on cream)
inline const Color SKY = Color::RGBA8(30, 104, 138);     // the menus' backdrop (white text 5:1 on it)
inline const Color MINT = Color::RGBA8(22, 122, 92);     // owned, confirmed (white on it reads at 5:1)
inline const Color SLATE = Color::RGBA8(140, 155, 171);  // locked, off

/// The object's RectTransform, added when it has none.
RectTransform* Rect(GameObject* go);
/// A new child placed at `anchor` (0..1 of the parent, origin top left) + `pos`, of `size`.
GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size);
/// A new child covering its parent.
GameObject* Stretched(const std::string& name, GameObject* parent);
/// An Image of the picture at `picture` on `go`; a `border` > 0 nine-slices it.
Image* AddImage(GameObject* go, const std::string& picture, float border = 0);
/// An Image that lets taps through to what is below it.
Image* Decoration(GameObject* go, const std::string& picture);
/// A Text on `go` in the bold or regular face.
Text* AddText(GameObject* go, const std::string& text, float size, Color color, bool bold = true,
              TextAnchor align = TextAnchor::MiddleCenter);
/// A round badge: a filled disc of `size` with a white icon, placed like Element (its pivot at
/// `anchor`); it takes no taps.
GameObject* RoundBadge(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, float size, Color fill,
                       const std::string& icon);
/// A button with an icon and a label on a picture (the 170-unit-high button art, nine-sliced
/// with a `border` of 70 unless 0); its Image is the click target. The icon sits in the round
/// left end; the label is centred in the room right of it, on one line, so a long word never runs
/// into the icon. Without an icon the label has the whole width.
Button* IconButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::string& picture, const std::string& icon, const std::string& label, Color ink = WHITE,
                   float border = 70);
}  // namespace scenes::ui
