/*
 * Plays one world unattended at a given seed and frame rate, and turns the outcome into one JSON
 * object. RunSoak resets the process-wide engine state, loads the player's record, enters the play
 * scene and then lets a hook before each frame decide what happens next. The log listener feeds
 * counters that the hook compares with what it has already handled, so a win, a loss or the
 * world's end is acted on between frames. Because engine, log, storage and ads are shared by the
 * whole process, runs in one process must follow one another.
 */
#include "tools/soak/SoakRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "levels/LevelFileData.h"
#include "levels/LevelGeneratorReborn.h"
#include "platform/ads/MobileAds.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Storage.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Picture.h"
#include "play/Autoplay.h"
#include "play/MainGameController.h"
#include "runner/PlayerMovement.h"
#include "scenes/ManagerTemplates.h"
#include "scenes/Scenes.h"

namespace {
/// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when unknown.
long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    size_t n = std::strlen(field);
    // The colon must follow the name directly, so a longer field with the same beginning does not
    // match. atol skips the padding and stops at the unit: "VmRSS:   1234 kB" gives 1234.
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return 0;
}

bool Contains(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

/// What the log tells; the listener only counts, the frame hook acts.
struct LogCounts {
    int blocked = 0;
    int relaid = 0;
    int sceneLoads = 0;
    int gameovers = 0;
    int exceptions = 0;
    bool finished = false;
    std::vector<std::string> exceptionLines;
};

// user is the LogCounts handed to SetListener. The tests form one chain, so a line raises at most
// one counter; scene loads and gameovers need the whole line to match, not just a part of it.
void OnLine(std::string_view line, void* user) {
    auto& c = *static_cast<LogCounts*>(user);
    if (Contains(line, "all four headings are blocked"))
        ++c.blocked;
    else if (Contains(line, "cannot be won ("))
        ++c.relaid;
    else if (line == "load scene MainPlay")
        ++c.sceneLoads;
    else if (line == "gameover")
        ++c.gameovers;
    else if (line.rfind("exception in ", 0) == 0) {
        ++c.exceptions;
        // The count goes on, but only the first five texts are kept, which bounds the error string
        // built from them.
        if (c.exceptionLines.size() < 5) c.exceptionLines.emplace_back(line);
    } else if (Contains(line, " complete") && line.rfind("world ", 0) == 0)
        c.finished = true;
}

// Quotes and backslashes get a backslash in front, and control bytes become spaces, so a line
// break in a message cannot split the one-line report. The unsigned cast matters where char is
// signed: UTF-8 bytes from 0x80 up would otherwise be negative and turn into spaces.
std::string JsonEscape(const std::string& s) {
    std::string out;
    for (char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\';
        if (static_cast<unsigned char>(ch) < 0x20) {
            out += ' ';
            continue;
        }
        out += ch;
    }
    return out;
}
}  // namespace

SoakResult RunSoak(const SoakOptions& o) {
    namespace fs = std::filesystem;
    SoakResult r;
    auto wallStart = std::chrono::steady_clock::now();
    std::error_code ec;
    // Everything already in dataDir is deleted, so the run starts without earlier saves. Errors
    // land in ec instead of being thrown.
    fs::remove_all(o.dataDir, ec);
    fs::create_directories(o.dataDir, ec);
    if (!o.findingsDir.empty()) fs::create_directories(o.findingsDir, ec);
    Log::SetStderr(false);
    Log::SetCapture(false);
    if (!Resources::SetRoot(o.resources)) {
        r.error = "no resources folder " + o.resources;
        return r;
    }
    try {
        Storage::SetRoot(o.dataDir);
    } catch (const std::exception& e) {
        r.error = e.what();
        return r;
    }
    // Seeding comes before any scene is loaded, so draws made during loading already follow the
    // seed.
    Random::Seed(o.seed);
    Application::ResetQuit();
    Engine::Reset();
    Physics2D::Install();
    Picture::SetLazyDecoding(true);
    AudioSystem::Init(false);
    MobileAds::Reset();
    MobileAds::SetFill(true);
    scenes::RegisterAll();

    LogCounts counts;
    // The listener keeps the address of a local, so every return from here on has to clear it
    // first.
    Log::SetListener(&OnLine, &counts);

    // The record as a player who has reached fromLevel has it: the world open, its progress there.
    UserDataController* udc = nullptr;
    // Counts the loads this run asks for. They are subtracted from the logged loads at the end: 5
    // logged and 2 from enter leave 3 reloads by the game itself.
    int soakLoads = 0;
    auto enter = [&](int level) {
        udc->currentLoadedData.loadedLevel = level;
        ++soakLoads;
        SceneManager::LoadScene(scenes::MAIN_PLAY);
    };
    SceneManager::LoadScene(0);
    Engine::Frame(0);
    scenes::FindOrCreateSoundManager();
    udc = scenes::FindOrCreateUserDataController();
    scenes::FindOrCreateAdManager();
    bool ready = false;
    // The callback may come in a later frame, so frames are run until it has set ready; the world
    // cannot be looked up before that.
    udc->LoadDataFromLocal([&] { ready = true; });
    while (!ready) Engine::Frame(1.0 / o.fps);
    std::shared_ptr<WorldData> world = udc->GetWorldDataBy(o.world);
    if (!world) {
        Log::SetListener(nullptr, nullptr);
        Engine::Reset();
        r.error = "no world " + std::to_string(o.world);
        return r;
    }
    const int levelCount = world->levelCount;
    if (o.fromLevel > 1) {
        world->unlockedStatus = true;
        // max keeps a record that is already further on from being set back.
        world->progress = std::max(world->progress, o.fromLevel);
        udc->userData.completeTutor = true;
    }
    if (!o.levelFiles.empty()) {
        for (const auto& [number, text] : o.levelFiles) {
            Storage::CreateFolders(WorldFolderPath(o.world));
            Storage::WriteText(GeneratedLevelPath(o.world, number), text);
        }
        // With 50 levels the generation mark becomes 49, however many files were given.
        world->generatedLevel = levelCount - 1;
    }
    enter(o.fromLevel);

    auto autoplay = std::make_unique<Autoplay>();
    int lastLoaded = o.fromLevel;
    int64_t framesAtLevelStart = 0;
    int gameoversSeen = 0;
    int lostHere = 0, lostHereLevel = 0;
    int64_t endedAt = -1;  // frame at which the end state was first seen after a loss
    // The counters below mirror this generator's own. They are copied every frame because the
    // generator may be gone with its scene by the time the totals are needed.
    Ref<LevelGeneratorReborn> generatorSeen;
    int generatorLaid = 0, generatorRelaid = 0, generatorAhead = 0;
    bool startRunCounted = false;
    // Has to run before the level is raised or a scene is loaded, since it reads the level,
    // tilemap and player of the attempt just lost.
    auto recordLoss = [&](const std::string& reason) {
        LostLevel lost;
        lost.level = udc->currentLoadedData.loadedLevel;
        lost.reason = reason;
        if (auto* lc = Engine::FindObjectOfType<LevelController>()) {
            if (GameObject* cur = lc->currentTilemap.Get()) lost.file = cur->name;
            if (PlayerMovement* m = lc->playerMovement.Get()) {
                Vec3 p = m->gameObject()->Position();
                lost.x = p.x;
                lost.y = p.y;
                lost.heading = int(std::lround(m->gameObject()->localEulerAngles.z));
            }
        }
        if (!o.findingsDir.empty()) {
            int file = LevelFileNumber(lost.level);
            if (auto text = LoadLevelText(o.world, file)) {
                // World, seed and frame rate in the name let parallel runs share a findings
                // folder, as in world_1_seed_3_fps_60_level_7.json. A second loss on the same file
                // overwrites the first copy.
                std::string name = "world_" + std::to_string(o.world) + "_seed_" + std::to_string(o.seed) + "_fps_" +
                    std::to_string(o.fps) + "_level_" + std::to_string(file) + ".json";
                std::ofstream(fs::path(o.findingsDir) / name) << *text;
                lost.keptAs = (fs::path(o.findingsDir) / name).string();
            }
        }
        r.lost.push_back(lost);
        // Each attempt lost counts as played, so a level lost once and then won adds two.
        ++r.levelsPlayed;
    };

    RunConfig cfg;
    cfg.fps = o.fps;
    // The order matters: generator counters and wins are taken first, then the end is checked,
    // then a loss, and only a frame with none of these is plain play.
    cfg.beforeFrame = [&] {
        ++r.frames;
        // The generator of this play scene: its counters, once per scene.
        if (auto* gen = Engine::FindObjectOfType<LevelGeneratorReborn>(true)) {
            if (generatorSeen.Get() != gen) {
                if (o.aheadSliceSteps > 0) gen->aheadSliceSteps = o.aheadSliceSteps;
                // Adds the previous generator's last counts before the mirrors are cleared. The
                // final generator has no successor, so its counts are added after the loop.
                r.levelsWritten += generatorLaid;
                r.levelsMadeAhead += generatorAhead;
                generatorSeen = gen;
                generatorLaid = generatorRelaid = generatorAhead = 0;
                startRunCounted = false;
            }
            // A run at the scene's start lays levels out before any is made ahead.
            if (gen->laidCount > gen->madeAheadCount && !startRunCounted) {
                ++r.generatorRuns;
                startRunCounted = true;
            }
            generatorLaid = gen->laidCount;
            generatorAhead = gen->madeAheadCount;
            generatorRelaid = gen->relaidCount;
        }
        int loaded = udc->currentLoadedData.loadedLevel;
        // A rise in loadedLevel is the sign of a win: going from 7 to 8 adds one level won and one
        // played, and restarts the stuck timer.
        if (loaded > lastLoaded) {
            r.levelsWon += loaded - lastLoaded;
            r.levelsPlayed += loaded - lastLoaded;
            lastLoaded = loaded;
            framesAtLevelStart = r.frames;
            // Zero means not sampled yet. Using >= still takes the sample if the number jumps past
            // 50, and a run that started above 50 takes none.
            if (loaded >= 50 && o.fromLevel <= 50 && r.rssAtLevel50Kb == 0) r.rssAtLevel50Kb = StatusKb("VmRSS");
            if (loaded >= 200 && o.fromLevel <= 200 && r.rssAtLevel200Kb == 0) r.rssAtLevel200Kb = StatusKb("VmRSS");
            // The last level: what the play scene holds at the end, before the main screen comes.
            if (loaded >= levelCount) {
                r.rssEndKb = StatusKb("VmRSS");
                r.peakRssKb = StatusKb("VmHWM");
            }
        }
        bool done = counts.finished || (o.levels > 0 && r.levelsWon >= o.levels);
        if (done) {
            // A run stopped by o.levels quits on this frame. A finished world at 60 fps first gets
            // 240 more frames, with autoplay still acting.
            if (endedAt < 0) endedAt = r.frames;
            // Let the world's end run to its return to the main screen before stopping.
            if (!counts.finished || r.frames - endedAt > int64_t(o.fps) * 4) Application::Quit(0);
            autoplay->BeforeFrame();
            return;
        }

        bool lostNow = counts.gameovers > gameoversSeen;
        // Measured in frames rather than wall time: a limit of 90 seconds at 60 fps trips after
        // more than 5400 frames on one level.
        bool stuck = r.frames - framesAtLevelStart > int64_t(o.stuckSeconds * o.fps);
        if (lostNow || stuck) {
            gameoversSeen = counts.gameovers;
            recordLoss(lostNow ? "gameover" : "stuck");
            int level = udc->currentLoadedData.loadedLevel;
            // Counts losses in a row on one level; a loss on another level starts again at 1.
            lostHere = level == lostHereLevel ? lostHere + 1 : 1;
            lostHereLevel = level;
            // Twice on the same level: note it and go on past it, so the rest of the world is played.
            if (lostHere >= 2 && world) {
                udc->IncreaseLevel();
                // Moves along with the skipped level, otherwise the next frame would count the
                // skip as a win.
                lastLoaded = udc->currentLoadedData.loadedLevel;
                lostHere = 0;
            }
            if (udc->currentLoadedData.loadedLevel > levelCount) {
                Application::Quit(0);  // lost twice on the last level: nothing left to play
                return;
            }
            int next = std::max(1, udc->currentLoadedData.loadedLevel);
            framesAtLevelStart = r.frames;
            // The new attempt gets a new Autoplay, so nothing remembered from the lost one carries
            // over.
            autoplay = std::make_unique<Autoplay>();
            enter(next);
            return;
        }
        autoplay->BeforeFrame();
    };
    if (o.frameTime) {
        // The headless backend's loop with the given frame times.
        for (int64_t frame = 0;; ++frame) {
            cfg.beforeFrame();
            // Checked after the hook as well as after the frame, so a quit asked for by the hook
            // does not run another frame.
            if (Application::QuitRequested()) break;
            Engine::Frame(o.frameTime(frame));
            if (Application::QuitRequested()) break;
        }
    } else {
        HeadlessBackend backend;
        backend.Run(cfg);
    }

    r.levelsWritten += generatorLaid;
    r.levelsMadeAhead += generatorAhead;
    r.levelsRelaid = counts.relaid;
    r.blockedRuns = counts.blocked;
    r.sceneStarts = counts.sceneLoads;
    r.sceneReloads = counts.sceneLoads - soakLoads;
    r.exceptions = counts.exceptions;
    r.finished = counts.finished;
    // Read before Engine::Reset below, while the controller still exists.
    r.lastLevel = udc->currentLoadedData.loadedLevel;
    // Runs that stop before the world's end: the figures at the stop.
    if (r.rssEndKb == 0) {
        r.peakRssKb = StatusKb("VmHWM");
        r.rssEndKb = StatusKb("VmRSS");
    }
    // Joins the kept lines, so "a" and "b" become "a | b". SoakMain still exits with 0 when
    // exceptions were counted, although error is then not empty.
    for (const auto& line : counts.exceptionLines) r.error += (r.error.empty() ? "" : " | ") + line;
    Log::SetListener(nullptr, nullptr);
    Engine::Reset();
    MobileAds::Reset();
    AudioSystem::Shutdown();
    Application::ResetQuit();
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    (void)generatorRelaid;
    return r;
}

// Free text goes through JsonEscape; reason is written as it is, because recordLoss only receives
// "gameover" or "stuck". A memory figure of 0 for level 50 or 200 means no sample was taken.
std::string SoakResultJson(const SoakOptions& o, const SoakResult& r) {
    std::ostringstream s;
    s << "{\"world\":" << o.world << ",\"seed\":" << o.seed << ",\"fps\":" << o.fps << ",\"fromLevel\":" << o.fromLevel
      << ",\"levelsPlayed\":" << r.levelsPlayed << ",\"levelsWon\":" << r.levelsWon
      << ",\"generatorRuns\":" << r.generatorRuns << ",\"levelsWritten\":" << r.levelsWritten
      << ",\"levelsMadeAhead\":" << r.levelsMadeAhead << ",\"levelsRelaid\":" << r.levelsRelaid
      << ",\"blockedRuns\":" << r.blockedRuns << ",\"sceneReloads\":" << r.sceneReloads
      << ",\"sceneStarts\":" << r.sceneStarts << ",\"exceptions\":" << r.exceptions
      << ",\"finished\":" << (r.finished ? "true" : "false") << ",\"lastLevel\":" << r.lastLevel
      << ",\"frames\":" << r.frames << ",\"peakRssKb\":" << r.peakRssKb << ",\"rssAtLevel50Kb\":" << r.rssAtLevel50Kb
      << ",\"rssEndKb\":" << r.rssEndKb << ",\"seconds\":" << r.seconds << ",\"error\":\"" << JsonEscape(r.error)
      << "\",\"lost\":[";
    for (size_t i = 0; i < r.lost.size(); ++i) {
        const LostLevel& l = r.lost[i];
        // The comma goes before every entry but the first, so an empty list stays a valid [].
        s << (i ? "," : "") << "{\"level\":" << l.level << ",\"file\":\"" << JsonEscape(l.file) << "\",\"reason\":\""
          << l.reason << "\",\"x\":" << l.x << ",\"y\":" << l.y << ",\"heading\":" << l.heading << ",\"keptAs\":\""
          << JsonEscape(l.keptAs) << "\"}";
    }
    s << "],\"rssAtLevel200Kb\":" << r.rssAtLevel200Kb << "}";
    return s.str();
}
