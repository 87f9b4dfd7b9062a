// The routing of translated input: held back in order during the window system's own waits, dropped
// under a modal box, forgotten with its window.
#include "InputRouting.h"

#include <gtest/gtest.h>

#include <vector>

namespace winsys::core {
namespace {

HWND WindowNumber(std::uintptr_t n) { return reinterpret_cast<HWND>(n); }
Message Key(WPARAM key) { return Message{WM_KEYDOWN, key, 0, 0}; }

std::vector<WPARAM> TakeAll(InputRouting& routing) {
    std::vector<WPARAM> keys;
    while (const auto held = routing.TakeHeld()) keys.push_back(held->second.WParam);
    return keys;
}

TEST(InputRoutingTest, HeldInputWaitsInItsOrderAndGoesOnWhenTheWaitEnds) {
    InputRouting routing;
    EXPECT_TRUE(routing.Admit(WindowNumber(1), Key('A')));
    EXPECT_FALSE(routing.Hold(true));
    EXPECT_FALSE(routing.Admit(WindowNumber(1), Key('B')));
    EXPECT_FALSE(routing.Admit(WindowNumber(2), Key('C')));
    // A wait inside a wait: still held, and the outer one's state comes back.
    EXPECT_TRUE(routing.Hold(true));
    EXPECT_FALSE(routing.Admit(WindowNumber(1), Key('D')));
    routing.Hold(true);
    EXPECT_FALSE(routing.TakeHeld().has_value()) << "nothing goes while held";
    routing.Hold(false);
    EXPECT_EQ(TakeAll(routing), (std::vector<WPARAM>{'B', 'C', 'D'}));
    EXPECT_TRUE(routing.Admit(WindowNumber(1), Key('E')));
}

TEST(InputRoutingTest, UnderABoxTheWindowsGetNothingNotEvenWhatWasHeld) {
    InputRouting routing;
    routing.Hold(true);
    routing.Admit(WindowNumber(1), Key('A'));
    // A box opened during a wait: it takes its own input at once, the owner gets none.
    const bool outerHolds = routing.Hold(false);
    EXPECT_FALSE(routing.Modal(true));
    EXPECT_FALSE(routing.Admit(WindowNumber(1), Key('B')));
    EXPECT_FALSE(routing.HasHeld());
    routing.Modal(false);
    routing.Hold(outerHolds);
    EXPECT_FALSE(routing.Admit(WindowNumber(1), Key('C'))) << "the outer wait holds again";
    routing.Hold(false);
    EXPECT_EQ(TakeAll(routing), (std::vector<WPARAM>{'C'}));
}

TEST(InputRoutingTest, AWindowThatGoesTakesWhatWasHeldForItAlong) {
    InputRouting routing;
    routing.Hold(true);
    routing.Admit(WindowNumber(1), Key('A'));
    routing.Admit(WindowNumber(2), Key('B'));
    routing.Admit(WindowNumber(1), Key('C'));
    routing.Forget(WindowNumber(1));
    routing.Hold(false);
    EXPECT_EQ(TakeAll(routing), (std::vector<WPARAM>{'B'}));
}

}  // namespace
}  // namespace winsys::core
