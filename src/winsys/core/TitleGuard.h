// Every title a program gives, on its way to the backend: whatever the backend, the window manager or
// compositor is handed only valid UTF-8 without control characters (TitleText).
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <memory>

namespace winsys::core {

// The backend, its windows' titles and its boxes' captions made TitleText before it gets them; all
// else goes to it as it is.
std::unique_ptr<WindowSystem> GuardTitles(std::unique_ptr<WindowSystem> backend);

}  // namespace winsys::core
