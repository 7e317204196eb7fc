#include "levels/LevelGeneratorReborn.h"

#include <algorithm>
#include <chrono>

#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "levels/LevelHost.h"
#include "levels/LevelReader.h"
#include "levels/LevelWalk.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"

namespace {
// Seconds on the steady clock, so a change of the system time cannot stretch or cut a slice. Only
// differences between two readings mean anything.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

/// Seconds (real time) between tries to write a level whose file could not be written.
constexpr double RETRY_SECONDS = 5;
/// Bad generated files in a row that one file made again may have to make again below it.
constexpr int MAX_REMAKE_DEPTH = 50;
/// Judged points of the walk over a file ahead between looks at the clock.
constexpr size_t CHECK_POINTS = 512;
}  // namespace

struct LevelGeneratorReborn::Check {
    int fileNumber = 0;
    /// The read goes to the storage's own thread; its outcome comes back in a later frame.
    bool handed = false, landed = false;
    int tries = 0;
    std::optional<std::string> text;
    std::string error;
    TileMapJsonData level;
    std::unique_ptr<LevelWalker> walker;
};

void LevelGeneratorReborn::Init(LevelHost* controller) {
    gameController = controller;
    userDataController = controller ? controller->PlayerData() : nullptr;
    UserDataController* udc = userDataController.Get();
    currentWorldData = udc ? udc->currentLoadedData.loadedWorldData : nullptr;
    if (!currentWorldData) {
        StopRun("level generator: no world is loaded");
        return;
    }
    const WorldData& world = *currentWorldData;
    savePath = Storage::PathOf(WorldFolderPath(world.id));
    resourceUrlJson = WorldFolderPath(world.id) + "level_";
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

// Also turns false once a preceding level proved unreadable, which halts both the start-up run and
// the making ahead.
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

const TileMapJsonData* LevelGeneratorReborn::ReadyLevel(int fileNumber) const {
    if (const TileMapJsonData* kept = LevelInMemory(fileNumber)) return kept;
    const std::string name = LevelFileName(fileNumber);
    for (const TileMapJsonData& level : ready_)
        if (level.name == name) return &level;
    return nullptr;
}

void LevelGeneratorReborn::KeepReady(const TileMapJsonData& level) {
    std::erase_if(ready_, [&](const TileMapJsonData& l) { return l.name == level.name; });
    // The files behind the level being played are not needed again in this scene.
    if (UserDataController* udc = userDataController.Get()) {
        const int current = LevelFileNumber(udc->currentLoadedData.loadedLevel);
        std::erase_if(ready_,
                      [&](const TileMapJsonData& l) { return LevelLabelNumber(l.name).value_or(0) - 1 < current; });
    }
    if (ready_.size() >= size_t(AHEAD + 2)) ready_.erase(ready_.begin());
    ready_.push_back(level);
}

void LevelGeneratorReborn::FilesChanged() {
    knownReady_ = -1;
    checkedUpTo_ = -1;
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

std::optional<TileMapJsonData> LevelGeneratorReborn::LayOutLevel(int fileNumber, int startHeading) {
    LevelLayoutJob job(Random::SeedValue(), currentWorldData ? currentWorldData->id : 0, fileNumber, startHeading,
                       Rules());
    job.Advance();
    relaidCount += job.relaid();
    if (job.result()) ++laidCount;
    return job.TakeResult();
}

std::optional<TileMapJsonData> LevelGeneratorReborn::LayOutLevel(int fileNumber, int startHeading,
                                                                 RandomStream& draws) {
    LevelLayoutJob job(draws, currentWorldData ? currentWorldData->id : 0, fileNumber, startHeading, Rules());
    job.Advance();
    relaidCount += job.relaid();
    if (job.result()) ++laidCount;
    return job.TakeResult();
}

// --- the job queue ---

bool LevelGeneratorReborn::StartJob(Job& job) {
    std::optional<int> heading = HeadingBefore(job.fileNumber);
    if (!heading) return false;
    job.layout =
        std::make_shared<LevelLayoutJob>(Random::SeedValue(), currentWorldData->id, job.fileNumber, *heading, Rules());
    return true;
}

bool LevelGeneratorReborn::Work(Job& job, bool sliced, double deadline) {
    LevelLayoutJob& layout = *job.layout;
    if (!sliced) return layout.Advance();
    if (aheadSliceSteps > 0) return layout.Advance(aheadSliceSteps);
    while (!layout.Advance(1))
        if (Now() >= deadline) return false;
    return true;
}

bool LevelGeneratorReborn::Landed(Job& job) {
    relaidCount += job.layout->relaid();
    if (!job.layout->result()) return false;
    ++laidCount;
    currentTileMapJsonData = *job.layout->TakeResult();
    KeepReady(currentTileMapJsonData);
    return true;
}

void LevelGeneratorReborn::GenerateLevel() {
    // The scene-start run goes first in the queue, and its levels are made back to back within
    // this frame. Files that exist already are kept as they are.
    for (int n = maxLevel - 1; n >= minLevel; --n) jobs_.push_front(Job{n, true, nullptr});
    while (!jobs_.empty() && jobs_.front().sceneStart) {
        Job& job = jobs_.front();
        minLevel = job.fileNumber;
        if (Missing(minLevel)) {
            if (!StartJob(job)) {
                // HeadingBefore said why; starting the scene again would only fail the same way.
                stoppedOnError = true;
                std::erase_if(jobs_, [](const Job& j) { return j.sceneStart; });
                FinishGenerate();
                return;
            }
            Work(job, false, 0);
            if (!Landed(job)) {
                std::erase_if(jobs_, [](const Job& j) { return j.sceneStart; });
                StopRun(Format("level_{0} could not be laid out; the run ends with level_{1}", minLevel, minLevel - 1));
                return;
            }
            FrameTimes::Mark("make");
            if (!WriteLevel(currentTileMapJsonData)) {
                // The scene runs it from memory, and making ahead goes on the same way.
                std::erase_if(jobs_, [](const Job& j) { return j.sceneStart; });
                StopRun(Format("the run ends at level_{0}, which is kept in memory", minLevel));
                return;
            }
        }
        jobs_.pop_front();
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
        // The one save of the record for a made file: it names the file only once it is on disk,
        // and goes to the same writer after it. The mark is the last file written; a file made
        // below it (one that went missing) leaves it.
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
        SaveLoadController::ReportWriteSuccess();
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

// --- the levels around a file ---

std::optional<int> LevelGeneratorReborn::HeadingBefore(int n, int depth) {
    const int before = n - 1;
    if (currentTileMapJsonData.name == LevelFileName(before) && !currentTileMapJsonData.listTileJsonData.empty())
        return currentTileMapJsonData.listTileJsonData.back().angle;
    if (const TileMapJsonData* ready = ReadyLevel(before)) return ready->listTileJsonData.back().angle;
    LevelRead read = ReadLevelFile(currentWorldData->id, before, false);
    if (!read.shipped) Log::Info("read: " + resourceUrlJson + std::to_string(before));
    if (read) return read.level->listTileJsonData.back().angle;
    std::string why;
    if (read.fault == LevelRead::Fault::Missing)
        why = Format("the level before level_{0} does not exist: {1}", n, read.path);
    else if (read.shipped || depth >= MAX_REMAKE_DEPTH)
        why = Format("the level before level_{0} is not a level: {1}: {2}", n, read.path, read.why);
    else if (std::optional<TileMapJsonData> again =
                 MakeAgain(before, Format("is {0} ({1})", LevelFaultName(read.fault), read.why)))
        return again->listTileJsonData.back().angle;
    else
        why = Format("the level before level_{0} cannot be made again: {1}", n, read.path);
    // Making ahead would only fail the same way.
    aheadStopped_ = true;
    Log::Info(why);
    return std::nullopt;
}

std::optional<int> LevelGeneratorReborn::HeadingAfter(int n) const {
    if (const TileMapJsonData* ready = ReadyLevel(n + 1)) return ready->listTileJsonData.front().angle;
    LevelRead read = ReadLevelFile(currentWorldData->id, n + 1, false);
    if (read) return read.level->listTileJsonData.front().angle;
    return std::nullopt;
}

std::optional<TileMapJsonData> LevelGeneratorReborn::LayOutAtOnce(int n, int heading, std::optional<int> endHeading) {
    LevelLayoutJob job(Random::SeedValue(), currentWorldData->id, n, heading, Rules());
    if (endHeading) job.RequireEndHeading(*endHeading);
    job.Advance();
    relaidCount += job.relaid();
    if (job.result()) ++laidCount;
    return job.TakeResult();
}

std::optional<TileMapJsonData> LevelGeneratorReborn::MakeAgain(int fileNumber, const std::string& why) {
    if (!currentWorldData || !WillMake(fileNumber)) return std::nullopt;
    const int worldId = currentWorldData->id;
    const std::string path = Storage::PathOf(GeneratedLevelPath(worldId, fileNumber));
    // In memory first: the level before it (made again too when it is bad), then the file itself.
    static thread_local int depth = 0;
    struct Depth {
        Depth() { ++depth; }
        ~Depth() { --depth; }
    } deeper;
    std::optional<int> heading = HeadingBefore(fileNumber, depth);
    if (!heading) return std::nullopt;
    std::optional<TileMapJsonData> level = LayOutAtOnce(fileNumber, *heading, HeadingAfter(fileNumber));
    if (!level) {
        Log::Info(Format("level file {0} {1} and could not be laid out again", path, why));
        return std::nullopt;
    }
    std::erase_if(ready_, [&](const TileMapJsonData& l) { return l.name == level->name; });
    std::string aside = "nothing to set aside";
    try {
        if (Storage::Exists(GeneratedLevelPath(worldId, fileNumber)))
            aside = "kept it as " + SetAsideLevelFile(worldId, fileNumber);
    } catch (const std::exception& e) {
        // The new file cannot replace it either: the level is played from memory.
        aside = Format("it cannot be set aside ({0})", e.what());
    }
    Log::Info(Format("level file {0} {1}; {2}, made it again", path, why, aside));
    ++remadeCount;
    FilesChanged();
    KeepReady(*level);
    if (!WriteLevel(*level)) {
        // Refused at once: kept in memory (WriteLanded), played from there.
    }
    return level;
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
        if (jobs_.empty()) {
            const int n = NextFileAhead();
            if (n >= 0) {
                Job job{n, false, nullptr};
                if (!StartJob(job)) continue;
                jobs_.push_back(std::move(job));
            }
        }
        if (jobs_.empty()) {
            // Every file ahead exists: read and walk the next one not yet checked.
            if (!check_) {
                const int n = NextFileToCheck();
                if (n < 0) continue;
                check_ = std::make_shared<Check>();
                check_->fileNumber = n;
            }
            std::shared_ptr<Check> check = check_;
            if (CheckAhead(*check, sliceEnd)) check_.reset();
            continue;
        }
        Job& job = jobs_.front();
        const int n = job.fileNumber;
        double deadline = sliceEnd;
        makingAhead_ = true;
        FrameTimes::Mark("ahead");
        while (!Work(job, true, deadline)) {
            co_await NextFrame();
            FrameTimes::Mark("ahead");
            deadline = Now() + SLICE_SECONDS;
        }
        if (!Landed(job)) {
            jobs_.pop_front();
            makingAhead_ = false;
            aheadStopped_ = true;
            Log::Info(Format("level_{0} could not be laid out; nothing more is made ahead in this scene", n));
            co_return;
        }
        jobs_.pop_front();
        ++madeAheadCount;
        // The text and the record are written in a slice of their own.
        if (aheadSliceSteps <= 0 && Now() > deadline - SLICE_SECONDS / 3) co_await NextFrame();
        FrameTimes::Mark("ahead");
        WriteLevel(currentTileMapJsonData);  // when it fails, the level is run from memory
        makingAhead_ = false;
        if (n == knownReady_ + 1) knownReady_ = n;
        if (n == checkedUpTo_ + 1) checkedUpTo_ = n;
    }
}

// Gives the first file after the current one, up to AHEAD files further and within the world, that
// is neither stored nor in memory, or -1. Files found present move knownReady_ up, so the next
// call starts after them.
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

int LevelGeneratorReborn::NextFileToCheck() {
    UserDataController* udc = userDataController.Get();
    const WorldData* w = currentWorldData.get();
    if (!udc || !w || stoppedOnError) return -1;
    const int current = LevelFileNumber(udc->currentLoadedData.loadedLevel);
    const int64_t target = std::min<int64_t>(int64_t(w->levelCount) - 1, int64_t(current) + AHEAD);
    for (int64_t n = std::max<int64_t>(int64_t(current) + 1, int64_t(checkedUpTo_) + 1); n <= target; ++n) {
        // Shipped files are checked when they are made; levels made here are good.
        if (ReadyLevel(int(n)) || Resources::Exists(ShippedLevelPath(w->id, int(n)), {".json", ".txt", ""})) {
            checkedUpTo_ = int(n);
            continue;
        }
        return WillMake(int(n)) && n <= knownReady_ ? int(n) : -1;
    }
    return -1;
}

bool LevelGeneratorReborn::CheckAhead(Check& check, double deadline) {
    const int n = check.fileNumber;
    const int worldId = currentWorldData->id;
    if (!check.walker) {
        if (!check.handed) {
            // Read on the storage's thread, so no frame waits for the disk.
            check.handed = true;
            check.landed = false;
            ++check.tries;
            auto out = std::make_shared<std::optional<std::string>>();
            std::weak_ptr<Check> to = check_;
            const std::string path = GeneratedLevelPath(worldId, n);
            try {
                Storage::RunAsync(
                    {}, [out, path] { *out = Storage::ReadText(path); },
                    [out, to](const std::string& error, int) {
                        if (std::shared_ptr<Check> c = to.lock()) {
                            c->landed = true;
                            c->error = error;
                            c->text = std::move(*out);
                        }
                    });
            } catch (const StorageError& e) {
                check.landed = true;
                check.error = e.what();
            }
            return false;
        }
        if (!check.landed) return false;
        if (!check.error.empty()) {
            if (check.tries < LEVEL_READ_TRIES) {
                check.handed = false;  // tried again in the next frame
                return false;
            }
            MakeAgain(n, Format("is {0} ({1})", LevelFaultName(LevelRead::Fault::Unreadable), check.error));
            return true;
        }
        if (!check.text) {
            FilesChanged();  // gone: made ahead with the next frames
            return true;
        }
        LevelRead read = CheckLevelText(*check.text, n, false, Storage::PathOf(GeneratedLevelPath(worldId, n)), false);
        check.text.reset();
        if (!read) {
            MakeAgain(n, Format("is {0} ({1})", LevelFaultName(read.fault), read.why));
            return true;
        }
        check.level = std::move(*read.level);
        check.walker = std::make_unique<LevelWalker>(check.level);
        if (aheadSliceSteps <= 0 && Now() >= deadline) return false;
    }
    while (!check.walker->Run(CHECK_POINTS))
        if (aheadSliceSteps > 0 || Now() >= deadline) return false;
    const LevelWalkResult walk = check.walker->result();
    check.walker.reset();
    ++checkedAheadCount;
    if (!walk) {
        MakeAgain(n, Format("is {0} ({1})", LevelFaultName(LevelRead::Fault::Unwinnable), walk.reason));
        return true;
    }
    KeepReady(check.level);
    if (n == checkedUpTo_ + 1) checkedUpTo_ = n;
    return true;
}

// Ends the start-up run and still lets the scene continue. MakeAhead goes on afterwards unless
// stoppedOnError was set.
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
