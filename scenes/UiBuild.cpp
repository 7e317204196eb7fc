/*
 * Builds the small UI pieces that the scenes assemble into panels: placed or stretched boxes,
 * pictures, texts, badges and buttons. Each helper creates a child object or adds a component to a
 * given one, then returns it so the caller can adjust it further. The badge and the button are
 * composed from the simpler helpers, with their inner measures derived from the size passed in.
 */
#include "scenes/UiBuild.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Picture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiShapes.h"

namespace scenes::ui {
// Reuses the object's transform if it has one, so setting a pivot after Element changes the placed
// box itself.
RectTransform* Rect(GameObject* go) {
    auto* r = go->GetComponent<RectTransform>();
    return r ? r : go->AddComponent<RectTransform>();
}

GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go;
}

GameObject* Stretched(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>()->Stretch();
    return go;
}

Image* AddImage(GameObject* go, const std::string& picture, float border) {
    auto* img = go->AddComponent<Image>();
    img->picture = Picture::Load(picture);
    // A border of 0 leaves the picture unsliced.
    if (border > 0) img->SetBorder(border);
    return img;
}

Image* Decoration(GameObject* go, const std::string& picture) {
    Image* img = AddImage(go, picture);
    img->raycastTarget = false;
    return img;
}

Text* AddText(GameObject* go, const std::string& text, float size, Color color, bool bold, TextAnchor align) {
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->font = bold ? Text::BOLD : Text::REGULAR;
    t->alignment = align;
    return t;
}
GameObject* RoundBadge(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, float size, Color fill,
                       const std::string& icon) {
    GameObject* badge = Element(name, parent, anchor, pos, {size, size});
    auto* disc = badge->AddComponent<Image>();
    // Half the size as corner radius turns the square into a disc: 90 gives 45.
    ui_shapes::MakeRounded(*disc, int(size / 2));
    disc->color = fill;
    disc->raycastTarget = false;
    const float iconSize = std::round(size * 0.63f);
    Decoration(Element("Icon", badge, {0.5f, 0.5f}, {0, 0}, {iconSize, iconSize}), icon);
    return badge;
}

Button* IconButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::string& picture, const std::string& icon, const std::string& label, Color ink,
                   float border) {
    GameObject* go = Element(name, parent, anchor, pos, size);
    Image* face = AddImage(go, picture, border);
    // Corners scale with the height, 170 being full size: a 120-high button gets about 0.71.
    face->borderScale = size.y / 170.f;
    auto* button = go->AddComponent<Button>();
    float labelLeft = size.y * 0.3f;
    if (!icon.empty()) {
        const float iconSize = size.y * 0.46f;
        GameObject* ic = Element("Icon", go, {0, 0.45f}, {size.y * 0.5f, 0}, {iconSize, iconSize});
        Rect(ic)->pivot = {0.5f, 0.5f};
        Decoration(ic, icon)->color = ink;
        // Icon centre, half the icon, then a gap: at height 170 that is 85 + 39.1 + 17 = 141.1.
        labelLeft = size.y * 0.5f + iconSize * 0.5f + size.y * 0.1f;
    }
    const float labelRight = size.x - size.y * 0.3f;
    // With an icon, the width must exceed 1.13 times the height, or no room is left for the label.
    GameObject* box = Element("Label", go, {0, 0.45f}, {labelLeft, 0}, {labelRight - labelLeft, size.y * 0.8f});
    Rect(box)->pivot = {0, 0.5f};
    AddText(box, label, size.y * 0.34f, ink)->wrap = false;
    return button;
}
}  // namespace scenes::ui
