#pragma once
// The layout of one generated level as a plain function: (game seed, world, file number, start
// heading) gives the level file's record, the same whenever and wherever it is made. Nothing here
// touches a scene, a tile map, a physics body or the disk.
//
// A track starts with the start tile and a tile two steps on, then lays one tile a pass: a gap
// after each take-off tile, a turn or a jump now and then (never within the first or last five
// counted tiles), else a straight tile. A turn draws its new heading among those still open; a
// heading is blocked when the tile it would lay lands on a tile already laid, and with all four
// blocked the layout is given up and made again with the next draws. Every finished layout is
// walked as the perfect player would run it (LevelWalk); one that cannot be won is made again too.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "levels/LevelFileData.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

/// The two values the level designer sets: the counted tiles of file 0, and the base of the
/// difficulty (the turn rate), which the file number and the world lower, kept within 4 .. 100.
struct LevelLayoutRules {
    int baseTileLimit = 100;
    int baseDifficult = 1;
};

/// Most layouts of one level tried before the level is given up.
inline constexpr int MAX_LAYOUT_TRIES = 100;
/// Longest track laid, in counted tiles (a damaged record can claim any file number).
inline constexpr int MAX_TILE_LIMIT = 20000;

/// The seed of a file's own stream of draws.
uint64_t LevelSeed(uint64_t gameSeed, int worldId, int fileNumber);

/// One level's making, resumable between frames: Advance does a bounded piece of the work.
class LevelLayoutJob {
public:
    /// Draws from the file's own stream, seeded from `gameSeed`, the world and the file number.
    LevelLayoutJob(uint64_t gameSeed, int worldId, int fileNumber, int startHeading,
                   const LevelLayoutRules& rules = {});
    /// Draws from `draws`, which must outlive the job (the shipped files of a world share one).
    LevelLayoutJob(RandomStream& draws, int worldId, int fileNumber, int startHeading,
                   const LevelLayoutRules& rules = {});
    ~LevelLayoutJob();
    LevelLayoutJob(LevelLayoutJob&&) noexcept;
    LevelLayoutJob& operator=(LevelLayoutJob&&) noexcept;

    /// Only a layout that ends on heading `h` is taken (a file made again must still end where the
    /// file after it starts); others are laid out again with the next draws.
    void RequireEndHeading(int h);
    /// Works on for at most `steps` steps (32 layout passes or 512 judged points of the walk
    /// each; 0: to the end). True once the job is done.
    bool Advance(int steps = 0);
    bool done() const;
    /// The level, once done; nothing when no winnable layout came out of MAX_LAYOUT_TRIES.
    const std::optional<TileMapJsonData>& result() const;
    std::optional<TileMapJsonData> TakeResult();
    int fileNumber() const;
    /// Layouts that the walk could not win, and layouts that met four blocked headings.
    int relaid() const;
    int blocked() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

/// The whole layout at once.
std::optional<TileMapJsonData> LayOutLevel(uint64_t gameSeed, int worldId, int fileNumber, int startHeading,
                                           const LevelLayoutRules& rules = {});
