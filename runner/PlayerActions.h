#pragma once
// The runner's own move record: the start heading of the level and no jump. Unlike an
// indicator it must leave the character's scale and drawing orders alone, so its start-up step
// does nothing.
#include "runner/Actions.h"

class PlayerActions : public Cloneable<PlayerActions, Actions> {
public:
    void Start() override {}
};
