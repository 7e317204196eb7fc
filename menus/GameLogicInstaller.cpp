/*
 * Sets up the container so that world cells can be made on demand, each cloned from the template
 * with its Init run through the container.
 */
#include "menus/GameLogicInstaller.h"

#include <stdexcept>

#include "menus/MainUIManager.h"
#include "menus/WorldCellView.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/DiContainer.h"

void GameLogicInstaller::InstallBindings(DiContainer& container) {
    if (!container.IsBound<MainUIManager>())
        container.BindInstance<MainUIManager>(Engine::FindObjectOfType<MainUIManager>(true));
    Ref<GameObject> templ = worldCellTemplate;
    // The factory holds the container by plain pointer, so the container must outlive it. The
    // template is held by its own Ref, so the installer itself is not needed later.
    DiContainer* c = &container;
    container.BindFactory<WorldCellViewFactory>([c, templ]() -> WorldCellView* {
        GameObject* source = templ.Get();
        if (!source) throw std::runtime_error("world cell template is missing");
        WorldCellView* cell = c->InstantiateComponent<WorldCellView>(*source, &WorldCellView::Init);
        // The template sits under an inactive holder; a cell of its own is shown.
        cell->gameObject()->SetActive(true);
        return cell;
    });
}
