// The managers' templates and find-or-create: one instance each for the whole run, whatever the
// scenes in between; the ads SDK started once.
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "scenes/ManagerTemplates.h"
#include "tests/scenes/ManagerFixture.h"

namespace {
// The two registered scenes are empty, so a manager that is still there after a load was kept
// alive and not rebuilt by the scene.
class ManagerTemplatesTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        SceneManager::ClearRegistry();
        SceneManager::Register("MainScreen", [](Scene&) {});
        SceneManager::Register("MainPlay", [](Scene&) {});
        SceneManager::LoadScene("MainScreen");
        Step();
    }
    template <class T>
    size_t Count() const {
        // Adds activeInHierarchy as a number for each component found: a live manager counts 1,
        // while an inactive template counts 0 and so can't pass for a second instance.
        size_t n = 0;
        Engine::ForEachRoot([&](GameObject* r) {
            std::vector<T*> found;
            r->GetComponentsInChildren(found, true);
            for (T* t : found) n += t->gameObject()->activeInHierarchy();
            return true;
        });
        return n;
    }
};

TEST_F(ManagerTemplatesTest, SoundManagerTemplateCarriesEffectsThenLoopingMusicAndTheSixClips) {
    GameObject* t = scenes::SoundManagerTemplate();
    auto* sm = t->GetComponent<SoundManager>();
    ASSERT_TRUE(sm);
    // Collected in component order, which the checks below rely on: index 0 is the effects source
    // and index 1 the music.
    std::vector<AudioSource*> sources;
    for (auto& c : t->components())
        if (auto* s = dynamic_cast<AudioSource*>(c.get())) sources.push_back(s);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_FALSE(sources[0]->clip) << "the effects source comes first";
    EXPECT_EQ(sm->backgroundMusicSource.Get(), sources[1]);
    ASSERT_TRUE(sources[1]->clip);
    EXPECT_EQ(sources[1]->clip->path(), "Sounds/music");
    EXPECT_TRUE(sources[1]->loop);
    struct Clip {
        const std::shared_ptr<AudioClip>& clip;
        const char* path;
    };
    for (Clip c : {Clip{sm->clickSound, "Sounds/click"}, Clip{sm->jumpSound, "Sounds/jump"},
                   Clip{sm->swingSound, "Sounds/turn"}, Clip{sm->coinSound, "Sounds/coin"},
                   Clip{sm->gameOverSound, "Sounds/gameover"}, Clip{sm->winSound, "Sounds/win"}}) {
        // Stops the test on a null clip, which the next line would dereference.
        ASSERT_TRUE(c.clip) << c.path;
        EXPECT_EQ(c.clip->path(), c.path);
    }
    EXPECT_FALSE(t->activeInHierarchy()) << "a template never plays";
    EXPECT_FALSE(AudioSystem::IsSourcePlaying(sources[1]->Id()));
}

TEST_F(ManagerTemplatesTest, AdTemplateCarriesTheAdUnitIds) {
    auto* ads = scenes::AdManagerTemplate()->GetComponent<GoogleMobileAdManager>();
    ASSERT_TRUE(ads);
    EXPECT_FALSE(ads->adUnitRewardVideo.empty());
    EXPECT_FALSE(ads->adUnitInterstial.empty());
    EXPECT_FALSE(ads->adUnitBanner.empty());
    // Managers run as copies of their template, so the ids must survive cloning. The value
    // compared was shown to be non-empty above, so two blank ids can't match by accident.
    GameObject* copy = GameObject::Clone(*scenes::AdManagerTemplate());
    EXPECT_EQ(copy->GetComponent<GoogleMobileAdManager>()->adUnitRewardVideo, ads->adUnitRewardVideo);
}

TEST_F(ManagerTemplatesTest, FoundNotCreatedAgainAcrossSceneLoads) {
    // Each flag reports whether its call created the manager. They begin false, so the first check
    // proves that a creating call writes true. They are still true when the loop starts, so the
    // EXPECT_FALSE there proves that a finding call writes false instead of leaving the flag
    // alone.
    bool soundMade = false, dataMade = false, adsMade = false;
    SoundManager* sm = scenes::FindOrCreateSoundManager(nullptr, &soundMade);
    UserDataController* udc = scenes::FindOrCreateUserDataController(nullptr, &dataMade);
    GoogleMobileAdManager* ads = scenes::FindOrCreateAdManager(nullptr, &adsMade);
    EXPECT_TRUE(soundMade && dataMade && adsMade);
    EXPECT_TRUE(sm->gameObject()->keptAlive());
    EXPECT_TRUE(udc->gameObject()->keptAlive());
    EXPECT_TRUE(ads->gameObject()->keptAlive());
    EXPECT_EQ(UserDataController::Instance, udc);
    EXPECT_EQ(GoogleMobileAdManager::Instance, ads);
    StepSeconds(0.3);

    // SetUp left MainScreen active, so starting with MainPlay makes each of the four loads a
    // change to the other scene.
    for (const char* scene : {"MainPlay", "MainScreen", "MainPlay", "MainScreen"}) {
        SCOPED_TRACE(scene);
        SceneManager::LoadScene(scene);
        Step();
        // The next screen finds the running ones, though its templates are there too.
        ASSERT_TRUE(scenes::SoundManagerTemplate());
        EXPECT_EQ(scenes::FindOrCreateSoundManager(nullptr, &soundMade), sm);
        EXPECT_EQ(scenes::FindOrCreateUserDataController(nullptr, &dataMade), udc);
        EXPECT_EQ(scenes::FindOrCreateAdManager(nullptr, &adsMade), ads);
        EXPECT_FALSE(soundMade || dataMade || adsMade);
        EXPECT_EQ(Count<SoundManager>(), 1u);
        EXPECT_EQ(Count<UserDataController>(), 1u);
        EXPECT_EQ(Count<GoogleMobileAdManager>(), 1u);
        EXPECT_EQ(UserDataController::Instance, udc);
        StepSeconds(0.3);
    }
    // The counts cover the whole test: four further loads and four further find calls must not add
    // a second line for either message.
    EXPECT_EQ(CountLogged("mobile ads initialized"), 1u);
    EXPECT_EQ(CountLogged("init reward ad"), 1u);
}

TEST_F(ManagerTemplatesTest, ACreatedSoundManagerPlaysMusicOnlyThroughItsCopyOnceInitialised) {
    SoundManager* sm = scenes::FindOrCreateSoundManager();
    Step();
    // The cloned manager's reference must lead to the source on the copy. If it still led to the
    // template's source, Init would act on an inactive object and no music would be heard.
    EXPECT_NE(sm->backgroundMusicSource.Get()->gameObject(), scenes::SoundManagerTemplate());
    EXPECT_EQ(sm->backgroundMusicSource.Get()->gameObject(), sm->gameObject());
    // Silent until Init has read the player's music switch.
    EXPECT_TRUE(AudioSystem::Recorded().empty());
    // A record with nothing set is expected to give music, so the default for its music switch has
    // to be on.
    UserData record;
    sm->Init(nullptr, record, SoundCues{});
    Step();
    EXPECT_TRUE(AudioSystem::IsSourcePlaying(sm->backgroundMusicSource.Get()->Id()));
}
}  // namespace
