/*
 * Builds the main menu entirely in code: a backdrop, the title, world-list and level-map panels,
 * the popups, and a black veil the screen opens from. BuildMainScreen drives it. Each panel
 * builder makes its objects under the shared canvas, hands its controller back through a reference
 * parameter and returns the panel, so the caller can link the controllers to one MainUIManager and
 * list the panels for navigation. Cells and a spare level page are made under an inactive holder,
 * as sources for copies. The manager's root object stays inactive during all this and is switched
 * on as the last step, so the order of calls in BuildMainScreen matters.
 */
#include "scenes/MainScreen.h"

#include <string>

#include "menus/ButtonSound.h"
#include "menus/CustomUISlider.h"
#include "menus/FitContent.h"
#include "menus/GameLogicInstaller.h"
#include "menus/LevelCell.h"
#include "menus/LevelProgressViewController.h"
#include "menus/MainUIInput.h"
#include "menus/MainUIManager.h"
#include "menus/NavigateController.h"
#include "menus/PanelMainTitleController.h"
#include "menus/ResuseSelectLevelView.h"
#include "menus/ScreenFadeIn.h"
#include "menus/SelectMapViewController.h"
#include "menus/SelectWorldViewController.h"
#include "menus/WorldCellView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Picture.h"
#include "platform/services/DiContainer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "scenes/ManagerTemplates.h"
#include "scenes/UiBuild.h"

#include "scenes/MainScreenPopups.h"

namespace scenes {
namespace {
using namespace ui;
// Face pictures are loaded for ids 0 to 5, so raising this needs a matching "Sprites/Faces/<id>"
// picture for each new id.
constexpr int CHARACTER_FACES = 6;

// The level map, top to bottom: the round buttons, the header (to MAP_HEADER_BOTTOM), the page of
// level buttons in the room left between, and the bottom bar (arrows and Play) MAP_BAR_MARGIN
// above the bottom edge. The page scales to that room, so it never reaches under the bar.
constexpr float MAP_HEADER_BOTTOM = 520;
constexpr float MAP_BAR_MARGIN = 150;
// Also the width of the round arrow buttons, so a larger value makes them wider as well as taller
// and takes the same amount off the height of the level page.
constexpr float MAP_BAR_HEIGHT = 170;
constexpr float MAP_PAGE_MARGIN = 36;  // clear of the current level's crown and badge
// Design size of the button grid: four rows of 240 with three gaps of 30 make 960 + 90 = 1050
// high. Three columns of 240 with two gaps of 60 take 840 of the 900 width. The cell size, spacing
// and column count are written out again in BuildPage and must be changed together with this.
const Vec2 MAP_GRID{900, 4 * 240 + 3 * 30};

/// A round icon button (170x170 art).
Button* AddRoundButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, float size,
                       const std::string& picture, const std::string& icon, Color ink = WHITE) {
    GameObject* go = Element(name, parent, anchor, pos, {size, size});
    AddImage(go, picture);
    auto* button = go->AddComponent<Button>();
    // The icon scales with the button, at 52% of its size: 78 units on a 150 button. Its anchor at
    // 0.46 puts it slightly above the middle.
    GameObject* ic = Element("Icon", go, {0.5f, 0.46f}, {0, 0}, {size * 0.52f, size * 0.52f});
    Image* iconImage = AddImage(ic, icon);
    // Only the button's own picture takes the tap; the icon on top of it must not catch it.
    iconImage->raycastTarget = false;
    iconImage->color = ink;
    return button;
}

/// A top corner button kept below the band a notch or a status bar covers (at least 4% of the
/// screen's height, or the device's inset where it reports one).
Button* BelowTopBand(Button* button) {
    // Only the top edge is fitted, so the button keeps its side margin. Returning the same button
    // lets the call wrap AddRoundButton inside an assignment.
    button->gameObject()->AddComponent<SafeAreaFit>()->top = true;
    return button;
}

/// A full-screen panel: the shared backdrop stays behind, so a panel only carries its content.
GameObject* FullPanel(const std::string& name, GameObject* canvas) {
    GameObject* go = GameObject::Create(name, canvas);
    go->AddComponent<RectTransform>()->Stretch();
    go->AddComponent<CanvasGroup>();
    return go;
}

/// A title ribbon across the top of a panel.
Text* AddRibbon(GameObject* panel, const std::string& title, float y) {
    // The ribbon hangs y units below the panel's top edge and is centred across it. The title box
    // is narrower than the ribbon, 540 against 620, to stay off its ends, and the text does not
    // wrap, so a long title has to be checked against that width.
    GameObject* ribbon = Element("Ribbon", panel, {0.5f, 0}, {0, y}, {620, 140});
    AddImage(ribbon, "Sprites/UI/ribbon")->raycastTarget = false;
    GameObject* box = Element("Title", ribbon, {0.5f, 0.42f}, {0, 0}, {540, 100});
    Text* t = AddText(box, title, 54, WHITE);
    t->wrap = false;
    return t;
}

// Two layers, a plain sky fill stretched to the canvas and the pattern over it. Neither is a
// raycast target, so the backdrop takes no taps.
void BuildBackdrop(GameObject* canvas) {
    GameObject* back = GameObject::Create("Backdrop", canvas);
    back->AddComponent<RectTransform>()->Stretch();
    auto* fill = back->AddComponent<Image>();
    fill->color = SKY;
    fill->raycastTarget = false;
    // The pattern is square: centred and large enough to cover the tallest phone.
    GameObject* pattern = Element("Pattern", back, {0.5f, 0.5f}, {0, 0}, {2600, 2600});
    AddImage(pattern, "Sprites/Background/pattern")->raycastTarget = false;
}

// The controller parameter is an output: it is set before the buttons are made, because their
// listeners are bound to it. The logo, hero and tagline sit at fractions of the panel's height,
// while the buttons are measured from the bottom edge, so a taller screen widens the space between
// the two groups.
GameObject* BuildTitle(GameObject* canvas, PanelMainTitleController*& controller) {
    GameObject* panel = FullPanel("Panel_MainTitle", canvas);
    controller = panel->AddComponent<PanelMainTitleController>();

    GameObject* logo = Element("Logo", panel, {0.5f, 0.2f}, {0, 0}, {960, 254});
    AddImage(logo, "Sprites/UI/logo")->raycastTarget = false;

    GameObject* hero = Element("Hero", panel, {0.5f, 0.46f}, {0, 0}, {480, 480});
    AddImage(hero, "Sprites/Characters/1")->raycastTarget = false;

    GameObject* tagline = Element("Tagline", panel, {0.5f, 0.62f}, {0, 0}, {900, 80});
    AddText(tagline, "Tap to turn. Don't fall off.", 46, WHITE, false);

    // Measured from the bottom edge, Play covers 420 to 600 and Quit 200 to 370, which leaves 50
    // units between them. Changing either height or offset changes that gap.
    Button* play = IconButton("ButtonPlay", panel, {0.5f, 1}, {0, -420}, {640, 180}, "Sprites/UI/button_primary",
                              "Sprites/UI/Icons/play", "Play");
    play->onClick.AddPersistentListener(controller, &PanelMainTitleController::ButtonPlay);
    Button* quit = IconButton("ButtonQuit", panel, {0.5f, 1}, {0, -200}, {640, 170}, "Sprites/UI/button_secondary",
                              "Sprites/UI/Icons/quit", "Quit", INK);
    quit->onClick.AddPersistentListener(controller, &PanelMainTitleController::ButtonQuit);
#ifdef __EMSCRIPTEN__
    // A page cannot close itself, and a Quit that goes back to the title reads as nothing done.
    quit->gameObject()->SetActive(false);
#endif
    return panel;
}

// One card of the world list, made as a template. The name and progress texts are left empty and
// the view gets handles to all the parts that differ from world to world, so a new part that
// varies needs a handle on WorldCellView as well.
GameObject* BuildWorldCellTemplate(GameObject* templates) {
    GameObject* cell = Element("WorldCell", templates, {0, 0}, {0, 0}, {880, 300});
    AddImage(cell, "Sprites/UI/world_cell");
    // A pressed card is tinted to 88% brightness, with its opacity unchanged.
    cell->AddComponent<Button>()->pressedColor = Color{0.88f, 0.88f, 0.88f, 1};
    auto* view = cell->AddComponent<WorldCellView>();
    cell->AddComponent<ButtonSound>();

    // The coral badge on the card's left: the world's number, or a lock while it is locked.
    GameObject* badge = Element("Badge", cell, {0, 0}, {24, 24}, {240, 238});
    // The number and the lock share the centre of the badge and both are active in the template;
    // the view holds a handle to each, to show the one that fits the world.
    GameObject* number = Element("Number", badge, {0.5f, 0.5f}, {0, 0}, {220, 200});
    view->txtWorldNumber = AddText(number, "1", 120, WHITE);
    GameObject* lock = Element("Lock", badge, {0.5f, 0.5f}, {0, 0}, {130, 130});
    view->imgLock = AddImage(lock, "Sprites/UI/Icons/lock");
    view->imgLock->raycastTarget = false;

    GameObject* name = Element("Name", cell, {0, 0}, {300, 50}, {540, 100});
    view->txtWorldName = AddText(name, "", 46, INK, true, TextAnchor::MiddleLeft);
    view->txtWorldName->wrap = false;
    GameObject* progress = Element("Progress", cell, {0, 0}, {300, 160}, {540, 80});
    view->txtWorldProgress = AddText(progress, "", 40, INK_SOFT, false, TextAnchor::MiddleLeft);

    // A mint tick at the end of the progress line once every level is won.
    GameObject* done = RoundBadge("Done", cell, {1, 0}, {-48, 160}, 84, MINT, "Sprites/UI/Icons/check");
    view->imgDone = done->GetComponent<Image>();
    // The whole object is switched off, not just its image, so the check icon on the badge is
    // hidden together with the disc.
    done->SetActive(false);
    return cell;
}

GameObject* BuildWorldList(GameObject* canvas, SelectWorldViewController*& controller) {
    GameObject* panel = FullPanel("Panel_SelectWorld", canvas);
    controller = panel->AddComponent<SelectWorldViewController>();
    AddRibbon(panel, "Choose a world", 90);

    Button* back = BelowTopBand(AddRoundButton("ButtonMainTitle", panel, {0, 0}, {40, 80}, 150,
                                               "Sprites/UI/button_round_light", "Sprites/UI/Icons/arrow_left", INK));
    back->onClick.AddPersistentListener(controller, &SelectWorldViewController::ButtonMainTitle);
    // Unlike the back button, this one gets no listener here. It is only stored on the controller.
    controller->settingBtn =
        BelowTopBand(AddRoundButton("settingBtn", panel, {1, 0}, {-40, 80}, 150, "Sprites/UI/button_round_light",
                                    "Sprites/UI/Icons/settings", INK));

    // The holder is empty at this point; the cards are 300 high with 40 between them, so four take
    // 4 * 300 + 3 * 40 = 1320 of its 1380 units. A fifth would need 1660 and run past the holder.
    GameObject* holder = Element("WorldHolder", panel, {0.5f, 0.5f}, {0, 80}, {880, 1380});
    auto* layout = holder->AddComponent<LayoutGroup>();
    layout->kind = LayoutGroup::Kind::Vertical;
    layout->spacing = {0, 40};
    layout->centerRows = true;
    controller->worldHolder = holder;
    return panel;
}

// One level button, made as a template for both level pages. As built it shows only the disc and
// the number; the face, the pill, the crown and the lock start switched off, and LevelCell holds
// their images and the pill's text for the states that need them.
LevelCell* BuildLevelCellTemplate(GameObject* templates) {
    GameObject* go = Element("LevelCell", templates, {0, 0}, {0, 0}, {240, 240});
    auto* cell = go->AddComponent<LevelCell>();
    go->AddComponent<ButtonSound>();

    GameObject* bg = Element("Background", go, {0.5f, 0.5f}, {0, 0}, {236, 236});
    // The current level's picture is only the starting one. All three state pictures are loaded on
    // the cell here, so a change of state needs no further load through this code.
    cell->img_background = AddImage(bg, "Sprites/UI/level_current");
    cell->wonPicture = Picture::Load("Sprites/UI/level_won");
    cell->currentPicture = Picture::Load("Sprites/UI/level_current");
    cell->lockedPicture = Picture::Load("Sprites/UI/level_locked");
    auto* button = go->AddComponent<Button>();
    // The button sits on the cell's root, which has no image of its own, so it has to be pointed
    // at the background disc as its graphic.
    button->targetGraphic = cell->img_background.Get();
    cell->button = button;

    // The face fills the disc of the current level, its number moves to a pill below it.
    GameObject* face = Element("Face", go, {0.5f, 0.5f}, {0, -8}, {150, 150});
    cell->img_Cat = AddImage(face, "Sprites/Faces/0");
    cell->img_Cat->raycastTarget = false;
    face->SetActive(false);

    GameObject* label = Element("Label", go, {0.5f, 0.5f}, {0, -6}, {200, 120});
    cell->txt_levelLabel = AddText(label, "1", 84, CORAL);
    cell->txt_levelLabel->wrap = false;
    GameObject* badge = Element("CurrentBadge", go, {0.5f, 1}, {0, 14}, {130, 64});
    AddImage(badge, "Sprites/UI/pill", 30)->raycastTarget = false;
    GameObject* badgeText = Element("Number", badge, {0.5f, 0.45f}, {0, 0}, {120, 60});
    cell->txt_currentLabel = AddText(badgeText, "1", 40, WHITE);
    cell->txt_currentLabel->wrap = false;
    badge->SetActive(false);

    GameObject* crown = Element("Crown", go, {0.5f, 0}, {0, -22}, {110, 80});
    cell->img_crown = AddImage(crown, "Sprites/UI/level_crown");
    cell->img_crown->raycastTarget = false;
    crown->SetActive(false);

    GameObject* lock = Element("Lock", go, {1, 1}, {-8, -8}, {76, 76});
    cell->img_lock = AddImage(lock, "Sprites/UI/Icons/lock");
    cell->img_lock->color = Color::RGBA8(90, 107, 125);
    cell->img_lock->raycastTarget = false;
    lock->SetActive(false);
    return cell;
}

// Builds a page whose grid starts without cells; the view gets the holder to put them in and the
// template to make them from. Called twice with the same sizes, so the spare page and the one on
// screen cannot drift apart in layout.
ResuseSelectLevelView* BuildPage(const std::string& name, GameObject* parent, LevelCell* cellTemplate) {
    // The page fills the room between the header and the bottom bar; its grid keeps its design
    // size and is scaled to fit that room (a little under 1 on 9:16, a little over on 9:20).
    GameObject* page = GameObject::Create(name, parent);
    auto* rect = page->AddComponent<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    const float below = MAP_BAR_MARGIN + MAP_BAR_HEIGHT;
    // With the anchors on all four edges, sizeDelta is what is taken off the parent's size. Here
    // below is 150 + 170 = 320, so the page is 520 + 320 = 840 shorter than the panel.
    rect->sizeDelta = {0, -(MAP_HEADER_BOTTOM + below)};
    // The header takes more room than the bar, so the page's centre moves down by half the
    // difference, (520 - 320) / 2 = 100. The page's top then lies 420 + 100 = 520 below the
    // panel's top and its bottom 420 - 100 = 320 above the panel's bottom.
    rect->anchoredPosition = {0, (MAP_HEADER_BOTTOM - below) / 2};
    auto* view = page->AddComponent<ResuseSelectLevelView>();
    GameObject* holder = Element("Buttons", page, {0.5f, 0.5f}, {0, 0}, MAP_GRID);
    auto* grid = holder->AddComponent<LayoutGroup>();
    grid->kind = LayoutGroup::Kind::Grid;
    grid->cellSize = {240, 240};
    grid->columns = 3;
    grid->spacing = {60, 30};
    grid->paddingTop = 0;
    grid->centerRows = true;
    auto* fit = page->AddComponent<FitContent>();
    fit->content = holder;
    // Must equal the size given to the holder above, since the scale is worked out from it; both
    // use MAP_GRID.
    fit->designSize = MAP_GRID;
    fit->margin = MAP_PAGE_MARGIN;
    // Limits the growth on tall screens: at 1.1 the grid measures 990 by 1155.
    fit->maxScale = 1.1f;
    view->buttonHolder = holder;
    view->reuseButton = cellTemplate;
    return view;
}

// Builds the map panel from top to bottom. The spare page and its cells go under the templates
// holder, everything else under the panel. As with the other builders, the controller is set first
// because the listeners below are bound to it.
GameObject* BuildLevelMap(GameObject* canvas, GameObject* templates, SelectMapViewController*& controller) {
    GameObject* panel = FullPanel("Panel_SelectMap", canvas);
    controller = panel->AddComponent<SelectMapViewController>();

    Button* home = BelowTopBand(AddRoundButton("ButtonHome", panel, {0, 0}, {40, 80}, 150,
                                               "Sprites/UI/button_round_light", "Sprites/UI/Icons/home", INK));
    home->onClick.AddPersistentListener(controller, &SelectMapViewController::ButtonHome);
    // Stored on the controller without a listener, while Home, the arrows and Play are wired right
    // here.
    controller->buttonSelectCharacter =
        BelowTopBand(AddRoundButton("buttonSelectCharacter", panel, {1, 0}, {-40, 80}, 150,
                                    "Sprites/UI/button_round_light", "Sprites/UI/Icons/character", INK));

    // The header: the world's name on the ribbon, the current level and the bar under it.
    GameObject* header = Element("Header", panel, {0.5f, 0}, {0, 250}, {940, 300});
    auto* progressView = header->AddComponent<LevelProgressViewController>();
    GameObject* ribbon = Element("Ribbon", header, {0.5f, 0}, {0, 0}, {760, 150});
    AddImage(ribbon, "Sprites/UI/ribbon")->raycastTarget = false;
    GameObject* name = Element("WorldName", ribbon, {0.5f, 0.42f}, {0, 0}, {660, 110});
    progressView->txt_Info = AddText(name, "", 54, WHITE);
    progressView->txt_Info->wrap = false;

    // The pill starts 180 below the header's top, which is itself at 250, and is 90 high, so it
    // ends at 520. That is MAP_HEADER_BOTTOM; moving the header or the pill means changing the
    // constant too, or the page will overlap it.
    GameObject* levelPill = Element("CurrentLevel", header, {0, 0}, {20, 180}, {260, 90});
    AddImage(levelPill, "Sprites/UI/pill", 40)->raycastTarget = false;
    GameObject* caption = Element("Caption", levelPill, {0, 0.5f}, {28, 0}, {120, 80});
    AddText(caption, "Level", 34, WHITE, false, TextAnchor::MiddleLeft);
    GameObject* number = Element("Number", levelPill, {1, 0.5f}, {-26, 0}, {110, 80});
    progressView->txt_currentProgress = AddText(number, "1", 46, WHITE, true, TextAnchor::MiddleRight);
    progressView->txt_currentProgress->wrap = false;

    // At 207 with a height of 36 the bar's centre is at 225, level with the centre of the pill
    // beside it (180 + 90 / 2).
    GameObject* bar = Element("Progress", header, {0, 0}, {350, 207}, {560, 36});
    auto* slider = bar->AddComponent<CustomUISlider>();
    GameObject* line = Element("Line", bar, {0, 0}, {0, 0}, {560, 36});
    slider->imgLine = AddImage(line, "Sprites/UI/progress_line", 18);
    slider->imgLine->borderScale = 1;
    // Starts with no width, an empty bar, matching the handle's place at the left end.
    GameObject* fill = Element("Fill", bar, {0, 0}, {0, 0}, {0, 36});
    slider->imgFill = AddImage(fill, "Sprites/UI/progress_fill", 18);
    // The handle's x is the bar's value: its centre sits on the line's left end at 0.
    GameObject* handle = Element("Handle", bar, {0, 0.5f}, {-40, 0}, {80, 80});
    slider->imgHandle = AddImage(handle, "Sprites/UI/progress_handle");
    progressView->sliderProgress = slider;
    controller->levelProgressView = progressView;

    LevelCell* cellTemplate = BuildLevelCellTemplate(templates);
    // The spare page lives under the inactive holder, and currentView below is the one placed in
    // the panel. Both share one cell template.
    controller->resuseSelectLevelView = BuildPage("LevelPage", templates, cellTemplate);
    controller->currentView = BuildPage("LevelPage", panel, cellTemplate);

    // The arrows and Play share the same bottom margin and height, so they stand in one row. On a
    // canvas 1080 wide, the left arrow covers 60 to 230, Play 290 to 790 and the right arrow 850
    // to 1020, with gaps of 60.
    Button* left = AddRoundButton("ButtonNavigateLeft", panel, {0, 1}, {60, -MAP_BAR_MARGIN}, MAP_BAR_HEIGHT,
                                  "Sprites/UI/button_round", "Sprites/UI/Icons/arrow_left");
    left->onClick.AddPersistentListener(controller, &SelectMapViewController::ButtonNavigateLeft);
    Button* right = AddRoundButton("ButtonNavigateRight", panel, {1, 1}, {-60, -MAP_BAR_MARGIN}, MAP_BAR_HEIGHT,
                                   "Sprites/UI/button_round", "Sprites/UI/Icons/arrow_right");
    right->onClick.AddPersistentListener(controller, &SelectMapViewController::ButtonNavigateRight);
    Button* play = IconButton("ButtonPlay", panel, {0.5f, 1}, {0, -MAP_BAR_MARGIN}, {500, MAP_BAR_HEIGHT},
                              "Sprites/UI/button_green", "Sprites/UI/Icons/play", "Play");
    play->onClick.AddPersistentListener(controller, &SelectMapViewController::ButtonPlay);
    return panel;
}
}  // namespace

// The steps depend on each other: the panels must exist before navigation lists them, and the
// controllers before they are linked and injected.
void BuildMainScreen(Scene&) {
    GameObject* templates = GameObject::Create("Templates");
    // Anything made under this holder neither shows nor runs in place, although the templates
    // themselves are left active so that their copies are too.
    templates->SetActive(false);

    GameObject* root = GameObject::Create("MainUIManager");
    root->SetActive(false);  // wired first, started once the whole screen is in place
    auto* ui = root->AddComponent<MainUIManager>();
    // The three functions are handed over, not called, so this line creates no manager. Their
    // order has to match the fields of managerSource.
    ui->managerSource = {scenes::FindOrCreateSoundManager, scenes::FindOrCreateUserDataController,
                         scenes::FindOrCreateAdManager};
    root->AddComponent<MainUIInput>();
    auto* installer = root->AddComponent<GameLogicInstaller>();
    auto* context = root->AddComponent<SceneContext>();
    // Pushed in id order, so the index in charFaces equals the face's id.
    for (int id = 0; id < CHARACTER_FACES; ++id)
        ui->charFaces.push_back(Picture::Load("Sprites/Faces/" + std::to_string(id)));

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    // Made before the panels so that it lies behind them.
    BuildBackdrop(canvasObject);

    PanelMainTitleController* title = nullptr;
    SelectWorldViewController* worlds = nullptr;
    SelectMapViewController* map = nullptr;
    GameObject* titlePanel = BuildTitle(canvasObject, title);
    GameObject* worldPanel = BuildWorldList(canvasObject, worlds);
    GameObject* mapPanel = BuildLevelMap(canvasObject, templates, map);
    // The title panel alone stays active, in agreement with currentPanelNumber = 0 below.
    worldPanel->SetActive(false);
    mapPanel->SetActive(false);
    worlds->uIManager = ui;
    map->uIManager = ui;

    auto* nav = root->AddComponent<NavigateController>();
    // The position in this list is the panel's number: 0 is the title, 1 the worlds, 2 the level
    // map. Reordering it changes what each number opens.
    nav->panelViews = {titlePanel, worldPanel, mapPanel};
    nav->currentPanelNumber = 0;
    ui->navigateController = nav;
    ui->selectMapViewController = map;

    // Set before InstallBindings runs, so the installer already has the card template when it
    // registers its bindings.
    installer->worldCellTemplate = BuildWorldCellTemplate(templates);
    context->container.BindInstance<MainUIManager>(ui);
    installer->InstallBindings(context->container);
    // Construct receives its arguments from the container, so this has to come after the manager
    // is bound and the installer has added its bindings.
    context->container.Inject(worlds, &SelectWorldViewController::Construct);

    // Added to the canvas after the three panels, so the popups are drawn over them.
    BuildMainScreenPopups(canvasObject, ui);

    // Over everything, the screen opens out of black (the splash and the play scene end on it).
    GameObject* fadeCanvas = GameObject::Create("FadeCanvas");
    // A canvas of its own with a high sorting order keeps the veil above the panels and popups
    // without depending on the order in which they were made.
    fadeCanvas->AddComponent<Canvas>()->sortingOrder = 100;
    GameObject* veil = Stretched("FadeIn", fadeCanvas);
    auto* veilImage = veil->AddComponent<Image>();
    veilImage->color = Color{0, 0, 0, 1};
    // The veil covers the whole screen, so as a raycast target it would catch the taps meant for
    // the buttons beneath it.
    veilImage->raycastTarget = false;
    fadeCanvas->AddComponent<ScreenFadeIn>()->veil = veilImage;

    // Has to stay last. Activating the root lets its components start, and by now the navigation,
    // the map controller, the faces and the bindings they may rely on are all set.
    root->SetActive(true);
}
}  // namespace scenes
