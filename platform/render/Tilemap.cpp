/*
 * Keeps a sparse grid of cells, each with an optional tile, a rotation and a scale, and converts
 * between cells and positions. An entry can exist without a tile, because SetCellTransform creates
 * one; tileCount_ counts just the entries that have a tile, so code that adds or removes tiles
 * must keep it in step. Edits update the data first and then call Changed, so listeners on the
 * same object read the new state.
 */
#include "platform/render/Tilemap.h"

#include <algorithm>
#include <climits>

#include "platform/core/GameObject.h"

std::shared_ptr<TileBase> TileBase::Make(std::string name, std::shared_ptr<Picture> sprite, ColliderType shape) {
    auto t = std::make_shared<TileBase>();
    t->name = std::move(name);
    t->sprite = std::move(sprite);
    t->colliderType = shape;
    return t;
}

void Tilemap::Changed(Vec3Int cell) {
    if (!gameObject()) return;
    for (auto& c : gameObject()->components())
        if (auto* l = dynamic_cast<TilemapListener*>(c.get())) l->OnTilemapCellChanged(cell);
}

void Tilemap::SetTile(Vec3Int cell, std::shared_ptr<TileBase> tile) {
    auto it = cells_.find(cell);
    if (!tile) {
        if (it == cells_.end()) return;
        // Clearing a cell erases its whole entry, rotation and scale included, so a tile set there
        // later starts from the defaults.
        if (it->second.tile) --tileCount_;
        cells_.erase(it);
    } else {
        if (it == cells_.end()) it = cells_.emplace(cell, Cell{}).first;
        // Counted before the assignment: replacing a tile leaves the count alone, and the cell
        // keeps its rotation and scale.
        if (!it->second.tile) ++tileCount_;
        it->second.tile = std::move(tile);
    }
    Changed(cell);
}

TileBase* Tilemap::GetTile(Vec3Int cell) const {
    auto it = cells_.find(cell);
    // The pointer does not own the tile, so it can dangle once the cell is changed unless
    // something else holds the tile.
    return it == cells_.end() ? nullptr : it->second.tile.get();
}

void Tilemap::SetCellTransform(Vec3Int cell, float rotationDegrees, Vec2 scale) {
    // Creates the entry if absent, so a transform can be set before its tile; listeners hear of it
    // only when a tile is there.
    Cell& c = cells_[cell];
    c.rotation = rotationDegrees;
    c.scale = scale;
    if (c.tile) Changed(cell);
}

float Tilemap::GetCellRotation(Vec3Int cell) const {
    auto it = cells_.find(cell);
    return it == cells_.end() ? 0.f : it->second.rotation;
}

Vec2 Tilemap::GetCellScale(Vec3Int cell) const {
    auto it = cells_.find(cell);
    return it == cells_.end() ? Vec2{1, 1} : it->second.scale;
}

void Tilemap::ClearAllTiles() {
    // The positions are copied first because the map is already empty when listeners are told
    // about each one.
    std::vector<Vec3Int> had = Cells();
    cells_.clear();
    tileCount_ = 0;
    for (auto c : had) Changed(c);
}

BoundsInt Tilemap::cellBounds() const {
    // Returning here guarantees that the loop meets a tile and replaces the extreme start values.
    if (tileCount_ == 0) return {};
    Vec3Int lo{INT_MAX, INT_MAX, INT_MAX}, hi{INT_MIN, INT_MIN, INT_MIN};
    for (auto& [p, c] : cells_) {
        if (!c.tile) continue;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Both ends are inclusive, so tiles at x 2 to 4 give a width of 4 - 2 + 1 = 3.
    return {lo, hi - lo + Vec3Int{1, 1, 1}};
}

std::vector<Vec3Int> Tilemap::Cells() const {
    std::vector<Vec3Int> out;
    out.reserve(tileCount_);
    for (auto& [p, c] : cells_)
        if (c.tile) out.push_back(p);
    return out;
}

Vec3 Tilemap::GetCellCenterLocal(Vec3Int cell) const {
    return {cell.x + tileAnchor.x, cell.y + tileAnchor.y, cell.z + tileAnchor.z};
}

Vec3 Tilemap::GetCellCenterWorld(Vec3Int cell) const {
    return gameObject() ? gameObject()->TransformPoint(GetCellCenterLocal(cell)) : GetCellCenterLocal(cell);
}

Vec3Int Tilemap::WorldToCell(Vec3 world) const {
    // Floor, unlike a plain cast, rounds negatives down: with an anchor of 0.5, local x -0.2 falls
    // in cell -1, not 0.
    Vec3 l = gameObject() ? gameObject()->InverseTransformPoint(world) : world;
    // Cell (x, y) is the unit square centred on (x, y) + anchor.
    return {static_cast<int32_t>(std::floor(l.x - tileAnchor.x + 0.5f)),
            static_cast<int32_t>(std::floor(l.y - tileAnchor.y + 0.5f)), static_cast<int32_t>(std::floor(l.z + 0.5f))};
}
