// The demo form: its construction, its cube as pixels, its keyboard controls and its animation tick.
#include "RecordingWindowSystem.h"
#include "RunLoop.h"
#include "Unit1.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The demo form with its state opened up for the tests.
class Form1Probe : public TForm1 {
public:
    // No owner is passed, so the fixture's unique_ptr alone decides when the form is destroyed.
    Form1Probe() : TForm1(nullptr) {}
    using TForm1::CubeAngleX;
    using TForm1::CubeAngleY;
    using TForm1::CubeX;
    using TForm1::CubeY;
    using TForm1::CubeZ;
    using TKadrix::CameraPhi;
    using TKadrix::Damping;
    using TKadrix::InertiaTimer;
    using TKadrix::RenderFrame;
    using TKadrix::SpeedPhi;
    using TKadrix::SpeedTheta;
    using TKadrix::WndProc;

    // Runs after the demo's own scene, with the model-view matrix it leaves for the light-blue axes.
    std::function<void()> AfterScene;

    // Sends a key press straight into WndProc, so the handlers have run when Key returns and no
    // message loop is needed. The held modifiers travel in the message data, next to a repeat
    // count of 1.
    void Key(forms::WORD key, forms::TShiftState shift) {
        winsys::LPARAM data = 1;
        if (shift.Contains(forms::ssShift)) data |= winsys::KF_SHIFT_HELD;
        if (shift.Contains(forms::ssCtrl)) data |= winsys::KF_CTRL_HELD;
        if (shift.Contains(forms::ssAlt)) data |= winsys::KF_ALT_HELD;
        // Alt alone makes a system key, but Ctrl+Alt stays an ordinary WM_KEYDOWN, as on Windows.
        // The table's Ctrl+Alt+Right case therefore still arrives as a normal key and moves the
        // cube.
        const bool system = shift.Contains(forms::ssAlt) && !shift.Contains(forms::ssCtrl);
        forms::TMessage message{system ? winsys::WM_SYSKEYDOWN : winsys::WM_KEYDOWN, key, data, 0};
        WndProc(message);
    }

protected:
    // The hook runs inside the frame because the model-view matrix the scene leaves can only be
    // read before later drawing changes it.
    void DrawScene() override {
        TForm1::DrawScene();
        if (AfterScene) AfterScene();
    }
};

// Gives each test a fresh form over a recording window system. The recorder wraps the real
// connection, so frames are really drawn while swaps are counted.
class DemoFormTest : public ::testing::Test {
protected:
    // The recorder has to be installed before the form is built, or the frames drawn during
    // construction would go uncounted. The swap counts expected below include them.
    void SetUp() override {
        recorder_ = std::make_unique<RecordingWindowSystem>(winsys::Connect());
        previous_ = winsys::Install(recorder_.get());
        form_ = std::make_unique<Form1Probe>();
    }
    // The form goes first, while the window system it was created on is still installed. The
    // recorder itself lives on until the fixture is destroyed, after the previous system is back.
    void TearDown() override {
        form_.reset();
        winsys::Install(previous_);
    }

    Form1Probe& Form() { return *form_; }
    // The old form is destroyed before the counters are cleared, so afterwards they hold nothing
    // but the new form's construction.
    void Recreate() {
        form_.reset();
        Recorder().Clear();
        form_ = std::make_unique<Form1Probe>();
    }
    RecordingWindowSystem& Recorder() { return *recorder_; }

    // The leading :: picks the free function; without it the name would find this member. The loop
    // is run on the wrapped window system, not on the recorder.
    void RunLoopFor(unsigned ms) { ::RunLoopFor(ms, recorder_->Inner()); }

    // The picture on the window's front buffer, rows from the top, RGB.
    struct Picture {
        int Width, Height;
        std::vector<unsigned char> Rgb;
        // OpenGL delivers the bottom row first, so y is turned over here: in a picture 500 high, y
        // = 0 reads stored row 499. There is no range check; x and y must lie inside the picture.
        std::array<int, 3> At(int x, int y) const {
            const unsigned char* p = &Rgb[(static_cast<size_t>(Height - 1 - y) * Width + x) * 3];
            return {p[0], p[1], p[2]};
        }
    };
    // Reads the frame last drawn, so a RenderFrame should come directly before it.
    Picture Capture() {
        Picture picture{Form().ClientWidth(), Form().ClientHeight(), {}};
        picture.Rgb.resize(static_cast<size_t>(picture.Width) * picture.Height * 3);
        glReadBuffer(GL_BACK);
        // With OpenGL's default alignment of 4 each row would be padded: 870 pixels take 2610
        // bytes but would be stored as 2612, running past a buffer sized without padding.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, picture.Width, picture.Height, GL_RGB, GL_UNSIGNED_BYTE, picture.Rgb.data());
        return picture;
    }
    // A frame of the cube at rest, with the view on screen.
    Picture StillFrame() {
        // The inertia timer has to stop before the loop runs, since the view starts with a speed
        // of its own and would have turned away by the time the frame is read. The loop lets the
        // window's messages be handled, and the last RenderFrame draws at the final size.
        Form().InertiaTimer->SetEnabled(false);
        Form().Show();
        RunLoopFor(100);
        Form().RenderFrame();
        return Capture();
    }

private:
    std::unique_ptr<RecordingWindowSystem> recorder_;
    winsys::WindowSystem* previous_ = nullptr;
    std::unique_ptr<Form1Probe> form_;
};

using Shift = forms::TShiftState;

}  // namespace

// Later stages overwrite earlier ones, so the final values show the order. Nothing is shown or run
// here: all of it must hold as soon as the constructor returns.
TEST_F(DemoFormTest, ConstructionAppliesTheDescriptionThenTheViewThenTheDemoSettings) {
    Form1Probe& form = Form();
    EXPECT_EQ(form.Name(), "Form1");
    EXPECT_EQ(form.Left(), 193);
    EXPECT_EQ(form.Top(), 169);
    EXPECT_EQ(form.Width(), 870);
    EXPECT_EQ(form.Height(), 500);
    ASSERT_NE(form.Timer1, nullptr);
    EXPECT_EQ(form.Timer1->Owner(), &form);
    EXPECT_FALSE(form.Timer1->Enabled());
    EXPECT_EQ(form.Timer1->Interval(), 10u);
    EXPECT_TRUE(static_cast<bool>(form.Timer1->OnTimer()));
    EXPECT_TRUE(static_cast<bool>(form.OnKeyDown));
    // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
    // version that follows depends on the machine.
    EXPECT_EQ(form.Caption().rfind("Kadrix, OpenGL ", 0), 0u);
    EXPECT_EQ(form.KolorTla(), 0);
    EXPECT_EQ(form.NatezenieSwiatlaOtoczenia(), 0.5f);
    EXPECT_FALSE(form.InfoInCaption);
    EXPECT_EQ(form.SpeedPhi, 10.0f);
    EXPECT_EQ(form.SpeedTheta, 1.0f);
    EXPECT_EQ(form.Damping, 0.0f);
    EXPECT_TRUE(form.InertiaTimer->Enabled());
    EXPECT_EQ(Recorder().Swaps, 2) << "the background and the ambient light each draw a frame";
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    GLfloat diffuse[4];
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    EXPECT_EQ(diffuse[0], 0.5f);
    EXPECT_EQ(diffuse[3], 1.0f);
}

TEST_F(DemoFormTest, AFaceTurnedToTheViewerIsWhiteOnBlack) {
    const Picture picture = StillFrame();
    const int w = picture.Width, h = picture.Height;
    EXPECT_EQ(picture.At(3, 3), (std::array<int, 3>{0, 0, 0}));
    // The face reaches w / 6 from the centre, so w / 12 is halfway to its edge. The centre itself
    // is avoided because the axis cross has its origin there.
    EXPECT_EQ(picture.At(w / 2 + w / 12, h / 2 + w / 12), (std::array<int, 3>{255, 255, 255}));
    // The front face at distance 9 spans a third of the half-width on each side of the centre.
    int left = w, right = -1, top = h, bottom = -1;
    // The bounds start inside out, so an entirely black picture leaves left at w and right at -1
    // and fails the checks below.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (picture.At(x, y) != std::array<int, 3>{0, 0, 0}) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // One half-size serves both directions because the scale is the same across and down; it
    // follows from the width alone. In a picture 600 wide the face would reach 100 pixels each way
    // from the centre.
    const double half = w / 6.0;
    EXPECT_NEAR(left, w / 2.0 - half, 2);
    EXPECT_NEAR(right, w / 2.0 + half, 2);
    EXPECT_NEAR(top, h / 2.0 - half, 2);
    EXPECT_NEAR(bottom, h / 2.0 + half, 2);
}

// Each face turned to the viewer is lit as fully as the front one, so each has its normal outwards.
TEST_F(DemoFormTest, EveryFaceOfTheCubeHasItsOwnOutwardNormal) {
    // Each pair of angles brings one face round to where the front face is at rest. A normal
    // pointing inwards would miss the light's share and leave the sampled pixel short of 255.
    const struct {
        const char* Face;
        float AngleY, AngleX;
    } faces[] = {{"front", 0, 0}, {"back", 180, 0}, {"right", -90, 0}, {"left", 90, 0}, {"top", 0, 90}, {"bottom", 0, -90}};
    // The picture is not needed; the call shows the form and stops the inertia, so that only the
    // angles set below turn the cube.
    StillFrame();
    for (const auto& face : faces) {
        Form().CubeAngleY = face.AngleY;
        Form().CubeAngleX = face.AngleX;
        Form().RenderFrame();
        const Picture picture = Capture();
        EXPECT_EQ(picture.At(picture.Width / 2 + picture.Width / 12, picture.Height / 2 + picture.Width / 12),
                  (std::array<int, 3>{255, 255, 255}))
            << "the " << face.Face << " face";
    }
}

// The light-blue axis cross is drawn in the frame the scene leaves: the cube's.
TEST_F(DemoFormTest, TheLightBlueAxesFollowTheCubesFrame) {
    // The second case settles the order of the transformations. The cube is turned about its
    // centre at distance 10 and then shifted along its own turned axis: at 90 degrees a shift of 1
    // in X points away from the viewer, giving z = -10 - 1 = -11. Shifting before turning would
    // give x = 1, z = -10.
    const struct {
        float CubeX, AngleY;
        float X, Z;  // where the cross's origin lands in eye coordinates
    } cases[] = {{2, 0, 2, -10}, {1, 90, 0, -11}, {0, 0, 0, -10}};
    StillFrame();
    for (const auto& c : cases) {
        Form().CubeX = c.CubeX;
        Form().CubeAngleY = c.AngleY;
        std::array<GLfloat, 16> matrix{};
        Form().AfterScene = [&] { glGetFloatv(GL_MODELVIEW_MATRIX, matrix.data()); };
        Form().RenderFrame();
        // OpenGL stores matrices by columns, so elements 12 to 14 are the translation, which is
        // where the origin lands.
        EXPECT_NEAR(matrix[12], c.X, 1e-5) << "CubeX " << c.CubeX << ", CubeAngleY " << c.AngleY;
        EXPECT_NEAR(matrix[13], 0, 1e-5);
        EXPECT_NEAR(matrix[14], c.Z, 1e-5) << "CubeX " << c.CubeX << ", CubeAngleY " << c.AngleY;
    }
    // The hook refers to a matrix local to the loop body, so it must not outlive the loop and be
    // called by a later frame.
    Form().AfterScene = nullptr;
}

// Light 1 alone gives half of full brightness: 0.5 * 255 = 127.5, hence 128 with one step either
// way for rounding.
TEST_F(DemoFormTest, WithoutAmbientLightTheFaceIsMidGrey) {
    Form().SetNatezenieSwiatlaOtoczenia(0);
    const Picture picture = StillFrame();
    const auto face = picture.At(picture.Width / 2 + picture.Width / 12, picture.Height / 2 + 10);
    for (int channel : face) EXPECT_NEAR(channel, 128, 1);
}

TEST_F(DemoFormTest, KeysChangeThePoseAsTheirTableSays) {
    // Ctrl and Shift act independently and add up: Left with both moves X by -0.1 twice, while Up
    // with both moves Y by 0.1 and Z by -0.1. Keys that change nothing are listed too, since they
    // must still draw their one frame.
    const struct {
        forms::WORD Key;
        Shift Modifiers;
        float AngleY, AngleX, X, Y, Z;
    } cases[] = {
        {winsys::VK_LEFT, {}, -3, 0, 0, 0, 0},
        {winsys::VK_RIGHT, {}, 3, 0, 0, 0, 0},
        {winsys::VK_UP, {}, 0, -3, 0, 0, 0},
        {winsys::VK_DOWN, {}, 0, 3, 0, 0, 0},
        {winsys::VK_LEFT, {forms::ssCtrl}, 0, 0, -0.1f, 0, 0},
        {winsys::VK_UP, {forms::ssCtrl}, 0, 0, 0, 0.1f, 0},
        {winsys::VK_DOWN, {forms::ssCtrl}, 0, 0, 0, -0.1f, 0},
        {winsys::VK_RIGHT, {forms::ssShift}, 0, 0, 0.1f, 0, 0},
        {winsys::VK_UP, {forms::ssShift}, 0, 0, 0, 0, -0.1f},
        {winsys::VK_DOWN, {forms::ssShift}, 0, 0, 0, 0, 0.1f},
        {winsys::VK_LEFT, {forms::ssCtrl, forms::ssShift}, 0, 0, -0.2f, 0, 0},
        {winsys::VK_UP, {forms::ssCtrl, forms::ssShift}, 0, 0, 0, 0.1f, -0.1f},
        {winsys::VK_RIGHT, {forms::ssCtrl, forms::ssAlt}, 0, 0, 0.1f, 0, 0},
        {winsys::VK_LEFT, {forms::ssAlt}, 0, 0, 0, 0, 0},
        {winsys::VK_SHIFT, {forms::ssShift}, 0, 0, 0, 0, 0},
        {winsys::VK_CONTROL, {forms::ssCtrl}, 0, 0, 0, 0, 0},
        {winsys::VK_ADD, {}, 0, 0, 0, 0, 0},
        {winsys::VK_SUBTRACT, {}, 0, 0, 0, 0, 0},
        {'A', {}, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // A new form for each case puts the pose back to zero, so every row states a single step
        // and not a sum. The swaps are read afterwards to leave out the frames of construction.
        Recreate();
        Form1Probe& form = Form();
        const int swaps = Recorder().Swaps;
        form.Key(c.Key, c.Modifiers);
        const std::string what = "key " + std::to_string(c.Key) + " shift " + std::to_string(c.Modifiers.Bits());
        EXPECT_EQ(form.CubeAngleY, c.AngleY) << what;
        EXPECT_EQ(form.CubeAngleX, c.AngleX) << what;
        EXPECT_FLOAT_EQ(form.CubeX, c.X) << what;
        EXPECT_FLOAT_EQ(form.CubeY, c.Y) << what;
        EXPECT_FLOAT_EQ(form.CubeZ, c.Z) << what;
        EXPECT_EQ(Recorder().Swaps - swaps, 1) << what << ": one frame for every key";
        EXPECT_EQ(form.NatezenieSwiatlaOtoczenia(), 0.5f) << what;
        EXPECT_FALSE(form.Timer1->Enabled()) << what;
    }
}

// The cases share one form, so the timer's state carries over: Q switches it on, F2 switches it
// off again, and the three presses with modifiers leave it off.
TEST_F(DemoFormTest, QAndF2WithoutModifiersToggleTheCubeSpin) {
    const struct {
        forms::WORD Key;
        Shift Modifiers;
        bool Toggles;
    } cases[] = {{'Q', {}, true},
                 {winsys::VK_F2, {}, true},
                 {'Q', {forms::ssShift}, false},
                 {winsys::VK_F2, {forms::ssCtrl}, false},
                 {winsys::VK_F2, {forms::ssAlt}, false}};
    Form1Probe& form = Form();
    for (const auto& c : cases) {
        const bool before = form.Timer1->Enabled();
        form.Key(c.Key, c.Modifiers);
        // Comparing two bools with != acts as an exclusive or: the state must flip when Toggles is
        // true and stay when it is false.
        EXPECT_EQ(form.Timer1->Enabled(), before != c.Toggles) << c.Key;
    }
    const bool start = form.Timer1->Enabled();
    form.Key('Q', {});
    form.Key('Q', {});
    EXPECT_EQ(form.Timer1->Enabled(), start) << "two presses end as they started";
}

// Fifty steps of 0.01 from 0.5 should make 1, but float rounding leaves the sum just below it. The
// 51st step would overshoot and has to end at exactly 1. The way down mirrors this, with a tiny
// remainder after 100 steps and exactly 0 after the next.
TEST_F(DemoFormTest, AmbientStepsRoundThroughFloatsUpToExactlyOneAndDownToExactlyZero) {
    Form1Probe& form = Form();
    for (int i = 0; i < 50; ++i) form.Key(winsys::VK_OEM_PLUS, {});
    EXPECT_LT(form.NatezenieSwiatlaOtoczenia(), 1.0f);
    EXPECT_NEAR(form.NatezenieSwiatlaOtoczenia(), 0.9999995f, 2e-7f);
    const int swaps = Recorder().Swaps;
    form.Key('=', {});  // the character code of '=' acts like the key
    EXPECT_EQ(form.NatezenieSwiatlaOtoczenia(), 1.0f);
    EXPECT_EQ(Recorder().Swaps - swaps, 2) << "the writer's frame and the key's frame";
    form.Key(winsys::VK_OEM_PLUS, {});
    EXPECT_EQ(form.NatezenieSwiatlaOtoczenia(), 1.0f);
    for (int i = 0; i < 100; ++i) form.Key(winsys::VK_OEM_MINUS, {});
    EXPECT_GT(form.NatezenieSwiatlaOtoczenia(), 0.0f);
    EXPECT_LT(form.NatezenieSwiatlaOtoczenia(), 1e-5f);
    form.Key(winsys::VK_OEM_MINUS, {});
    EXPECT_EQ(form.NatezenieSwiatlaOtoczenia(), 0.0f);
}

TEST_F(DemoFormTest, AnimationTickTurnsTheCube) {
    Form1Probe& form = Form();
    form.InertiaTimer->SetEnabled(false);
    // Calling the handler directly gives exactly 360 ticks whatever the machine's speed. Each adds
    // 1 degree about Y, which floats sum exactly, and 0.1 about X, which they do not, hence the
    // tolerance there. The angle is not wrapped at 360.
    for (int i = 0; i < 360; ++i) form.Timer1Timer(form.Timer1);
    EXPECT_EQ(form.CubeAngleY, 360.0f);
    EXPECT_NEAR(form.CubeAngleX, 36.0f, 1e-3f);
    const int swaps = Recorder().Swaps;
    form.Key('Q', {});
    // At an interval of 10 ms about 20 ticks fit in; asking for just over five leaves room for a
    // slow machine. The inertia timer is off, so its frames cannot make up the count.
    RunLoopFor(200);
    EXPECT_GT(form.CubeAngleY, 365.0f) << "Timer1 ticks in the message loop";
    EXPECT_GT(Recorder().Swaps - swaps, 5);
}

TEST_F(DemoFormTest, EscClosesAfterTheKeyHandlersFrame) {
    Form1Probe& form = Form();
    int closes = 0;
    // The count of 3 is the two frames of construction plus the key's own. Answering caNone keeps
    // the form from closing, so the test can go on using it.
    form.OnClose = [&](forms::TObject*, forms::TCloseAction& action) {
        EXPECT_EQ(Recorder().Swaps, 3) << "the key handler's frame comes first";
        ++closes;
        action = forms::TCloseAction::caNone;
    };
    form.Key(winsys::VK_ESCAPE, {});
    EXPECT_EQ(closes, 1);
}
