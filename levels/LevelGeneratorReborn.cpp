#include "levels/LevelGeneratorReborn.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "levels/LevelHost.h"
#include "levels/LevelWalk.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Tilemap.h"

namespace {
std::string CellText(Vec3Int c) { return Format("({0}, {1}, {2})", c.x, c.y, c.z); }
}  // namespace

Vec3Int LevelGeneratorReborn::AngleToVector(int angle) {
    double a = angle * 0.017453292;
    return {int(4 * std::lround(std::cos(a))), int(4 * std::lround(std::sin(a))), 0};
}

namespace {
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

/// Seconds (real time) between tries to write a level whose file could not be written.
constexpr double RETRY_SECONDS = 5;
}  // namespace

struct LevelGeneratorReborn::Job {
    Job(int fileNumber, int startHeading, RandomStream* given, int worldId, const LevelGeneratorReborn& g)
        : fileNumber(fileNumber),
          startHeading(startHeading),
          own(LevelSeed(Random::SeedValue(), worldId, fileNumber)),
          draws(given ? given : &own) {
        // In 64 bits: a damaged record may name any file or world.
        tileLimit = int(std::clamp<int64_t>(int64_t(g.baseTileLimit) + fileNumber, 2, MAX_TILE_LIMIT));
        difficulty =
            int(std::clamp<int64_t>(int64_t(g.baseDifficult) - fileNumber / 10 - 2 * int64_t(worldId), 4, 100));
        endMargin = tileLimit - 5;
        turnThreshold = tileLimit / difficulty;
    }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    enum class Phase { Start, Laying, Walking, Done };
    int fileNumber, startHeading;
    int tileLimit = 0, difficulty = 4, endMargin = 0, turnThreshold = 0;
    RandomStream own;
    RandomStream* draws;
    Phase phase = Phase::Start;
    int attempt = 0;
    TileMapJsonData level;
    std::optional<LevelWalker> walker;
    bool made = false;
};

uint64_t LevelGeneratorReborn::LevelSeed(uint64_t gameSeed, int worldId, int fileNumber) {
    // splitmix64 over the three, so neighbouring files get unrelated streams.
    uint64_t z = gameSeed ^ (uint64_t(uint32_t(worldId)) << 32) ^ uint64_t(uint32_t(fileNumber));
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

void LevelGeneratorReborn::Init(LevelHost* controller) {
    gameController = controller;
    userDataController = controller ? controller->PlayerData() : nullptr;
    if (controller)
        if (LevelController* lc = controller->Levels()) lc->InitTilemapManager();
    UserDataController* udc = userDataController.Get();
    currentWorldData = udc ? udc->currentLoadedData.loadedWorldData : nullptr;
    if (!currentWorldData) {
        StopRun("level generator: no world is loaded");
        return;
    }
    const WorldData& world = *currentWorldData;
    savePath = Storage::PathOf(WorldFolderPath(world.id));
    resourceUrlJson = WorldFolderPath(world.id) + "level_";
    layerMask = LayerMask::NameToLayer(layerName);
    stoppedOnError = false;

    // The files this scene needs at once: the level to play and the one attached after it, and
    // the files before them that they continue. When one of them is missing the player has
    // outrun the making ahead (or a file went missing): make the missing files from the first,
    // ten at least, behind the loading tooltip.
    const int level = udc->currentLoadedData.loadedLevel;
    const int last = int(std::clamp<int64_t>(int64_t(level), 0, int64_t(world.levelCount) - 1));
    const int first = FirstNeeded(LevelFileNumber(std::max(level, 1)), last);
    minLevel = first >= 0 ? first : world.generatedLevel;
    maxLevel = int(std::min<int64_t>({std::max<int64_t>(int64_t(minLevel) + 10, int64_t(last) + 1),
                                      int64_t(minLevel) + MAX_RUN_FILES, int64_t(world.levelCount)}));
    Log::Info(Format("min level: {0}", minLevel));

    StartTask(MakeAhead());
    if (first >= 0 && WillMake(first)) {
        running_ = true;
        tooltipShown_ = true;
        controller->ShowLoadingTooltip();
        StartTask(DelayRunFunc(1.0f));
    } else {
        FinishGenerate();
    }
}

bool LevelGeneratorReborn::WillMake(int fileNumber) const {
    const WorldData* w = currentWorldData.get();
    // File 0 has no level before it to continue; every world ships it.
    return w && !stoppedOnError && fileNumber >= 1 && fileNumber < w->levelCount;
}

const TileMapJsonData* LevelGeneratorReborn::LevelInMemory(int fileNumber) const {
    const std::string name = LevelFileName(fileNumber);
    for (const TileMapJsonData& level : unsaved_)
        if (level.name == name) return &level;
    for (const TileMapJsonData& level : writing_)
        if (level.name == name) return &level;
    return nullptr;
}

bool LevelGeneratorReborn::Missing(int n) const {
    return !LevelFileExists(currentWorldData ? currentWorldData->id : 0, n) && !LevelInMemory(n);
}

int LevelGeneratorReborn::FirstNeeded(int from, int to) const {
    int lowest = -1;
    for (int n = std::max(from, 1); n <= to; ++n)
        if (Missing(n)) {
            lowest = n;
            break;
        }
    if (lowest < 0) return -1;
    // A missing file continues the one before it: the missing ones below it are made first.
    for (int below = 0; lowest > 1 && below < MAX_RUN_FILES && Missing(lowest - 1); ++below) --lowest;
    return lowest;
}

Task LevelGeneratorReborn::DelayRunFunc(float seconds) {
    co_await WaitForSeconds(seconds);
    GenerateLevel();
}

void LevelGeneratorReborn::RemoveGridChild() {
    GameObject* g = grid.Get();
    if (!g) return;
    for (size_t i = 0; i < g->childCount(); ++i) GameObject::Destroy(g->GetChild(i));
}

Tilemap* LevelGeneratorReborn::CreateNewTimemap() {
    GameObject* obj = GameObject::Create("Current Tile", grid.Get());
    Tilemap* map = obj->AddComponent<Tilemap>();
    map->tileAnchor = {0, 0, 0};
    obj->AddComponent<TilemapRenderer>()->chunkCullingBounds = {8, 8, 8};
    obj->AddComponent<TilemapCollider2D>();
    currentTile = map;
    return map;
}

void LevelGeneratorReborn::GenerateLevel() {
    // One level a pass; the levels of a run are made back to back within this frame. Files that
    // exist already are kept as they are.
    while (true) {
        if (Missing(minLevel)) {
            CreateNewTimemap();
            listTileJsonData.clear();
            listActionJsonData.clear();
            tileCount = 0;
            std::optional<int> heading = InitLevel();
            if (!heading) return;  // the run has been stopped
            std::optional<TileMapJsonData> level = LayOutLevel(minLevel, *heading);
            if (!level) {
                StopRun(Format("level_{0} could not be laid out; the run ends with level_{1}", minLevel, minLevel - 1));
                return;
            }
            FinishLevelBox();
            FrameTimes::Mark("make");
            currentTileMapJsonData = std::move(*level);
            if (Tilemap* map = currentTile.Get()) map->gameObject()->name = currentTileMapJsonData.name;
            if (!WriteLevel(currentTileMapJsonData)) {
                // The scene runs it from memory, and making ahead goes on the same way.
                StopRun(Format("the run ends at level_{0}, which is kept in memory", minLevel));
                return;
            }
        }
        minLevel += 1;
        if (minLevel >= maxLevel) break;
        const int64_t percent = (int64_t(minLevel) - maxLevel) * 10 + 100;
        if (LevelHost* host = gameController.Get(); host && tooltipShown_) host->LoadingPercent(percent);
    }
    FinishGenerate();
}

bool LevelGeneratorReborn::WriteLevel(const TileMapJsonData& level) {
    for (const TileMapJsonData& l : writing_)
        if (l.name == level.name) return true;  // on its way to the disk already
    const int n = LevelLabelNumber(level.name).value_or(0) - 1;
    const std::string folder = WorldFolderPath(currentWorldData->id);
    const std::string path = folder + level.name + ".json";
    std::string text = LevelFileText(level);
    writing_.push_back(level);
    // The frame only hands the text over. Until its outcome comes back (on the main thread, in a
    // later frame) reads of the file see this text, and the level stays here.
    Ref<LevelGeneratorReborn> self = this;
    auto done = [self, world = currentWorldData, name = level.name, n](const std::string& error, int code) {
        if (LevelGeneratorReborn* g = self.Get()) g->WriteLanded(name, error, code);
        if (!error.empty() || !world) return;
        // The record names the file only once it is on disk, and its save goes to the same
        // writer after it. The mark is the last file written; a file made below it (one that
        // went missing) leaves it.
        if (n > world->generatedLevel) world->generatedLevel = n;
        if (UserDataController* udc = UserDataController::Instance)
            SaveLoadController::LocalSaveJsonAsync(udc->GetUserData());
    };
    try {
        Storage::RunAsync(
            {{path, text}},
            [folder, path, text] {
                Storage::CreateFolders(folder);
                Storage::WriteText(path, text);
            },
            std::move(done));
    } catch (const StorageError& e) {
        // Refused at once (no data directory): kept in memory as a failed write is.
        WriteLanded(level.name, e.what(), e.code());
        return false;
    }
    return true;
}

void LevelGeneratorReborn::WriteLanded(const std::string& name, const std::string& error, int code) {
    auto it = std::find_if(writing_.begin(), writing_.end(), [&](const TileMapJsonData& l) { return l.name == name; });
    if (it == writing_.end()) return;
    if (error.empty()) {
        // The storage takes files again: the next kept level is tried at once.
        if (std::erase_if(unsaved_, [&](const TileMapJsonData& l) { return l.name == name; }) > 0) nextRetry_ = 0;
        writing_.erase(it);
        return;
    }
    // Played from memory in this scene; written again when the storage takes it.
    const bool kept =
        std::any_of(unsaved_.begin(), unsaved_.end(), [&](const TileMapJsonData& l) { return l.name == name; });
    if (!kept) {
        Log::Info(Format("level file {0}{1}.json could not be written: {2}", savePath, name, error));
        unsaved_.push_back(std::move(*it));
    }
    writing_.erase(it);
    SaveLoadController::ReportWriteFailure(StorageError(error, code));
    nextRetry_ = Time::unscaledTime() + RETRY_SECONDS;
}

std::optional<int> LevelGeneratorReborn::InitLevel() {
    const int n = minLevel - 1;
    const std::string shipped = resourceUrlJson + std::to_string(n);
    // Within a run the level before is the one this run has just made: its record is still
    // here, so it is not read and parsed back (a quarter of a run's time). It has been placed
    // already, since the run's first level placed its own predecessor.
    if (initFirstTilemap && currentTileMapJsonData.name == LevelFileName(n) &&
        !currentTileMapJsonData.listTileJsonData.empty() && !Resources::LoadText(shipped)) {
        Log::Info("read: " + shipped);
        return currentTileMapJsonData.listTileJsonData.back().angle;
    }
    TileMapJsonData before;
    if (const TileMapJsonData* kept = LevelInMemory(n)) {
        before = *kept;
    } else {
        std::optional<std::string> text = Resources::LoadText(shipped);
        std::string source = shipped;
        try {
            if (!text) {
                Log::Info("read: " + shipped);
                source = Storage::PathOf(shipped + ".json");
                text = Storage::ReadText(shipped + ".json");
            }
        } catch (const std::exception& e) {
            stoppedOnError = true;
            StopRun(Format("the level before level_{0} cannot be read: {1}", minLevel, e.what()));
            return std::nullopt;
        }
        if (!text) {
            stoppedOnError = true;
            StopRun(Format("the level before level_{0} does not exist: {1}", minLevel, source));
            return std::nullopt;
        }
        try {
            before = ParseLevelFile(*text, source);
            if (std::optional<std::string> why = LevelFault(before)) throw std::runtime_error(*why);
        } catch (const std::exception& e) {
            stoppedOnError = true;
            StopRun(Format("the level before level_{0} is not a level: {1}: {2}", minLevel, source, e.what()));
            return std::nullopt;
        }
    }
    if (!initFirstTilemap) {
        initFirstTilemap = true;
        LevelController* lc = gameController ? gameController->Levels() : nullptr;
        if (lc) {
            GameObject* placed = lc->CreateTileMapFromJsonData(before);
            placed->SetParent(grid.Get(), true);
            if (GameObject* last = placed->Find("LastPos"))
                if (Tilemap* map = currentTile.Get()) map->gameObject()->SetPosition(last->Position());
        }
    }
    return before.listTileJsonData.back().angle;
}

// --- making ahead ---

Task LevelGeneratorReborn::MakeAhead() {
    while (!aheadStopped_) {
        co_await NextFrame();
        if (running_) continue;  // the scene-start run first
        const double sliceEnd = Now() + SLICE_SECONDS;
        // A level kept in memory is written again once in a while, before anything new is made.
        // (A try on its way to the disk is not handed over again.)
        if (!unsaved_.empty() && Time::unscaledTime() >= nextRetry_) WriteLevel(unsaved_.front());
        const int n = NextFileAhead();
        if (n < 0) continue;
        std::optional<int> heading = HeadingBefore(n);
        if (!heading) continue;
        Job job(n, *heading, nullptr, currentWorldData ? currentWorldData->id : 0, *this);
        double deadline = sliceEnd;
        makingAhead_ = true;
        FrameTimes::Mark("ahead");
        while (!Advance(job, deadline, aheadSliceSteps)) {
            co_await NextFrame();
            FrameTimes::Mark("ahead");
            deadline = Now() + SLICE_SECONDS;
        }
        if (!job.made) {
            makingAhead_ = false;
            aheadStopped_ = true;
            Log::Info(Format("level_{0} could not be laid out; nothing more is made ahead in this scene", n));
            co_return;
        }
        ++madeAheadCount;
        // The text and the record are written in a slice of their own.
        if (aheadSliceSteps <= 0 && Now() > deadline - SLICE_SECONDS / 3) co_await NextFrame();
        currentTileMapJsonData = job.level;
        FrameTimes::Mark("ahead");
        WriteLevel(currentTileMapJsonData);  // when it fails, the level is run from memory
        makingAhead_ = false;
        if (n == knownReady_ + 1) knownReady_ = n;
    }
}

int LevelGeneratorReborn::NextFileAhead() {
    UserDataController* udc = userDataController.Get();
    const WorldData* w = currentWorldData.get();
    if (!udc || !w || stoppedOnError) return -1;
    const int current = LevelFileNumber(udc->currentLoadedData.loadedLevel);
    const int64_t target = std::min<int64_t>(int64_t(w->levelCount) - 1, int64_t(current) + AHEAD);
    // Only files not yet known to exist are looked at: the disk is asked once for each.
    for (int64_t n = std::max<int64_t>(int64_t(current) + 1, int64_t(knownReady_) + 1); n <= target; ++n) {
        if (LevelFileExists(w->id, int(n)) || LevelInMemory(int(n))) {
            knownReady_ = int(n);
            continue;
        }
        return WillMake(int(n)) ? int(n) : -1;
    }
    return -1;
}

std::optional<int> LevelGeneratorReborn::HeadingBefore(int n) {
    if (currentTileMapJsonData.name == LevelFileName(n - 1) && !currentTileMapJsonData.listTileJsonData.empty())
        return currentTileMapJsonData.listTileJsonData.back().angle;
    if (const TileMapJsonData* kept = LevelInMemory(n - 1)) return kept->listTileJsonData.back().angle;
    const int worldId = currentWorldData->id;
    std::optional<LevelSource> source;
    try {
        source = FindLevelFile(worldId, n - 1);
    } catch (const std::exception& e) {
        aheadStopped_ = true;
        Log::Info(Format("making ahead stops: the level before level_{0} cannot be read: {1}", n, e.what()));
        return std::nullopt;
    }
    if (!source) {
        aheadStopped_ = true;
        Log::Info(Format("making ahead stops: the level before level_{0} does not exist", n));
        return std::nullopt;
    }
    try {
        TileMapJsonData before = ParseLevelFile(source->text, source->path);
        if (std::optional<std::string> why = LevelFault(before)) throw std::runtime_error(*why);
        return before.listTileJsonData.back().angle;
    } catch (const std::exception& e) {
        if (source->shipped) {
            aheadStopped_ = true;
            Log::Info(Format("making ahead stops: the level before level_{0} is not a level: {1}", n, e.what()));
            return std::nullopt;
        }
        // A damaged file this game made: set aside and made again, as a missing one would be.
        std::string aside = SetAsideLevelFile(worldId, n - 1);
        Log::Info(Format("level file {0} is damaged ({1}); kept it as {2}", source->path, e.what(), aside));
        FilesChanged();
        return std::nullopt;
    }
}

void LevelGeneratorReborn::StartTrack(int h) {
    listTileJsonData.clear();
    listActionJsonData.clear();
    const Vec3Int origin{0, 0, 0};
    CreateTileJson(h, origin, 16, *startTile);
    CreateTileJson(h, origin + AngleToVector(h) * 2, 4, *baseTile);
    tileCount = 2;
}

std::optional<TileMapJsonData> LevelGeneratorReborn::LayOutLevel(int fileNumber, int startHeading) {
    Job job(fileNumber, startHeading, nullptr, currentWorldData ? currentWorldData->id : 0, *this);
    Advance(job, 0);
    if (!job.made) return std::nullopt;
    return std::move(job.level);
}

std::optional<TileMapJsonData> LevelGeneratorReborn::LayOutLevel(int fileNumber, int startHeading,
                                                                 RandomStream& draws) {
    Job job(fileNumber, startHeading, &draws, currentWorldData ? currentWorldData->id : 0, *this);
    Advance(job, 0);
    if (!job.made) return std::nullopt;
    return std::move(job.level);
}

bool LevelGeneratorReborn::Advance(Job& job, double deadline, int steps) {
    // Judged points of the walk, and passes of the layout, between looks at the clock.
    constexpr size_t WALK_POINTS = 512;
    constexpr int LAYOUT_PASSES = 32;
    int passes = 0;
    while (true) {
        switch (job.phase) {
            case Job::Phase::Start:
                if (job.attempt >= MAX_LAYOUT_TRIES) {
                    Log::Info(Format("level_{0}: no winnable layout in {1} tries", job.fileNumber, MAX_LAYOUT_TRIES));
                    job.phase = Job::Phase::Done;
                    return true;
                }
                ++job.attempt;
                StartTrack(job.startHeading);
                job.phase = Job::Phase::Laying;
                break;
            case Job::Phase::Laying: {
                const Pass pass = tileCount >= job.tileLimit
                    ? Pass::Done
                    : LayOutPass(job.tileLimit, job.endMargin, job.turnThreshold, *job.draws);
                if (pass == Pass::Blocked) {
                    // Laid out again with the next draws, as a new run would.
                    Log::Info(Format("level_{0}: all four headings are blocked", job.fileNumber));
                    job.phase = Job::Phase::Start;
                } else if (pass == Pass::Done) {
                    job.level = TileMapJsonData(LevelFileName(job.fileNumber), listTileJsonData, listActionJsonData);
                    job.walker.emplace(job.level);
                    job.phase = Job::Phase::Walking;
                }
                if (++passes < LAYOUT_PASSES) continue;
                break;
            }
            case Job::Phase::Walking:
                if (job.walker->Run(WALK_POINTS)) {
                    const LevelWalkResult& walk = job.walker->result();
                    if (walk) {
                        ++laidCount;
                        job.made = true;
                        job.walker.reset();
                        job.phase = Job::Phase::Done;
                        return true;
                    }
                    ++relaidCount;
                    Log::Info(
                        Format("level_{0} cannot be won ({1}); laying it out again", job.fileNumber, walk.reason));
                    job.walker.reset();
                    job.phase = Job::Phase::Start;
                }
                break;
            case Job::Phase::Done: return true;
        }
        passes = 0;
        if (steps > 0) {
            if (--steps == 0) return false;
        } else if (deadline > 0 && Now() >= deadline) {
            return false;
        }
    }
}

LevelGeneratorReborn::Pass LevelGeneratorReborn::LayOutPass(int tileLimit, int endMargin, int turnThreshold,
                                                            RandomStream& draws) {
    const int r = draws.Range(0, tileLimit);
    const TileJsonData last = listTileJsonData.back();
    const bool inside = tileCount >= 5 && tileCount < endMargin;
    if (last.jump) {
        CreateTileJson(last.angle, last.position + AngleToVector(last.angle), 4, *jumpTile, true, false);
        return tileCount >= tileLimit ? Pass::Done : Pass::More;
    }
    if (!last.blank && r < turnThreshold && inside) {
        if (!MakeTurn(last, draws)) return Pass::Blocked;
    } else if (!last.blank && r >= turnThreshold && r < turnThreshold + 5 && inside) {
        const Vec3Int p = last.position + AngleToVector(last.angle);
        CreateActionJson(last.angle, p, true);
        CreateTileJson(last.angle, p, 4, *baseTile, false, true);
    } else {
        CreateTileJson(last.angle, last.position + AngleToVector(last.angle), 4, *baseTile);
    }
    tileCount += 1;
    return tileCount >= tileLimit ? Pass::Done : Pass::More;
}

bool LevelGeneratorReborn::MakeTurn(const TileJsonData& last, RandomStream& draws) {
    dirArray.assign(baseDirArray.begin(), baseDirArray.end());
    while (true) {
        const int i = draws.Range(0, int(dirArray.size()));
        const int heading = dirArray[size_t(i)];
        dirArray.erase(dirArray.begin() + i);
        const Vec3Int checkPos = last.position + AngleToVector(heading);
        if (!HeadingBlocked(last, checkPos)) {
            CreateActionJson(heading, last.position, false);
            CreateTileJson(heading, checkPos, 4, *baseTile);
            return true;
        }
        if (dirArray.empty()) return false;
    }
}

bool LevelGeneratorReborn::HeadingBlocked(const TileJsonData& last, Vec3Int checkPos) const {
    for (const TileJsonData& t : listTileJsonData)
        if (t.position == checkPos) return true;
    // The ray runs in the scratch map's own cell coordinates taken as world coordinates, and the
    // layer number is read as a set of layer bits.
    const Vec2 origin(float(checkPos.x), float(checkPos.y));
    Vec2 dir(float(checkPos.x - last.position.x), float(checkPos.y - last.position.y));
    const float len = dir.Length();
    if (len > 0) dir = dir * (1.f / len);
    return bool(Physics2D::Raycast(origin, dir, 10.0f, uint32_t(layerMask)));
}

void LevelGeneratorReborn::FinishLevelBox() {
    Tilemap* map = currentTile.Get();
    if (!map || listTileJsonData.empty()) return;
    const TileJsonData& first = listTileJsonData.front();
    const TileJsonData& last = listTileJsonData.back();
    GameObject* obj = map->gameObject();
    BoxCollider2D* box = obj->AddComponent<BoxCollider2D>();
    box->size = {float(std::abs(first.position.x - last.position.x)),
                 float(std::abs(first.position.y - last.position.y))};
    obj->layer = std::clamp(layerMask, 0, 31);
}

void LevelGeneratorReborn::CreateTileJson(int angle, Vec3Int position, int scale, const TileBase& tile) {
    CreateTileJson(angle, position, scale, tile, false, false);
}

void LevelGeneratorReborn::CreateTileJson(int angle, Vec3Int position, int scale, const TileBase& tile, bool blank,
                                          bool jump) {
    if (Log::Verbose())
        Log::Debug(Format("create tile at: {0}, scale {1}, use {2}", CellText(position), scale, tile.name));
    listTileJsonData.emplace_back(tile.name, position, scale, angle, blank, jump);
}

void LevelGeneratorReborn::CreateActionJson(int angle, Vec3Int position, bool jump) {
    const int lastAngle = listTileJsonData.empty() ? angle : listTileJsonData.back().angle;
    if (Log::Verbose()) Log::Debug(Format("create action at: {0}, angle {1} ", CellText(position), angle));
    if (Log::Verbose()) Log::Debug(Format("condition: {0} - {1} ", angle, lastAngle));
    if (!jump && angle == lastAngle) return;
    listActionJsonData.emplace_back(angle, jump, Vec2(float(position.x), float(position.y)));
}

void LevelGeneratorReborn::StopRun(const std::string& why) {
    Log::Info(why);
    FinishGenerate();
}

void LevelGeneratorReborn::FinishGenerate() {
    running_ = false;
    if (LevelHost* host = gameController.Get()) {
        host->LevelsReady();
        if (tooltipShown_) host->HideLoadingTooltip();
    }
}
