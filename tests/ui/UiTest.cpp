// UI: rect layout, hits through canvas groups and inactive parents, click semantics, layout
// groups, text caching, the parts of an element the walks look up.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Picture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiWalk.h"
#include "tests/support/EngineTest.h"

namespace {

// Checks UI layout, hit testing, clicks, text rendering and component lookup by building small
// object trees in code and reading the results back. The fixture sets the screen size and creates
// one root canvas, under which the tests hang their elements. Layout tests read RectInCanvas right
// after building, with no frame in between. Click tests feed pointer events into Input and then
// call Step, since the events take effect when a frame runs. The last test uses the same fixture
// to compare the lookups in ui_internal with GetComponent on objects that hold duplicate or
// destroyed components.
class UiTest : public EngineTest {
protected:
    // The base fixture must be set up before any object is created. At 1080 x 1920 the canvas
    // scale is 1, so a pointer position in screen pixels is also a position in canvas units, and
    // the tests use the same numbers for rects and taps.
    void SetUp() override {
        EngineTest::SetUp();
        Input::SetScreenSize(1080, 1920);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // Anchored to the parent's top-left corner, so pos and size can be read directly as the rect
    // inside the parent. The Image is what makes the box a raycast target; an object with just a
    // RectTransform gives no hit.
    GameObject* Box(const char* name, GameObject* parent, Vec2 pos, Vec2 size) {
        GameObject* g = GameObject::Create(name, parent);
        g->AddComponent<RectTransform>()->Place({0, 0}, pos, size);
        g->AddComponent<Image>();
        return g;
    }
    Button* MakeButton(const char* name, GameObject* parent, Vec2 pos, Vec2 size) {
        GameObject* g = Box(name, parent, pos, size);
        return g->AddComponent<Button>();
    }
    // Steps once after the press and once after the release, so the two land in separate frames.
    // The points may differ, which lets a test press on one element and release on another.
    void Tap(Vec2 down, Vec2 up) {
        Input::FeedPointerDown(down);
        Step();
        Input::FeedPointerUp(up);
        Step();
    }
    GameObject* canvas = nullptr;
};

// A component rather than a plain struct, so it can own a listener and be destroyed with its
// object.
struct Counter : Cloneable<Counter> {
    int n = 0;
    void Hit() { ++n; }
};

// Each expected rect comes from the 1080 x 1920 canvas, with y growing downwards. An axis whose
// anchors coincide takes its size from sizeDelta; an axis with spread anchors adds sizeDelta to
// the anchored span.
TEST_F(UiTest, RectFromAnchorsPivotAndSizeDelta) {
    struct Case {
        Vec2 amin, amax, pivot, pos, size;
        Rect want;
    };
    // Second row: the centre (540, 960) less half of 100 gives (490, 910). Third: the full canvas
    // less 40 each way is 1040 x 1880, and the centred pivot leaves 20 on every side. Fourth: the
    // right edge is 1080 - 10 = 1070, less 200 gives 870; the bottom is 1910, less 100 gives 1810.
    // Fifth: a strip across the full width whose top is 1920 - 150 = 1770.
    const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {490, 910, 100, 100}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {870, 1810, 200, 100}},
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}, {0, 1770, 1080, 150}},
    };
    for (const Case& c : cases) {
        GameObject* g = GameObject::Create("E", canvas);
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchorMin = c.amin;
        rt->anchorMax = c.amax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.pos;
        rt->sizeDelta = c.size;
        Rect r = rt->RectInCanvas();
        EXPECT_FLOAT_EQ(r.x, c.want.x);
        EXPECT_FLOAT_EQ(r.y, c.want.y);
        EXPECT_FLOAT_EQ(r.w, c.want.w);
        EXPECT_FLOAT_EQ(r.h, c.want.h);
    }
}

TEST_F(UiTest, ScreenScalingKeepsTheReferenceVisible) {
    Input::SetScreenSize(540, 960);  // 9:16 at half size
    EXPECT_FLOAT_EQ(Canvas::ScaleFactor(), 0.5f);
    Input::SetScreenSize(1080, 2400);  // 9:20: taller canvas, same width
    EXPECT_FLOAT_EQ(Canvas::ScaleFactor(), 1.f);
    EXPECT_FLOAT_EQ(Canvas::ScreenCanvasSize().y, 2400.f);
    GameObject* bottom = GameObject::Create("Bottom", canvas);
    bottom->AddComponent<RectTransform>()->Place({0.5f, 1}, {0, 0}, {200, 100});
    Rect r = bottom->GetComponent<RectTransform>()->RectInCanvas();
    EXPECT_FLOAT_EQ(r.y + r.h, 2400.f);  // stays on the bottom edge
}

TEST_F(UiTest, PositionAndScaleOfParentsMoveChildren) {
    GameObject* panel = GameObject::Create("Panel", canvas);
    panel->AddComponent<RectTransform>()->Stretch();
    GameObject* b = Box("B", panel, {100, 100}, {100, 100});
    // The box sits at x = 100 in the panel, so the parent's offset gives 100 - 1000 = -900.
    panel->localPosition = {-1000, 0, 0};  // slid out to the left
    EXPECT_FLOAT_EQ(b->GetComponent<RectTransform>()->RectInCanvas().x, -900.f);
    panel->localPosition = {};
    // Scaling pulls the box's left edge halfway towards the centre: 540 - 440 * 0.5 = 320, and its
    // width drops from 100 to 50.
    panel->localScale = {0.5f, 0.5f, 1};  // about the panel's centre (540, 960)
    Rect r = b->GetComponent<RectTransform>()->RectInCanvas();
    EXPECT_FLOAT_EQ(r.x, 540 + (100 - 540) * 0.5f);
    EXPECT_FLOAT_EQ(r.w, 50.f);
}

TEST_F(UiTest, HitsSkipInactiveObjectsAndNonBlockingGroups) {
    GameObject* outer = GameObject::Create("Outer", canvas);
    outer->AddComponent<RectTransform>()->Stretch();
    GameObject* inner = GameObject::Create("Inner", outer);
    inner->AddComponent<RectTransform>()->Stretch();
    GameObject* box = Box("Box", inner, {0, 0}, {200, 200});
    Vec2 p{100, 100};
    // One hit, although three objects cover the point: outer and inner have no graphic.
    EXPECT_EQ(EventSystem::RaycastAll(p).size(), 1u);

    auto* group = outer->AddComponent<CanvasGroup>();
    // Set two levels above the box, so the hit test has to look at the whole chain of parents and
    // not just at the nearest one.
    group->blocksRaycasts = false;  // lets hits through everything below, however deep
    EXPECT_TRUE(EventSystem::RaycastAll(p).empty());
    group->blocksRaycasts = true;
    inner->AddComponent<CanvasGroup>()->alpha = 0;  // invisible but still blocking
    EXPECT_EQ(EventSystem::RaycastAll(p).size(), 1u);

    outer->SetActive(false);  // an inactive parent hides the whole subtree
    EXPECT_TRUE(EventSystem::RaycastAll(p).empty());
    outer->SetActive(true);
    box->GetComponent<Image>()->raycastTarget = false;
    EXPECT_TRUE(EventSystem::RaycastAll(p).empty());
    EXPECT_FALSE(EventSystem::IsPointOverUI(p));
}

TEST_F(UiTest, HitsComeTopmostFirst) {
    Box("Under", canvas, {0, 0}, {300, 300});
    Box("Over", canvas, {0, 0}, {200, 200});
    GameObject* top = GameObject::Create("Top");
    auto* c2 = top->AddComponent<Canvas>();
    // Within one canvas a later sibling lies on top, so Over comes before Under. Between canvases
    // the higher sortingOrder comes first.
    c2->sortingOrder = 5;
    Box("OnTop", top, {0, 0}, {100, 100});
    auto hits = EventSystem::RaycastAll({50, 50});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name, "OnTop");
    EXPECT_EQ(hits[1].gameObject->name, "Over");
    EXPECT_EQ(hits[2].gameObject->name, "Under");
}

TEST_F(UiTest, ClickIsPressAndReleaseOnTheSameButton) {
    auto* counter = canvas->AddComponent<Counter>();
    Button* a = MakeButton("A", canvas, {0, 0}, {200, 200});
    Button* b = MakeButton("B", canvas, {400, 0}, {200, 200});
    a->onClick.AddListener(counter, &Counter::Hit);
    int bClicks = 0;
    b->onClick.AddListener(b, std::function<void()>([&] { ++bClicks; }));

    Tap({100, 100}, {100, 100});
    EXPECT_EQ(counter->n, 1);
    // A covers x from 0 to 200 and B from 400 to 600, so this drag and the reverse one below each
    // start on one button and end on the other.
    Tap({100, 100}, {500, 100});  // pressed on A, released on B: neither clicks
    Tap({500, 100}, {100, 100});
    EXPECT_EQ(counter->n, 1);
    EXPECT_EQ(bClicks, 0);
    Tap({100, 100}, {900, 900});  // released off every button
    EXPECT_EQ(counter->n, 1);

    // Down and up within one frame (a fast tap at a low frame rate) still clicks once.
    Input::FeedPointerDown({100, 100});
    // Both events are queued before a single Step, so the press must not be lost when the release
    // arrives in the same frame.
    Input::FeedPointerUp({100, 100});
    Step();
    EXPECT_EQ(counter->n, 2);
}

TEST_F(UiTest, NonInteractableButtonsAndGroupsDoNotClick) {
    auto* counter = canvas->AddComponent<Counter>();
    Button* a = MakeButton("A", canvas, {0, 0}, {200, 200});
    a->onClick.AddListener(counter, &Counter::Hit);
    a->interactable = false;
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(counter->n, 0);
    a->interactable = true;
    auto* g = canvas->AddComponent<CanvasGroup>();
    // The group is on the canvas, an ancestor of the button, so the button's own flag is still
    // true here and the group alone stops the click.
    g->interactable = false;
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(counter->n, 0);
    g->interactable = true;
    // Made non-interactable between press and release: no click.
    Input::FeedPointerDown({100, 100});
    Step();
    // The press was accepted while the button was interactable, so the flag has to be checked
    // again at release.
    a->interactable = false;
    Input::FeedPointerUp({100, 100});
    Step();
    EXPECT_EQ(counter->n, 0);
    // A non-interactable button over another one swallows the press.
    a->interactable = true;
    // Created after A at the same place, so it is the topmost hit. The press stops there and does
    // not fall through to A, which is interactable again.
    Button* cover = MakeButton("Cover", canvas, {0, 0}, {200, 200});
    cover->interactable = false;
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(counter->n, 0);
}

TEST_F(UiTest, ListenerAddedTwiceRunsTwiceAndARebindingReplaces) {
    Button* a = MakeButton("A", canvas, {0, 0}, {200, 200});
    auto* counter = canvas->AddComponent<Counter>();
    int lambdaRuns = 0;
    auto fn = std::function<void()>([&] { ++lambdaRuns; });
    // Adding does not look for duplicates: the same function bound twice gives two calls for one
    // click.
    a->onClick.AddListener(canvas, fn);
    a->onClick.AddListener(canvas, fn);
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(lambdaRuns, 2);
    a->onClick.RemoveAllListeners();
    for (int i = 0; i < 3; ++i) {  // a panel shown three times binds its handler again each time
        // A listener made from an owner and a method can be found again by that pair, which a
        // std::function cannot, as it has no equality. On the first pass nothing is bound yet, so
        // removing a missing listener must do no harm. After three rounds one binding is left.
        a->onClick.RemoveListener(counter, &Counter::Hit);
        a->onClick.AddListener(counter, &Counter::Hit);
    }
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(counter->n, 1);
    EXPECT_EQ(lambdaRuns, 2);
}

TEST_F(UiTest, ClickingADestroyedOwnersListenerIsSkippedAndCopiesDropRuntimeListeners) {
    Button* a = MakeButton("A", canvas, {0, 0}, {200, 200});
    GameObject* owner = GameObject::Create("Owner");
    auto* counter = owner->AddComponent<Counter>();
    a->onClick.AddListener(counter, &Counter::Hit);
    // The clone is taken after the listener was added, so a listener carried over by copying would
    // show up in the count. It is then moved to x = 400 so that each button can be tapped
    // separately.
    GameObject* copy = GameObject::Clone(*a->gameObject(), canvas);
    copy->GetComponent<RectTransform>()->anchoredPosition = {400, 0};
    Tap({500, 100}, {500, 100});
    EXPECT_EQ(counter->n, 0);  // the copy has none of the run-time listeners
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(counter->n, 1);
    GameObject::Destroy(owner);
    // The destroy takes effect with the frame, so a Step is needed before the tap. The counter
    // goes with its owner, which is why its value is not read after this point.
    Step();
    Tap({100, 100}, {100, 100});  // no crash, nothing called
}

TEST_F(UiTest, PressedTintFollowsThePointer) {
    Button* a = MakeButton("A", canvas, {0, 0}, {200, 200});
    auto* img = a->gameObject()->GetComponent<Image>();
    Input::FeedPointerDown({100, 100});
    Step();
    EXPECT_EQ(img->stateTint, a->pressedColor);
    // The pointer is still down but now outside the button, so the tint returns to normal without
    // a release.
    Input::FeedPointerMove({600, 600});
    Step();
    EXPECT_EQ(img->stateTint, a->normalColor);
    a->interactable = false;
    Step();
    EXPECT_EQ(img->stateTint, a->disabledColor);
}

TEST_F(UiTest, GridAndListsPlaceChildrenInOrder) {
    GameObject* grid = GameObject::Create("Grid", canvas);
    grid->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {700, 1000});
    auto* lg = grid->AddComponent<LayoutGroup>();
    lg->kind = LayoutGroup::Kind::Grid;
    lg->cellSize = {200, 150};
    lg->spacing = {50, 20};
    lg->paddingTop = 10;
    std::vector<GameObject*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Box("Cell", grid, {}, {1, 1}));
    // The active cells 0, 2, 3 and 4 take slots 0 to 3. Cell 2 therefore moves up to the second
    // column, x = 200 + 50 = 250, and cell 4 is alone in the second row, at x = (700 - 200) / 2 =
    // 250.
    cells[1]->SetActive(false);  // inactive children take no slot
    // 700 wide: 3 columns of 200 + 2 x 50 = 700.
    Rect r0 = cells[0]->GetComponent<RectTransform>()->RectInCanvas();
    Rect r2 = cells[2]->GetComponent<RectTransform>()->RectInCanvas();
    Rect r4 = cells[4]->GetComponent<RectTransform>()->RectInCanvas();
    EXPECT_FLOAT_EQ(r0.x, 0);
    EXPECT_FLOAT_EQ(r0.y, 10);
    EXPECT_FLOAT_EQ(r0.w, 200);
    EXPECT_FLOAT_EQ(r2.x, 250);
    // the second row holds one cell, centred
    EXPECT_FLOAT_EQ(r4.x, 250);
    EXPECT_FLOAT_EQ(r4.y, 10 + 150 + 20);

    GameObject* list = GameObject::Create("List", canvas);
    list->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {500, 10});
    auto* vl = list->AddComponent<LayoutGroup>();
    vl->spacing = {0, 10};
    // The list starts 10 high and grows to its content: 100 + 10 + 60 = 170. controlChildSize
    // widens the children from 50 to the list's 500 but leaves their heights alone.
    vl->fitContent = true;
    vl->controlChildSize = true;
    GameObject* a = Box("A", list, {}, {50, 100});
    GameObject* b = Box("B", list, {}, {50, 60});
    Rect rb = b->GetComponent<RectTransform>()->RectInCanvas();
    EXPECT_FLOAT_EQ(rb.y, 110);
    EXPECT_FLOAT_EQ(rb.w, 500);
    EXPECT_FLOAT_EQ(list->GetComponent<RectTransform>()->RectInCanvas().h, 170);
    (void)a;
}

TEST_F(UiTest, SliderFillFollowsTheValue) {
    GameObject* bar = Box("Bar", canvas, {0, 0}, {400, 40});
    auto* s = bar->AddComponent<Slider>();
    GameObject* fill = Box("Fill", bar, {}, {});
    s->fillRect = fill->GetComponent<RectTransform>();
    s->maxValue = 100;
    // A quarter of the range fills a quarter of the bar: 400 * 25 / 100 = 100. The later value of
    // 250 is clamped to maxValue, so the fill stops at the bar's full width.
    s->SetValue(25);
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->RectInCanvas().w, 100);
    s->SetValue(250);
    EXPECT_FLOAT_EQ(s->value(), 100);
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->RectInCanvas().w, 400);
}

TEST_F(UiTest, TextRendersOnceUntilItChanges) {
    GameObject* g = GameObject::Create("Label", canvas);
    g->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {600, 200});
    auto* t = g->AddComponent<Text>();
    t->text = "Progress: 3 / 200";
    // The counter is shared by all texts, so the test compares against its starting value instead
    // of expecting an absolute number.
    uint64_t before = Text::RenderCount();
    auto p1 = t->Rendered(1, 600);
    ASSERT_TRUE(p1);
    EXPECT_EQ(t->Rendered(1, 600), p1);
    t->color = {1, 0, 0, 1};  // colour is a tint, no new picture
    EXPECT_EQ(t->Rendered(1, 600), p1);
    EXPECT_EQ(Text::RenderCount(), before + 1);
    t->text = "Progress: 4 / 200";
    EXPECT_NE(t->Rendered(1, 600), p1);
    EXPECT_EQ(Text::RenderCount(), before + 2);
    // wrapping: a narrow rect gives a taller picture
    t->text = "Watch video to unlock";
    // 2000 is wide enough to hold the sentence on one line, which makes this height the baseline
    // for the wrapped one.
    int oneLine = t->Rendered(1, 2000)->height();
    EXPECT_GT(t->Rendered(1, 200)->height(), oneLine);
}

TEST_F(UiTest, MissingFontLogsOnceAndDrawsNothing) {
    GameObject* g = GameObject::Create("Label", canvas);
    auto* t = g->AddComponent<Text>();
    t->font = "Fonts/NoSuchFont";
    t->text = "x";
    EXPECT_EQ(t->Rendered(1, 100), nullptr);
    // A changed text asks for a new picture, so the missing font is met a second time, yet the log
    // must still hold one entry.
    t->text = "y";
    EXPECT_EQ(t->Rendered(1, 100), nullptr);
    EXPECT_EQ(CountLogged("font not found: Fonts/NoSuchFont"), 1u);
}

}  // namespace

namespace {
// A subclass of Image, which GetComponent<Image> also finds. A lookup that compared exact types
// would miss it.
struct RoundImage : Cloneable<RoundImage, Image> {};
// Matches none of the lookups, so it serves as a filler that shifts the other parts away from the
// first position.
struct Tag : Cloneable<Tag> {};
}  // namespace

// The expected values come from GetComponent and dynamic_cast themselves, so the lookups must
// agree with them on null results too, as for the empty object and the one holding just a Tag.
TEST_F(UiTest, ThePartsTheWalksLookUpAreWhatGetComponentFinds) {
    // Each object: components added in order; those marked are destroyed (still attached this frame).
    struct Part {
        enum Kind { RECT, LAYOUT, GROUP, IMAGE, ROUND, TEXT, CANVAS, BUTTON, TAG } kind;
        bool destroyed = false;
    };
    using P = Part;
    // The rows cover a destroyed part followed by a live one of the same type, a destroyed button
    // with no replacement, a derived image ahead of a plain one, and parts in an unusual order.
    const std::vector<std::vector<Part>> objects = {
        {},
        {{P::TAG}},
        {{P::RECT}, {P::IMAGE}},
        {{P::TAG}, {P::RECT, true}, {P::RECT}},
        {{P::LAYOUT, true}, {P::GROUP}, {P::LAYOUT}},
        {{P::GROUP, true}, {P::GROUP}, {P::TEXT}},
        {{P::ROUND}, {P::IMAGE}, {P::BUTTON}},
        {{P::IMAGE, true}, {P::TEXT}, {P::BUTTON, true}},
        {{P::CANVAS, true}, {P::TAG}, {P::CANVAS}},
        {{P::BUTTON}, {P::CANVAS}, {P::RECT}, {P::LAYOUT}, {P::GROUP}},
    };
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE("object " + std::to_string(i));
        GameObject* g = GameObject::Create("Parts", canvas);
        for (const Part& p : objects[i]) {
            Component* c = nullptr;
            // There is no default case: a new Kind needs its own line here, or c stays null and
            // nothing is added for it.
            switch (p.kind) {
                case P::RECT: c = g->AddComponent<RectTransform>(); break;
                case P::LAYOUT: c = g->AddComponent<LayoutGroup>(); break;
                case P::GROUP: c = g->AddComponent<CanvasGroup>(); break;
                case P::IMAGE: c = g->AddComponent<Image>(); break;
                case P::ROUND: c = g->AddComponent<RoundImage>(); break;
                case P::TEXT: c = g->AddComponent<Text>(); break;
                case P::CANVAS: c = g->AddComponent<Canvas>(); break;
                case P::BUTTON: c = g->AddComponent<Button>(); break;
                case P::TAG: c = g->AddComponent<Tag>(); break;
            }
            // No Step may come between this and the checks below. A frame would remove the
            // destroyed parts, and the rows that mark them would no longer test anything.
            if (p.destroyed) GameObject::Destroy(c);
        }
        EXPECT_EQ(ui_internal::RectOf(g), g->GetComponent<RectTransform>());
        EXPECT_EQ(ui_internal::LayoutOf(g), g->GetComponent<LayoutGroup>());
        EXPECT_EQ(ui_internal::GroupOf(g), g->GetComponent<CanvasGroup>());
        EXPECT_EQ(ui_internal::CanvasOf(g), g->GetComponent<Canvas>());
        EXPECT_EQ(ui_internal::ButtonOf(g), g->GetComponent<Button>());
        // Runs over every attached component, the destroyed ones included, and expects null for
        // those that are not graphics.
        for (auto& c : g->components()) EXPECT_EQ(ui_internal::AsGraphic(c.get()), dynamic_cast<Graphic*>(c.get()));
    }
}
