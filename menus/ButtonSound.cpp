/*
 * Takes the sound manager's click listener off the button before adding it, so a repeated call
 * still leaves one sound per tap.
 */
#include "menus/ButtonSound.h"

#include "audio/SoundManager.h"
#include "menus/MainUIManager.h"
#include "platform/ui/Button.h"

void ButtonSound::Init(MainUIManager* uIManager, Button* button) {
    if (!uIManager || !button) return;
    SoundManager* sound = uIManager->soundManager.Get();
    if (!sound) return;
    button->onClick.RemoveListener(sound, &SoundManager::PlayClickSound);
    button->onClick.AddListener(sound, &SoundManager::PlayClickSound);
}
