/*
 * Passes the title's two button taps on: play goes to the current navigation controller, if there
 * is one, and quit to the application.
 */
#include "menus/PanelMainTitleController.h"

#include "menus/NavigateController.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

void PanelMainTitleController::ButtonPlay() {
    if (NavigateController* nav = NavigateController::Instance)
        nav->Present("Panel_SelectWorld", [] { Log::Info("world list shown"); });
}

void PanelMainTitleController::ButtonQuit() { Application::Quit(); }
