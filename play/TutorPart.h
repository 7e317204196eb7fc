#pragma once
// One step of a tooltip sequence: the message shown and what a screen tap does meanwhile.
#include <functional>
#include <string>
#include <utility>

class TutorPart {
public:
    TutorPart(std::string message, std::function<void()> action)
        : message(std::move(message)), action(std::move(action)) {}
    void Action() const {
        if (action) action();
    }

    std::string message;
    std::function<void()> action;
};
