#include "levels/LevelWalk.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "runner/Heading.h"

namespace {

constexpr double AIR_DISTANCE = 7.2;  // a jump covers 7.2 units at any speed
constexpr double SIDE = 1.0;          // the test points lie one unit to either side
/// Cells a level may use in each direction: far more than the longest track reaches (20,000 tiles
/// of four cells), far less than the integer range.
constexpr double GRID_LIMIT = 1 << 24;

bool QuarterTurn(int angle) { return angle == 0 || angle == 90 || angle == 180 || angle == 270; }
bool OnGrid(const Vec3Int& c) {
    return std::abs(double(c.x)) <= GRID_LIMIT && std::abs(double(c.y)) <= GRID_LIMIT && c.z == 0;
}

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
        std::unordered_map<uint64_t, size_t> lastInCell;
        auto key = [](const Vec3Int& c) { return (uint64_t(uint32_t(c.x)) << 32) | uint32_t(c.y); };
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
        double a = headings::Radians(float(degrees));
        Heading h;
        h.dx = std::round(std::cos(a) * 1e6) / 1e6;
        h.dy = std::round(std::sin(a) * 1e6) / 1e6;
        h.vx = h.dy;
        h.vy = h.dx;
        return h;
    }
};

}  // namespace

// The walk as a resumable loop: each judged point is one unit of work. Along the moves it walks
// each stretch to the next indicator, then past the last one it goes straight on until it leaves
// the level.
struct LevelWalker::State {
    enum class Phase { Moves, Stretch, Beyond, Ended };

    State(const TileMapJsonData& level, float stepF) : level(level), step(stepF > 0 ? stepF : 0.1) {
        const auto& tiles = level.listTileJsonData;
        if (tiles.empty()) {
            End("no tiles");
            return;
        }
        for (size_t i = 0; i < tiles.size(); ++i) {
            if (i > 0 && tiles[i].position == Vec3Int{0, 0, 0}) {
                End(Format("tile {0} lies on the start cell", i));
                return;
            }
            // Only the game's own sizes and headings: a tile of another size would make boxes the
            // walk (and the collider) cannot cover in a bounded time, and a slanted heading leads
            // off the grid the moves stand on.
            const int size = tiles[i].tileType == START_TILE ? START_TILE_SCALE : 4;
            if (tiles[i].scale != size) {
                End(Format("tile {0} has the size {1}, not {2}", i, tiles[i].scale, size));
                return;
            }
            if (!QuarterTurn(tiles[i].angle)) {
                End(Format("tile {0} has the heading {1}", i, tiles[i].angle));
                return;
            }
            if (!OnGrid(tiles[i].position)) {
                End(Format("tile {0} lies outside the level's grid", i));
                return;
            }
        }
        for (size_t i = 0; i < level.listActionJsonData.size(); ++i) {
            const ActionJsonData& a = level.listActionJsonData[i];
            if (!QuarterTurn(a.angle)) {
                End(Format("move {0} has the heading {1}", i, a.angle));
                return;
            }
            if (!(std::abs(a.position.x) <= GRID_LIMIT && std::abs(a.position.y) <= GRID_LIMIT)) {
                End(Format("move {0} lies outside the level's grid", i));
                return;
            }
        }
        solid = std::make_unique<SolidCells>(level);
        const TileJsonData& lastTile = tiles.back();
        const Heading endHeading = Heading::Of(lastTile.angle);
        // The next level's start tile: 16 cells wide, centred 8 cells beyond the last tile.
        nextStart = Box{lastTile.position.x + 8 * endHeading.dx, lastTile.position.y + 8 * endHeading.dy, 8};
        h = Heading::Of(tiles.front().angle);
    }

    void End(std::string reason) {
        result.reason = std::move(reason);
        phase = Phase::Ended;
    }
    void Win() {
        result.winnable = true;
        phase = Phase::Ended;
    }

    bool OnTrack(double px, double py) {
        return solid->Contains(px + h.vx * SIDE, py + h.vy * SIDE, leftHint) &&
            solid->Contains(px - h.vx * SIDE, py - h.vy * SIDE, rightHint);
    }

    /// Takes the next move: checks it lies ahead, and starts the stretch to it.
    void NextMove() {
        if (move == level.listActionJsonData.size()) {
            const TileJsonData& lastTile = level.listTileJsonData.back();
            limit = std::abs(lastTile.position.x - x) + std::abs(lastTile.position.y - y) + 16 + step;
            done = 0;
            phase = Phase::Beyond;
            return;
        }
        const ActionJsonData& a = level.listActionJsonData[move];
        double ox = a.position.x - x, oy = a.position.y - y;
        double along = ox * h.dx + oy * h.dy;
        double across = ox * h.dy - oy * h.dx;
        if (std::abs(across) > 1e-3 || along < -1e-3) {
            End(Format("move {0} at ({1}, {2}) is not on the runner's way", move, a.position.x, a.position.y));
            return;
        }
        distance = std::max(0.0, along);
        done = 0;
        phase = Phase::Stretch;
    }

    /// One judged point on the way to the next move; at the move, takes it.
    void StretchStep() {
        if (done < distance) {
            double d = std::min(step, distance - done);
            x += h.dx * d;
            y += h.dy * d;
            done += d;
            air = std::max(0.0, air - d);
            if (air <= 0 && !OnTrack(x, y)) {
                End(Format("off the track at ({0}, {1}) before move {2}", x, y, move));
            }
            return;
        }
        const ActionJsonData& a = level.listActionJsonData[move];
        x = a.position.x;
        y = a.position.y;
        h = Heading::Of(a.angle);
        if (a.jump) air = AIR_DISTANCE;
        ++move;
        phase = Phase::Moves;
    }

    /// Past the last move the runner goes straight on: it must leave the level while both points
    /// are on the next level's start tile, or it is lost (or never leaves).
    void BeyondStep() {
        if (!(done <= limit)) {
            End("never leaves the level");
            return;
        }
        x += h.dx * step;
        y += h.dy * step;
        air = std::max(0.0, air - step);
        done += step;
        if (air > 0 || OnTrack(x, y)) return;
        double p1x = x + h.vx * SIDE, p1y = y + h.vy * SIDE, p2x = x - h.vx * SIDE, p2y = y - h.vy * SIDE;
        if (nextStart.Contains(p1x, p1y) && nextStart.Contains(p2x, p2y)) {
            Win();
            return;
        }
        End(Format("leaves the level at ({0}, {1}) off the next start tile", x, y));
    }

    const TileMapJsonData& level;
    const double step;
    LevelWalkResult result;
    Phase phase = Phase::Moves;
    std::unique_ptr<SolidCells> solid;
    Box nextStart{0, 0, 0};
    Heading h{};
    double x = 0, y = 0, air = 0;
    size_t move = 0;
    double distance = 0, done = 0, limit = 0;
    size_t leftHint = SIZE_MAX, rightHint = SIZE_MAX;
};

LevelWalker::LevelWalker(const TileMapJsonData& level, float step) : s_(std::make_unique<State>(level, step)) {}
LevelWalker::~LevelWalker() = default;
LevelWalker::LevelWalker(LevelWalker&&) noexcept = default;
LevelWalker& LevelWalker::operator=(LevelWalker&&) noexcept = default;

bool LevelWalker::Run(size_t maxPoints) {
    for (size_t n = 0; n < maxPoints; ++n) {
        switch (s_->phase) {
            case State::Phase::Moves: s_->NextMove(); break;
            case State::Phase::Stretch: s_->StretchStep(); break;
            case State::Phase::Beyond: s_->BeyondStep(); break;
            case State::Phase::Ended: return true;
        }
    }
    return s_->phase == State::Phase::Ended;
}

bool LevelWalker::ended() const { return s_->phase == State::Phase::Ended; }

const LevelWalkResult& LevelWalker::result() const { return s_->result; }

LevelWalkResult WalkLevel(const TileMapJsonData& level, float step) {
    LevelWalker walker(level, step);
    while (!walker.Run(SIZE_MAX)) {}
    return walker.result();
}
