// The save file loader over any bytes in "user.json": the load never crashes or throws; it gives a
// record or, when the file is damaged, none (the damaged file kept aside, never overwritten). A
// record it gives saves and loads again unchanged.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/SaveLoadController.h"
#include "fuzz/FuzzOne.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"

namespace {
const std::filesystem::path& DataDir() {
    static const std::filesystem::path dir = [] {
        Log::SetStderr(false);
        Log::SetCapture(false);
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::filesystem::path d = base / ("switchback-fuzz-save-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        Storage::SetRoot(d.string());
        return d;
    }();
    return dir;
}

void Clear(const std::filesystem::path& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
}
}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    const std::filesystem::path& dir = DataDir();
    Clear(dir);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Storage::WriteText("user.json", bytes);

    std::optional<UserData> loaded;
    try {
        loaded = SaveLoadController::LocalLoadJson();
    } catch (...) {
        FuzzCheck(false, "loading a damaged save throws");
    }
    if (loaded) {
        std::string text = UserDataToText(*loaded);
        SaveLoadController::LocalSaveJson(*loaded);
        std::optional<UserData> again = SaveLoadController::LocalLoadJson();
        FuzzCheck(again.has_value(), "a loaded record saves and loads again");
        FuzzCheck(UserDataToText(*again) == text, "a loaded record round-trips unchanged");
    } else {
        // The damaged file is kept for a look, with its bytes as they were.
        std::optional<std::string> aside = Storage::ReadText("user.json.corrupt-1");
        FuzzCheck(aside.has_value() && *aside == bytes, "a damaged save is kept aside unchanged");
        FuzzCheck(!Storage::Exists("user.json"), "a damaged save does not stay in place");
    }
    Clear(dir);
    return 0;
}
