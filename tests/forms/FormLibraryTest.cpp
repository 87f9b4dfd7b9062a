// The form library over the real window system: ownership, timers, forms set up from descriptions,
// and the key data that reaches OnKeyDown.
#include "kadrix/forms/Application.h"
#include "kadrix/forms/ExtCtrls.h"
#include "kadrix/forms/Forms.h"
#include "RecordingWindowSystem.h"
#include "RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Shared by the tests that use Tracked. It outlives each of them, so a test has to clear it before
// it starts counting.
std::vector<std::string> destroyed;

class Tracked : public forms::TComponent {
public:
    Tracked(forms::TComponent* owner, std::string name) : TComponent(owner) { SetName(std::move(name)); }
    // The name is still readable here because the TComponent part is destroyed only after this
    // body. That base part then frees the owned components, so an owner is logged before its
    // children.
    ~Tracked() override { destroyed.push_back(Name()); }
};

// The handlers keep a reference to the log, so the log has to outlive the returned class and the
// forms built from it. The first table holds plain handlers by name, the second key handlers;
// descriptions refer to these names.
forms::TFormClass TestFormClass(std::vector<std::string>& log) {
    return {"TTestForm",
            {{"Tick", [&log](forms::TForm&, forms::TObject*) { log.push_back("tick"); }}},
            {{"KeyDown",
              [&log](forms::TForm&, forms::TObject*, forms::WORD& key, forms::TShiftState shift) {
                  log.push_back("key " + std::to_string(key) + " " + std::to_string(shift.Bits()));
              }}},
            {},
            nullptr};
}

// A form whose window procedure the tests call directly.
class OpenForm : public forms::TForm {
public:
    OpenForm(const forms::EmbeddedFormDescription* description, const forms::TFormClass* formClass)
        : TForm(nullptr, description, formClass) {}
    using TForm::WndProc;
};

}  // namespace

TEST(ComponentTest, AnOwnerFreesWhatItOwnsLatestFirst) {
    destroyed.clear();
    {
        Tracked owner(nullptr, "owner");
        new Tracked(&owner, "first");
        auto* second = new Tracked(&owner, "second");
        new Tracked(second, "grandchild");
        // Deleting an owned component directly must also take it off its owner's list, or the
        // owner would delete it a second time. The lookup and the count below check this.
        delete new Tracked(&owner, "freed early");
        EXPECT_EQ(owner.FindComponent("second"), second);
        EXPECT_EQ(owner.FindComponent("freed early"), nullptr);
        // Only direct children count: "first" and "second". The grandchild belongs to "second".
        EXPECT_EQ(owner.Components().size(), 2u);
    }
    // Each component's own destructor runs before it frees what it owns.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"freed early", "owner", "second", "grandchild", "first"}));
}

TEST(ShiftStateTest, KeyDataCarriesShiftCtrlAndAlt) {
    using forms::KeyDataToShiftState;
    EXPECT_TRUE(KeyDataToShiftState(1).Empty());
    EXPECT_EQ(KeyDataToShiftState(winsys::KF_SHIFT_HELD), (forms::TShiftState{forms::ssShift}));
    EXPECT_EQ(KeyDataToShiftState(winsys::KF_CTRL_HELD | winsys::KF_ALT_HELD),
              (forms::TShiftState{forms::ssCtrl, forms::ssAlt}));
    // The repeat flag and a value in bits 16 and up share the number with the modifier flags and
    // must not leak into the set.
    EXPECT_EQ(KeyDataToShiftState(winsys::KF_REPEAT | (42 << 16)).Bits(), 0) << "other key data is no modifier";
    // The order in which the members are listed makes no difference to the bits.
    EXPECT_EQ((forms::TShiftState{forms::ssShift, forms::ssAlt, forms::ssCtrl}).Bits(), 0b111);
}

class FormLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { winsys::Connect(); }
};

TEST_F(FormLibraryTest, TimerTicksOnlyWhileEnabledWithAnIntervalAndAHandler) {
    forms::TTimer timer(nullptr);
    int ticks = 0;
    // A new timer is already enabled, as the next test shows by getting its tick without enabling
    // one. Turning it off first makes the missing ticks below depend on the flag alone.
    timer.SetEnabled(false);
    timer.SetInterval(10);
    timer.SetOnTimer([&](forms::TObject* sender) {
        EXPECT_EQ(sender, &timer);
        ++ticks;
    });
    RunLoopFor(60);
    EXPECT_EQ(ticks, 0);
    timer.SetEnabled(true);
    RunLoopFor(200);
    // The bound is far below 200 / 10 = 20, so that late ticks on a busy machine do not fail the
    // test.
    EXPECT_GT(ticks, 3);
    timer.SetInterval(0);
    // No loop runs between setting the interval and taking this copy, so a later difference can
    // only come from a timer that is still going.
    const int stopped = ticks;
    RunLoopFor(60);
    EXPECT_EQ(ticks, stopped) << "an interval of 0 stops the ticks";
    // The interval and the flag are independent: 0 silences the timer without disabling it.
    EXPECT_TRUE(timer.Enabled());
}

TEST_F(FormLibraryTest, ATimerThatDisablesItselfInItsTickStops) {
    forms::TTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(5);
    timer.SetOnTimer([&](forms::TObject*) {
        ++ticks;
        // The timer is changed from inside its own callback. With an interval of 5 in a run of 100
        // there is time for many more ticks, yet just one may arrive.
        timer.SetEnabled(false);
    });
    RunLoopFor(100);
    EXPECT_EQ(ticks, 1);
}

TEST_F(FormLibraryTest, DescriptionSetsTheFormAndBindsItsHandlersByName) {
    std::vector<std::string> log;
    const forms::TFormClass formClass = TestFormClass(log);
    const forms::EmbeddedFormDescription description{"test.form", R"(
object Main: TTestForm
  Left = 10
  Top = 20
  Width = 300
  Height = 200
  Caption = 'Zażółć'
  KeyPreview = True
  OnKeyDown = KeyDown
  object Ticker: TTimer
    Interval = 10
    OnTimer = Tick
  end
end
)"};
    // The log, the class and the description are declared before the form, so they are destroyed
    // after it and the handlers never hold a dangling reference.
    OpenForm form(&description, &formClass);
    EXPECT_EQ(form.Name(), "Main");
    EXPECT_EQ(form.Caption(), "Zażółć");
    EXPECT_EQ(form.Width(), 300);
    // The described Height of 200 comes back as the height of the client area.
    EXPECT_EQ(form.ClientHeight(), 200);
    // The lookup throws for an unknown name, as the last check of this test shows, so the result
    // is used without a null test.
    auto* ticker = forms::FindPublishedComponent<forms::TTimer>(form, "Ticker");
    EXPECT_TRUE(ticker->Enabled()) << "a timer is enabled unless its description says otherwise";
    RunLoopFor(100);
    EXPECT_FALSE(log.empty());
    // Drops the ticks gathered so far. The loop does not run again before the comparison, so the
    // log then holds the key line alone.
    log.clear();
    // A key pressed with Alt held arrives as WM_SYSKEYDOWN, and it has to reach OnKeyDown too.
    // VK_LEFT is 37, and Shift with Alt gives the bits 3, hence "key 37 3".
    forms::TMessage key{winsys::WM_SYSKEYDOWN, winsys::VK_LEFT, 1 | winsys::KF_SHIFT_HELD | winsys::KF_ALT_HELD, 0};
    form.WndProc(key);
    EXPECT_EQ(log, (std::vector<std::string>{"key 37 3"}));
    EXPECT_THROW(forms::FindPublishedComponent<forms::TTimer>(form, "Timer9"), forms::Exception);
}

TEST_F(FormLibraryTest, DescriptionsThatDoNotFitTheClassNameTheirLine) {
    std::vector<std::string> log;
    const forms::TFormClass formClass = TestFormClass(log);
    const struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"object F: TOther\nend\n", "bad.form:1: the description is of class TOther, but the form is a TTestForm"},
        {"object F: TTestForm\n  Colour = 5\nend\n", "bad.form:2: TTestForm has no property Colour"},
        {"object F: TTestForm\n  Left = 'x'\nend\n", "bad.form:2: Left takes a whole number"},
        {"object F: TTestForm\n\n  OnKeyDown = Missing\nend\n",
         "bad.form:3: the form publishes no key handler Missing"},
        {"object F: TTestForm\n  KeyPreview = Yes\nend\n", "bad.form:2: KeyPreview takes True or False"},
        {"object F: TTestForm\n  object B: TButton\n  end\nend\n", "bad.form:2: unknown component class TButton"},
        {"object F: TTestForm\n  object T: TTimer\n    OnTimer = Nope\n  end\nend\n",
         "bad.form:3: the form publishes no handler Nope"},
        {"object F: TTestForm\n  Left = 1\n", "bad.form:"},  // the parser's own report
    };
    for (const auto& c : cases) {
        const forms::EmbeddedFormDescription description{"bad.form", c.Text};
        try {
            forms::TForm form(nullptr, &description, &formClass);
            // Reached only if the constructor did not throw. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.Text;
        } catch (const forms::Exception& e) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The last case needs that, as it gives just "bad.form:".
            EXPECT_EQ(e.Message.rfind(c.Message, 0), 0u) << e.Message;
        }
    }
}

// What an event handler throws is shown in the error box, and the message loop goes on.
TEST(HandlerExceptionTest, IsShownAndTheLoopGoesOn) {
    RecordingWindowSystem recorder(winsys::Connect());
    // The recorder wraps the real window system. The inner block ends the form and its timer while
    // the recorder is still installed; only then is the previous system put back.
    winsys::WindowSystem* previous = winsys::Install(&recorder);
    {
        forms::TForm form(nullptr);
        form.OnKeyDown = [](forms::TObject*, forms::WORD&, forms::TShiftState) {
            throw forms::Exception("Zły klawisz");
        };
        // Asking for the handle creates the window, which gives the recorder the sink that the key
        // is sent to.
        form.Handle();
        ASSERT_NE(recorder.LastSink, nullptr);
        winsys::Message key{winsys::WM_KEYDOWN, 'A', 1, 0};
        EXPECT_NO_THROW(recorder.LastSink->HandleMessage(key));
        ASSERT_EQ(recorder.Boxes.size(), 1u);
        // The box adds the full stop that the exception's text lacks.
        EXPECT_EQ(recorder.Boxes[0].Text, "Zły klawisz.");
        EXPECT_EQ(recorder.Boxes[0].Type, winsys::MB_OK | winsys::MB_ICONERROR);

        int ticks = 0;
        // The form owns the timer and frees it at the end of the block.
        auto* timer = new forms::TTimer(&form);
        timer->SetInterval(10);
        timer->SetOnTimer([&](forms::TObject*) {
            // Counted before the throw, so each tick matches one box; the extra 1 below is the box
            // for the key.
            ++ticks;
            throw std::runtime_error("not a form-library exception");
        });
        RunLoopFor(200, recorder.Inner());
        EXPECT_GE(ticks, 3) << "the loop and the timer went on";
        EXPECT_EQ(recorder.Boxes.size(), 1u + ticks);
        EXPECT_EQ(recorder.Boxes.back().Text, "") << "one that is no Exception shows an empty message";
    }
    winsys::Install(previous);
}

// A form that accepts files asks for them on each window it gets, and hears of each drop's files.
TEST(DropFilesTest, AFormThatAcceptsFilesAsksOnEachOfItsWindowsAndHearsOfTheDrops) {
    RecordingWindowSystem recorder(winsys::Connect());
    winsys::WindowSystem* previous = winsys::Install(&recorder);
    {
        class RemadeForm : public forms::TForm {
        public:
            RemadeForm() : TForm(nullptr) {}
            using TForm::RecreateHandle;
        } form;
        // Without a window the wish is only remembered. Handle and RecreateHandle then each make a
        // window and ask once, which gives the two calls counted below.
        form.SetAcceptsFiles(true);
        EXPECT_TRUE(recorder.Calls.empty()) << "no window yet";
        form.Handle();
        form.RecreateHandle();
        EXPECT_EQ(std::count(recorder.Calls.begin(), recorder.Calls.end(), "DragAcceptFiles 1"), 2);

        std::vector<std::string> files;
        std::pair<int, int> point{};
        form.OnDropFiles = [&](forms::TObject* sender, const std::vector<std::string>& dropped, int x, int y) {
            EXPECT_EQ(sender, &form);
            files = dropped;
            point = {x, y};
        };
        recorder.Drops[7] = {"/tmp/a.ply", "/tmp/b b.obj"};
        // The 7 is the key under which the recorder holds the dropped files. The x of -3 checks
        // that the packed coordinates are read as signed 16-bit values; read as unsigned it would
        // be 65533.
        winsys::Message drop{winsys::WM_DROPFILES, 7, winsys::MakePointLParam(-3, 40), 0};
        recorder.LastSink->HandleMessage(drop);
        EXPECT_EQ(files, (std::vector<std::string>{"/tmp/a.ply", "/tmp/b b.obj"}));
        EXPECT_EQ(point, (std::pair{-3, 40}));
        // With a window present the change is passed on at once.
        form.SetAcceptsFiles(false);
        EXPECT_EQ(recorder.Calls.back(), "DragAcceptFiles 0");
    }
    winsys::Install(previous);
}
