#include "menus/MainUIInput.h"

#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/Toast.h"

void MainUIInput::UpdateInput() {
    if (Input::GetBackDown()) {
        ++backTapCount;
        if (backTapCount >= 2 && countDown > 0) Application::Quit();
        countDown = baseCountDown;
        Toast::Show(backToastText);
    }
    countDown -= Time::deltaTime();
}
