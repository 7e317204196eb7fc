/*
 * Lays out one generated level as a state machine that can pause between frames. Each attempt lays
 * a track tile by tile, turns it into a level record and has a LevelWalker walk it; a blocked
 * turn, a lost walk or a wrong end heading leads to another attempt, up to MAX_LAYOUT_TRIES. The
 * draws run on across attempts, so a new one does not replay the old, and the finished level
 * depends on the order and number of draws. LevelLayoutJob forwards to the State it owns.
 */
#include "levels/LevelLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "levels/LevelWalk.h"
#include "platform/core/Log.h"
#include "runner/Heading.h"

namespace {
std::string CellText(Vec3Int c) { return Format("({0}, {1}, {2})", c.x, c.y, c.z); }

/// Judged points of the walk, and passes of the layout, in one step of a job.
constexpr size_t WALK_POINTS = 512;
constexpr int LAYOUT_PASSES = 32;
// The order matters: a turn draws an index into this list, so reordering it would change the
// tracks that a seed gives.
constexpr std::array<int, 4> BASE_DIR_ARRAY{0, 90, 180, 270};
}  // namespace

// The casts through uint32_t keep a negative number from spilling its sign into the other half:
// world 2, file 7 mixes in 0x0000000200000007. Changing the mixing would give existing files new
// draws, and one made again would no longer match what was written.
uint64_t LevelSeed(uint64_t gameSeed, int worldId, int fileNumber) {
    // splitmix64 over the three, so neighbouring files get unrelated streams.
    uint64_t z = gameSeed ^ (uint64_t(uint32_t(worldId)) << 32) ^ uint64_t(uint32_t(fileNumber));
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

struct LevelLayoutJob::State {
    enum class Phase { Start, Laying, Walking, Done };
    enum class Pass { More, Done, Blocked };

    State(RandomStream* given, uint64_t seed, int worldId, int fileNumber, int startHeading,
          const LevelLayoutRules& rules)
        : fileNumber(fileNumber), startHeading(startHeading), own(seed), draws(given ? given : &own) {
        // In 64 bits: a damaged record may name any file or world.
        tileLimit = int(std::clamp<int64_t>(int64_t(rules.baseTileLimit) + fileNumber, 2, MAX_TILE_LIMIT));
        difficulty =
            int(std::clamp<int64_t>(int64_t(rules.baseDifficult) - fileNumber / 10 - 2 * int64_t(worldId), 4, 100));
        endMargin = tileLimit - 5;
        // With a limit of 100 and difficulty 4 this is 25: draws 0 to 24 ask for a turn, 25 to 29
        // for a jump, and the rest go straight.
        turnThreshold = tileLimit / difficulty;
    }

    // --- the track rules ---
    void AddTile(int angle, Vec3Int position, int scale, const char* kind, bool blank = false, bool jump = false) {
        if (Log::Verbose())
            Log::Debug(Format("create tile at: {0}, scale {1}, use {2}", CellText(position), scale, kind));
        tiles.emplace_back(kind, position, scale, angle, blank, jump);
    }
    // Must run before the tile of the same turn is added: it compares the new heading with that of
    // the last tile, and afterwards the two would be equal and the turn would lose its action.
    void AddAction(int angle, Vec3Int position, bool jump) {
        const int lastAngle = tiles.empty() ? angle : tiles.back().angle;
        if (Log::Verbose()) Log::Debug(Format("create action at: {0}, angle {1} ", CellText(position), angle));
        if (Log::Verbose()) Log::Debug(Format("condition: {0} - {1} ", angle, lastAngle));
        // A turn that keeps the heading has no indicator.
        if (!jump && angle == lastAngle) return;
        actions.emplace_back(angle, jump, Vec2(float(position.x), float(position.y)));
    }
    void StartTrack() {
        tiles.clear();
        actions.clear();
        const Vec3Int origin{0, 0, 0};
        AddTile(startHeading, origin, START_TILE_SCALE, START_TILE);
        AddTile(startHeading, origin + headings::Step(startHeading) * 2, 4, BASE_TILE);
        tileCount = 2;
    }
    /// A heading is blocked when the tile it would lay lands on the track already laid.
    bool Blocked(Vec3Int cell) const {
        return std::any_of(tiles.begin(), tiles.end(), [&](const TileJsonData& t) { return t.position == cell; });
    }
    // Each blocked heading is struck from the list before the next draw, so at most four draws are
    // made. If 270 is drawn first and is blocked, the next draw is among 0, 90 and 180. The
    // current heading can be drawn too, which lays a straight tile without an action.
    bool MakeTurn(const TileJsonData& last) {
        std::vector<int> dirArray(BASE_DIR_ARRAY.begin(), BASE_DIR_ARRAY.end());
        while (true) {
            const int i = draws->Range(0, int(dirArray.size()));
            const int heading = dirArray[size_t(i)];
            dirArray.erase(dirArray.begin() + i);
            const Vec3Int checkPos = last.position + headings::Step(heading);
            if (!Blocked(checkPos)) {
                AddAction(heading, last.position, false);
                AddTile(heading, checkPos, 4, BASE_TILE);
                return true;
            }
            if (dirArray.empty()) return false;
        }
    }
    Pass LayOutPass() {
        // Drawn on every pass, even after a take-off tile where it goes unused; skipping it there
        // would shift all later draws and change the track.
        const int r = draws->Range(0, tileLimit);
        // A copy, because AddTile can reallocate the vector and leave a reference dangling.
        const TileJsonData last = tiles.back();
        // With a limit of 100, turns and jumps need a count from 5 to 94; with a limit of 10 or
        // less there are none.
        const bool inside = tileCount >= 5 && tileCount < endMargin;
        if (last.jump) {
            // Returns without raising tileCount, so a track has one uncounted gap tile per jump on
            // top of its limit. The tile after a gap is always straight, since both the turn and
            // the jump require a last tile that is not blank.
            AddTile(last.angle, last.position + headings::Step(last.angle), 4, JUMP_TILE, true, false);
            return tileCount >= tileLimit ? Pass::Done : Pass::More;
        }
        if (!last.blank && r < turnThreshold && inside) {
            if (!MakeTurn(last)) return Pass::Blocked;
        } else if (!last.blank && r >= turnThreshold && r < turnThreshold + 5 && inside) {
            const Vec3Int p = last.position + headings::Step(last.angle);
            AddAction(last.angle, p, true);
            AddTile(last.angle, p, 4, BASE_TILE, false, true);
        } else {
            AddTile(last.angle, last.position + headings::Step(last.angle), 4, BASE_TILE);
        }
        tileCount += 1;
        return tileCount >= tileLimit ? Pass::Done : Pass::More;
    }

    // One step is a new attempt, a batch of up to LAYOUT_PASSES passes or one stretch of the walk.
    // While a batch is unfinished, the continue below skips the step count. With steps at 0 the
    // countdown never starts and the loop runs until the phase is Done.
    bool Advance(int steps) {
        int passes = 0;
        while (true) {
            switch (phase) {
                case Phase::Start:
                    // Blocked and rejected layouts both use up attempts. Giving up also returns
                    // true, so callers have to look for an empty level.
                    if (attempt >= MAX_LAYOUT_TRIES) {
                        Log::Info(Format("level_{0}: no winnable layout in {1} tries", fileNumber, MAX_LAYOUT_TRIES));
                        phase = Phase::Done;
                        return true;
                    }
                    ++attempt;
                    StartTrack();
                    phase = Phase::Laying;
                    break;
                case Phase::Laying: {
                    const Pass pass = tileCount >= tileLimit ? Pass::Done : LayOutPass();
                    if (pass == Pass::Blocked) {
                        // Laid out again with the next draws.
                        Log::Info(Format("level_{0}: all four headings are blocked", fileNumber));
                        ++blockedCount;
                        phase = Phase::Start;
                    } else if (pass == Pass::Done) {
                        level = TileMapJsonData(LevelFileName(fileNumber), std::move(tiles), std::move(actions));
                        tiles = {};
                        actions = {};
                        walker.emplace(*level);
                        phase = Phase::Walking;
                    }
                    if (++passes < LAYOUT_PASSES) continue;
                    break;
                }
                case Phase::Walking:
                    if (walker->Run(WALK_POINTS)) {
                        // Copied out because the walker that holds the result is destroyed on the
                        // next line.
                        const LevelWalkResult walk = walker->result();
                        walker.reset();
                        if (walk && (!endHeading || level->listTileJsonData.back().angle == *endHeading)) {
                            phase = Phase::Done;
                            return true;
                        }
                        // Also counts winnable layouts that end on the wrong heading.
                        ++relaidCount;
                        if (walk)
                            Log::Info(Format("level_{0} does not end on heading {1}; laying it out again", fileNumber,
                                             *endHeading));
                        else
                            Log::Info(
                                Format("level_{0} cannot be won ({1}); laying it out again", fileNumber, walk.reason));
                        level.reset();
                        phase = Phase::Start;
                    }
                    break;
                case Phase::Done: return true;
            }
            passes = 0;
            if (steps > 0 && --steps == 0) return phase == Phase::Done;
        }
    }

    int fileNumber, startHeading;
    int tileLimit = 0, difficulty = 4, endMargin = 0, turnThreshold = 0;
    RandomStream own;
    // Points either to the caller's stream or to `own` in this same object, so a State must not be
    // copied or moved. The unique_ptr keeps its address fixed when the job itself is moved.
    RandomStream* draws;
    Phase phase = Phase::Start;
    int attempt = 0, relaidCount = 0, blockedCount = 0;
    int tileCount = 0;
    std::vector<TileJsonData> tiles;
    std::vector<ActionJsonData> actions;
    std::optional<TileMapJsonData> level;
    std::optional<LevelWalker> walker;
    std::optional<int> endHeading;
};

LevelLayoutJob::LevelLayoutJob(uint64_t gameSeed, int worldId, int fileNumber, int startHeading,
                               const LevelLayoutRules& rules)
    : s_(std::make_unique<State>(nullptr, LevelSeed(gameSeed, worldId, fileNumber), worldId, fileNumber, startHeading,
                                 rules)) {}
LevelLayoutJob::LevelLayoutJob(RandomStream& draws, int worldId, int fileNumber, int startHeading,
                               const LevelLayoutRules& rules)
    : s_(std::make_unique<State>(&draws, 0, worldId, fileNumber, startHeading, rules)) {}
// Defined here, where State is complete, as the unique_ptr needs. A moved-from job holds no State
// and may only be assigned to or destroyed.
LevelLayoutJob::~LevelLayoutJob() = default;
LevelLayoutJob::LevelLayoutJob(LevelLayoutJob&&) noexcept = default;
LevelLayoutJob& LevelLayoutJob::operator=(LevelLayoutJob&&) noexcept = default;

// Read when a walk ends, so it has to be set before the job is done.
void LevelLayoutJob::RequireEndHeading(int h) { s_->endHeading = h; }
bool LevelLayoutJob::Advance(int steps) { return s_->Advance(steps); }
bool LevelLayoutJob::done() const { return s_->phase == State::Phase::Done; }
// While the walk is under way this already holds the candidate, which may yet be rejected; check
// done() first.
const std::optional<TileMapJsonData>& LevelLayoutJob::result() const { return s_->level; }
// Take it once: moving out of an optional leaves it engaged, so result() would then show a
// moved-from level.
std::optional<TileMapJsonData> LevelLayoutJob::TakeResult() { return std::move(s_->level); }
int LevelLayoutJob::fileNumber() const { return s_->fileNumber; }
int LevelLayoutJob::relaid() const { return s_->relaidCount; }
int LevelLayoutJob::blocked() const { return s_->blockedCount; }

std::optional<TileMapJsonData> LayOutLevel(uint64_t gameSeed, int worldId, int fileNumber, int startHeading,
                                           const LevelLayoutRules& rules) {
    LevelLayoutJob job(gameSeed, worldId, fileNumber, startHeading, rules);
    job.Advance();
    return job.TakeResult();
}
