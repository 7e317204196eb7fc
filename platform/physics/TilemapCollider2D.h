#pragma once
// The collision shape of a tile map: one box per cell whose tile kind has a shape, at the cell's
// centre, rotation and scale. Cells that change are rebuilt on the next sync (step or query),
// the rest are kept. Point tests use a bucket index of the boxes, so they stay cheap on long
// tracks. A box never takes more than MAX_BUCKETS_PER_BOX entries of the index: a larger one (a
// tile of a huge scale) is kept in a short list that every point test looks through, and one whose
// values are not finite has no shape at all.
#include <unordered_map>
#include <vector>

#include "platform/physics/Physics2D.h"
#include "platform/render/Tilemap.h"

struct CellHash {
    size_t operator()(const Vec3Int& c) const {
        return std::hash<int64_t>()((int64_t(c.x) * 73856093) ^ (int64_t(c.y) * 19349663) ^ (int64_t(c.z) * 83492791));
    }
};

class TilemapCollider2D : public Cloneable<TilemapCollider2D, Collider2D>, public TilemapListener {
public:
    TilemapCollider2D() = default;
    TilemapCollider2D(const TilemapCollider2D& o) : Cloneable(o) {}

    void OnTilemapCellChanged(Vec3Int cell) override;
    /// Point test in the tile map's own frame (what OverlapPoint uses).
    bool ContainsLocal(Vec2 local) const;
    size_t shapeCount() const { return boxes_.size(); }
    /// The most index entries one box may take.
    static constexpr int MAX_BUCKETS_PER_BOX = 64;
    /// Entries in the point index (bucket entries and large boxes): what the index holds.
    size_t indexEntries() const;

protected:
    void BuildShapes(Vec2 scale) override;
    uint64_t ShapeKey() const override { return 1; }
    void UpdateShapes() override;

private:
    friend class Physics2D;
    struct Box {
        Vec2 centre;  // tile map frame, unscaled
        Vec2 half;
        float cs, sn;  // rotation
        b2Fixture* fixture = nullptr;
    };
    void AddCell(Vec3Int cell, const Tilemap::Cell& c);
    void RemoveCell(Vec3Int cell);
    void IndexBox(const Vec3Int& cell, const Box& b, bool add);
    bool Inside(const Box& b, Vec2 p) const;
    static int64_t BucketKey(int bx, int by) { return (int64_t(bx) << 32) ^ uint32_t(by); }

    std::unordered_map<Vec3Int, Box, CellHash> boxes_;
    std::unordered_map<int64_t, std::vector<Vec3Int>> buckets_;
    std::vector<Vec3Int> large_;  // boxes over more buckets than MAX_BUCKETS_PER_BOX
    std::vector<Vec3Int> dirty_;
    bool allDirty_ = true;
};
