#include "platform/render/WorldRenderer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/KindCache.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Tilemap.h"

namespace {
int g_token = 0;
constexpr float TILE_OVERSIZE_PX = 1.5f;  // output pixels added on each side of a tile cell

struct Item {
    int order;
    size_t seq;  // place in scene order, which breaks ties
    Sprite* sprite;
    TilemapRenderer* tiles;
    WorldDrawable* other;
};

enum : uint32_t { SPRITE = 1, TILES = 2, DRAWABLE = 4 };

uint32_t Classify(const Component& c) {
    if (dynamic_cast<const Sprite*>(&c)) return SPRITE;
    if (dynamic_cast<const TilemapRenderer*>(&c)) return TILES;
    if (dynamic_cast<const WorldDrawable*>(&c)) return DRAWABLE;
    return 0;
}

KindCache& Kinds() {
    static KindCache k(&Classify);
    return k;
}

void Collect(GameObject* g, std::vector<Item>& out) {
    if (!g->activeSelf()) return;
    KindCache& kinds = Kinds();
    for (auto& c : g->components()) {
        if (c->isDestroying() || !c->enabled()) continue;
        uint32_t k = kinds.Of(*c);
        if (k == SPRITE) {
            auto* s = static_cast<Sprite*>(c.get());
            if (s->picture && s->color.a > 0) out.push_back({s->sortingOrder, out.size(), s, nullptr, nullptr});
        } else if (k == TILES) {
            auto* t = static_cast<TilemapRenderer*>(c.get());
            out.push_back({t->sortingOrder, out.size(), nullptr, t, nullptr});
        } else if (k == DRAWABLE) {
            // A cross-cast (the drawable is a second base), for the few that are one.
            if (auto* w = dynamic_cast<WorldDrawable*>(c.get()); w->DrawsInWorld())
                out.push_back({w->WorldSortingOrder(), out.size(), nullptr, nullptr, w});
        }
    }
    for (size_t i = 0; i < g->childCount(); ++i) Collect(g->GetChild(i), out);
}

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// An object's local -> world mapping with each level's rotation worked out once: the same steps,
// in the same order, as GameObject::TransformPoint (so the same result), which works the rotations
// out again for every point. A deeper chain than it holds falls back to TransformPoint.
class WorldTransform {
public:
    explicit WorldTransform(const GameObject& g) : g_(g) {
        for (const GameObject* o = &g; o; o = o->parent()) {
            if (n_ == MAX_DEPTH) {
                n_ = 0;
                deep_ = true;
                return;
            }
            levels_[n_++] = {o->localPosition, o->LocalRotation(), o->localScale};
        }
    }
    Vec3 Apply(Vec3 p) const {
        if (deep_) return g_.TransformPoint(p);
        for (int i = 0; i < n_; ++i) p = levels_[i].position + levels_[i].rotation.Rotate(p.Scaled(levels_[i].scale));
        return p;
    }

private:
    static constexpr int MAX_DEPTH = 16;
    struct Level {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    const GameObject& g_;
    Level levels_[MAX_DEPTH];
    int n_ = 0;
    bool deep_ = false;
};

void DrawSprite(Renderer& r, const Camera::View& view, Sprite& s) {
    Picture& p = *s.picture;
    float w = p.width() / p.pixelsPerUnit, h = p.height() / p.pixelsPerUnit;
    float x0 = -p.pivot.x * w, x1 = x0 + w, y0 = -p.pivot.y * h, y1 = y0 + h;
    if (s.flipX) std::swap(x0, x1);
    if (s.flipY) std::swap(y0, y1);
    WorldTransform toWorld(*s.gameObject());
    auto at = [&](float x, float y) { return view.WorldToScreen(toWorld.Apply({x, y, 0})); };
    Quad q{{at(x0, y1), at(x1, y1), at(x1, y0), at(x0, y0)}};
    r.DrawPicture(p, q, s.color);
}

void DrawTiles(Renderer& r, const Camera& cam, const Camera::View& view, TilemapRenderer& tr) {
    GameObject* g = tr.gameObject();
    auto* map = g->GetComponent<Tilemap>();
    if (!map) return;
    // Cull by the view's bounding circle in world units.
    Vec2 size = cam.ScreenSize();
    float ppu = cam.PixelsPerUnit();
    Vec3 cc = cam.gameObject()->Position();
    float viewRadius = 0.5f * std::sqrt(size.x * size.x + size.y * size.y) / ppu;
    Vec3 ls = g->LossyScale();
    WorldTransform toWorld(*g);
    float mapScale = std::max(std::abs(ls.x), std::abs(ls.y));
    for (auto& [cell, c] : map->cellTable()) {
        if (!c.tile || !c.tile->sprite) continue;
        Vec3 centre = map->GetCellCenterLocal(cell);
        Vec3 wc = toWorld.Apply(centre);
        float reach = 0.71f * std::max(std::abs(c.scale.x), std::abs(c.scale.y)) * mapScale;
        float dx = wc.x - cc.x, dy = wc.y - cc.y;
        if (std::sqrt(dx * dx + dy * dy) > viewRadius + reach) continue;
        float a = c.rotation * math::DEG2RAD, cs = std::cos(a), sn = std::sin(a);
        // Each cell drawn a little oversize, so neighbouring tiles leave no seam where their edges
        // meet under a turned camera (half a pixel still showed hairlines; sprites stay exact).
        float pad = TILE_OVERSIZE_PX / (ppu * std::max(mapScale, 1e-6f));
        float hx = 0.5f * c.scale.x + std::copysign(pad, c.scale.x),
              hy = 0.5f * c.scale.y + std::copysign(pad, c.scale.y);
        auto at = [&](float x, float y) {
            Vec3 l{centre.x + x * cs - y * sn, centre.y + x * sn + y * cs, centre.z};
            return view.WorldToScreen(toWorld.Apply(l));
        };
        Quad q{{at(-hx, hy), at(hx, hy), at(hx, -hy), at(-hx, -hy)}};
        r.DrawPicture(*c.tile->sprite, q, Mul(map->color, c.tile->color));
    }
}
}  // namespace

void WorldRenderer::Install() {
    if (g_token && Renderer::HasLayer(g_token)) return;
    g_token = Renderer::AddLayer(Renderer::WORLD, [](Renderer& r) { Draw(r); });
}

void WorldRenderer::Draw(Renderer& r) {
    Camera* cam = Camera::main();
    if (!cam) return;
    // Kept between frames so that a frame allocates nothing once the scene has settled; a pass
    // never starts another one.
    static std::vector<Item> items;
    items.clear();
    Engine::ForEachRoot([](GameObject* root) {
        Collect(root, items);
        return true;
    });
    // By order, ties in scene order: a total order, so no stable sort (and no buffer) is needed.
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; });
    // The camera stays put while the world draws: its mapping is worked out once.
    const Camera::View view = cam->CurrentView();
    for (auto& it : items) {
        if (it.sprite)
            DrawSprite(r, view, *it.sprite);
        else if (it.tiles)
            DrawTiles(r, *cam, view, *it.tiles);
        else
            Engine::Guard("world drawable", [&] { it.other->DrawInWorld(r); });
    }
}
