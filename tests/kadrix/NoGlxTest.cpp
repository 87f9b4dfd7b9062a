// The view form on an X server without the GLX extension: every set-up step fails for real, each says
// so in turn, and the form still opens and takes messages.
#include "ViewTest.h"

#include <GL/glu.h>

using ::testing::ElementsAre;

// Drives a form whose graphics set-up has failed. View() builds it on first use, so the set-up
// boxes are recorded by the time it returns. The camera then goes on changing while the frame and
// swap counts stay at 0, and the about text keeps an empty place after "wersja".
TEST_F(ViewTest, WithoutGlxAllThreeMessagesAppearInOrderAndTheFormStillWorks) {
    ProbeView& view = View();
    std::vector<std::string> texts;
    for (const RecordedBox& box : Recorder().Boxes) texts.push_back(box.Text);
    EXPECT_THAT(texts,
                ElementsAre("Nie udało się ustalić formatu pikseli", "Nie udało się pobrać uchwytu kontekstu grafiki",
                            "Inicjacja grafiki OpenGL nie powiodła się"));
    EXPECT_EQ(view.Caption(), "Kadrix, OpenGL ");
    EXPECT_EQ(view.RenderingContext, nullptr);

    view.Show();
    view.SetKolorTla(255);
    view.Send(winsys::WM_SIZE, 0, winsys::MakePointLParam(400, 300));
    // The wheel delta travels in the high word, hence the shift; one step of 120 takes the
    // distance from 10 to 10 * 1.1 = 11.
    view.Send(winsys::WM_MOUSEWHEEL, static_cast<winsys::WPARAM>(120) << 16, 0);
    view.SetRotationSpeed(10, 1, 0);
    RunLoopFor(100);
    EXPECT_GT(view.CameraPhi, 0.0f) << "the camera goes on turning with nothing to draw on";
    EXPECT_EQ(view.CameraR, 11.0f);
    EXPECT_EQ(view.Frames, 0);
    EXPECT_EQ(Recorder().Swaps, 0);
}

TEST_F(ViewTest, WithoutAContextTheAboutBoxLeavesTheOpenGLVersionOut) {
    ProbeView& view = View();
    // View() must come first: clearing after it drops the three set-up boxes, so the about box is
    // Boxes[0].
    Recorder().Clear();
    view.ShowAbout();
    ASSERT_EQ(Recorder().Boxes.size(), 1u);
    const std::string glu = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
    EXPECT_EQ(Recorder().Boxes[0].Text,
              "Kadrix 1.1\nWidok OpenGL z kamerą orbitalną, zespół Kadrix\n\nOpenGL, wersja \n"
              "GLU, wersja " +
                  glu);
    EXPECT_EQ(Recorder().Boxes[0].Caption, "TKadrix");
}
