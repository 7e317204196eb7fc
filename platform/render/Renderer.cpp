#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace {
struct LayerEntry {
    int order;
    int token;
    std::shared_ptr<const Renderer::Layer> draw;  // shared with a frame's snapshot
};
struct Layers {
    std::vector<LayerEntry> list;  // kept sorted by (order, token)
    int nextToken = 1;
};
Layers& layers() {
    static Layers l;
    return l;
}
}  // namespace

Quad Quad::FromRect(Rect r) { return {{{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}}; }

Quad Quad::Rotated(Vec2 c, float w, float h, float degrees) {
    float a = degrees * math::DEG2RAD, cs = std::cos(a), sn = std::sin(a);
    auto at = [&](float x, float y) { return Vec2{c.x + x * cs - y * sn, c.y + x * sn + y * cs}; };
    float hw = w / 2, hh = h / 2;
    return {{at(-hw, -hh), at(hw, -hh), at(hw, hh), at(-hw, hh)}};
}

int Renderer::AddLayer(int order, Layer draw) {
    auto& l = layers();
    int token = l.nextToken++;
    LayerEntry e{order, token, std::make_shared<const Layer>(std::move(draw))};
    auto at =
        std::upper_bound(l.list.begin(), l.list.end(), order, [](int o, const LayerEntry& x) { return o < x.order; });
    l.list.insert(at, std::move(e));
    return token;
}

void Renderer::RemoveLayer(int token) {
    auto& v = layers().list;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const LayerEntry& e) { return e.token == token; }), v.end());
}

bool Renderer::HasLayer(int token) {
    for (auto& e : layers().list)
        if (e.token == token) return true;
    return false;
}

void Renderer::ClearLayers() { layers().list.clear(); }

void Renderer::DrawLayers(Renderer& r) {
    // A snapshot, since a layer may add or remove layers while drawing: one removed now still
    // finishes this frame, one added starts with the next. The snapshot is kept between frames
    // so that a frame allocates nothing (a call from inside a layer takes one of its own).
    static std::vector<std::shared_ptr<const Layer>> kept;
    static int depth = 0;
    std::vector<std::shared_ptr<const Layer>> nested;
    auto& snapshot = depth == 0 ? kept : nested;
    snapshot.clear();
    for (auto& e : layers().list) snapshot.push_back(e.draw);
    ++depth;
    for (auto& draw : snapshot) {
        Engine::Guard("render layer", [&] { (*draw)(r); });
    }
    --depth;
    snapshot.clear();
}
