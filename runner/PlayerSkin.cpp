#include "runner/PlayerSkin.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"

namespace {
// A part whose picture is missing is left blank, without a word in the log.
void ApplyPart(Sprite* part, int skinId) {
    if (!part) return;
    std::string path = Format("Sprites/Skins/{0}/{1}", skinId, part->gameObject()->name);
    part->picture = Resources::Exists(path, {".png", ".svg"}) ? Picture::Load(path) : nullptr;
}
}  // namespace

void PlayerSkin::ApplySkin(int skinId) {
    ApplyPart(body.Get(), skinId);
    if (Sprite* b = body.Get()) Log::Info(Format("{0} {1} body.name", b->gameObject()->name, skinId));
    ApplyPart(legFront.Get(), skinId);
    ApplyPart(legBack.Get(), skinId);
}
