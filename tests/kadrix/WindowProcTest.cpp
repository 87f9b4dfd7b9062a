// The window procedure: which messages redraw, the window keys, the maximised state, the About box.
#include "GLState.h"
#include "ViewTest.h"

#include <GL/gl.h>
#include <GL/glu.h>

using ::testing::ElementsAre;

namespace {

// Builds the LParam of a key message: a repeat count of 1 in the low bits, with a flag or-ed in
// for each modifier held and for a key that was already down. Alt has no parameter here, so the
// system key test adds its flag itself.
winsys::LPARAM KeyData(bool shift, bool ctrl, bool repeat = false) {
    return 1 | (shift ? winsys::KF_SHIFT_HELD : 0) | (ctrl ? winsys::KF_CTRL_HELD : 0) |
           (repeat ? winsys::KF_REPEAT : 0);
}

}  // namespace

TEST_F(ViewTest, DispatchRedrawsOnSizeAndPaintOnly) {
    const struct {
        winsys::UINT Msg;
        winsys::WPARAM WParam;
        // How many frames this one message adds, not a running total; a minimised WM_SIZE still
        // counts as one.
        int Frames;
    } cases[] = {
        {winsys::WM_SIZE, winsys::SIZE_MINIMIZED, 1},
        {winsys::WM_SIZING, 0, 1},
        {winsys::WM_PAINT, 0, 1},
        {winsys::WM_LBUTTONDBLCLK, winsys::MK_LBUTTON, 0},
        {winsys::WM_RBUTTONDBLCLK, winsys::MK_RBUTTON, 0},
        {winsys::WM_MBUTTONDOWN, winsys::MK_MBUTTON, 0},
        {winsys::WM_MBUTTONUP, 0, 0},
        {winsys::WM_SYSCOMMAND, winsys::SC_MAXIMIZE, 0},
        {winsys::WM_KEYDOWN, 'A', 0},
        {winsys::WM_TIMER, 1, 0},
        {0x7FFF, 0, 0},
    };
    ProbeView& view = View();
    // The real press comes before the loop, at (100, 100), while each message in the table carries
    // (120, 80). A handler that wrongly stored its own point would show in the checks after the
    // loop.
    view.Send(winsys::WM_LBUTTONDOWN, winsys::MK_LBUTTON, winsys::MakePointLParam(100, 100));
    for (const auto& c : cases) {
        const int frames = view.Frames;
        view.Send(c.Msg, c.WParam, winsys::MakePointLParam(120, 80));
        EXPECT_EQ(view.Frames - frames, c.Frames) << "message " << c.Msg;
    }
    // A double click is no press: the press point of the real press stays.
    EXPECT_EQ(view.MouseDownX, 100);
    EXPECT_EQ(view.MouseDownY, 100);
}

TEST_F(ViewTest, SizeMessagesSetTheProjectionFromTheirSize) {
    ProbeView& view = View();
    view.Send(winsys::WM_SIZING, 0, 0);  // the size comes from the form's last WM_SIZE
    // Sent last because the viewport is read after it: the point's x is the width, 500, and its y
    // the height, 250.
    view.Send(winsys::WM_SIZE, winsys::SIZE_RESTORED, winsys::MakePointLParam(500, 250));
    const auto viewport = Viewport();
    EXPECT_EQ(viewport[2], 500);
    EXPECT_EQ(viewport[3], 250);
}

TEST_F(ViewTest, WindowKeysActWithAnyModifierAndOnEveryRepeat) {
    ProbeView& view = View();
    int closes = 0;
    // Refusing the close with caNone keeps the form open, so that the later rounds still have a
    // view to send keys to.
    view.OnClose = [&](forms::TObject*, forms::TCloseAction& action) {
        ++closes;
        action = forms::TCloseAction::caNone;
    };
    const struct {
        bool Shift, Ctrl, Repeat;
    } modifiers[] = {{false, false, false}, {true, false, false}, {false, true, true}, {true, true, true}};
    // Each round sends Escape, F1 and Return once, so four rounds give four closes and four boxes.
    // Return toggles: maximise, restore, maximise, restore, which leaves the view not maximised
    // after an even number of rounds.
    for (const auto& m : modifiers) {
        view.Send(winsys::WM_KEYDOWN, winsys::VK_ESCAPE, KeyData(m.Shift, m.Ctrl, m.Repeat));
        view.Send(winsys::WM_KEYDOWN, winsys::VK_F1, KeyData(m.Shift, m.Ctrl, m.Repeat));
        view.Send(winsys::WM_KEYDOWN, winsys::VK_RETURN, KeyData(m.Shift, m.Ctrl, m.Repeat));
    }
    EXPECT_EQ(closes, 4);
    EXPECT_EQ(Recorder().Boxes.size(), 4u);
    EXPECT_THAT(Recorder().ShowCommands, ElementsAre(winsys::SW_SHOWMAXIMIZED, winsys::SW_RESTORE,
                                                     winsys::SW_SHOWMAXIMIZED, winsys::SW_RESTORE));
    EXPECT_FALSE(view.Maximized);
}

TEST_F(ViewTest, SystemKeysAreNotWindowKeys) {
    ProbeView& view = View();
    int keyDowns = 0;
    // The form's key handler still sees both keys, with Alt in the shift state, though neither
    // goes on to maximise the window or open the box.
    view.OnKeyDown = [&](forms::TObject*, forms::WORD&, forms::TShiftState shift) {
        ++keyDowns;
        EXPECT_TRUE(shift.Contains(forms::ssAlt));
    };
    view.Send(winsys::WM_SYSKEYDOWN, winsys::VK_RETURN, 1 | winsys::KF_ALT_HELD);
    view.Send(winsys::WM_SYSKEYDOWN, winsys::VK_F1, 1 | winsys::KF_ALT_HELD);
    EXPECT_EQ(keyDowns, 2);
    EXPECT_TRUE(Recorder().ShowCommands.empty());
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(ViewTest, KeyHandlerRunsBeforeTheWindowKeysAndMayChangeTheKey) {
    ProbeView& view = View();
    // The key arrives by reference, so what the handler writes is what the window keys then act
    // on: 'A' goes in, Return comes out and the window is maximised. The check inside the handler
    // proves that nothing was shown before it ran.
    view.OnKeyDown = [&](forms::TObject*, forms::WORD& key, forms::TShiftState) {
        EXPECT_TRUE(Recorder().ShowCommands.empty());
        key = winsys::VK_RETURN;
    };
    view.Send(winsys::WM_KEYDOWN, 'A', 1);
    EXPECT_THAT(Recorder().ShowCommands, ElementsAre(winsys::SW_SHOWMAXIMIZED));
}

TEST_F(ViewTest, SystemCommandsSetTheMaximisedStateWhateverTheirLowBits) {
    const struct {
        winsys::WPARAM Command;
        bool Maximized;
    } cases[] = {{winsys::SC_MAXIMIZE, true},       {winsys::SC_RESTORE, false},
                 {winsys::SC_MAXIMIZE | 0xF, true}, {0xF000, true} /* another command leaves it */,
                 {winsys::SC_RESTORE | 0x2, false}, {0xF040, false} /* the next command, not a maximise */};
    ProbeView& view = View();
    // The rows share one view and depend on their order: 0xF000 expects true only because the row
    // before it maximised, and 0xF040 expects false only because the row before it restored.
    for (const auto& c : cases) {
        view.Send(winsys::WM_SYSCOMMAND, c.Command);
        EXPECT_EQ(view.Maximized, c.Maximized) << std::hex << c.Command;
    }
    view.Send(winsys::WM_SYSCOMMAND, winsys::SC_MAXIMIZE);
    // Return reads the state that the system command set, so it restores. That SW_RESTORE is the
    // sole entry also shows that the system commands record no show command themselves.
    view.Send(winsys::WM_KEYDOWN, winsys::VK_RETURN, 1);
    EXPECT_THAT(Recorder().ShowCommands, ElementsAre(winsys::SW_RESTORE));
}

TEST_F(ViewTest, AboutBoxTellsTheVersions) {
    ProbeView& view = View();
    view.Send(winsys::WM_KEYDOWN, winsys::VK_F1, 1);
    // An assertion that ends the test, since the next line takes the first box and would read past
    // the end of an empty list.
    ASSERT_EQ(Recorder().Boxes.size(), 1u);
    const RecordedBox& box = Recorder().Boxes[0];
    // The expected versions are asked of the driver at run time, as they differ between machines.
    // Both calls need a current OpenGL context, so they come after the view is made.
    const std::string gl = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string glu = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
    EXPECT_EQ(box.Text, "Kadrix 1.1\nWidok OpenGL z kamerą orbitalną, zespół Kadrix\n\nOpenGL, wersja " + gl +
                            "\nGLU, wersja " + glu);
    EXPECT_EQ(box.Caption, "TKadrix");
    EXPECT_EQ(box.Type, winsys::MB_ICONINFORMATION);
    EXPECT_EQ(box.Owner, view.Handle());
}

namespace {

// A subclass that replaces the About box.
class OwnAboutView : public ProbeView {
public:
    int Abouts = 0;

protected:
    // Does not call the base method, so F1 raises the count and no message box is recorded.
    void ShowAbout() override { ++Abouts; }
};

}  // namespace

TEST_F(ViewTest, F1CallsAnOverriddenAboutBox) {
    OwnAboutView view;
    view.Send(winsys::WM_KEYDOWN, winsys::VK_F1, 1);
    EXPECT_EQ(view.Abouts, 1);
    EXPECT_TRUE(Recorder().Boxes.empty());
}
