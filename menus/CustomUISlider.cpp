/*
 * Turns a position within a range into a handle offset and a fill width. SetRange keeps a needed
 * order: the handle's x is percent times width, so both must be fresh before the handle is placed.
 */
#include "menus/CustomUISlider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

void CustomUISlider::OnEnable() { IntializeWidth(); }

void CustomUISlider::SetRange(int position, int range) {
    currentPosition = position;
    maxRange = range;
    IntializeWidth();
    CalculatePercent();
    SetHandlePosition();
}

void CustomUISlider::IntializeWidth() {
    Image* line = imgLine.Get();
    if (!line) return;
    if (auto* rect = line->gameObject()->GetComponent<RectTransform>()) width = rect->sizeDelta.x;
}

// Dividing as floats keeps the fraction: 3 of 12 gives 0.25, where integer division would give 0.
void CustomUISlider::CalculatePercent() {
    // A world without levels has no length to fill; the bar stays empty.
    percent = maxRange > 0 ? float(currentPosition) / float(maxRange) : 0.0f;
    Log::Info(Format("slider percent: {0} / {1} = {2}", currentPosition, maxRange, percent));
}

void CustomUISlider::SetHandlePosition() {
    float x = percent * width;
    if (Image* handle = imgHandle.Get()) {
        GameObject* go = handle->gameObject();
        go->localPosition = {x, go->localPosition.y, 0};
    }
    if (Image* fill = imgFill.Get()) {
        if (auto* rect = fill->gameObject()->GetComponent<RectTransform>()) {
            // Only the fill is limited to the line: position 12 of 10 on a 200-unit line puts the
            // handle at 240 and the fill at 200.
            float w = x < 0 ? 0 : (x > width ? width : x);
            rect->sizeDelta.x = w;
            fill->gameObject()->SetActive(w > 1.0f);
        }
    }
    Log::Info(Format("slider handle: {0} * {1} = {2}", percent, width, x));
}
