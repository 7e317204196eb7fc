#pragma once
// The main screen's pop-ups: the settings panel, the character panel with its cell template,
// the purchase pop-up and the message pop-up, drawn in that order (a message over a purchase
// over the character panel). Each starts hidden (inactive, alpha 0) and is handed to the manager.
class GameObject;
class MainUIManager;

/// Builds the pop-ups as the last children of `canvas` and sets the manager's panelSettings,
/// panelCharacterSelect, panelBuyChar, panelInfo, charCellGroup and characterCellTemplate.
void BuildMainScreenPopups(GameObject* canvas, MainUIManager* ui);
