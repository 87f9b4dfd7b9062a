// Construction, teardown, the set-up failure messages, the properties and the spin request.
#include "GLState.h"
#include "ViewTest.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

using ::testing::ElementsAre;

namespace {

// Needs a current context: without one glGetString returns null, which must not reach the
// std::string constructor, so the result is then empty.
std::string CurrentGLVersion() {
    const GLubyte* version = glGetString(GL_VERSION);
    return version ? reinterpret_cast<const char*>(version) : "";
}

}  // namespace

TEST_F(ViewTest, ConstructionRunsItsStepsInOrderAndDrawsNoFrame) {
    ProbeView& view = View();
    // Built after View(), because the version can be read just once the new view's context is
    // current.
    const std::string caption = "SetWindowText Kadrix, OpenGL " + CurrentGLVersion();
    EXPECT_THAT(Recorder().Calls, ElementsAre("CreateWindow", "GetDC", "ChoosePixelFormat", "SetPixelFormat",
                                              "wglCreateContext", "wglMakeCurrent", caption));
    EXPECT_EQ(Recorder().Swaps, 0);
    EXPECT_EQ(view.Frames, 0);
    // With an empty version the expected caption would be built from the same empty text, and the
    // comparison above would prove little.
    EXPECT_FALSE(CurrentGLVersion().empty());
}

TEST_F(ViewTest, DefaultsAfterConstruction) {
    ProbeView& view = View();
    EXPECT_EQ(view.CameraR, 10.0f);
    EXPECT_EQ(view.CameraPhi, 0.0f);
    EXPECT_EQ(view.CameraTheta, 0.0f);
    EXPECT_EQ(view.PanX, 0.0f);
    EXPECT_EQ(view.PanY, 0.0f);
    EXPECT_EQ(view.SpeedPhi, 0.0f);
    EXPECT_EQ(view.SpeedTheta, 0.0f);
    // A spin slows down by default; undamped spinning has to be asked for with a damping of 0.
    EXPECT_EQ(view.Damping, 0.3f);
    EXPECT_EQ(view.NatezenieSwiatlaOtoczenia(), 0.3f);
    EXPECT_EQ(view.KolorTla(), 0);
    EXPECT_TRUE(view.InertiaEnabled);
    EXPECT_FALSE(view.Maximized);
    EXPECT_FALSE(view.InfoInCaption);
    // The timer exists from the start but stands still until a spin is requested. Its 10 ms make a
    // tick a tenth of the 100 ms that speeds are measured in.
    EXPECT_FALSE(view.InertiaTimer->Enabled());
    EXPECT_EQ(view.InertiaTimer->Interval(), 10u);
    EXPECT_EQ(view.InertiaTimer->Owner(), &view);
    EXPECT_NE(view.DeviceContext, nullptr);
    EXPECT_NE(view.RenderingContext, nullptr);
    EXPECT_EQ(view.Caption(), "Kadrix, OpenGL " + CurrentGLVersion());
}

TEST_F(ViewTest, DestructionReleasesTheContextsThenPostsQuitThenFreesTheWindow) {
    View();
    // Drops the calls of the construction, so that the list below holds the teardown alone.
    Recorder().Clear();
    DestroyView();
    // The order matters: the context is made not current before it is deleted, and the device
    // context is given back while its window still exists.
    EXPECT_THAT(Recorder().Calls, ElementsAre("wglMakeCurrent(none)", "wglDeleteContext", "ReleaseDC",
                                              "PostQuitMessage", "DestroyWindow"));
    EXPECT_EQ(winsys::CurrentOrConnect().wglGetCurrentContext(), nullptr);
}

struct SetupFailure {
    // Serves both as the key that makes the recorder fail a step and as the name of the test case,
    // so it may hold just letters, digits and underscores.
    const char* FailingStep;
    std::vector<std::string> Messages;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in its
// output.
void PrintTo(const SetupFailure& failure, std::ostream* out) { *out << failure.FailingStep << " fails"; }

class SetupFailureTest : public ViewTest, public ::testing::WithParamInterface<SetupFailure> {};

// Three messages cover four steps: choosing and setting the pixel format share the first. A
// failure there leads to all three, one in wglMakeCurrent to the last alone.
const std::string PixelFormatMessage = "Nie udało się ustalić formatu pikseli";
const std::string ContextMessage = "Nie udało się pobrać uchwytu kontekstu grafiki";
const std::string InitMessage = "Inicjacja grafiki OpenGL nie powiodła się";

// A failed step makes the later ones fail too where they depend on it, and each failed step has its
// message, in the order of the steps.
INSTANTIATE_TEST_SUITE_P(
    EachStep, SetupFailureTest,
    ::testing::Values(SetupFailure{"ChoosePixelFormat", {PixelFormatMessage, ContextMessage, InitMessage}},
                      SetupFailure{"SetPixelFormat", {PixelFormatMessage, ContextMessage, InitMessage}},
                      SetupFailure{"wglCreateContext", {ContextMessage, InitMessage}},
                      SetupFailure{"wglMakeCurrent", {InitMessage}}),
    [](const ::testing::TestParamInfo<SetupFailure>& info) { return std::string(info.param.FailingStep); });

TEST_P(SetupFailureTest, ReportsEachFailedStepInOrderAndStillOpensAHarmlessForm) {
    // Has to come before View(), since the steps run during construction.
    Recorder().Failing.insert(GetParam().FailingStep);
    ProbeView& view = View();
    std::vector<std::string> texts;
    for (const RecordedBox& box : Recorder().Boxes) texts.push_back(box.Text);
    EXPECT_EQ(texts, GetParam().Messages);
    // Without a current context the version is empty, so the caption ends after the space.
    EXPECT_EQ(view.Caption(), "Kadrix, OpenGL ");

    // Drawing without a current context does nothing, and nothing breaks.
    view.SetKolorTla(0x00FF00);
    view.SetNatezenieSwiatlaOtoczenia(0.7f);
    view.Send(winsys::WM_SIZE, 0, winsys::MakePointLParam(300, 200));
    view.Send(winsys::WM_PAINT);
    view.Show();
    RunLoopFor(50);
    EXPECT_EQ(Recorder().Swaps, 0);
    EXPECT_EQ(view.Frames, 0);
    // The writer keeps the value although there was nothing to draw it with.
    EXPECT_EQ(view.NatezenieSwiatlaOtoczenia(), 0.7f);
}

TEST_F(ViewTest, AmbientWriterClampsAndRendersEveryTime) {
    const struct {
        float Value;
        float Stored;
    } cases[] = {{-0.5f, 0},     {std::numeric_limits<float>::quiet_NaN(), 0}, {1.5f, 1}, {1, 1}, {0, 0},
                 {0.25f, 0.25f}, {std::numeric_limits<float>::infinity(), 1}};
    ProbeView& view = View();
    for (const auto& c : cases) {
        // Counted anew for each value, because a frame is due even when the stored value stays the
        // same, as with 1 right after 1.5 was clamped to 1. NaN is stored as 0 and infinity as 1.
        const int frames = view.Frames;
        view.SetNatezenieSwiatlaOtoczenia(c.Value);
        EXPECT_EQ(view.NatezenieSwiatlaOtoczenia(), c.Stored) << c.Value;
        EXPECT_EQ(view.Frames, frames + 1) << c.Value;
        GLfloat ambient[4];
        // Reads the value back from OpenGL, which shows that it reached the context and not just
        // the property.
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
        EXPECT_EQ(ambient[0], c.Stored);
        EXPECT_EQ(ambient[2], c.Stored);
    }
    // rfind from position 0 can match at the very start alone, so this is a prefix test.
    EXPECT_EQ(view.Caption().rfind("Kadrix, OpenGL ", 0), 0u) << "the caption stays without InfoInCaption";
}

TEST_F(ViewTest, AmbientReadOutTruncatesThePercentage) {
    const struct {
        float Value;
        const char* Caption;
    } cases[] = {{0.5f, "Natezenie oswietlenia otoczenia: 50%"}, {0.7f, "Natezenie oswietlenia otoczenia: 69%"},
                 {0.9f, "Natezenie oswietlenia otoczenia: 89%"}, {0.29f, "Natezenie oswietlenia otoczenia: 28%"},
                 {2, "Natezenie oswietlenia otoczenia: 100%"},   {-1, "Natezenie oswietlenia otoczenia: 0%"}};
    ProbeView& view = View();
    view.InfoInCaption = true;
    // 0.7f is really 0.699999988, which times 100 is 69.9999988 and truncates to 69. A product
    // rounded to float would be exactly 70, so the multiplication must keep more precision. Values
    // outside 0 to 1 are shown as clamped: 2 gives 100%.
    for (const auto& c : cases) {
        view.SetNatezenieSwiatlaOtoczenia(c.Value);
        EXPECT_EQ(view.Caption(), c.Caption) << c.Value;
    }
}

TEST_F(ViewTest, BackgroundWriterStoresAnyValueAndRendersEvenWhenUnchanged) {
    ProbeView& view = View();
    view.SetKolorTla(0);
    view.SetKolorTla(0);
    EXPECT_EQ(view.Frames, 2);
    EXPECT_EQ(Recorder().Swaps, 2);
    // The top bit lies outside the three colour bytes; it is kept, not masked away.
    view.SetKolorTla(static_cast<TColor>(0x8000000F));
    EXPECT_EQ(view.KolorTla(), static_cast<TColor>(0x8000000F));
}

TEST_F(ViewTest, SetRotationSpeedTakesOnlyAValidDamping) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float Phi, Theta, Damping, ExpectedDamping;
    } cases[] = {{10, 1, 0, 0}, {0, 0, -1, 0.3f}, {2, 3, nan, 0.3f}, {-4, 0.5f, 7, 7}};
    // Each case needs a new view, because a refused damping leaves the previous one: -1 and NaN
    // have to show the default 0.3, not what an earlier case set.
    for (const auto& c : cases) {
        DestroyView();
        ProbeView& view = View();
        view.SetRotationSpeed(c.Phi, c.Theta, c.Damping);
        EXPECT_EQ(view.SpeedPhi, c.Phi);
        EXPECT_EQ(view.SpeedTheta, c.Theta);
        EXPECT_EQ(view.Damping, c.ExpectedDamping);
        // The timer starts even for zero speeds. The request itself turns nothing, so the first
        // change of the camera comes with the first tick.
        EXPECT_TRUE(view.InertiaTimer->Enabled());
        EXPECT_EQ(view.CameraPhi, 0.0f);
        EXPECT_EQ(view.Frames, 0) << "it renders nothing";
    }
}

namespace {

// A view form set up from a description, as a program's own subclass is.
class DescribedView : public TKadrix {
public:
    // Passes the description and the class on to the base, which applies the properties during
    // construction.
    DescribedView(const forms::EmbeddedFormDescription* description, const forms::TFormClass* formClass)
        : TKadrix(nullptr, description, formClass) {}
    using TKadrix::RenderFrame;

protected:
    // Draws nothing, so a frame shows the background colour alone and a single pixel is enough to
    // check it.
    void DrawScene() override {}
};

// The name has to match the one in the description's text. The link to TKadrix::Class() is what
// gives the class KolorTla and the other published properties.
const forms::TFormClass& DescribedClass() {
    static const forms::TFormClass described{"TDescribedView", {}, {}, {}, &TKadrix::Class()};
    return described;
}

std::string DescriptionWith(const std::string& properties) {
    return "object V: TDescribedView\n" + properties + "end\n";
}

}  // namespace

TEST_F(ViewTest, ADescriptionSetsThePublishedProperties) {
    const std::string text = DescriptionWith("  KolorTla = clRed\n  NatezenieSwiatlaOtoczenia = 0.75\n");
    const forms::EmbeddedFormDescription description{"view.form", text.c_str()};
    DescribedView view(&description, &DescribedClass());
    // Colours hold red in the lowest byte: clRed is 0x0000FF, and the 16711680 used further down
    // is 0xFF0000, which is blue.
    EXPECT_EQ(view.KolorTla(), 0x0000FF);
    EXPECT_EQ(view.NatezenieSwiatlaOtoczenia(), 0.75f);
    // Construction draws no frame, so one is needed before the pixel can be read.
    view.RenderFrame();
    std::uint8_t corner[3] = {};
    glReadPixels(0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, corner);
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[1], 0);
    EXPECT_EQ(corner[2], 0) << "the background is the description's";

    const std::string numbers = DescriptionWith("  KolorTla = 16711680\n  NatezenieSwiatlaOtoczenia = 2\n");
    const forms::EmbeddedFormDescription numeric{"view.form", numbers.c_str()};
    DescribedView other(&numeric, &DescribedClass());
    EXPECT_EQ(other.KolorTla(), 0xFF0000);
    EXPECT_EQ(other.NatezenieSwiatlaOtoczenia(), 1.0f) << "the writer clamps it";
}

TEST_F(ViewTest, BadPublishedValuesOfADescriptionNameTheirLine) {
    const struct {
        const char* Property;
        const char* Error;
    } cases[] = {
        {"  KolorTla = 'red'\n", "view.form:2: KolorTla takes a colour: a whole number or a name"},
        {"  KolorTla = clNoSuch\n", "view.form:2: unknown colour clNoSuch for KolorTla"},
        {"  KolorTla = 4294967296\n", "view.form:2: the value of KolorTla is out of range"},
        {"  NatezenieSwiatlaOtoczenia = True\n", "view.form:2: NatezenieSwiatlaOtoczenia takes a number"},
        {"  NatezenieSwiatlaOtoczenia = 1e39\n", "view.form:2: the value of NatezenieSwiatlaOtoczenia is out of range"},
    };
    // The two range cases lie just past their types: 4294967296 is 2 to the 32nd, and 1e39 exceeds
    // the largest float, about 3.4e38.
    for (const auto& c : cases) {
        const std::string text = DescriptionWith(c.Property);
        const forms::EmbeddedFormDescription description{"view.form", text.c_str()};
        try {
            DescribedView view(&description, &DescribedClass());
            // Reached when the constructor accepts the value; without it a missing exception would
            // let the case pass.
            ADD_FAILURE() << "accepted " << c.Property;
        } catch (const forms::Exception& e) {
            EXPECT_EQ(e.Message, c.Error);
        }
    }
    // A class that does not derive from the view form's has no such property.
    const std::string text = DescriptionWith("  KolorTla = clRed\n");
    const forms::EmbeddedFormDescription description{"view.form", text.c_str()};
    // It has the same name as the class above but no parent, so the refusal depends on the chain
    // of classes and not on the name.
    const forms::TFormClass unrelated{"TDescribedView", {}, {}, {}, nullptr};
    try {
        DescribedView view(&description, &unrelated);
        ADD_FAILURE() << "accepted KolorTla of a class without it";
    } catch (const forms::Exception& e) {
        EXPECT_EQ(e.Message, "view.form:2: TDescribedView has no property KolorTla");
    }
}

namespace {

GLint CurrentSamples() {
    // Stays -1 if OpenGL writes nothing, for instance without a context, which keeps that apart
    // from a real answer of 0 samples.
    GLint samples = -1;
    glGetIntegerv(GL_SAMPLES, &samples);
    return samples;
}

}  // namespace

// Both backends' displays here have formats of 4 samples a pixel besides those without.
TEST_F(ViewTest, MultisamplingFromADescriptionIsAskedForWhenThePixelFormatIsChosen) {
    const std::string text = DescriptionWith("  Multisampling = 4\n");
    const forms::EmbeddedFormDescription description{"view.form", text.c_str()};
    Recorder().Clear();
    DescribedView view(&description, &DescribedClass());
    EXPECT_EQ(view.Multisampling(), 4);
    EXPECT_EQ(CurrentSamples(), 4);
    // The description is read before the window is made, so the format is right at once; a second
    // window would mean that it was applied too late.
    EXPECT_EQ(std::count(Recorder().Calls.begin(), Recorder().Calls.end(), "CreateWindow"), 1) << "one window";
    EXPECT_NE(std::find(Recorder().Calls.begin(), Recorder().Calls.end(), "ChooseMultisamplePixelFormat 4"),
              Recorder().Calls.end());
    // Mesa's software drivers free a multisampled window's depth buffer only once a frame has been
    // presented to it, which a Wayland window cannot before its show.
    view.Show();
    view.RenderFrame();
}

GLint CurrentStencilBits() {
    // As with the samples, -1 means no answer and 0 means no stencil buffer.
    GLint bits = -1;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits;
}

// Both backends' displays here have formats with an 8-bit stencil buffer besides those without.
TEST_F(ViewTest, AStencilBufferIsAskedForByADescriptionAndAWindowWithoutOneIsMadeWhereThereIsNone) {
    EXPECT_EQ(View().StencilBits(), 0) << "none by default";
    EXPECT_EQ(CurrentStencilBits(), 0);
    DestroyView();
    const std::string text = DescriptionWith("  StencilBits = 8\n");
    const forms::EmbeddedFormDescription description{"view.form", text.c_str()};
    for (const bool stencils : {true, false}) {
        SCOPED_TRACE(stencils ? "with stencil formats" : "without");
        // Set before the form is built, because the format is chosen during construction.
        Recorder().NoStencil = !stencils;
        Recorder().Clear();
        DescribedView view(&description, &DescribedClass());
        // The property keeps the 8 that was asked for even where the context has none; code that
        // relies on a stencil buffer has to ask OpenGL.
        EXPECT_EQ(view.StencilBits(), 8);
        EXPECT_EQ(CurrentStencilBits(), stencils ? 8 : 0);
        EXPECT_EQ(std::count(Recorder().Calls.begin(), Recorder().Calls.end(), "CreateWindow"), 1) << "one window";
        view.Show();
        view.RenderFrame();
        // The window's frame settles (libdecor's plugin answers the desktop's first events for it) before
        // the window goes: one torn down in the middle of that leaves the plugin holding an object that
        // the leak check at exit would count.
        RunLoopFor(100);
    }
    // The last pass leaves the switch on.
    Recorder().NoStencil = false;
    RunLoopFor(100);
}

TEST_F(ViewTest, MultisamplingSetInCodeGivesTheFormANewWindowAndContextAndFallsBackToNone) {
    ProbeView& view = View();
    // Shown, so that each window presents the frames drawn in it, for Mesa (as above).
    view.Show();
    EXPECT_EQ(view.Multisampling(), 0) << "off by default";
    EXPECT_EQ(CurrentSamples(), 0);
    // Taken before the change, since the new window has to keep the client size of the one it
    // replaces.
    const int width = view.ClientWidth(), height = view.ClientHeight();
    Recorder().Clear();
    // A window's pixel format cannot be changed once it is set, so a new sample count costs one
    // destroyed and one created window, and a new context with them.
    view.SetMultisampling(4);
    EXPECT_EQ(CurrentSamples(), 4);
    EXPECT_EQ(std::count(Recorder().Calls.begin(), Recorder().Calls.end(), "DestroyWindow"), 1);
    EXPECT_EQ(std::count(Recorder().Calls.begin(), Recorder().Calls.end(), "CreateWindow"), 1);
    EXPECT_EQ(view.ClientWidth(), width);
    EXPECT_EQ(view.ClientHeight(), height);
    // The viewport is state of the context, so the new one has to get it again.
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, width, height}));
    const int frames = view.Frames;
    view.RenderFrame();
    EXPECT_EQ(view.Frames, frames + 1) << "the new context draws";
    view.SetMultisampling(0);
    EXPECT_EQ(CurrentSamples(), 0);

    // A window system without multisampling has the same format either way: nothing is made again.
    Recorder().NoMultisampling = true;
    Recorder().Clear();
    view.SetMultisampling(4);
    // The request is remembered although the context still has 0 samples, so the property does not
    // tell whether multisampling is in effect.
    EXPECT_EQ(view.Multisampling(), 4);
    EXPECT_EQ(std::count(Recorder().Calls.begin(), Recorder().Calls.end(), "CreateWindow"), 0);
    EXPECT_EQ(CurrentSamples(), 0);
}
