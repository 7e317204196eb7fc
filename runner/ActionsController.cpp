/*
 * Moves a level's indicators through a queue made of child objects: WaitAddAction appends them,
 * RemoveAction parks a taken one under a second holder, and ReAddAction can bring it back until
 * ClearStoredAction destroys that holder. The order lives in the child list alone, so appending
 * and removing both end by lighting child 0.
 */
#include "runner/ActionsController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "runner/Actions.h"

void ActionsController::Init() {
    initialised = true;
    actionGroup = GameObject::Create("ActionGroup");
    actionToRemove = CreateActionGroupRemove();
}

GameObject* ActionsController::CreateActionGroupRemove() { return GameObject::Create("ActionGroupRemove"); }

void ActionsController::AddAction(int id) { StartTask(WaitAddAction(id)); }

Task ActionsController::WaitAddAction(int id) {
    co_await WaitUntil([this] { return initialised; });
    // Looked up after the wait, so `id` counts the tile maps as they stand when the task resumes,
    // not when AddAction was called.
    GameObject* group = tileMapGroup.Get();
    GameObject* level = group ? group->GetChild(size_t(id)) : nullptr;
    GameObject* actions = level ? level->Find("Actions") : nullptr;
    GameObject* queue = actionGroup.Get();
    if (!actions || !queue) co_return;
    if (Log::Verbose()) Log::Debug(Format("lenght action count {0}", actions->childCount()));
    // Re-parenting shifts the remaining children down, so always take the first.
    while (actions->childCount() > 0) actions->GetChild(0)->SetParent(queue, true);
    // If moves were already waiting, this lights the same first indicator again and restarts its
    // beat.
    ActiveNextAction();
}

Actions* ActionsController::GetNextAction() const {
    GameObject* queue = actionGroup.Get();
    if (!queue || queue->childCount() == 0) return nullptr;
    return queue->GetChild(0)->GetComponent<Actions>();
}

void ActionsController::RemoveAction(int id) {
    GameObject* queue = actionGroup.Get();
    GameObject* taken = queue ? queue->GetChild(size_t(id)) : nullptr;
    if (!taken) return;
    // Has to leave the queue before ActiveNextAction runs, or with `id` 0 the taken indicator
    // would light up again.
    taken->SetParent(actionToRemove.Get(), true);
    // The object outlives its fade, so ReAddAction can still use it.
    if (Actions* a = taken->GetComponent<Actions>()) a->HideAnimation(false);
    ActiveNextAction();
}

void ActionsController::ActiveNextAction() {
    if (Actions* next = GetNextAction()) next->ActiveColor();
}

void ActionsController::ReAddAction(Actions* actions) {
    GameObject* queue = actionGroup.Get();
    if (!actions || !queue) return;
    GameObject* obj = actions->gameObject();
    obj->SetParent(queue, true);
    obj->SetAsFirstSibling();
}

void ActionsController::ClearStoredAction() {
    if (!actionToRemove) return;
    GameObject::Destroy(actionToRemove.Get());
    actionToRemove = CreateActionGroupRemove();
}
