// Saving and loading the player record. A save happens on the main thread at each save point and
// after every generated level, so turning the record into text must stay well under a frame
// (target: at most 50 us); the durable write itself is bounded by the storage's flushes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "data/SaveLoadController.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"

namespace {
/// A record the size of a well-played game: the shipped four worlds and six characters.
UserData TypicalRecord() {
    UserData u;
    const char* names[] = {"Sunlit Meadows", "Canyon Switchbacks", "Frostbite Pass", "Starfall Summit"};
    for (int i = 0; i < 4; ++i) {
        auto w = std::make_shared<WorldData>();
        w->id = i + 1;
        w->worldName = names[i];
        w->unlockedStatus = i < 2;
        w->progress = 40 + i;
        w->levelCount = 100 + 30 * i;
        w->unlockType = "ad";
        w->price = i;
        w->generatedLevel = 45 + i;
        u.worldData.push_back(w);
    }
    const char* chars[] = {"Pip", "Mossy", "Ember", "Violet", "Sunny", "Frost"};
    for (int i = 0; i < 6; ++i) {
        auto c = std::make_shared<CharData>();
        c->id = i;
        c->charName = chars[i];
        c->unlockedStatus = i < 3;
        c->price = i * 300;
        c->color = "#2E86AB";
        u.listChars.push_back(c);
    }
    u.choosenChar = u.listChars[2];
    u.coins = 12345;
    u.completeTutor = true;
    return u;
}

struct TempDataDir {
    std::string dir;
    TempDataDir() {
        Log::SetStderr(false);
        dir = (std::filesystem::temp_directory_path() / ("switchback-bench-" + std::to_string(std::random_device{}())))
                  .string();
        Storage::SetRoot(dir);
    }
    ~TempDataDir() { std::filesystem::remove_all(dir); }
};

void BM_SerialiseRecord(benchmark::State& state) {
    UserData u = TypicalRecord();
    for (auto _ : state) benchmark::DoNotOptimize(UserDataToText(u));
}
BENCHMARK(BM_SerialiseRecord)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SaveRecord(benchmark::State& state) {
    TempDataDir tmp;
    UserData u = TypicalRecord();
    for (auto _ : state) SaveLoadController::LocalSaveJson(u);
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadRecord(benchmark::State& state) {
    TempDataDir tmp;
    SaveLoadController::LocalSaveJson(TypicalRecord());
    for (auto _ : state) benchmark::DoNotOptimize(SaveLoadController::LocalLoadJson());
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace
