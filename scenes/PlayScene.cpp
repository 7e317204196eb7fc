#include "scenes/PlayScene.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiShapes.h"
#include "play/GamePlayLogicInstaller.h"
#include "play/InGameToolTip.h"
#include "play/InputManager.h"
#include "play/LoadingTooltip.h"
#include "play/MainGameController.h"
#include "play/PanelEndGame.h"
#include "play/PanelPause.h"
#include "play/PanelRunningGame.h"
#include "play/PanelWorldComplete.h"
#include "play/UIAnimation.h"
#include "play/UIManager.h"
#include "scenes/LevelTemplates.h"
#include "scenes/RunnerTemplates.h"
#include "scenes/UiBuild.h"

namespace scenes {
namespace {
using namespace ui;

/// A text filling a new child of `parent`.
Text* AddTextBox(GameObject* parent, const std::string& name, const std::string& text, float size, Color color,
                 bool bold = true, TextAnchor align = TextAnchor::MiddleCenter) {
    return AddText(Stretched(name, parent), text, size, color, bold, align);
}

/// The shared icon-and-label button, nine-sliced unless `nineSlice` is false.
Button* AddButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                  const std::string& picture, const std::string& icon, const std::string& label, Color ink = WHITE,
                  bool nineSlice = true) {
    return IconButton(name, parent, anchor, pos, size, picture, icon, label, ink, nineSlice ? 70.f : 0.f);
}

/// A HUD counter: a dark pill with an icon and a white number, kept clear of the screen's top
/// band. The number's box starts after the icon, so however long the number gets it never runs
/// under the icon (the panel shrinks a number that would not fit its box).
Text* AddCounter(const std::string& name, GameObject* parent, Vec2 anchor, float x, float width,
                 const std::string& icon, const std::string& textName) {
    GameObject* pill = Element(name, parent, anchor, {x, 0}, {width, 104});
    auto* fit = pill->AddComponent<SafeAreaFit>();
    fit->top = true;
    fit->gap = 16;
    AddImage(pill, "Sprites/UI/pill", 40)->borderScale = 104.f / 90.f;
    GameObject* ic = Element("Icon", pill, {0, 0.46f}, {22, 0}, {70, 70});
    Rect(ic)->pivot = {0, 0.5f};
    AddImage(ic, icon)->raycastTarget = false;
    const float textWidth = width - 22 - 70 - 16 - 26;
    GameObject* box = Element(textName, pill, {1, 0.46f}, {-26, 0}, {textWidth, 90});
    Rect(box)->pivot = {1, 0.5f};
    Text* t = AddText(box, "0", PanelRunningGame::COUNTER_FONT_SIZE, WHITE, true, TextAnchor::MiddleRight);
    t->wrap = false;
    return t;
}

CanvasGroup* AddHiddenGroup(GameObject* go) {
    auto* g = go->AddComponent<CanvasGroup>();
    g->alpha = 0;
    go->SetActive(false);
    return g;
}

/// The tutorial's speech bubble with its message and accept button, in the lower half of the
/// screen so that the runner (centred by the camera) stays in view.
InGameToolTip* BuildTutorialTooltip(GameObject* panel) {
    GameObject* tip = Element("Tooltip", panel, {0.5f, 0.79f}, {0, 0}, {900, 560});
    auto* tooltip = tip->AddComponent<InGameToolTip>();
    GameObject* bubble = Element("Bubble", tip, {0.5f, 0}, {0, 0}, {900, 417});
    Rect(bubble)->pivot = {0.5f, 0};
    AddImage(bubble, "Sprites/UI/tooltip");
    GameObject* msgBox = Element("Message", bubble, {0.5f, 0}, {0, 36}, {780, 290});
    Rect(msgBox)->pivot = {0.5f, 0};
    auto* msg = msgBox->AddComponent<Text>();
    msg->fontSize = 50;
    msg->color = INK;
    msg->font = Text::BOLD;
    msg->lineSpacing = 1.1f;
    tooltip->msgText = msg;
    // At the picture's own proportions: no slicing, so no seams at this small size.
    Button* accept = AddButton("acceptBtn", tip, {0.5f, 1}, {0, 0}, {424, 120}, "Sprites/UI/button_primary",
                               "Sprites/UI/Icons/check", "OK", WHITE, false);
    Rect(accept->gameObject())->pivot = {0.5f, 1};
    accept->interactable = false;
    tooltip->acceptBtn = accept;
    AddHiddenGroup(tip);
    return tooltip;
}

/// The level generation tooltip: a card with a title and the percentage done.
LoadingTooltip* BuildLoadingTooltip(GameObject* panel) {
    GameObject* tip = Element("TooltipLoading", panel, {0.5f, 0.5f}, {0, 0}, {760, 320});
    auto* tooltip = tip->AddComponent<LoadingTooltip>();
    AddImage(tip, "Sprites/UI/panel", 64)->borderScale = 0.6f;
    GameObject* title = Element("Title", tip, {0.5f, 0}, {0, 40}, {680, 110});
    Rect(title)->pivot = {0.5f, 0};
    auto* t = title->AddComponent<Text>();
    t->text = "Building new levels";
    t->fontSize = 54;
    t->font = Text::BOLD;
    t->color = INK;
    GameObject* pct = Element("Percent", tip, {0.5f, 1}, {0, -50}, {680, 110});
    Rect(pct)->pivot = {0.5f, 1};
    auto* p = pct->AddComponent<Text>();
    p->text = "0%";
    p->fontSize = 80;
    p->font = Text::BOLD;
    p->color = CORAL;
    tooltip->msgText = p;
    AddHiddenGroup(tip);
    return tooltip;
}

/// The pause button: a dark square with two white bars in the top right corner, under the level
/// counter (128 units: over 48 dp on any phone), kept clear of the screen's top band.
Button* BuildPauseButton(GameObject* panel) {
    GameObject* go = Element("ButtonPause", panel, {1, 0}, {-40, 0}, {128, 128});
    Rect(go)->pivot = {1, 0};
    auto* fit = go->AddComponent<SafeAreaFit>();
    fit->top = true;
    fit->gap = 16 + 104 + 20;
    AddImage(go, "Sprites/UI/pill", 40)->borderScale = 128.f / 90.f;
    for (float x : {-19.f, 19.f}) {
        GameObject* bar = Element("Bar", go, {0.5f, 0.5f}, {x, 0}, {22, 60});
        auto* img = bar->AddComponent<Image>();
        ui_shapes::MakeRounded(*img, 5);
        img->color = WHITE;
        img->raycastTarget = false;
    }
    return go->AddComponent<Button>();
}

PanelRunningGame* BuildRunningPanel(GameObject* canvas) {
    GameObject* go = GameObject::Create("PanelRunningGame", canvas);
    go->AddComponent<RectTransform>()->Stretch();
    auto* panel = go->AddComponent<PanelRunningGame>();
    panel->textScore = AddCounter("Coins", go, {0, 0}, 40, 360, "Sprites/UI/Icons/coin", "textScore");
    Rect(panel->textScore->gameObject()->parent())->pivot = {0, 0};
    panel->textProgress = AddCounter("Progress", go, {1, 0}, -40, 400, "Sprites/UI/Icons/star", "textProgress");
    Rect(panel->textProgress->gameObject()->parent())->pivot = {1, 0};
    panel->buttonPause = BuildPauseButton(go);
    panel->buttonPause->onClick.AddPersistentListener(panel, &PanelRunningGame::ButtonPause);
    panel->tooltip = BuildTutorialTooltip(go);
    panel->tooltipLoading = BuildLoadingTooltip(go);

    // "Tap to start" for a returning player, low on the screen, clear of the runner.
    GameObject* prompt = Element("TapToStart", go, {0.5f, 0.84f}, {0, 0}, {900, 130});
    prompt->AddComponent<CanvasGroup>();
    AddImage(prompt, "Sprites/UI/pill", 40)->raycastTarget = false;
    AddTextBox(prompt, "Label", PanelRunningGame::START_PROMPT, 64, WHITE);
    prompt->SetActive(false);
    panel->tapToStart = prompt;

    // The number of the level just reached, for a moment, under the counters.
    GameObject* banner = Element("LevelBanner", go, {0.5f, 0.2f}, {0, 0}, {800, 150});
    banner->AddComponent<CanvasGroup>()->alpha = 0;
    panel->levelBannerText = AddTextBox(banner, "Label", "", 96, WHITE);
    banner->SetActive(false);
    panel->levelBanner = banner;
    AddHiddenGroup(go);
    return panel;
}

PanelEndGame* BuildEndPanel(GameObject* canvas, UIManager* ui) {
    GameObject* go = GameObject::Create("PanelEndGame", canvas);
    go->AddComponent<RectTransform>()->Stretch();
    auto* panel = go->AddComponent<PanelEndGame>();
    // The veil takes the taps around the card, so a tap beside the buttons does nothing.
    GameObject* veil = GameObject::Create("Veil", go);
    veil->AddComponent<RectTransform>()->Stretch();
    AddImage(veil, "Sprites/UI/veil");

    GameObject* card = Element("Card", go, {0.5f, 0.5f}, {0, 0}, {860, 1090});
    AddImage(card, "Sprites/UI/panel", 64);
    GameObject* ribbon = Element("Ribbon", card, {0.5f, 0}, {0, -40}, {720, 170});
    Rect(ribbon)->pivot = {0.5f, 0};
    AddImage(ribbon, "Sprites/UI/ribbon");
    AddTextBox(ribbon, "Title", "Run over", 70, WHITE);
    // What the run gave, on a line of its own above the buttons.
    GameObject* stats = Element("Stats", card, {0.5f, 0}, {0, 310}, {760, 70});
    Rect(stats)->pivot = {0.5f, 0};
    panel->textStats = AddText(stats, "", 46, CORAL);
    GameObject* hint = Element("Hint", card, {0.5f, 0}, {0, 170}, {740, 150});
    Rect(hint)->pivot = {0.5f, 0};
    auto* h = hint->AddComponent<Text>();
    h->text = "Watch a video to carry on from your last move";
    h->fontSize = 44;
    h->color = INK;

    Button* revive = AddButton("reviveBtn", card, {0.5f, 0}, {0, 420}, {640, 170}, "Sprites/UI/button_green",
                               "Sprites/UI/Icons/video", "Revive");
    Rect(revive->gameObject())->pivot = {0.5f, 0};
    revive->interactable = false;  // live only while a rewarded video is loaded
    panel->reviveBtn = revive;

    Button* replay = AddButton("ButtonReplay", card, {0.5f, 0}, {0, 630}, {640, 170}, "Sprites/UI/button_primary",
                               "Sprites/UI/Icons/replay", "Replay");
    Rect(replay->gameObject())->pivot = {0.5f, 0};
    replay->onClick.AddPersistentListener(ui, &UIManager::ButtonReplay);

    Button* quit = AddButton("ButtonQuit", card, {0.5f, 0}, {0, 840}, {640, 170}, "Sprites/UI/button_secondary",
                             "Sprites/UI/Icons/home", "Menu", INK);
    Rect(quit->gameObject())->pivot = {0.5f, 0};
    quit->onClick.AddPersistentListener(ui, &UIManager::ButtonQuit);

    AddHiddenGroup(go);
    return panel;
}

/// A veil over the play scene and a card with a ribbon title: the frame of the pause and the
/// world's celebration.
GameObject* ModalCard(GameObject* go, Vec2 size, const std::string& title) {
    GameObject* veil = GameObject::Create("Veil", go);
    veil->AddComponent<RectTransform>()->Stretch();
    AddImage(veil, "Sprites/UI/veil");
    GameObject* card = Element("Card", go, {0.5f, 0.5f}, {0, 0}, size);
    AddImage(card, "Sprites/UI/panel", 64);
    GameObject* ribbon = Element("Ribbon", card, {0.5f, 0}, {0, -40}, {720, 170});
    Rect(ribbon)->pivot = {0.5f, 0};
    AddImage(ribbon, "Sprites/UI/ribbon");
    AddTextBox(ribbon, "Title", title, 66, WHITE);
    return card;
}

PanelPause* BuildPausePanel(GameObject* canvas) {
    GameObject* go = GameObject::Create("PanelPause", canvas);
    go->AddComponent<RectTransform>()->Stretch();
    auto* panel = go->AddComponent<PanelPause>();
    GameObject* card = ModalCard(go, {820, 640}, "Paused");
    Button* resume = AddButton("ButtonResume", card, {0.5f, 0}, {0, 200}, {620, 170}, "Sprites/UI/button_primary",
                               "Sprites/UI/Icons/play", "Resume");
    Rect(resume->gameObject())->pivot = {0.5f, 0};
    panel->resumeBtn = resume;
    Button* home = AddButton("ButtonHome", card, {0.5f, 0}, {0, 410}, {620, 170}, "Sprites/UI/button_secondary",
                             "Sprites/UI/Icons/home", "Home", INK);
    Rect(home->gameObject())->pivot = {0.5f, 0};
    panel->homeBtn = home;
    AddHiddenGroup(go);
    return panel;
}

PanelWorldComplete* BuildWorldCompletePanel(GameObject* canvas) {
    GameObject* go = GameObject::Create("PanelWorldComplete", canvas);
    go->AddComponent<RectTransform>()->Stretch();
    auto* panel = go->AddComponent<PanelWorldComplete>();
    GameObject* card = ModalCard(go, {860, 880}, "World complete");
    auto line = [&](const char* name, float y, float h, float size, Color color) {
        GameObject* box = Element(name, card, {0.5f, 0}, {0, y}, {760, h});
        Rect(box)->pivot = {0.5f, 0};
        return AddText(box, "", size, color);
    };
    panel->textWorld = line("WorldName", 190, 100, 62, CORAL);
    panel->textCoins = line("Coins", 310, 80, 46, INK);
    panel->textNext = line("Next", 400, 130, 42, INK_SOFT);
    Button* home = AddButton("ButtonHome", card, {0.5f, 0}, {0, 620}, {620, 170}, "Sprites/UI/button_primary",
                             "Sprites/UI/Icons/home", "Home");
    Rect(home->gameObject())->pivot = {0.5f, 0};
    panel->homeBtn = home;
    AddHiddenGroup(go);
    return panel;
}

}  // namespace

void BuildPlayScene(Scene&) {
    GameObject* templates = GameObject::Create("Templates");
    templates->SetActive(false);

    GameObject* camera = CreatePlayCamera();
    CreateBackground(camera);
    // The level labels are world-space canvases: they are drawn and hit through the main camera.
    Canvas::SetWorldToScreen([](Vec3 world) {
        Camera* cam = Camera::main();
        return cam ? cam->WorldToScreenPoint(world) : Vec2{};
    });

    GameObject* root = GameObject::Create("GameController");
    AddRunnerComponents(root, templates, camera);

    MakeLevelSide(root, templates);

    root->AddComponent<UIAnimation>();
    root->AddComponent<InputManager>();
    root->AddComponent<GamePlayLogicInstaller>();
    auto* ui = root->AddComponent<UIManager>();

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    ui->panelRunningGame = BuildRunningPanel(canvasObject);
    ui->panelEndGame = BuildEndPanel(canvasObject, ui);
    ui->panelPause = BuildPausePanel(canvasObject);
    ui->panelWorldComplete = BuildWorldCompletePanel(canvasObject);

    // The flash at the end of a won level, in the world.
    GameObject* burst = GameObject::Create("WinBurst");
    auto* flash = burst->AddComponent<Sprite>();
    flash->picture = Picture::Load("Sprites/Effects/burst");
    flash->color = Color::RGBA8(255, 224, 138);
    flash->sortingOrder = 160;
    burst->SetActive(false);
    if (PanelRunningGame* running = ui->panelRunningGame.Get()) running->winBurst = burst;

    // Last: its start builds the states, which take every other component of the scene.
    root->AddComponent<MainGameController>();
}
}  // namespace scenes
