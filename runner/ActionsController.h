#pragma once
// The queue of indicators of the level being run, on the play scene's root object.
//
// The queue is the ordered child list of the object "ActionGroup": child 0 is the next move.
// Taken indicators wait, faded out, under "ActionGroupRemove" until the next level load drops
// them all. Moving an indicator in or out of the queue only changes its parent.
//
// Appends requested before Init() wait for it: the first level is loaded before Init() runs.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

class Actions;
class GameObject;

class ActionsController : public Cloneable<ActionsController> {
public:
    Ref<GameObject> tileMapGroup;    ///< the level controller's tile maps (it hands them over)
    bool initialised = false;        ///< Init() has run
    Ref<GameObject> actionGroup;     ///< "ActionGroup": the waiting indicators, in order
    Ref<GameObject> actionToRemove;  ///< "ActionGroupRemove": the taken ones

    /// Creates the queue. Called once the first levels exist.
    void Init();
    /// A new, empty "ActionGroupRemove".
    GameObject* CreateActionGroupRemove();
    /// Queues the indicators of tile map `id` of tileMapGroup (0: the current
    /// level), once Init() has run (never before the next frame).
    void AddAction(int id);
    Task WaitAddAction(int id);
    /// The next move, or nullptr when the queue is empty. Does not take it.
    Actions* GetNextAction() const;
    /// Takes indicator `id` off the queue: it fades out under "ActionGroupRemove", and the new
    /// first indicator lights up.
    void RemoveAction(int id);
    /// Lights up the first indicator, if any.
    void ActiveNextAction();
    /// Puts a taken indicator back at the front of the queue, as it is (not lit, still faded).
    void ReAddAction(Actions* actions);
    /// Destroys every taken indicator and starts a fresh "ActionGroupRemove" (nothing before Init()).
    void ClearStoredAction();
};
