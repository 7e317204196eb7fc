#include "platform/physics/TilemapCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/GameObject.h"

namespace {
constexpr float BUCKET = 4;  // world units; a track tile of scale 4 touches 4 buckets
// Bucket numbers stay within this, so that a far point never converts out of the int range.
constexpr double MAX_BUCKET = 1 << 30;
/// The bucket of a coordinate, or nothing when it is beyond every bucket (or not a number).
std::optional<int> BucketOf(float v) {
    double b = std::floor(double(v) / BUCKET);
    if (!(b >= -MAX_BUCKET && b <= MAX_BUCKET)) return std::nullopt;
    return static_cast<int>(b);
}
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

void TilemapCollider2D::OnTilemapCellChanged(Vec3Int cell) {
    // Before the first build nothing is queued, since BuildShapes reads the whole cell table
    // anyway.
    if (!allDirty_) dirty_.push_back(cell);
}

size_t TilemapCollider2D::indexEntries() const {
    size_t n = large_.size();
    for (const auto& [key, cells] : buckets_) n += cells.size();
    return n;
}

void TilemapCollider2D::IndexBox(const Vec3Int& cell, const Box& b, bool add) {
    float ex = std::abs(b.half.x * b.cs) + std::abs(b.half.y * b.sn);
    float ey = std::abs(b.half.x * b.sn) + std::abs(b.half.y * b.cs);
    std::optional<int> x0 = BucketOf(b.centre.x - ex), x1 = BucketOf(b.centre.x + ex);
    std::optional<int> y0 = BucketOf(b.centre.y - ey), y1 = BucketOf(b.centre.y + ey);
    // The count of buckets grows with the square of the box's size: a box over more than a few
    // is looked at on its own instead.
    const bool small =
        x0 && x1 && y0 && y1 && (int64_t(*x1) - *x0 + 1) * (int64_t(*y1) - *y0 + 1) <= int64_t(MAX_BUCKETS_PER_BOX);
    if (!small) {
        if (add)
            large_.push_back(cell);
        else
            large_.erase(std::remove(large_.begin(), large_.end(), cell), large_.end());
        return;
    }
    for (int by = *y0; by <= *y1; ++by)
        for (int bx = *x0; bx <= *x1; ++bx) {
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
    // A cell far beyond any number, or a scale or rotation that is not one, has no shape.
    if (!Finite(b.centre) || !Finite(b.half) || !std::isfinite(b.cs) || !std::isfinite(b.sn)) return;
    // The physics world's floats lose whole units far out: a box beyond that is only in the index.
    constexpr float MAX_BODY_EXTENT = 1e7f;
    const bool bodied =
        std::abs(b.centre.x) + b.half.x <= MAX_BODY_EXTENT && std::abs(b.centre.y) + b.half.y <= MAX_BODY_EXTENT;
    if (body() && bodied) {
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
    large_.clear();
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
    // A cell changed several times since the last sync is rebuilt once, from its current table
    // entry.
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    for (auto cell : cells) {
        RemoveCell(cell);
        if (!map) continue;
        auto it = map->cellTable().find(cell);
        if (it != map->cellTable().end()) AddCell(cell, it->second);
    }
}

bool TilemapCollider2D::Inside(const Box& b, Vec2 p) const {
    constexpr float EPS = 1e-4f;  // points on an edge count as inside
    float dx = p.x - b.centre.x, dy = p.y - b.centre.y;
    float lx = dx * b.cs + dy * b.sn, ly = -dx * b.sn + dy * b.cs;
    return std::abs(lx) <= b.half.x + EPS && std::abs(ly) <= b.half.y + EPS;
}

bool TilemapCollider2D::ContainsLocal(Vec2 p) const {
    for (const Vec3Int& cell : large_)
        if (Inside(boxes_.find(cell)->second, p)) return true;
    std::optional<int> bx = BucketOf(p.x), by = BucketOf(p.y);
    if (!bx || !by) return false;
    auto it = buckets_.find(BucketKey(*bx, *by));
    if (it == buckets_.end()) return false;
    for (const Vec3Int& cell : it->second)
        if (Inside(boxes_.find(cell)->second, p)) return true;
    return false;
}
