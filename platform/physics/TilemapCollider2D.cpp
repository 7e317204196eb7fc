#include "platform/physics/TilemapCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace {
constexpr float BUCKET = 4;  // world units; a track tile of scale 4 touches 4 buckets
int BucketOf(float v) { return static_cast<int>(std::floor(v / BUCKET)); }
}  // namespace

void TilemapCollider2D::OnTilemapCellChanged(Vec3Int cell) {
    if (!allDirty_) dirty_.push_back(cell);
}

void TilemapCollider2D::IndexBox(const Vec3Int& cell, const Box& b, bool add) {
    float ex = std::abs(b.half.x * b.cs) + std::abs(b.half.y * b.sn);
    float ey = std::abs(b.half.x * b.sn) + std::abs(b.half.y * b.cs);
    int x0 = BucketOf(b.centre.x - ex), x1 = BucketOf(b.centre.x + ex);
    int y0 = BucketOf(b.centre.y - ey), y1 = BucketOf(b.centre.y + ey);
    for (int by = y0; by <= y1; ++by)
        for (int bx = x0; bx <= x1; ++bx) {
            auto& v = buckets_[BucketKey(bx, by)];
            if (add)
                v.push_back(cell);
            else
                v.erase(std::remove(v.begin(), v.end(), cell), v.end());
        }
}

void TilemapCollider2D::RemoveCell(Vec3Int cell) {
    auto it = boxes_.find(cell);
    if (it == boxes_.end()) return;
    IndexBox(cell, it->second, false);
    if (it->second.fixture && body()) RemoveBox(it->second.fixture);
    boxes_.erase(it);
}

void TilemapCollider2D::AddCell(Vec3Int cell, const Tilemap::Cell& c) {
    if (!c.tile || c.tile->colliderType == TileBase::ColliderType::None) return;
    auto* map = gameObject()->GetComponent<Tilemap>();
    Vec3 centre = map->GetCellCenterLocal(cell);
    float a = c.rotation * math::DEG2RAD;
    Box b{{centre.x + offset.x, centre.y + offset.y},
          {std::abs(c.scale.x) / 2, std::abs(c.scale.y) / 2},
          std::cos(a),
          std::sin(a)};
    if (body()) {
        Vec2 s = bakedScale_;
        // A rotated box under an uneven object scale would shear; the game's tile maps are unscaled.
        b.fixture =
            AddBox({b.centre.x * s.x, b.centre.y * s.y}, {b.half.x * std::abs(s.x), b.half.y * std::abs(s.y)}, a);
    }
    IndexBox(cell, b, true);
    boxes_.emplace(cell, b);
}

void TilemapCollider2D::BuildShapes(Vec2 /*scale*/) {
    // Collider2D::Rebuild has dropped every fixture.
    boxes_.clear();
    buckets_.clear();
    dirty_.clear();
    allDirty_ = false;
    auto* map = gameObject() ? gameObject()->GetComponent<Tilemap>() : nullptr;
    if (!map) return;
    boxes_.reserve(map->tileCount());
    for (auto& [cell, c] : map->cellTable()) AddCell(cell, c);
}

void TilemapCollider2D::UpdateShapes() {
    if (dirty_.empty()) return;
    auto* map = gameObject()->GetComponent<Tilemap>();
    std::vector<Vec3Int> cells;
    cells.swap(dirty_);
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    for (auto cell : cells) {
        RemoveCell(cell);
        if (!map) continue;
        auto it = map->cellTable().find(cell);
        if (it != map->cellTable().end()) AddCell(cell, it->second);
    }
}

bool TilemapCollider2D::ContainsLocal(Vec2 p) const {
    auto it = buckets_.find(BucketKey(BucketOf(p.x), BucketOf(p.y)));
    if (it == buckets_.end()) return false;
    constexpr float EPS = 1e-4f;  // points on an edge count as inside
    for (const Vec3Int& cell : it->second) {
        const Box& b = boxes_.find(cell)->second;
        float dx = p.x - b.centre.x, dy = p.y - b.centre.y;
        float lx = dx * b.cs + dy * b.sn, ly = -dx * b.sn + dy * b.cs;
        if (std::abs(lx) <= b.half.x + EPS && std::abs(ly) <= b.half.y + EPS) return true;
    }
    return false;
}
