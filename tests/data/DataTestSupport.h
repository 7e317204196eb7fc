/*
 * Builds complete player records in memory, so that tests can save, damage and compare them
 * without starting from a file.
 */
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
    // The quotes inside the second world's name make a save escape them, so a round trip covers
    // escaping as well.
    u.worldData = {MakeWorld(1, "Alpha", true, 7, 100, 0, 9), MakeWorld(2, "Beta \"B\"", false, 1, 150, 2)};
    u.worldData[1]->mode = "special";
    u.coins = 1234;
    u.listChars = {MakeChar(0, "Pip", true, 0, "#2E86AB"), MakeChar(1, "Mossy", true, 150, "#3B8B5A"),
                   MakeChar(2, "Ember", false, 300, "#C8553D")};
    // The chosen character is the same object as listChars[1]. A test that wants to change only
    // the choice must first put a copy into choosenChar, or the list entry changes with it.
    u.choosenChar = u.listChars[1];
    u.minLevel = 17;
    u.completeTutor = true;
    u.soundActive = false;
    u.musicActive = false;
    return u;
}
