#pragma once
// One way of unlocking a locked world: the kind's id (a world's `unlockType`), what a tap on such
// a world does, and the text the world's cell shows while it is locked.
#include <functional>
#include <memory>
#include <string>

class WorldData;
class WorldCellView;

class WorldUnlockData {
public:
    using ClickAction = std::function<void(std::shared_ptr<WorldData>, WorldCellView*)>;

    WorldUnlockData(std::string id, ClickAction action, std::string description)
        : id(std::move(id)), clickAction(std::move(action)), description(std::move(description)) {}

    std::string id;
    ClickAction clickAction;
    std::string description;
};
