#pragma once
// A play-scene class; data/Forward.cpp names it without including this header.
class PlayScene {
public:
    int level = 3;
};
int LevelOf(PlayScene* scene);
