// The guard around the program's start-up and message loop.
#pragma once

#include <functional>

// Runs steps and returns the program's exit status: 0, also after an exception, which is shown in an
// error box (one that is no forms::Exception with an empty message); 1 where no display could be
// reached, after saying so on stderr, since nothing can be shown then.
int RunGuarded(const std::function<void()>& steps);
