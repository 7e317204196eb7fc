/*
 * Builds the main screen's four pop-ups in code and hands each one to the manager. The panel
 * builders share one pattern: a full-screen root with alpha 0, the panel component, a veil, then a
 * card whose controls are stored in the panel's fields, with the root switched off last. Offsets
 * grow downwards from the anchor. A pivot with y 0 places a piece by its top edge and one with y 1
 * by its bottom edge, so a button at -70 under anchor y 1 ends 70 units above the card's bottom.
 */
#include "scenes/MainScreenPopups.h"

#include <string>

#include "menus/ButtonSound.h"
#include "menus/CharacterCell.h"
#include "menus/MainUIManager.h"
#include "menus/PanelBuyChar.h"
#include "menus/PanelCharacterSelect.h"
#include "menus/PanelInfo.h"
#include "menus/PanelSettings.h"
#include "menus/ToggleStatus.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/render/Picture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiShapes.h"
#include "scenes/UiBuild.h"

namespace {
using scenes::ui::AddImage;
using scenes::ui::AddText;
using scenes::ui::Decoration;
using scenes::ui::Element;
using scenes::ui::IconButton;
using scenes::ui::INK;
using scenes::ui::INK_SOFT;
using scenes::ui::MINT;
using scenes::ui::Rect;
using scenes::ui::SLATE;
using scenes::ui::Stretched;
using scenes::ui::WHITE;

// Cell size in the character grid: the cell art (300x380) at 0.9.
const Vec2 CELL{270, 342};

/// A dark full-screen veil that takes every tap around the card above it.
void AddVeil(GameObject* panel) {
    // Call this before adding the card: later siblings draw on top, so a veil added afterwards
    // would cover the card and take its taps.
    GameObject* veil = Stretched("Veil", panel);
    AddImage(veil, "Sprites/UI/veil");
}

/// A pop-up root: full screen, hidden until its Show fades it in.
GameObject* PopupRoot(const std::string& name, GameObject* canvas) {
    // The root stays active here so the builder can fill it, and the builder calls Hide at the
    // end. Since alpha starts at 0, activating a panel is not enough to make it visible; its alpha
    // must be raised as well.
    GameObject* go = Stretched(name, canvas);
    auto* group = go->AddComponent<CanvasGroup>();
    group->alpha = 0;
    return go;
}

void Hide(GameObject* go) { go->SetActive(false); }

/// A round badge at a cell's top-right corner.
GameObject* Badge(const std::string& name, GameObject* parent, Color fill, const std::string& icon) {
    // The anchor {1, 0} is the top-right corner, and the offset moves the badge 14 units left and
    // 14 down from it. The lock and the tick share this spot, so the tick, added later, covers the
    // lock if both are shown.
    return scenes::ui::RoundBadge(name, parent, {1, 0}, {-14, 14}, 70, fill, icon);
}

/// One character cell: the picture over a white card, the name, the price row at the bottom,
/// the lock (shade, badge and coin) while locked and the mint frame and tick when chosen.
GameObject* BuildCellTemplate(GameObject* holder) {
    // Only the holder is inactive; the cell's own active flag stays on. The button, its sound and
    // the CharacterCell sit together on the cell's root, and the parts built below are stored in
    // the CharacterCell's fields. Picture, name and price start empty because they differ from
    // character to character.
    GameObject* go = GameObject::Create("CharacterCell", holder);
    go->AddComponent<RectTransform>()->sizeDelta = CELL;
    AddImage(go, "Sprites/UI/char_cell");
    go->AddComponent<Button>();
    go->AddComponent<ButtonSound>();
    auto* cell = go->AddComponent<CharacterCell>();
    // Turns art pixels into units: 270 / 300 = 0.9. The name row then runs from 225 to 270 and the
    // price row from 270 to 331.2, inside the cell's height of 342. Positions below are written in
    // art pixels, so a change of CELL.x rescales them, but CELL.y must be kept in proportion by
    // hand.
    const float s = CELL.x / 300.f;  // art scale

    GameObject* picture = Element("charImage", go, {0.5f, 0}, {0, 22 * s}, {230 * s, 230 * s});
    Rect(picture)->pivot = {0.5f, 0};
    Image* charImage = picture->AddComponent<Image>();
    charImage->raycastTarget = false;
    // Pictures of different shapes fit into the 207 by 207 box without being stretched.
    charImage->preserveAspect = true;
    cell->charImage = charImage;

    GameObject* name = Element("textName", go, {0.5f, 0}, {0, 250 * s}, {280 * s, 50 * s});
    Rect(name)->pivot = {0.5f, 0};
    cell->textName = AddText(name, "", 34, INK_SOFT);
    cell->textName->wrap = false;

    // The price row sits on the card's darker bottom strip (y 300..368 of the art).
    GameObject* price = Element("textPrice", go, {0.5f, 0}, {0, 300 * s}, {300 * s, 68 * s});
    Rect(price)->pivot = {0.5f, 0};
    Text* priceText = AddText(price, "", 38, INK);
    priceText->wrap = false;
    cell->textPrice = priceText;

    // Despite the name, this object holds the marks of a locked cell. Shade, lock badge and coin
    // are its children, so switching this one object off removes all three together.
    GameObject* bought = Stretched("imageBought", go);
    auto* boughtImage = bought->AddComponent<Image>();
    boughtImage->color = {1, 1, 1, 0};  // a holder: only its children draw
    boughtImage->raycastTarget = false;
    cell->imageBought = boughtImage;
    // Over the picture only: the name under it keeps its full contrast.
    GameObject* shade = Element("Shade", bought, {0.5f, 0}, {0, 0}, {300 * s, 250 * s});
    // 300 by 250 art pixels become 270 by 225 units, so the shade spans the full cell width and
    // stops just where the name row begins.
    Rect(shade)->pivot = {0.5f, 0};
    auto* shadeImage = shade->AddComponent<Image>();
    ui_shapes::MakeRounded(*shadeImage, int(40 * s));
    shadeImage->color = Color::RGBA8(220, 226, 232, 120);
    shadeImage->raycastTarget = false;
    Badge("Lock", bought, SLATE, "Sprites/UI/Icons/lock");
    // Centred on the price row: 309 + 50 / 2 = 334 in art pixels, the same as 300 + 68 / 2. Move
    // both if the row moves.
    GameObject* coin = Element("Coin", bought, {0, 0}, {22 * s, 309 * s}, {50 * s, 50 * s});
    Rect(coin)->pivot = {0, 0};
    Decoration(coin, "Sprites/UI/Icons/coin")->color = Color::RGBA8(246, 190, 59);

    // Added after imageBought, so it draws over it. It starts hidden while imageBought starts
    // shown: a fresh cell looks locked and not chosen until its state is set.
    GameObject* activated = Stretched("imageActivated", go);
    Image* frame = AddImage(activated, "Sprites/UI/char_cell_selected");
    frame->raycastTarget = false;
    cell->imageActivated = frame;
    Badge("Tick", activated, MINT, "Sprites/UI/Icons/check");
    Hide(activated);
    return go;
}

// Besides returning the panel, this fills the manager's characterCellTemplate and charCellGroup,
// so ui must not be null.
PanelCharacterSelect* BuildCharacterPanel(GameObject* canvas, GameObject* templates, MainUIManager* ui) {
    GameObject* go = PopupRoot("PanelCharacterSelect", canvas);
    auto* panel = go->AddComponent<PanelCharacterSelect>();
    // A veil also keeps taps away from whatever is under the pop-up while it fades.
    AddVeil(go);

    // The card sits 40 units below the centre to balance the ribbon, which rises 60 above its top
    // edge. Together they reach 710 units above the screen's centre and 730 below it.
    GameObject* card = Element("Card", go, {0.5f, 0.5f}, {0, 40}, {960, 1380});
    AddImage(card, "Sprites/UI/panel", 64);

    // The title is a button with no visible reaction (it carries the testers' coin counter).
    GameObject* title = Element("titleBtn", card, {0.5f, 0}, {0, -60}, {800, 158});
    Rect(title)->pivot = {0.5f, 0};
    AddImage(title, "Sprites/UI/ribbon");
    Button* titleBtn = title->AddComponent<Button>();
    titleBtn->pressedColor = titleBtn->normalColor;
    GameObject* titleText = Element("Label", title, {0.5f, 0}, {0, 10}, {640, 110});
    Rect(titleText)->pivot = {0.5f, 0};
    AddText(titleText, "Characters", 64, WHITE)->wrap = false;
    panel->titleBtn = titleBtn;

    // The coins: a light pill under the ribbon.
    GameObject* coins = Element("Coins", card, {0.5f, 0}, {0, 128}, {340, 104});
    Rect(coins)->pivot = {0.5f, 0};
    // 104 is the pill's own height, so change both numbers together; the ratio is about 1.16.
    AddImage(coins, "Sprites/UI/pill_light", 40)->borderScale = 104.f / 90.f;
    // An anchor of 0.46 instead of 0.5 puts the centre at about 48 of the pill's 104 units, some 4
    // above the middle. The number beside it uses the same value so that the two stay level.
    GameObject* coinIcon = Element("Icon", coins, {0, 0.46f}, {24, 0}, {68, 68});
    Rect(coinIcon)->pivot = {0, 0.5f};
    Decoration(coinIcon, "Sprites/UI/Icons/coin")->color = Color::RGBA8(246, 190, 59);
    GameObject* coinBox = Element("textCoins", coins, {1, 0.46f}, {-30, 0}, {220, 90});
    Rect(coinBox)->pivot = {1, 0.5f};
    // Right-aligned, so a longer number grows leftwards while its last digit stays in place.
    Text* coinText = AddText(coinBox, "0", 54, INK, true, TextAnchor::MiddleRight);
    coinText->wrap = false;
    panel->textCoins = coinText;

    GameObject* hint = Element("Hint", card, {0.5f, 0}, {0, 246}, {860, 60});
    Rect(hint)->pivot = {0.5f, 0};
    AddText(hint, "Tap a runner to choose it", 38, INK_SOFT, false);

    // Three columns of cells; the cells are made when the panel is first shown.
    GameObject* group = Element("charCellGroup", card, {0.5f, 0}, {0, 330}, {3 * CELL.x + 2 * 30, 2 * CELL.y + 36});
    Rect(group)->pivot = {0.5f, 0};
    auto* layout = group->AddComponent<LayoutGroup>();
    layout->kind = LayoutGroup::Kind::Grid;
    // The same constant sizes the template's root, so the grid slots and the cell art agree.
    layout->cellSize = CELL;
    layout->columns = 3;
    layout->spacing = {30, 36};
    panel->charCellGroup = group;

    Button* back = IconButton("backBtn", card, {0.5f, 1}, {0, -70}, {560, 160}, "Sprites/UI/button_secondary",
                              "Sprites/UI/Icons/arrow_left", "Back", INK);
    // Set after IconButton has made the button, so that the -70 offset is measured to the bottom
    // edge.
    Rect(back->gameObject())->pivot = {0.5f, 1};
    panel->backBtn = back;

    // The template goes under the separate holder, not into the group, where the grid would lay it
    // out as one more cell.
    ui->characterCellTemplate = BuildCellTemplate(templates);
    ui->charCellGroup = group;
    Hide(go);
    return panel;
}

// The card is filled from the top: title to 150, picture from 180 to 440, text from 460 to 590,
// then the buttons from 674 to 824.
PanelBuyChar* BuildBuyPanel(GameObject* canvas) {
    GameObject* go = PopupRoot("PanelBuyChar", canvas);
    auto* panel = go->AddComponent<PanelBuyChar>();
    AddVeil(go);
    GameObject* card = Element("Card", go, {0.5f, 0.5f}, {0, 0}, {880, 880});
    AddImage(card, "Sprites/UI/popup_frame", 150)->borderScale = 1;
    GameObject* title = Element("Title", card, {0.5f, 0}, {0, 0}, {800, 150});
    Rect(title)->pivot = {0.5f, 0};
    AddText(title, "New runner", 62, WHITE)->wrap = false;

    GameObject* preview = Element("charPreview", card, {0.5f, 0}, {0, 180}, {260, 260});
    Rect(preview)->pivot = {0.5f, 0};
    Image* previewImage = preview->AddComponent<Image>();
    previewImage->preserveAspect = true;
    previewImage->raycastTarget = false;
    // No picture is set yet; the panel gets the pointer so that it can show the character on
    // offer.
    panel->charPreview = previewImage;

    // Narrow enough that the price always goes to the second line with its "coins".
    GameObject* info = Element("textInfo", card, {0.5f, 0}, {0, 460}, {620, 130});
    Rect(info)->pivot = {0.5f, 0};
    // Wrapping is not switched off here as it is for the title, because the text relies on the
    // box's width of 620 to break into two lines.
    panel->textInfo = AddText(info, "", 50, INK);

    // Two buttons 370 wide with centres 400 apart leave a gap of 30 between them.
    Button* cancel = IconButton("btnCancel", card, {0.5f, 1}, {-200, -56}, {370, 150}, "Sprites/UI/button_secondary",
                                "Sprites/UI/Icons/close", "Cancel", INK);
    Rect(cancel->gameObject())->pivot = {0.5f, 1};
    panel->btnCancel = cancel;
    Button* confirm = IconButton("btnConfirm", card, {0.5f, 1}, {200, -56}, {370, 150}, "Sprites/UI/button_green",
                                 "Sprites/UI/Icons/coin", "Buy");
    Rect(confirm->gameObject())->pivot = {0.5f, 1};
    panel->btnConfirm = confirm;
    Hide(go);
    return panel;
}

// A message with a single button. The title is fixed text and is not stored; only the body text
// and the button are handed to the panel.
PanelInfo* BuildInfoPanel(GameObject* canvas) {
    GameObject* go = PopupRoot("PanelInfo", canvas);
    auto* panel = go->AddComponent<PanelInfo>();
    AddVeil(go);
    GameObject* card = Element("Card", go, {0.5f, 0.5f}, {0, 0}, {800, 560});
    AddImage(card, "Sprites/UI/popup_frame", 150)->borderScale = 1;
    GameObject* title = Element("Title", card, {0.5f, 0}, {0, 0}, {720, 150});
    Rect(title)->pivot = {0.5f, 0};
    AddText(title, "Characters", 58, WHITE)->wrap = false;
    GameObject* info = Element("textInfo", card, {0.5f, 0}, {0, 180}, {700, 160});
    Rect(info)->pivot = {0.5f, 0};
    panel->textInfo = AddText(info, "", 52, INK);
    Button* accept = IconButton("btnAccept", card, {0.5f, 1}, {0, -56}, {420, 150}, "Sprites/UI/button_primary",
                                "Sprites/UI/Icons/check", "OK");
    Rect(accept->gameObject())->pivot = {0.5f, 1};
    panel->btnAccept = accept;
    Hide(go);
    return panel;
}

/// A settings row: icon, label and the switch (track, knob, animation controller, look).
Button* SwitchRow(const std::string& name, GameObject* card, float y, const std::string& label,
                  const std::string& icon) {
    // The row object is called name + "Row", while the plain name goes to the switch inside it,
    // which carries the returned button.
    GameObject* row = Element(name + "Row", card, {0.5f, 0}, {0, y}, {760, 150});
    Rect(row)->pivot = {0.5f, 0};
    auto* rowBg = row->AddComponent<Image>();
    ui_shapes::MakeRounded(*rowBg, 40);
    rowBg->color = Color::RGBA8(243, 234, 223);
    rowBg->raycastTarget = false;

    GameObject* ic = Element("Icon", row, {0, 0.5f}, {40, 0}, {90, 90});
    Rect(ic)->pivot = {0, 0.5f};
    Image* iconImage = Decoration(ic, icon);
    iconImage->color = INK_SOFT;
    GameObject* text = Element("Label", row, {0, 0.5f}, {160, 0}, {330, 100});
    Rect(text)->pivot = {0, 0.5f};
    AddText(text, label, 52, INK, true, TextAnchor::MiddleLeft)->wrap = false;

    // The switch art is authored for a knob travel of +-40 units; a scale of 1.2 makes it a
    // comfortable thumb target without touching the controller.
    GameObject* sw = Element(name, row, {1, 0.5f}, {-40, 0}, {180, 96});
    // The 180 by 96 switch shows as 216 by 115.2, which still fits the row's height of 150, and
    // the knob's travel of 40 shows as 48.
    sw->localScale = {1.2f, 1.2f, 1};
    Image* track = AddImage(sw, "Sprites/UI/switch_bg_on");
    Button* button = sw->AddComponent<Button>();
    button->pressedColor = Color::RGBA8(225, 225, 225);
    auto* animator = sw->AddComponent<Animator>();
    // Unscaled time keeps the switch moving even when the game's time scale is 0.
    animator->useUnscaledTime = true;
    animator->SetController(AnimatorController::Load("Animations/UI/Switch"));
    GameObject* knob = Element("knob", sw, {0.5f, 0.5f}, {0, -3}, {80, 80});
    Decoration(knob, "Sprites/UI/switch_knob");
    // ToggleStatus gets the parts whose look depends on the setting: the animator, the track and
    // the row's icon, which lies outside the switch. The track and icon are built with their "on"
    // pictures.
    auto* status = sw->AddComponent<ToggleStatus>();
    status->btnAnimator = animator;
    status->background = track;
    status->onPicture = Picture::Load("Sprites/UI/switch_bg_on");
    status->offPicture = Picture::Load("Sprites/UI/switch_bg_off");
    status->icon = iconImage;
    status->iconOn = Picture::Load(icon);
    // Each icon needs a second picture with "_off" added to its path, such as
    // "Sprites/UI/Icons/sound_off" for the sound row.
    status->iconOff = Picture::Load(icon + "_off");
    return button;
}

PanelSettings* BuildSettingsPanel(GameObject* canvas) {
    GameObject* go = PopupRoot("PanelSettings", canvas);
    auto* panel = go->AddComponent<PanelSettings>();
    AddVeil(go);
    GameObject* card = Element("Card", go, {0.5f, 0.5f}, {0, 0}, {900, 820});
    AddImage(card, "Sprites/UI/panel", 64);
    GameObject* title = Element("Ribbon", card, {0.5f, 0}, {0, -60}, {760, 150});
    Rect(title)->pivot = {0.5f, 0};
    Decoration(title, "Sprites/UI/ribbon");
    GameObject* titleText = Element("Label", title, {0.5f, 0}, {0, 10}, {620, 110});
    Rect(titleText)->pivot = {0.5f, 0};
    AddText(titleText, "Settings", 64, WHITE)->wrap = false;

    // Rows are 150 high and start 180 apart, which leaves a gap of 30. The second ends at 480, and
    // the close button begins at 590.
    panel->soundToggle = SwitchRow("soundToggle", card, 150, "Sound", "Sprites/UI/Icons/sound");
    panel->musicToggle = SwitchRow("musicToggle", card, 330, "Music", "Sprites/UI/Icons/music");

    Button* close = IconButton("closeBtn", card, {0.5f, 1}, {0, -70}, {480, 160}, "Sprites/UI/button_primary",
                               "Sprites/UI/Icons/check", "Done");
    Rect(close->gameObject())->pivot = {0.5f, 1};
    panel->closeBtn = close;
    Hide(go);
    return panel;
}
}  // namespace

void BuildMainScreenPopups(GameObject* canvas, MainUIManager* ui) {
    // The cell template waits under an inactive holder: never drawn, never found as a live cell.
    GameObject* templates = GameObject::Create("PopupTemplates");
    templates->SetActive(false);

    // The order of these calls is the drawing order, since each builder appends its root to the
    // canvas.
    ui->panelSettings = BuildSettingsPanel(canvas);
    ui->panelCharacterSelect = BuildCharacterPanel(canvas, templates, ui);
    ui->panelBuyChar = BuildBuyPanel(canvas);
    ui->panelInfo = BuildInfoPanel(canvas);
}
