// The canvases to draw and hit, and the modal check, come from the canvases' own list: they must
// give what a walk of every object of the loaded scenes gives, through every change a scene goes
// through (made, copied, shown, hidden, disabled, destroyed, nested, moved, reordered, kept alive,
// replaced by a scene load).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "tests/support/EngineTest.h"

namespace {

// A world canvas answers 0 even when its overlay flag is set, so the render mode must be tested
// first. The random test does set overlay on world canvases. The numbers are the same passes that
// Canvas::DrawPass takes in DrawnReds.
int PassOf(const Canvas& c) {
    if (c.renderMode == Canvas::RenderMode::WorldSpace) return 0;
    return c.overlay ? 2 : 1;
}

// What the lookups gave when they walked every object: the reference the lists must match.
std::vector<Canvas*> WalkedCanvases() {
    // One vector gathers the canvases of every root in walk order, which is the order that breaks
    // ties in the sort below. Nothing later tests for activity, so the false argument has to keep
    // hidden objects out.
    std::vector<Canvas*> all, out;
    Engine::ForEachRoot([&](GameObject* root) {
        root->GetComponentsInChildren<Canvas>(all, false);
        return true;
    });
    for (Canvas* c : all) {
        // A disabled canvas is left out here but still counts as an ancestor in the loop below,
        // which asks only whether a canvas exists. With Back disabled, Nested therefore stays
        // nested and neither of them is listed.
        if (!c->enabled()) continue;
        bool nested = false;
        // The climb starts at the parent, so a second canvas on the same object does not make the
        // first one nested: both are listed.
        for (GameObject* up = c->gameObject()->parent(); up && !nested; up = up->parent())
            if (up->GetComponent<Canvas>()) nested = true;
        if (!nested) out.push_back(c);
    }
    // The pass outranks sortingOrder: Back at order 5 moves behind Front and Inner but stays ahead
    // of Toast at order 0. The sort has to be stable so that equal canvases keep their walk order,
    // such as Toast before Ad.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (PassOf(*a) != PassOf(*b)) return PassOf(*a) < PassOf(*b);
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

// Only canvases that pass the walk's filters count, so a modal that is hidden, disabled or nested
// in another canvas blocks nothing.
bool WalkedModal() {
    auto all = WalkedCanvases();
    return std::any_of(all.begin(), all.end(), [](Canvas* c) { return c->modal; });
}

// Depth-first search, parent before children and siblings in order. With wantTag set, an untagged
// object is passed over but its children are still searched. A disabled camera does not end the
// search either.
Camera* FindCamera(GameObject* g, bool wantTag) {
    if (!g->activeInHierarchy()) return nullptr;
    if (!wantTag || g->tag == "MainCamera")
        if (auto* c = g->GetComponent<Camera>(); c && c->enabled()) return c;
    for (size_t i = 0; i < g->childCount(); ++i)
        if (auto* c = FindCamera(g->GetChild(i), wantTag)) return c;
    return nullptr;
}

// Two full searches: a tagged camera anywhere wins over an untagged one in an earlier root, and
// only when no tagged one is found does the first enabled camera count.
Camera* WalkedMainCamera() {
    for (bool wantTag : {true, false}) {
        Camera* found = nullptr;
        Engine::ForEachRoot([&](GameObject* root) {
            found = FindCamera(root, wantTag);
            // Returning false ends the walk at the first hit. Going on would let a later root
            // without a camera overwrite found with null.
            return found == nullptr;
        });
        if (found) return found;
    }
    return nullptr;
}

// Returns the pointers themselves, so a comparison with the walk checks identity as well as order,
// even where several objects share a name.
std::vector<Canvas*> FromLists() {
    std::vector<Canvas*> out;
    Canvas::ActiveCanvases(out);
    return out;
}

// Paths make the expected lists readable. Two canvases on one object give the same path twice, as
// in "Back", "Back".
std::vector<std::string> Paths(const std::vector<Canvas*>& canvases) {
    std::vector<std::string> out;
    for (Canvas* c : canvases) out.push_back(c->gameObject()->Path());
    return out;
}

// Keeps only the colours of plain fills, in call order, and ignores pictures. The fixture's images
// are given a colour and no picture, so their fills show who drew and when. The size equals the
// one SetUp gives to Input.
struct Recorder final : Renderer {
    std::vector<Color> fills;
    Vec2 Size() const override { return {1080, 1920}; }
    void DrawPicture(Picture&, const Quad&, Color, const Rect*) override {}
    void FillQuad(const Quad&, Color c) override { fills.push_back(c); }
};

// Kept alive: an overlay "Toast". Active scene roots, in order: "Back" (a screen canvas with a
// canvas "Nested" below it), "Label" (a world canvas), "Front" (a screen canvas), "Holder" (no
// canvas) with the screen canvas "Inner", and the modal overlay "Ad", hidden. Every canvas object
// carries a full-screen image of its own colour (its red channel tells them apart when drawn). The
// label stands off screen.
class CanvasListTest : public EngineTest {
public:
    // The order of creation fixes the order of the roots, and with it the expected order of
    // canvases that share a pass and a sortingOrder. Moving a line here changes the lists in the
    // tests below.
    void SetUp() override {
        EngineTest::SetUp();
        // One case registers a scene of its own, and SetUp runs again for each case, so the
        // registry starts empty every time.
        SceneManager::ClearRegistry();
        Input::SetScreenSize(1080, 1920);
        Canvas::SetWorldToScreen({});  // through the main camera
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        toast = MakeCanvas("Toast", nullptr, 0.1f);
        toast->GetComponent<Canvas>()->overlay = true;
        toast->KeepAlive();
        back = MakeCanvas("Back", nullptr, 0.2f);
        nested = MakeCanvas("Nested", back, 0.3f);
        label = MakeCanvas("Label", nullptr, 0.4f);
        label->GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
        label->localScale = {0.01f, 0.01f, 1};
        label->localPosition = {100, 0, 0};  // off screen
        front = MakeCanvas("Front", nullptr, 0.5f);
        holder = GameObject::Create("Holder");
        inner = MakeCanvas("Inner", holder, 0.6f);
        ad = MakeCanvas("Ad", nullptr, 0.7f);
        auto* adCanvas = ad->GetComponent<Canvas>();
        adCanvas->overlay = adCanvas->modal = true;
        // Hidden only after its canvas was added, so the canvas has to leave the list again. The
        // "Late" case covers the opposite order.
        ad->SetActive(false);
    }
    // Lets the edits in the case table run a frame through the CanvasListTest reference they are
    // handed.
    void Frame() { Step(); }
    // A null parent makes a root. Give each canvas its own red value, or DrawnReds cannot tell
    // them apart.
    GameObject* MakeCanvas(const char* name, GameObject* parent, float red) {
        GameObject* g = GameObject::Create(name, parent);
        g->AddComponent<Canvas>();
        g->AddComponent<Image>()->color = {red, 0, 0, 1};
        return g;
    }
    /// The canvases of one pass in the order they drew, by their images' red channel.
    std::vector<float> DrawnReds(int pass) {
        Recorder r;
        Canvas::DrawPass(r, pass);
        std::vector<float> reds;
        for (Color c : r.fills) reds.push_back(c.r);
        return reds;
    }
    // Plain pointers, set anew by each SetUp. Once an edit destroys an object or a scene load
    // removes it, its pointer must not be used again; the random test holds Refs for that reason.
    GameObject *toast, *back, *nested, *label, *front, *holder, *inner, *ad;
};

TEST_F(CanvasListTest, EveryKindOfChangeGivesWhatAWalkOfEveryObjectGives) {
    using Edit = void (*)(CanvasListTest&);
    // The edit is a plain function pointer, so its lambda cannot capture and reaches the fixture
    // only through its parameter.
    struct Case {
        const char* what;
        Edit edit;
        std::vector<std::string> want;  // draw order: world, screen, overlays
        bool modal;
    };
    // Nested is absent because Back draws it, and Ad because it is hidden. Toast comes last
    // although it is kept alive, since overlays form the last pass.
    const std::vector<std::string> built = {"Label", "Back", "Front", "Holder/Inner", "Toast"};
    const Case cases[] = {
        {"as built", [](CanvasListTest&) {}, built, false},
        {"deactivated",
         [](CanvasListTest& t) { t.front->SetActive(false); },
         {"Label", "Back", "Holder/Inner", "Toast"},
         false},
        {"reactivated: back in its place",
         [](CanvasListTest& t) {
             // Off and on within one frame: the canvas must return to its sibling place before
             // Holder/Inner, not to the end of the list.
             t.front->SetActive(false);
             t.front->SetActive(true);
         },
         built, false},
        {"parent deactivated",
         [](CanvasListTest& t) { t.holder->SetActive(false); },
         {"Label", "Back", "Front", "Toast"},
         false},
        {"disabled: the canvas below it stays nested",
         [](CanvasListTest& t) { t.back->GetComponent<Canvas>()->SetEnabled(false); },
         {"Label", "Front", "Holder/Inner", "Toast"},
         false},
        {"canvas destroyed: the one below is a root at once",
         [](CanvasListTest& t) { GameObject::Destroy(t.back->GetComponent<Canvas>()); },
         {"Label", "Back/Nested", "Front", "Holder/Inner", "Toast"},
         false},
        {"object destroyed: gone at once",
         [](CanvasListTest& t) { GameObject::Destroy(t.front); },
         {"Label", "Back", "Holder/Inner", "Toast"},
         false},
        {"copy of a root: the last root",
         [](CanvasListTest& t) { GameObject::Clone(*t.front)->name = "Copy"; },
         {"Label", "Back", "Front", "Holder/Inner", "Copy", "Toast"},
         false},
        {"copy under a parent",
         [](CanvasListTest& t) { GameObject::Clone(*t.front, t.holder)->name = "Copy"; },
         {"Label", "Back", "Front", "Holder/Inner", "Holder/Copy", "Toast"},
         false},
        {"copy of a canvas with one below: only the copy's root",
         [](CanvasListTest& t) { GameObject::Clone(*t.back)->name = "Copy"; },
         {"Label", "Back", "Front", "Holder/Inner", "Copy", "Toast"},
         false},
        {"copy of a hidden template, shown",
         [](CanvasListTest& t) {
             // The copy starts hidden like its template and takes over its overlay and modal
             // flags, so showing it both lists it after Toast and turns the modal check on.
             GameObject* c = GameObject::Clone(*t.ad);
             c->name = "AdCopy";
             c->SetActive(true);
         },
         {"Label", "Back", "Front", "Holder/Inner", "Toast", "AdCopy"},
         true},
        {"moved to the first sibling",
         [](CanvasListTest& t) { t.front->SetAsFirstSibling(); },
         {"Label", "Front", "Back", "Holder/Inner", "Toast"},
         false},
        {"sibling index inside a parent",
         [](CanvasListTest& t) { t.MakeCanvas("Inner2", t.holder, 0.8f)->SetSiblingIndex(0); },
         {"Label", "Back", "Front", "Holder/Inner2", "Holder/Inner", "Toast"},
         false},
        {"moved under a canvas: nested",
         [](CanvasListTest& t) { t.inner->SetParent(t.front); },
         {"Label", "Back", "Front", "Toast"},
         false},
        {"moved to the root: the last root",
         [](CanvasListTest& t) { t.inner->SetParent(nullptr); },
         {"Label", "Back", "Front", "Inner", "Toast"},
         false},
        {"a nested canvas moved out",
         [](CanvasListTest& t) { t.nested->SetParent(t.holder); },
         {"Label", "Back", "Front", "Holder/Inner", "Holder/Nested", "Toast"},
         false},
        {"higher sortingOrder",
         [](CanvasListTest& t) { t.back->GetComponent<Canvas>()->sortingOrder = 5; },
         {"Label", "Front", "Holder/Inner", "Back", "Toast"},
         false},
        {"lower sortingOrder",
         [](CanvasListTest& t) { t.inner->GetComponent<Canvas>()->sortingOrder = -1; },
         {"Label", "Holder/Inner", "Back", "Front", "Toast"},
         false},
        {"world canvas turned to the screen",
         [](CanvasListTest& t) { t.label->GetComponent<Canvas>()->renderMode = Canvas::RenderMode::ScreenSpace; },
         {"Back", "Label", "Front", "Holder/Inner", "Toast"},
         false},
        {"modal up: after the kept-alive overlay of the same order",
         [](CanvasListTest& t) { t.ad->SetActive(true); },
         {"Label", "Back", "Front", "Holder/Inner", "Toast", "Ad"},
         true},
        {"modal up but disabled",
         [](CanvasListTest& t) {
             t.ad->SetActive(true);
             t.ad->GetComponent<Canvas>()->SetEnabled(false);
         },
         built, false},
        {"modal up but nested",
         [](CanvasListTest& t) {
             t.ad->SetActive(true);
             t.ad->SetParent(t.front);
         },
         built, false},
        {"modal up under a hidden parent",
         [](CanvasListTest& t) {
             // Ad's own flag stays on here; only the hidden parent takes it out of the list and
             // the modal check.
             t.ad->SetActive(true);
             t.ad->SetParent(t.holder);
             t.holder->SetActive(false);
         },
         {"Label", "Back", "Front", "Toast"},
         false},
        {"modal up, then destroyed",
         [](CanvasListTest& t) {
             t.ad->SetActive(true);
             GameObject::Destroy(t.ad);
         },
         built, false},
        {"kept alive: before the active scene's of the same order",
         [](CanvasListTest& t) { t.front->KeepAlive(); },
         {"Label", "Front", "Back", "Holder/Inner", "Toast"},
         false},
        {"a child kept alive leaves its parent",
         [](CanvasListTest& t) { t.nested->KeepAlive(); },
         {"Label", "Nested", "Back", "Front", "Holder/Inner", "Toast"},
         false},
        {"made on a hidden object, then shown",
         [](CanvasListTest&) {
             // The canvas is added while its object is inactive, so it has to enter the list when
             // the object is shown, not when it is made.
             GameObject* late = GameObject::Create("Late");
             late->SetActive(false);
             late->AddComponent<Canvas>();
             late->SetActive(true);
         },
         {"Label", "Back", "Front", "Holder/Inner", "Late", "Toast"},
         false},
        {"a second canvas on an object comes after the first",
         [](CanvasListTest& t) { t.back->AddComponent<Canvas>(); },
         {"Label", "Back", "Back", "Front", "Holder/Inner", "Toast"},
         false},
        {"a scene load takes the active scene's canvases",
         [](CanvasListTest& t) {
             // The frame runs inside the edit, so the first comparison already sees the new scene.
             // Toast survives because it is kept alive.
             SceneManager::Register("Next", [](Scene&) { GameObject::Create("NextCanvas")->AddComponent<Canvas>(); });
             SceneManager::LoadScene("Next");
             t.Frame();
         },
         {"NextCanvas", "Toast"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already called SetUp once, so each round first takes down the previous
        // scene. The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        c.edit(*this);
        for (int frame = 0; frame < 2; ++frame) {  // as edited, then once the frame has ended
            SCOPED_TRACE(frame == 0 ? "in the frame" : "after the frame");
            // The written list is checked as well as the walk, so a mistake shared by the lists
            // and the walk still shows.
            EXPECT_EQ(Paths(FromLists()), c.want);
            EXPECT_EQ(FromLists(), WalkedCanvases());
            EXPECT_EQ(EventSystem::ModalActive(), c.modal);
            EXPECT_EQ(EventSystem::ModalActive(), WalkedModal());
            Step();
        }
    }
}

TEST_F(CanvasListTest, PassesDrawInTheListsOrderAndFollowSiblingChanges) {
    // A canvas's tree draws the canvases nested in it: Back (and Nested), Front, Inner.
    EXPECT_EQ(DrawnReds(1), (std::vector<float>{0.2f, 0.3f, 0.5f, 0.6f}));
    EXPECT_EQ(DrawnReds(2), (std::vector<float>{0.1f}));  // Toast
    front->SetAsFirstSibling();
    // Index 1 puts Holder right behind Front and ahead of Back, so Inner now draws second although
    // it sits one level deeper.
    holder->SetSiblingIndex(1);
    EXPECT_EQ(DrawnReds(1), (std::vector<float>{0.5f, 0.6f, 0.2f, 0.3f}));  // Front, Inner, Back
    ad->SetActive(true);
    EXPECT_EQ(DrawnReds(2), (std::vector<float>{0.1f, 0.7f}));  // Toast, then the ad over it
    GameObject::Destroy(front);
    EXPECT_EQ(DrawnReds(1), (std::vector<float>{0.6f, 0.2f, 0.3f}));
}

TEST_F(CanvasListTest, HitsComeFromTheListedCanvasesTopmostFirst) {
    auto hitCanvases = [] {
        std::vector<std::string> out;
        // The point is the middle of the 1080 by 1920 screen, which every full-screen image
        // covers. Nested is not listed itself, but its image is hit through Back's tree, before
        // Back's own.
        for (auto& h : EventSystem::RaycastAll({540, 960})) out.push_back(h.gameObject->Path());
        return out;
    };
    // Overlays, then screen canvases from the last drawn, then world ones (the label is off screen).
    EXPECT_EQ(hitCanvases(), (std::vector<std::string>{"Toast", "Holder/Inner", "Front", "Back/Nested", "Back"}));
    GameObject::Destroy(front);  // gone for hits in the same frame
    EXPECT_EQ(hitCanvases(), (std::vector<std::string>{"Toast", "Holder/Inner", "Back/Nested", "Back"}));
    ad->SetActive(true);  // while the modal is up only it is hit
    EXPECT_EQ(hitCanvases(), (std::vector<std::string>{"Ad"}));
    EXPECT_TRUE(EventSystem::IsPointOverUI({5, 5}));
}

// Random edits of a random scene, each followed by a comparison with the walk of every object:
// canvases, the modal check and the main camera.
TEST_F(CanvasListTest, RandomEditsAgreeWithAWalkOfEveryObject) {
    // A fixed seed makes a failing step number repeatable from run to run.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1; n must not be 0, so callers check for an empty list first.
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    // A Ref gives null once its object is destroyed, including one destroyed along with its
    // parent, so live() never hands out a dead object.
    std::vector<Ref<GameObject>> refs;
    for (GameObject* g : {toast, back, nested, label, front, holder, inner, ad}) refs.push_back(g);
    auto live = [&] {
        std::vector<GameObject*> out;
        for (auto& r : refs)
            if (GameObject* g = r.Get()) out.push_back(g);
        return out;
    };
    // Picks among the object's canvases and cameras only, and gives null when it has neither.
    auto anyComponent = [&](GameObject* g) -> Component* {
        std::vector<Component*> mine;
        for (auto& c : g->components())
            if (dynamic_cast<Canvas*>(c.get()) || dynamic_cast<Camera*>(c.get())) mine.push_back(c.get());
        return mine.empty() ? nullptr : mine[pick(mine.size())];
    };
    int checks = 0;
    for (int step = 0; step < 3000; ++step) {
        auto objs = live();
        GameObject* g = objs.empty() ? nullptr : objs[pick(objs.size())];
        // May be g itself or an object below it, so moves and copies under themselves are tried
        // too.
        GameObject* other = objs.empty() ? nullptr : objs[pick(objs.size())];
        switch (pick(16)) {
            case 0:
            case 1:
                // Two times in three the new object goes under other. The cap counts objects in
                // refs; children that come with a copy are not added there, so they are never
                // picked directly but still take part in every comparison.
                if (objs.size() < 60) refs.push_back(GameObject::Create("made", pick(3) ? other : nullptr));
                break;
            case 2:
                if (g) {
                    // The fields are set after the canvas was added, so the lookups must read them
                    // as they are at the time of the call, not as they were when it was listed.
                    auto* c = g->AddComponent<Canvas>();
                    c->renderMode = pick(4) ? Canvas::RenderMode::ScreenSpace : Canvas::RenderMode::WorldSpace;
                    c->overlay = pick(3) == 0;
                    c->modal = pick(4) == 0;
                    // Only three values, so ties are common and the tie order is tested often.
                    c->sortingOrder = int(pick(3));
                }
                break;
            case 3:
                if (g) g->AddComponent<Camera>();
                break;
            case 4:
            case 5:
                if (g) g->SetActive(!g->activeSelf());
                break;
            case 6:
                if (g)
                    if (Component* c = anyComponent(g)) c->SetEnabled(!c->enabled());
                break;
            case 7:
                if (g && pick(3) == 0) GameObject::Destroy(g);
                break;
            case 8:
                if (g)
                    if (Component* c = anyComponent(g); c && pick(2) == 0) GameObject::Destroy(c);
                break;
            case 9:
                if (g && objs.size() < 60) refs.push_back(GameObject::Clone(*g, pick(2) ? other : nullptr));
                break;
            case 10:
                if (g) g->SetParent(pick(4) ? other : nullptr, pick(2) == 0);
                break;
            case 11:
                // The index runs from 0 to 5 and may lie past the last sibling.
                if (g) g->SetSiblingIndex(pick(6));
                break;
            case 12:
                if (g)
                    if (auto* c = g->GetComponent<Canvas>()) {
                        c->sortingOrder = int(pick(3)) - 1;
                        if (pick(4) == 0) c->overlay = !c->overlay;
                        if (pick(4) == 0) c->modal = !c->modal;
                    }
                break;
            case 13:
                if (g && pick(4) == 0) g->KeepAlive();
                break;
            case 14:
                if (g) g->tag = pick(2) ? "MainCamera" : "Untagged";
                break;
            // Frames end in about one step of sixteen, so most comparisons happen in mid-frame,
            // some of them just after a Destroy.
            case 15: Step(); break;
        }
        // Stops at the first difference, since every later step would build on the same faulty
        // state.
        ASSERT_EQ(FromLists(), WalkedCanvases()) << "after step " << step;
        ASSERT_EQ(EventSystem::ModalActive(), WalkedModal()) << "after step " << step;
        ASSERT_EQ(Camera::main(), WalkedMainCamera()) << "after step " << step;
        checks += int(FromLists().size());
    }
    // The sum passes 3000 only if the list held more than one canvas per step on average;
    // comparing empty lists would prove nothing.
    EXPECT_GT(checks, 3000);  // the scenes had canvases to compare most of the time
}

}  // namespace
