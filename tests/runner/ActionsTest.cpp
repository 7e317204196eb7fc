// The queue of indicators: joining after Init, lighting the next move, taking, re-adding, dropping.
#include <algorithm>

#include "platform/render/Sprite.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/PlayerActions.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"
#include "tests/runner/RunnerFixture.h"

namespace {
// Drives the queue of indicators through its controller. Indicators begin under a level's
// "Actions" object, AddAction brings them into the queue once Init has made it, and RemoveAction
// moves the first into a second holder, where it fades out and stays until ClearStoredAction drops
// it. MakeThree keeps pointers to its indicators in file order, so the checks can recognise each
// one whatever its parent is. The usual order is MakeThree, Init, AddAction, then stepped frames
// before the outcome is read, because lighting and fading take time.
const Color LIT_RING = Color::RGBA8(183, 110, 98, 255);
const Color LIT_SYMBOL = Color::RGBA8(255, 255, 255, 255);

// The result of Find is used unchecked, so the indicator must be alive and still have its
// "ActionSprite" child.
Sprite* Ring(Actions* a) { return a->gameObject()->Find("ActionSprite/circle")->GetComponent<Sprite>(); }
Sprite* Symbol(Actions* a) { return a->gameObject()->Find("ActionSprite/symbol")->GetComponent<Sprite>(); }
// The comparison is exact on both parts, so a colour still part way through its fade counts as
// unlit.
bool Lit(Actions* a) { return Ring(a)->color == LIT_RING && Symbol(a)->color == LIT_SYMBOL; }
// The tolerance is far below one 8-bit colour step (1 / 255 is about 0.004), so a channel off by
// one still fails.
void ExpectColor(Color c, Color want) {
    EXPECT_NEAR(c.r, want.r, 1e-4);
    EXPECT_NEAR(c.g, want.g, 1e-4);
    EXPECT_NEAR(c.b, want.b, 1e-4);
    EXPECT_NEAR(c.a, want.a, 1e-4);
}
}  // namespace

class ActionsTest : public RunnerTest {
protected:
    void MakeThree() {
        level = MakeLevel("level_0", Straight({0, 0, 0}, 0, 6), {},
                          {{{4, 0, 0}, 90, false}, {{8, 0, 0}, 0, true}, {{12, 0, 0}, 270, false}}, 0);
        // The pointers have to be collected now, while the indicators are children of the level;
        // queueing empties this holder.
        GameObject* holderObj = level->Find("Actions");
        for (size_t i = 0; i < holderObj->childCount(); ++i)
            made.push_back(holderObj->GetChild(i)->GetComponent<Actions>());
    }
    // Null until Init has run.
    GameObject* Queue() { return actions->actionGroup.Get(); }
    GameObject* level = nullptr;
    // These plain pointers survive a change of parent but not destruction, so the level load test
    // wraps them in Ref before it drops them.
    std::vector<Actions*> made;
};

TEST_F(ActionsTest, IndicatorsStartUpAtScaleThreeWithTheSymbolAboveTheRing) {
    MakeThree();
    Step();
    for (Actions* a : made) {
        EXPECT_EQ(a->gameObject()->localScale, Vec3(3, 3, 3));
        EXPECT_EQ(Ring(a)->sortingOrder, 1);
        EXPECT_EQ(Symbol(a)->sortingOrder, 2);
    }
    EXPECT_EQ(made[0]->angle, 90);
    EXPECT_FALSE(made[0]->jump);
    EXPECT_TRUE(made[1]->jump);
    EXPECT_NEAR(math::Repeat360(made[2]->gameObject()->localEulerAngles.z), 270, 1e-3);
}

TEST_F(ActionsTest, AnAppendBeforeInitWaitsForItThenQueuesInFileOrderAndLightsTheFirst) {
    MakeThree();
    actions->AddAction(0);
    // Five frames without Init change nothing: no queue, no next action, and the three still under
    // their level.
    Step(5);
    EXPECT_FALSE(actions->actionGroup);
    EXPECT_EQ(actions->GetNextAction(), nullptr);
    EXPECT_EQ(level->Find("Actions")->childCount(), 3u);

    // Init makes both holders at once; the append asked for earlier is carried out by the next
    // frame, with no second AddAction.
    actions->Init();
    EXPECT_EQ(Queue()->name, "ActionGroup");
    EXPECT_EQ(actions->actionToRemove->name, "ActionGroupRemove");
    Step();
    EXPECT_TRUE(Logged("lenght action count 3"));
    ASSERT_EQ(Queue()->childCount(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Queue()->GetChild(i)->GetComponent<Actions>(), made[i]);
    EXPECT_EQ(level->Find("Actions")->childCount(), 0u);
    EXPECT_EQ(actions->GetNextAction(), made[0]);
    // Moving into the queue keeps the indicators where they stand.
    EXPECT_EQ(made[2]->gameObject()->Position(), Vec3(12, 0, 0));

    StepSeconds(0.55);
    EXPECT_TRUE(Lit(made[0]));
    // Lighting lifts the ring and symbol from 1 and 2 to 99 and 100, which keeps the symbol above
    // its ring.
    EXPECT_EQ(Ring(made[0])->sortingOrder, 99);
    EXPECT_EQ(Symbol(made[0])->sortingOrder, 100);
    EXPECT_FALSE(Lit(made[1]));
}

TEST_F(ActionsTest, TakingTheFirstLightsTheNextAndFadesTheTakenOneOutWhereItStands) {
    MakeThree();
    actions->Init();
    actions->AddAction(0);
    StepSeconds(0.6);
    actions->RemoveAction(0);
    // No frame is stepped in between: the change of parent and the new first action take effect
    // within the call.
    EXPECT_EQ(made[0]->gameObject()->parent(), actions->actionToRemove.Get());
    EXPECT_EQ(actions->GetNextAction(), made[1]);
    StepSeconds(0.6);
    EXPECT_TRUE(Lit(made[1]));
    EXPECT_FLOAT_EQ(Ring(made[0])->color.a, 0);
    EXPECT_FLOAT_EQ(Symbol(made[0])->color.a, 0);
    EXPECT_FALSE(made[0]->gameObject()->IsDestroyed());  // it stays until the next level load

    // Two more removals empty the queue, after which the next action is null and the holder has
    // all three.
    actions->RemoveAction(0);
    actions->RemoveAction(0);
    EXPECT_EQ(actions->GetNextAction(), nullptr);
    EXPECT_EQ(actions->actionToRemove->childCount(), 3u);
}

TEST_F(ActionsTest, TheLitOneStandsLargerAndBeatsWhileTheWaitingOnesKeepTheirSize) {
    MakeThree();
    actions->Init();
    actions->AddAction(0);
    Step();
    // The beat is on the "ActionSprite" child; the indicator itself keeps its scale of 3.
    auto size = [](Actions* a) { return a->gameObject()->Find("ActionSprite")->localScale.x; };
    // Both start beyond any real size, so the first frame replaces them.
    float least = 1e9f, most = 0;
    for (int i = 0; i < 60; ++i) {
        Step();
        least = std::min(least, size(made[0]));
        most = std::max(most, size(made[0]));
        EXPECT_FLOAT_EQ(size(made[1]), 1);
    }
    EXPECT_GE(least, Actions::LIT_SCALE * (1 - Actions::BEAT) - 1e-4f);
    // A constant enlarged size would pass the lower bound above; the spread between the extremes
    // is what proves movement.
    EXPECT_GT(most - least, Actions::LIT_SCALE * Actions::BEAT);  // it moves
    actions->RemoveAction(0);
    Step();
    EXPECT_FALSE(made[0]->Lit());
    EXPECT_TRUE(made[1]->Lit());
    EXPECT_GE(size(made[1]), Actions::LIT_SCALE * (1 - Actions::BEAT) - 1e-4f);
}

TEST_F(ActionsTest, AppendingALevelRelightsTheFirstEvenIfItWasLit) {
    MakeThree();
    actions->Init();
    actions->AddAction(0);
    StepSeconds(0.6);
    ASSERT_TRUE(Lit(made[0]));
    // The next level's indicators join behind the ones never taken.
    MakeLevel("level_1", {{40, 0, 0}}, {}, {{{44, 0, 0}, 180, false}}, 0);
    level->SetParent(nullptr);  // parked: the new level is now the group's first child
    // A wrong colour set by hand: only a fresh lighting can bring the ring back to the lit one.
    Ring(made[0])->color = Color::RGBA8(10, 10, 10);
    actions->AddAction(0);
    Step();
    // Three never taken plus one new; the new one, with angle 180, comes last.
    ASSERT_EQ(Queue()->childCount(), 4u);
    EXPECT_EQ(Queue()->GetChild(3)->GetComponent<Actions>()->angle, 180);
    StepSeconds(0.6);
    ExpectColor(Ring(made[0])->color, LIT_RING);
}

TEST_F(ActionsTest, AReAddedIndicatorStandsFirstUnlitAndTransparent) {
    MakeThree();
    actions->Init();
    actions->AddAction(0);
    StepSeconds(0.6);
    actions->RemoveAction(0);
    StepSeconds(0.6);
    actions->ReAddAction(made[0]);
    EXPECT_EQ(made[0]->gameObject()->parent(), Queue());
    EXPECT_EQ(actions->GetNextAction(), made[0]);
    EXPECT_EQ(Queue()->GetChild(1)->GetComponent<Actions>(), made[1]);
    EXPECT_EQ(Queue()->GetChild(2)->GetComponent<Actions>(), made[2]);
    // This wait was long enough to light it the first time, so an alpha still at 0 shows that
    // re-adding starts no lighting.
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(Ring(made[0])->color.a, 0);
    EXPECT_EQ(made[0]->gameObject()->Position(), Vec3(4, 0, 0));
}

TEST_F(ActionsTest, ALevelLoadDropsEveryTakenIndicatorAndStartsAFreshHolder) {
    MakeThree();
    actions->ClearStoredAction();  // before Init: nothing to drop, nothing made
    EXPECT_FALSE(actions->actionToRemove);
    actions->Init();
    actions->AddAction(0);
    Step();
    actions->RemoveAction(0);
    actions->RemoveAction(0);
    // A Ref turns false once its object is destroyed, so it can be asked safely after the drop.
    Ref<Actions> first(made[0]), second(made[1]);
    Ref<GameObject> oldHolder(actions->actionToRemove.Get());
    actions->ClearStoredAction();
    EXPECT_TRUE(first);  // still there until the frame's destructions
    // The new holder is in place before the old one is gone, so a removal in the same frame has
    // somewhere to go.
    EXPECT_NE(actions->actionToRemove.Get(), oldHolder.Get());
    Step();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(oldHolder);
    ASSERT_TRUE(actions->actionToRemove);
    EXPECT_EQ(actions->actionToRemove->childCount(), 0u);
    // The third was never taken, so it sat in the queue and not in the dropped holder.
    EXPECT_EQ(actions->GetNextAction(), made[2]);
}

TEST_F(ActionsTest, TheRunnersOwnMoveRecordLeavesItsScaleAndDrawingOrdersAlone) {
    SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, 0, 3), {}, {}, 0));
    Step(3);
    GameObject* c = players->character.Get();
    // The runner keeps its 4, not the 3 that indicators get when they start.
    EXPECT_EQ(c->localScale, Vec3(4, 4, 4));
    std::vector<Sprite*> parts;
    ASSERT_TRUE(c->Find("Look"));
    c->Find("Look")->GetComponentsInChildren(parts, true);
    ASSERT_EQ(parts.size(), 3u);
    // 200 and up keeps every part of the runner above a lit indicator, which draws at 99 and 100.
    for (Sprite* s : parts) EXPECT_GE(s->sortingOrder, 200) << s->gameObject()->name;
    EXPECT_NE(dynamic_cast<PlayerActions*>(movement->currentAction.Get()), nullptr);
}
