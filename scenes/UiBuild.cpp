#include "scenes/UiBuild.h"

#include "platform/core/GameObject.h"
#include "platform/render/Picture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace scenes::ui {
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
}  // namespace scenes::ui
