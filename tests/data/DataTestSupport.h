#pragma once
// Small builders shared by the player data tests.
#include <memory>
#include <string>

#include "data/UserData.h"

inline std::shared_ptr<WorldData> MakeWorld(int id, const std::string& name, bool unlocked, int progress,
                                            int levelCount, int price, int generatedLevel = 3) {
    auto w = std::make_shared<WorldData>();
    w->id = id;
    w->worldName = name;
    w->unlockedStatus = unlocked;
    w->progress = progress;
    w->levelCount = levelCount;
    w->mode = "normal";
    w->unlockType = "ad";
    w->price = price;
    w->generatedLevel = generatedLevel;
    return w;
}

inline std::shared_ptr<CharData> MakeChar(int id, const std::string& name, bool unlocked, int price,
                                          const std::string& color) {
    auto c = std::make_shared<CharData>();
    c->id = id;
    c->charName = name;
    c->unlockedStatus = unlocked;
    c->price = price;
    c->color = color;
    return c;
}

/// A record in which every field differs from its construction value.
inline UserData MakeFullRecord() {
    UserData u;
    u.worldData = {MakeWorld(1, "Alpha", true, 7, 100, 0, 9), MakeWorld(2, "Beta \"B\"", false, 1, 150, 2)};
    u.worldData[1]->mode = "special";
    u.coins = 1234;
    u.listChars = {MakeChar(0, "Pip", true, 0, "#2E86AB"), MakeChar(1, "Mossy", true, 150, "#3B8B5A"),
                   MakeChar(2, "Ember", false, 300, "#C8553D")};
    u.choosenChar = u.listChars[1];
    u.minLevel = 17;
    u.completeTutor = true;
    u.soundActive = false;
    u.musicActive = false;
    return u;
}

#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/core/Storage.h"

/// A file layer that fails chosen calls: each rule fails the calls of one step on paths that end
/// in `suffix`, from call `first` (counting from 1) for `count` calls (-1: every later one), with
/// the error `error` (EIO, ENOSPC, EACCES...). Installed for the life of the object; safe on the
/// storage writer's thread too.
class FaultPlan {
public:
    struct Rule {
        Storage::Step step;
        std::string suffix;
        int first = 1;
        int count = 1;
        int error = EIO;
    };
    explicit FaultPlan(std::vector<Rule> rules) : rules_(std::move(rules)), calls_(rules_.size(), 0) {
        Storage::SetFaults([this](Storage::Step step, const std::string& path) { return Decide(step, path); });
    }
    ~FaultPlan() { Storage::SetFaults(nullptr); }
    FaultPlan(const FaultPlan&) = delete;
    FaultPlan& operator=(const FaultPlan&) = delete;

    /// Calls seen by rule `i`, failed or not.
    int Calls(size_t i = 0) const {
        std::lock_guard lock(mutex_);
        return calls_.at(i);
    }
    /// Calls failed, over all rules.
    int Failed() const {
        std::lock_guard lock(mutex_);
        return failed_;
    }

private:
    int Decide(Storage::Step step, const std::string& path) {
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < rules_.size(); ++i) {
            const Rule& r = rules_[i];
            if (r.step != step || path.size() < r.suffix.size() ||
                path.compare(path.size() - r.suffix.size(), r.suffix.size(), r.suffix) != 0)
                continue;
            int n = ++calls_[i];
            if (n >= r.first && (r.count < 0 || n < r.first + r.count)) {
                ++failed_;
                return r.error;
            }
        }
        return 0;
    }
    std::vector<Rule> rules_;
    std::vector<int> calls_;
    int failed_ = 0;
    mutable std::mutex mutex_;
};
