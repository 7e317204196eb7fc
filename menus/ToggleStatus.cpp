/*
 * Applies an on/off state to the knob animation, the track and the optional icon, keeping the
 * current picture wherever the matching one is unset.
 */
#include "menus/ToggleStatus.h"

#include "platform/anim/Animator.h"
#include "platform/ui/Image.h"

void ToggleStatus::UpdateStatus(bool status) {
    if (Animator* a = btnAnimator.Get()) a->SetBool("on", status);
    if (Image* bg = background.Get()) {
        const auto& p = status ? onPicture : offPicture;
        if (p) bg->picture = p;
    }
    if (Image* ic = icon.Get()) {
        const auto& p = status ? iconOn : iconOff;
        if (p) ic->picture = p;
    }
}
