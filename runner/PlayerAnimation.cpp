#include "runner/PlayerAnimation.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

void PlayerAnimation::Init(int skinId) {
    Animator* a = animator.Get();
    if (!a) return;
    std::string path = resoucePath + "/" + Format("{0}/Player", skinId);
    // A missing controller leaves the runner unanimated; that is not worth a log line.
    a->SetController(Resources::Exists(path, {".json"}) ? AnimatorController::Load(path) : nullptr);
}
