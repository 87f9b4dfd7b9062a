// Smooth scrolling from tables, without a server: the scroll valuators' distances, the exact wheel
// messages they and pinches come to, and XInput 2 events (made up here, as no Xvfb device has scroll
// axes or a touchpad) turned into core events and notches.
// GoogleTest before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "XInputScrolling.h"

#include <X11/extensions/XInput2.h>

#include <cmath>

namespace winsys::x11 {
namespace {

// The ids only need to differ. Both devices use axis number 2, horizontal on one and vertical on
// the other, so marks and directions have to be kept by device as well as by axis.
constexpr int Touchpad = 11;
constexpr int Wheel = 12;
// A touchpad's axes are 2 (horizontal) and 3 (vertical), 15 units a notch; a wheel's vertical one is
// 2, one unit a notch, running the other way.
void LearnDevices(ScrollValuators& valuators) {
    // Each entry is the axis number, whether it is vertical, and the units a notch takes.
    valuators.Learn(Touchpad, {{2, false, 15}, {3, true, 15}});
    // The negative increment turns the sign round: a move from 7 to 6 is (6 - 7) / -1 = 1 notch
    // down.
    valuators.Learn(Wheel, {{2, true, -1}});
}

// The steps share one object and depend on their order, as each distance counts from the value the
// step before left. From 1000 to 1003.75 is 3.75 / 15 = 0.25 notches. ScrollNotches holds the
// vertical distance first, then the horizontal one.
TEST(ScrollValuatorsTest, DistancesFromTheLastValueAndNoJumpAfterAnEnterOrAChange) {
    ScrollValuators valuators;
    LearnDevices(valuators);
    const struct {
        const char* What;
        int Device;
        std::vector<std::pair<int, double>> Valuators;
        ScrollNotches Expected;
        void (*Before)(ScrollValuators&) = nullptr;
    } steps[] = {
        {"the first value only sets the mark", Touchpad, {{3, 1000}}, {0, 0}},
        {"a quarter notch down", Touchpad, {{3, 1003.75}}, {0.25, 0}},
        {"pointer axes are left alone", Touchpad, {{0, 50}, {1, 60}, {3, 1007.5}}, {0.25, 0}},
        {"both axes at once", Touchpad, {{2, 10}, {3, 1000}}, {-0.5, 0}},
        {"right, the horizontal mark was set", Touchpad, {{2, 40}}, {0, 2}},
        {"after an enter nothing jumps", Touchpad, {{3, 5000}}, {0, 0}, [](ScrollValuators& v) { v.ClearMarks(); }},
        {"and then it goes on", Touchpad, {{3, 4985}}, {-1, 0}},
        {"an inverted axis", Wheel, {{2, 7}}, {0, 0}},
        {"an inverted axis, a notch", Wheel, {{2, 6}}, {1, 0}},
        {"a changed device is learnt again", Wheel, {{2, 3}}, {0, 0},
         [](ScrollValuators& v) { v.Forget(Wheel); }},
        {"an unknown device scrolls nothing", 99, {{2, 1}}, {0, 0}},
        {"a value that is not finite is no distance", Touchpad, {{3, NAN}}, {0, 0}},
        {"nor is it a mark", Touchpad, {{3, 4970}}, {-1, 0}},
    };
    // Before runs ahead of the scroll it belongs to, so the clearing or forgetting already holds
    // for that step's value.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        if (step.Before) step.Before(valuators);
        EXPECT_EQ(valuators.Scroll(step.Device, step.Valuators), step.Expected);
        // Forgetting leaves the wheel unknown, and its step scrolls nothing, where the old mark of
        // 6 would have given 3 notches. It is learnt again here for any later step.
        if (!valuators.Knows(Wheel)) valuators.Learn(Wheel, {{2, true, -1}});
    }
}

// One set of remainders is carried through the whole test, so each part starts with what the part
// before left over.
TEST(ScrollMessagesTest, ExactDeltasInTheWheelsDirectionsWithNothingLost) {
    // The delta sits in the upper half of the low 32 bits. The signed 16-bit cast brings back
    // negative values, which would otherwise read as large positive ones.
    const auto delta = [](const Message& m) { return static_cast<std::int16_t>(m.WParam >> 16); };
    ScrollDeltas carried;
    XInputOutcome down;
    down.Scrolled = {0.25, 0};
    down.X = 10;
    down.Y = 20;
    down.State = ShiftMask;
    const std::vector<Message> quarter = ScrollMessages(down, carried);
    ASSERT_EQ(quarter.size(), 1u);
    EXPECT_EQ(quarter[0].Msg, WM_MOUSEWHEEL);
    // A quarter of WHEEL_DELTA (120) is 30, and the sign flips because a positive wheel delta
    // means away from the user.
    EXPECT_EQ(delta(quarter[0]), -30) << "down is towards the user";
    EXPECT_EQ(quarter[0].WParam & 0xFFFF, MK_SHIFT | MK_SMOOTHSCROLL);
    EXPECT_EQ(quarter[0].LParam, MakePointLParam(10, 20));

    // A third of a notch a time: 40 units each, nothing dropped along the way.
    XInputOutcome third;
    // The second member is the horizontal distance. It keeps its sign, unlike the vertical one.
    third.Scrolled = {0, 1.0 / 3};
    int sum = 0;
    for (int i = 0; i < 30; ++i)
        for (const Message& m : ScrollMessages(third, carried)) {
            EXPECT_EQ(m.Msg, WM_MOUSEHWHEEL) << "right is a positive horizontal scroll";
            sum += delta(m);
        }
    // Thirty thirds are ten notches, 1200 units. The exact sum shows that rounding each message
    // loses nothing over the run.
    EXPECT_EQ(sum, 10 * WHEEL_DELTA);

    // Tiny moves add up to a unit before anything is said.
    XInputOutcome tiny;
    // Each move is 0.36 units, so ten come to 3.6. The total of 4 needs rounding to the nearest
    // unit with the remainder carried on, as cutting off would stop at 3.
    tiny.Scrolled = {-0.003, 0};
    int said = 0, total = 0;
    for (int i = 0; i < 10; ++i)
        for (const Message& m : ScrollMessages(tiny, carried)) ++said, total += delta(m);
    EXPECT_EQ(total, 4);
    EXPECT_LE(said, 4);

    XInputOutcome spread;
    // A zoom factor of 1.1 counts as one notch, so 1.1 * 1.1 makes two.
    spread.PinchZoom = 1.1 * 1.1;
    const std::vector<Message> pinch = ScrollMessages(spread, carried);
    ASSERT_EQ(pinch.size(), 1u);
    EXPECT_EQ(delta(pinch[0]), -2 * WHEEL_DELTA) << "fingers apart bring the scene nearer";
    // No modifier state was set on this outcome: the Ctrl flag comes from the pinch itself.
    EXPECT_EQ(pinch[0].WParam & 0xFFFF, MK_CONTROL | MK_SMOOTHSCROLL);
}

// Made-up XI 2 events of the master pointer (2) from a source device with the given valuators set.
struct FakeDeviceEvent {
    // The event and the cookie hold raw pointers into this same object. A copy would still point
    // at the original, so an instance is built in place and must outlive the Translate call that
    // reads it.
    XIDeviceEvent event{};
    // Two bytes hold the bits of axes 0 to 15, while values has room for eight axes set at once.
    unsigned char valuatorMask[2] = {};
    double values[8] = {};
    unsigned char buttonMask[1] = {};
    XGenericEventCookie cookie{};

    FakeDeviceEvent(int type, int source, std::vector<std::pair<int, double>> valuators, unsigned buttons = 0,
                    int flags = 0) {
        event.evtype = type;
        event.deviceid = 2;
        // The scroll axes are looked up by this source device, not by the master pointer the event
        // is delivered for.
        event.sourceid = source;
        event.event = 0x400001;
        // The fractions let a test see how the position becomes the whole numbers of a core event.
        event.event_x = 100.75;
        event.event_y = 50.25;
        event.detail = 1;
        event.flags = flags;
        event.mods.effective = ControlMask;
        int next = 0;
        for (const auto& [number, value] : valuators) {
            // The values are packed: one for each set bit, in rising axis order, with no gaps.
            // Axes 0 and 3 set the mask to 0x09 and fill values[0] and values[1], so callers must
            // list the axes in rising order.
            valuatorMask[number >> 3] |= static_cast<unsigned char>(1 << (number & 7));
            values[next++] = value;
        }
        event.valuators = {static_cast<int>(sizeof valuatorMask), valuatorMask, values};
        // Bit n stands for button n, so button 1 is 1 << 1 and bit 0 goes unused.
        buttonMask[0] = static_cast<unsigned char>(buttons);
        event.buttons = {1, buttonMask};
        cookie.type = GenericEvent;
        cookie.evtype = type;
        cookie.data = &event;
    }
};

TEST(XInputScrollingTest, MotionsAndButtonsGoOnAsCoreEventsAndEmulatedWheelClicksGo) {
    XInputScrolling xinput;
    LearnDevices(xinput.Valuators());
    FakeDeviceEvent first(XI_Motion, Touchpad, {{0, 100.75}, {3, 600}}, 1 << 1);
    XInputOutcome outcome = xinput.Translate(nullptr, first.cookie);
    ASSERT_TRUE(outcome.Core);
    EXPECT_EQ(outcome.Core->type, MotionNotify);
    EXPECT_EQ(outcome.Core->xmotion.window, 0x400001u);
    EXPECT_EQ(std::pair(outcome.Core->xmotion.x, outcome.Core->xmotion.y), std::pair(100, 50));
    // The core state is put together from two places in the event: the effective modifiers and the
    // button mask.
    EXPECT_EQ(outcome.Core->xmotion.state, static_cast<unsigned>(ControlMask | Button1Mask));
    EXPECT_EQ(outcome.Scrolled, (ScrollNotches{0, 0}));

    FakeDeviceEvent next(XI_Motion, Touchpad, {{3, 630}});
    // The event before set the mark at 600, so this is (630 - 600) / 15 = 2 notches.
    EXPECT_EQ(xinput.Translate(nullptr, next.cookie).Scrolled, (ScrollNotches{2, 0}));

    FakeDeviceEvent press(XI_ButtonPress, Touchpad, {});
    outcome = xinput.Translate(nullptr, press.cookie);
    ASSERT_TRUE(outcome.Core);
    EXPECT_EQ(outcome.Core->type, ButtonPress);
    EXPECT_EQ(outcome.Core->xbutton.button, 1u);

    FakeDeviceEvent emulated(XI_ButtonPress, Touchpad, {}, 0, XIPointerEmulated);
    // The constructor sets button 1. Button 5 is the wheel click the server makes up for a scroll,
    // and passing it on would count that scroll twice.
    emulated.event.detail = 5;
    EXPECT_FALSE(xinput.Translate(nullptr, emulated.cookie).Core) << "the valuators said it already";

    XIDeviceChangedEvent changed{};
    changed.evtype = XI_DeviceChanged;
    changed.deviceid = 2;
    // The change names the wheel as its source, yet it must clear the touchpad's mark too: 900
    // against the old 630 would otherwise jump 18 notches below.
    changed.sourceid = Wheel;
    XGenericEventCookie cookie{};
    cookie.type = GenericEvent;
    cookie.evtype = XI_DeviceChanged;
    cookie.data = &changed;
    xinput.Translate(nullptr, cookie);
    EXPECT_FALSE(xinput.Valuators().Knows(Wheel));
    FakeDeviceEvent after(XI_Motion, Touchpad, {{3, 900}});
    EXPECT_EQ(xinput.Translate(nullptr, after.cookie).Scrolled, (ScrollNotches{0, 0})) << "no jump after a change";
}

// XInput gives the scale against the start of the gesture, while the outcome holds the ratio to
// the update before. After 1.5, a scale of 1.2 is therefore 1.2 / 1.5 = 0.8. The calls share one
// translator, so their order matters.
TEST(XInputScrollingTest, APinchTellsTheChangeOfEachUpdate) {
    XInputScrolling xinput;
    const auto pinch = [&](int type, double scale) {
        XIGesturePinchEvent event{};
        event.evtype = type;
        event.scale = scale;
        event.event_x = 30;
        event.event_y = 40;
        XGenericEventCookie cookie{};
        cookie.type = GenericEvent;
        cookie.evtype = type;
        cookie.data = &event;
        return xinput.Translate(nullptr, cookie);
    };
    EXPECT_FALSE(pinch(XI_GesturePinchBegin, 1).PinchZoom);
    EXPECT_DOUBLE_EQ(*pinch(XI_GesturePinchUpdate, 1.5).PinchZoom, 1.5);
    const XInputOutcome update = pinch(XI_GesturePinchUpdate, 1.2);
    EXPECT_DOUBLE_EQ(*update.PinchZoom, 0.8);
    EXPECT_EQ(std::pair(update.X, update.Y), std::pair(30, 40));
    EXPECT_FALSE(pinch(XI_GesturePinchUpdate, 0).PinchZoom) << "a spread of nothing is no zoom";
    EXPECT_FALSE(pinch(XI_GesturePinchEnd, 1.2).PinchZoom);
}

}  // namespace
}  // namespace winsys::x11
