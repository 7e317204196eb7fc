// 8: a play-scene class declared here and used through a function defined in play/.
class PlayScene;
int LevelOf(PlayScene* scene);
int DataForward(PlayScene* scene) { return LevelOf(scene); }
