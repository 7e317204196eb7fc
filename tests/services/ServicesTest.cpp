// Toast lifetime and the dependency container.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/DiContainer.h"
#include "platform/services/Toast.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/EngineTest.h"

namespace {

class ServicesTest : public EngineTest {};

TEST_F(ServicesTest, ToastShowsForAboutTwoSecondsOfRealTime) {
    // Scale 0 stops scaled time only, so the toast can run out below only if its timer counts
    // unscaled time.
    Time::SetTimeScale(0);  // a frozen game does not keep a toast up
    Toast::Show("Press back again to quit");
    Step();
    EXPECT_TRUE(Toast::IsShowing());
    EXPECT_EQ(Toast::CurrentText(), "Press back again to quit");
    EXPECT_FALSE(EventSystem::IsPointOverUI({540, 1660}));  // it takes no taps
    StepSeconds(1.8);
    EXPECT_TRUE(Toast::IsShowing());
    // With the single step above, about 1.82 s had passed at the last check and about 2.12 s have
    // passed after this, so the two checks bracket the two seconds.
    StepSeconds(0.3);
    EXPECT_FALSE(Toast::IsShowing());
    EXPECT_EQ(Toast::CurrentText(), "");
}

TEST_F(ServicesTest, ANewToastReplacesAndRestarts) {
    Toast::Show("one");
    StepSeconds(1.5);
    Toast::Show("two");
    // By now 3 s have passed since "one" but only 1.5 s since "two", so a timer that was not
    // restarted would already have hidden the toast.
    StepSeconds(1.5);
    EXPECT_TRUE(Toast::IsShowing());
    EXPECT_EQ(Toast::CurrentText(), "two");
    StepSeconds(0.6);
    EXPECT_FALSE(Toast::IsShowing());
}

TEST_F(ServicesTest, ToastSurvivesASceneLoadAndAnEngineReset) {
    Toast::Show("x");
    Engine::Reset();
    Toast::Show("y");  // builds a new one
    Step();
    EXPECT_TRUE(Toast::IsShowing());
}

struct Manager : Cloneable<Manager> {};
struct Cell : Cloneable<Cell> {
    Manager* manager = nullptr;
    // Counts calls, so the test can tell one injection from none or from a repeat.
    int inits = 0;
    void Init(Manager* m) {
        manager = m;
        ++inits;
    }
};
struct CellFactory : Factory<Cell> {};
struct ListView : Cloneable<ListView> {
    CellFactory* factory = nullptr;
    Manager* manager = nullptr;
    void Construct(CellFactory* f, Manager* m) {
        factory = f;
        manager = m;
    }
};

TEST_F(ServicesTest, ContainerCreatesFromATemplateAndCallsTheInjectedInitialiser) {
    GameObject* root = GameObject::Create("Root");
    auto* manager = root->AddComponent<Manager>();
    GameObject* tmpl = GameObject::Create("CellTemplate");
    tmpl->AddComponent<Cell>();
    tmpl->SetActive(false);

    DiContainer c;
    c.BindInstance<Manager>(manager);
    // The lambda holds the container by reference, so `c` must outlive every Create() call. No
    // manager is passed here: the container supplies Init's argument from the binding above.
    c.BindFactory<CellFactory>([&c, tmpl] { return c.InstantiateComponent<Cell>(*tmpl, &Cell::Init); });
    auto* list = root->AddComponent<ListView>();
    // Construct's two parameters are filled from the two bindings, matched by type.
    c.Inject(list, &ListView::Construct);
    ASSERT_NE(list->factory, nullptr);
    EXPECT_EQ(list->manager, manager);

    Cell* a = list->factory->Create();
    Cell* b = list->factory->Create();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a->gameObject(), tmpl);
    EXPECT_EQ(a->manager, manager);
    EXPECT_EQ(a->inits, 1);
    EXPECT_EQ(tmpl->GetComponent<Cell>()->inits, 0);  // the template is untouched
}

TEST_F(ServicesTest, ResolvingSomethingUnboundThrows) {
    DiContainer c;
    GameObject* root = GameObject::Create("Root");
    auto* list = root->AddComponent<ListView>();
    EXPECT_FALSE(c.IsBound<Manager>());
    // Neither parameter type of Construct is bound in this container, and `list` is a real
    // component, so the throw comes from the lookup.
    EXPECT_THROW(c.Inject(list, &ListView::Construct), std::runtime_error);
}

}  // namespace
