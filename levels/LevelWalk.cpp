#include "levels/LevelWalk.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"

namespace {

constexpr double AIR_DISTANCE = 7.2;  // a jump covers 7.2 units at any speed
constexpr double SIDE = 1.0;          // the test points lie one unit to either side

struct Box {
    double cx, cy, half;
    bool Contains(double x, double y) const {
        return std::abs(x - cx) <= half + 1e-9 && std::abs(y - cy) <= half + 1e-9;
    }
};

/// The solid cells of a level as the level controller builds them: one box per cell, the last tile
/// put in a cell replacing the earlier ones, gap cells without a box.
class SolidCells {
public:
    explicit SolidCells(const TileMapJsonData& level) {
        std::unordered_map<long long, size_t> lastInCell;
        auto key = [](const Vec3Int& c) { return (long long)(c.x) * 4000037LL + c.y; };
        for (size_t i = 0; i < level.listTileJsonData.size(); ++i)
            lastInCell[key(level.listTileJsonData[i].position)] = i;
        for (auto& [k, i] : lastInCell) {
            const TileJsonData& t = level.listTileJsonData[i];
            if (t.tileType == JUMP_TILE) continue;
            Add({double(t.position.x), double(t.position.y), t.scale / 2.0});
        }
    }
    /// `hint` is the box that held the point last time: a walk stays on one box for many steps,
    /// so that box is tried before the buckets, and it is updated to the box found.
    bool Contains(double x, double y, size_t& hint) const {
        if (hint < boxes_.size() && boxes_[hint].Contains(x, y)) return true;
        auto it = buckets_.find(Key(Bucket(x), Bucket(y)));
        if (it == buckets_.end()) return false;
        for (size_t i : it->second)
            if (boxes_[i].Contains(x, y)) {
                hint = i;
                return true;
            }
        return false;
    }

private:
    static constexpr double BUCKET = 4;
    static long long Bucket(double v) { return (long long)std::floor(v / BUCKET); }
    static long long Key(long long bx, long long by) { return bx * 1000003LL + by; }
    void Add(const Box& b) {
        boxes_.push_back(b);
        for (long long bx = Bucket(b.cx - b.half - 1e-6); bx <= Bucket(b.cx + b.half + 1e-6); ++bx)
            for (long long by = Bucket(b.cy - b.half - 1e-6); by <= Bucket(b.cy + b.half + 1e-6); ++by)
                buckets_[Key(bx, by)].push_back(boxes_.size() - 1);
    }
    std::vector<Box> boxes_;
    std::unordered_map<long long, std::vector<size_t>> buckets_;
};

struct Heading {
    double dx, dy;  // direction of travel
    double vx, vy;  // the offset to the test points, (sin, cos) as the level controller takes it
    static Heading Of(int degrees) {
        double a = degrees * 0.017453292;
        Heading h;
        h.dx = std::round(std::cos(a) * 1e6) / 1e6;
        h.dy = std::round(std::sin(a) * 1e6) / 1e6;
        h.vx = h.dy;
        h.vy = h.dx;
        return h;
    }
};

}  // namespace

LevelWalkResult WalkLevel(const TileMapJsonData& level, float stepF) {
    const double step = stepF > 0 ? stepF : 0.1;
    LevelWalkResult result;
    const auto& tiles = level.listTileJsonData;
    if (tiles.empty()) {
        result.reason = "no tiles";
        return result;
    }
    for (size_t i = 1; i < tiles.size(); ++i) {
        if (tiles[i].position == Vec3Int{0, 0, 0}) {
            result.reason = Format("tile {0} lies on the start cell", i);
            return result;
        }
    }
    const SolidCells solid(level);
    const TileJsonData& lastTile = tiles.back();
    const Heading endHeading = Heading::Of(lastTile.angle);
    // The next level's start tile: 16 cells wide, centred 8 cells beyond the last tile.
    const Box nextStart{lastTile.position.x + 8 * endHeading.dx, lastTile.position.y + 8 * endHeading.dy, 8};

    double x = 0, y = 0;
    Heading h = Heading::Of(tiles.front().angle);
    double air = 0;
    size_t leftHint = SIZE_MAX, rightHint = SIZE_MAX;
    auto onTrack = [&](double px, double py) {
        return solid.Contains(px + h.vx * SIDE, py + h.vy * SIDE, leftHint) &&
               solid.Contains(px - h.vx * SIDE, py - h.vy * SIDE, rightHint);
    };
    // Walks `distance` along the heading, judging every `step`; false (with the reason) when the
    // runner leaves the track on the way.
    auto walk = [&](double distance, size_t moveIndex) {
        double done = 0;
        while (done < distance) {
            double d = std::min(step, distance - done);
            x += h.dx * d;
            y += h.dy * d;
            done += d;
            air = std::max(0.0, air - d);
            if (air > 0) continue;
            if (!onTrack(x, y)) {
                result.reason = Format("off the track at ({0}, {1}) before move {2}", x, y, moveIndex);
                return false;
            }
        }
        return true;
    };

    for (size_t k = 0; k < level.listActionJsonData.size(); ++k) {
        const ActionJsonData& a = level.listActionJsonData[k];
        double ox = a.position.x - x, oy = a.position.y - y;
        double along = ox * h.dx + oy * h.dy;
        double across = ox * h.dy - oy * h.dx;
        if (std::abs(across) > 1e-3 || along < -1e-3) {
            result.reason = Format("move {0} at ({1}, {2}) is not on the runner's way", k, a.position.x, a.position.y);
            return result;
        }
        if (!walk(std::max(0.0, along), k)) return result;
        x = a.position.x;
        y = a.position.y;
        h = Heading::Of(a.angle);
        if (a.jump) air = AIR_DISTANCE;
    }

    // Past the last move the runner goes straight on: it must leave the level while both points
    // are on the next level's start tile, or it is lost (or never leaves).
    const double limit = std::abs(lastTile.position.x - x) + std::abs(lastTile.position.y - y) + 16 + step;
    for (double done = 0; done <= limit; done += step) {
        x += h.dx * step;
        y += h.dy * step;
        air = std::max(0.0, air - step);
        if (air > 0 || onTrack(x, y)) continue;
        double p1x = x + h.vx * SIDE, p1y = y + h.vy * SIDE, p2x = x - h.vx * SIDE, p2y = y - h.vy * SIDE;
        if (nextStart.Contains(p1x, p1y) && nextStart.Contains(p2x, p2y)) {
            result.winnable = true;
            return result;
        }
        result.reason = Format("leaves the level at ({0}, {1}) off the next start tile", x, y);
        return result;
    }
    result.reason = "never leaves the level";
    return result;
}
