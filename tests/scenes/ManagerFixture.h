#pragma once
// The long-lived managers made from their real templates, a play scene's side of the handshake
// (a controller with its events and navigation, as its first state hands them over), the
// recorded audio and the simulated ads SDK.
#include <memory>
#include <string>
#include <vector>

#include "ads/GoogleMobileAdManager.h"
#include "audio/SoundManager.h"
#include "data/UserDataController.h"
#include "platform/audio/AudioSystem.h"
#include "play/MainGameController.h"
#include "tests/support/EngineTest.h"

class ManagerTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The sound manager and the player data controller, with the record's two switches.
    void MakeManagers(bool soundOn = true, bool musicOn = true);
    /// A play scene's controller (its own object, in the active scene) and the sound manager's
    /// play-scene Init with it.
    MainGameController* StartPlayScene();

    /// Plays of `clip` ("Sounds/coin") recorded so far.
    std::vector<AudioPlay> Plays(const std::string& clip) const;

    SoundManager* sound = nullptr;
    UserDataController* data = nullptr;
    AudioSource* music() const { return sound->backgroundMusicSource.Get(); }
    AudioSource* effects() const { return sound->audioSource.Get(); }
};
