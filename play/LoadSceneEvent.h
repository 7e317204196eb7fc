#pragma once
// The event types of the play scene: a scene-load request carrying a scene name, and the named
// event a collected coin raises.
#include <string>

#include "platform/core/Event.h"

class LoadSceneEvent : public Event<std::string> {};

class ScoredEvent : public Event<> {};
