// The modal message box as the user meets it: found on the screen from a second connection while the
// box's own loop runs, looked at pixel by pixel and answered through XTest.
#include "X11TestSupport.h"

#include "Capture.h"
#include "ChildProcess.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <thread>

namespace winsys::test {
namespace {

constexpr const char* BoxCaption = "TKadrix";
constexpr const char* PolishText = "Nie udało się ustalić formatu pikseli";

// A position inside a box's window, counted from its top left corner; PointAt turns it into a
// place on the screen.
struct Point {
    int X = 0;
    int Y = 0;
};

// A window's pixels row by row from the top, each packed as 0xRRGGBB. A default one has no pixels,
// and At does not check its range, so tests look at Width before they read from a picture that may
// not have been taken.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Rgb;

    std::uint32_t At(int x, int y) const { return Rgb[static_cast<std::size_t>(y) * Width + x]; }
    // The top left corner stands for the background, which holds as long as nothing is drawn
    // there.
    std::uint32_t Background() const { return At(0, 0); }
    bool operator==(const Picture&) const = default;

    // The rows of the button, found from below along the middle column: the first run of rows that
    // differ from the background.
    int ButtonTop() const {
        // The first loop climbs over the background below the button, the second to the last row
        // that still differs from it. With Height 100 and a button in rows 60 to 83, y stops at 83
        // and then at 60. A column of nothing but background gives 0.
        int y = Height - 1;
        while (y > 0 && At(Width / 2, y) == Background()) {
            --y;
        }
        while (y > 0 && At(Width / 2, y - 1) != Background()) {
            --y;
        }
        return y;
    }
    // Halfway between the button's top and bottom rows, so rows 60 and 83 give 71. When no button
    // was drawn both ends are 0 and so is Y, which the test without fonts relies on to notice a
    // missing button.
    Point ButtonCentre() const {
        int bottom = Height - 1;
        while (bottom > 0 && At(Width / 2, bottom) == Background()) {
            --bottom;
        }
        return Point{Width / 2, (ButtonTop() + bottom) / 2};
    }
    // Pixels above the button (icon and text) for which wanted(red, green, blue) holds.
    int CountAboveButton(const std::function<bool(int, int, int)>& wanted) const {
        int count = 0;
        for (int y = 0; y < ButtonTop(); ++y) {
            for (int x = 0; x < Width; ++x) {
                std::uint32_t rgb = At(x, y);
                count += wanted((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF) ? 1 : 0;
            }
        }
        return count;
    }
    // Counts whatever differs from the background, whatever its colour, so text and icon both add
    // to it.
    int InkAboveButton() const {
        const std::uint32_t background = Background();
        return CountAboveButton([background](int r, int g, int b) {
            return static_cast<std::uint32_t>((r << 16) | (g << 8) | b) != background;
        });
    }
};

// Differences between channels are compared, not brightness, so greys, whose channels are equal,
// are neither blue nor red. (40, 120, 215) is blue: 215 - 40 = 175 and 215 - 120 = 95. The lower
// limit against green lets lighter blues through.
bool Blue(int r, int g, int b) { return b - r > 100 && b - g > 60; }
bool Red(int r, int g, int b) { return r - g > 100 && r - b > 100; }

// What the box showed while it was open.
struct Sighting {
    ::Window Box = None;
    // Taken when the box was first found ready, before any step was played on it, so later
    // pictures can be compared with it.
    Picture Look;
    int TicksWhileOpen = 0;
};

// MessageBoxA does not return until the box is answered, so the test cannot act after calling it.
// What looks at the box and answers it runs from timers that the box's own modal loop serves,
// while the looking goes through a second connection, as another program would do it.
class MessageBoxTest : public X11Test {
protected:
    using Step = std::function<void(::Window box)>;

    // The box's window, by its title, anywhere on the screen (mapped or not); None when there is none.
    ::Window FindBox() {
        // The list of windows is a snapshot. One of them may be destroyed before its title is
        // read, and that error must not end the search.
        for (kadrix::testing::WindowId window : probe_->TopLevelWindows()) {
            try {
                if (probe_->NetWmName(window) == BoxCaption) return window;
            } catch (const std::runtime_error&) {
                // gone meanwhile
            }
        }
        return None;
    }

    // Copies the capture into a Picture, row by row and in the order that At expects, with the
    // three channels packed into one number.
    Picture Take(::Window window) {
        const kadrix::testing::Image image = kadrix::testing::CaptureWindow(*probe_, window);
        Picture picture{image.Width(), image.Height(), {}};
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                const kadrix::testing::Rgb rgb = image.Pixel(x, y);
                picture.Rgb.push_back(static_cast<std::uint32_t>((rgb.r << 16) | (rgb.g << 8) | rgb.b));
            }
        }
        return picture;
    }

    // Makes the server ask the window to repaint all of itself.
    void AskToRepaint(::Window window) {
        // A width and height of 0 reach to the window's right and bottom edges, and True asks for
        // Expose events. The XSync then makes sure that the server has carried the request out
        // before the test goes on.
        XClearArea(outside_, window, 0, 0, 0, 0, True);
        XSync(outside_, False);
    }

    // Shows a box and, from inside its modal loop, looks at it once it is up and has the keyboard, then
    // plays the steps on it, each a few ticks of a second timer after the one before. Returns the box's
    // answer.
    int ShowAndPlay(HWND owner, const std::string& text, UINT type, std::vector<Step> steps) {
        // A test may show several boxes in turn; what was seen of the last one must not pass for
        // this one.
        sighting_ = Sighting{};
        int ticks = 0;
        // Counts on its own, apart from the timer that plays the steps, and so shows whether other
        // timers run while the box is open.
        TimerId counter = system_->SetTimer(10, [&] { ++ticks; });
        std::size_t next = 0;
        int ticksAtLastStep = 0;
        bool ready = false;
        auto deadline = std::chrono::steady_clock::now() + 20s;
        // Until the box is ready each call just looks for it; after that the steps are played in
        // order, with at least five counter ticks, about 50 ms, between them. The pause gives the
        // box time to handle one step's input before the next step checks the outcome.
        TimerId probe = system_->SetTimer(20, [&] {
            if (!ready) {
                ready = Ready();
                ticksAtLastStep = ticks;
            } else if (next < steps.size() && ticks - ticksAtLastStep >= 5) {
                // The index moves on before the step runs, so a step is played once even if it
                // closes the box.
                steps[next++](sighting_.Box);
                ticksAtLastStep = ticks;
            }
            // Without this an unanswered box would block the whole test run. Closing it through
            // its frame makes MessageBoxA return, and moving the deadline to the far end keeps the
            // failure from being reported again on the next tick.
            if (std::chrono::steady_clock::now() > deadline && sighting_.Box != None) {
                ADD_FAILURE() << "the box was not answered in time";
                input_->SendDeleteWindow(sighting_.Box);
                deadline = std::chrono::steady_clock::time_point::max();
            }
        });
        int answer = system_->MessageBoxA(owner, text.c_str(), BoxCaption, type);
        sighting_.TicksWhileOpen = ticks;
        // Both callbacks refer to locals of this method, so the timers have to be gone before it
        // returns.
        system_->KillTimer(probe);
        system_->KillTimer(counter);
        return answer;
    }

    // For tests that care about how the box looks: Return closes it, and its picture stays in
    // sighting_.
    int ShowAndAnswer(HWND owner, const std::string& text, UINT type) {
        return ShowAndPlay(owner, text, type, {[this](::Window) { PressAndRelease(XK_Return); }});
    }

    // Up, with the keyboard, and painted (a window manager may hand it the focus before its first
    // paint); look is its picture then.
    bool IsUp(::Window box, Picture& look) {
        // These checks come first because a window that is not viewable has no picture worth
        // taking, and a key pressed before the box has the focus would go elsewhere.
        if (!probe_->Viewable(box) || !probe_->HasFocus(box)) {
            return false;
        }
        look = Take(box);
        // One pixel unlike the corner is enough to count as painted; a window that was just mapped
        // is still a single colour.
        return std::any_of(look.Rgb.begin(), look.Rgb.end(),
                           [&](std::uint32_t rgb) { return rgb != look.Background(); });
    }

    // Looks the box up again on each call, so Box may be set while Look is still unpainted. The
    // deadline in ShowAndPlay uses that to close a box that appeared but did not become ready.
    bool Ready() {
        sighting_.Box = FindBox();
        return sighting_.Box != None && IsUp(sighting_.Box, sighting_.Look);
    }

    void PressAndRelease(KeySym key) {
        FakeKey(key, true);
        FakeKey(key, false);
    }

    // Asks for the box's place each time, since a window manager may have moved it. For a box at
    // (200, 150) the point (2, 2) becomes (202, 152).
    void PointAt(::Window box, Point point) {
        const kadrix::testing::Rect area = probe_->ClientGeometry(box);
        FakePointer(area.x + point.X, area.y + point.Y);
    }

    void Click(::Window box, Point point) {
        PointAt(box, point);
        FakeButton(1, true);
        FakeButton(1, false);
    }

    // The class name differs from the caption, so that the dialog test can tell whether the box
    // took its class from the owner.
    HWND CreateOwner() { return CreateShown({100, 100, 700, 500, "Owner", "TKadrixOwner"}); }

    // Filled in by ShowAndPlay. Steps may read Box and Look while the box is open, and the tests
    // read the rest once it has closed.
    Sighting sighting_;
};

enum class Way { Key, ClickOnOk, CloseFromTheFrame };

// Key matters for Way::Key alone; the other ways leave it at NoSymbol.
struct Answer {
    const char* Name;
    Way How;
    KeySym Key = NoSymbol;
};

void PrintTo(const Answer& answer, std::ostream* out) { *out << answer.Name; }

class MessageBoxAnswerTest : public MessageBoxTest, public ::testing::WithParamInterface<Answer> {
protected:
    void Give(const Answer& answer, ::Window box) {
        switch (answer.How) {
        case Way::Key: PressAndRelease(answer.Key); break;
        case Way::ClickOnOk: Click(box, sighting_.Look.ButtonCentre()); break;
        case Way::CloseFromTheFrame: input_->SendDeleteWindow(box); break;
        }
    }
};

TEST_P(MessageBoxAnswerTest, ClosesWithOkWhileTimersGoOn) {
    HWND owner = CreateOwner();
    // GetParam() is read when the step runs, inside the box's loop, which is still within this
    // test.
    int answer = ShowAndPlay(owner, PolishText, MB_ICONINFORMATION, {[this](::Window box) { Give(GetParam(), box); }});

    EXPECT_EQ(answer, IDOK);
    // The step itself waits for five ticks of the counter, so if that timer stood still the box
    // would stay open until the deadline closed it.
    EXPECT_GE(sighting_.TicksWhileOpen, 5) << "the other timer stood still while the box was open";
    XSync(outside_, False);
    EXPECT_EQ(FindBox(), static_cast<::Window>(None)) << "the box's window outlived it";
}

INSTANTIATE_TEST_SUITE_P(Answers, MessageBoxAnswerTest,
                         ::testing::Values(Answer{"Return", Way::Key, XK_Return},
                                           Answer{"KeypadEnter", Way::Key, XK_KP_Enter},
                                           Answer{"Space", Way::Key, XK_space}, Answer{"Escape", Way::Key, XK_Escape},
                                           Answer{"ClickOnOk", Way::ClickOnOk},
                                           Answer{"CloseFromTheFrame", Way::CloseFromTheFrame}),
                         [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.Name); });

// Its light grey face, dark text and the OK label, on any screen (an 8-bit one allocates each colour).
TEST_F(MessageBoxTest, PaintsItsOwnColours) {
    // The box is already closed when its colours are judged; the picture was taken while it was
    // open.
    ShowAndAnswer(nullptr, PolishText, MB_OK);
    const Picture& look = sighting_.Look;
    ASSERT_GT(look.Width, 0);
    // Compares channel by channel with room for 24 steps, because a screen with few colours gives
    // the nearest one it has. Against 0xF0, which is 240, a channel of 216 still passes and 215
    // does not.
    const auto near = [](std::uint32_t rgb, std::uint32_t wanted) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((wanted >> shift) & 0xFF)) > 24) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(near(look.Background(), 0xF0F0F0)) << std::hex << look.Background();
    EXPECT_GT(look.CountAboveButton([](int r, int g, int b) { return r < 80 && g < 80 && b < 80; }), 50)
        << "the text is dark";
    const Point button = look.ButtonCentre();
    int labelInk = 0;
    // Looks at 25 by 13 pixels around the button's centre, where the label is expected, so that
    // the button's border does not count as ink.
    for (int y = button.Y - 6; y <= button.Y + 6; ++y) {
        for (int x = button.X - 12; x <= button.X + 12; ++x) labelInk += near(look.At(x, y), 0x000000) ? 1 : 0;
    }
    EXPECT_GT(labelInk, 5) << "the OK label is black";
}

TEST_F(MessageBoxTest, OtherKeysAndClicksBesideOkLeaveItOpen) {
    bool openAfterwards = false;
    int answer = ShowAndPlay(nullptr, PolishText, MB_OK,
                             {[this](::Window box) {
                                  // None of this may close the box: a key that means nothing to
                                  // it, a click in its corner, and a press on OK that is released
                                  // elsewhere.
                                  PressAndRelease(XK_a);
                                  Click(box, Point{2, 2});
                                  // Pressed on the button, let go beside it: taken back.
                                  PointAt(box, sighting_.Look.ButtonCentre());
                                  FakeButton(1, true);
                                  PointAt(box, Point{2, 2});
                                  FakeButton(1, false);
                              },
                              [&](::Window box) {
                                  // The answer alone would prove nothing, since a box closed too
                                  // early could return IDOK as well. Had it closed, this step
                                  // would not have run and the flag would still be false.
                                  openAfterwards = probe_->Viewable(box);
                                  PressAndRelease(XK_Return);
                              }});
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(openAfterwards);
}

TEST_F(MessageBoxTest, IsAFixedSizeModalDialogOfItsOwner) {
    HWND owner = CreateOwner();
    ::Window box = None;
    // A failed ASSERT leaves just this step, before the Return at its end; the box then stays open
    // until ShowAndPlay's deadline closes it, and that adds a second failure.
    ShowAndPlay(owner, PolishText, MB_ICONINFORMATION, {[&](::Window shown) {
                    box = shown;
                    EXPECT_EQ(probe_->NetWmName(box), BoxCaption);
                    EXPECT_EQ(probe_->TransientFor(box), Native(owner));
                    EXPECT_EQ(probe_->WindowTypes(box), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
                    std::vector<std::string> state = probe_->States(box);
                    EXPECT_EQ(std::count(state.begin(), state.end(), "_NET_WM_STATE_MODAL"), 1);
                    EXPECT_EQ(probe_->Pid(box), getpid());

                    Atom* protocols = nullptr;
                    int count = 0;
                    // Xlib allocates the list it hands back, so it is released with XFree once the
                    // entry has been counted.
                    ASSERT_NE(XGetWMProtocols(outside_, box, &protocols, &count), 0);
                    EXPECT_EQ(std::count(protocols, protocols + count, OutsideAtom("WM_DELETE_WINDOW")), 1);
                    XFree(protocols);

                    ASSERT_TRUE(probe_->Class(box).has_value());
                    // The box goes by the owner's class, so a desktop can group the two as one
                    // program.
                    EXPECT_EQ(probe_->Class(box)->className, "TKadrixOwner");

                    const kadrix::testing::Rect area = probe_->ClientGeometry(box);
                    const int left = area.x, top = area.y, width = area.width, height = area.height;
                    XSizeHints hints{};
                    long supplied = 0;
                    ASSERT_NE(XGetWMNormalHints(outside_, box, &hints, &supplied), 0);
                    // Equal smallest and largest sizes are how an X11 window says that it cannot
                    // be resized. The flags are checked first, as the fields mean nothing without
                    // them.
                    ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
                    EXPECT_EQ(hints.min_width, width);
                    EXPECT_EQ(hints.max_width, width);
                    EXPECT_EQ(hints.min_height, height);
                    EXPECT_EQ(hints.max_height, height);

                    // Over the middle of the owner; a window manager's title bar may shift it a little.
                    const kadrix::testing::Rect ownerArea = probe_->ClientGeometry(Native(owner));
                    EXPECT_NEAR(left + width / 2, ownerArea.x + ownerArea.width / 2, 40);
                    EXPECT_NEAR(top + height / 2, ownerArea.y + ownerArea.height / 2, 40);

                    PressAndRelease(XK_Return);
                }});
    // Still None if the step was not played, in which case none of the checks inside it ran.
    EXPECT_NE(box, static_cast<::Window>(None));
}

TEST_F(MessageBoxTest, WithoutOwnerStandsAloneInTheMiddleOfTheScreen) {
    // An unowned box must not name any window as its owner, and is centred on the screen instead,
    // with the same 40 pixels of leeway for a window manager's frame.
    ShowAndPlay(nullptr, PolishText, MB_OK, {[&](::Window box) {
                    EXPECT_FALSE(probe_->TransientFor(box).has_value());
                    const kadrix::testing::Rect area = probe_->ClientGeometry(box);
                    const kadrix::testing::Rect screen = probe_->ScreenRect();
                    EXPECT_NEAR(area.x + area.width / 2, screen.width / 2, 40);
                    EXPECT_NEAR(area.y + area.height / 2, screen.height / 2, 40);
                    PressAndRelease(XK_Return);
                }});
}

TEST_F(MessageBoxTest, OwnerIsRepaintedButGetsNoInputMeanwhile) {
    HWND owner = CreateOwner();
    int paintsBefore = 0;
    ShowAndPlay(owner, PolishText, MB_OK,
                {[&](::Window) {
                     // The count is saved before the list is emptied, so that the next step sees
                     // just what arrived while the box was open.
                     paintsBefore = sink_.Count(WM_PAINT);
                     sink_.Messages.clear();
                     AskToRepaint(Native(owner));
                     const kadrix::testing::Rect ownerArea = probe_->ClientGeometry(Native(owner));
                     // A corner of the owner, well away from the box in its middle.
                     FakePointer(ownerArea.x + 10, ownerArea.y + 10);
                     // Left and right button, both down and up, to match the messages that the
                     // next step looks for.
                     FakeButton(1, true);
                     FakeButton(1, false);
                     FakeButton(3, true);
                     FakeButton(3, false);
                 },
                 [&](::Window box) {
                     // The repaint has to come through while the input does not: the owner's
                     // paints are served from the box's loop, and its input is dropped there.
                     EXPECT_GE(sink_.Count(WM_PAINT), 1) << "the owner was not repainted under the box";
                     for (UINT input : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                        WM_KEYDOWN, WM_KEYUP}) {
                         EXPECT_EQ(sink_.Count(input), 0) << "the owner got message " << input;
                     }
                     // The click may have moved the keyboard to the owner's frame; the frame's close answers
                     // whatever the focus.
                     input_->SendDeleteWindow(box);
                 }});
    // Shows that the sink does record paints from this owner, so its counts can be believed.
    EXPECT_GT(paintsBefore, 0);
}

// Blue and Red say whether the icon should show that colour, not how much of it.
struct IconCase {
    const char* Name;
    UINT Type;
    bool Blue;
    bool Red;
};

void PrintTo(const IconCase& icon, std::ostream* out) { *out << icon.Name; }

class MessageBoxIconTest : public MessageBoxTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(MessageBoxIconTest, ShowsTheIconOfItsStyleBesideTheText) {
    ShowAndAnswer(nullptr, PolishText, GetParam().Type);
    const Picture& look = sighting_.Look;
    ASSERT_GT(look.Width, 0);
    // This much ink is asked for in all three styles, the one without an icon included, so the
    // text alone has to reach it.
    EXPECT_GT(look.InkAboveButton(), 100) << "nothing drawn above the button";
    // Compared in both directions: the colour must be there when expected and must be absent, or
    // nearly so, when not. The plain style thus fails if it shows either icon.
    EXPECT_EQ(look.CountAboveButton(Blue) > 100, GetParam().Blue);
    EXPECT_EQ(look.CountAboveButton(Red) > 100, GetParam().Red);
}

INSTANTIATE_TEST_SUITE_P(Styles, MessageBoxIconTest,
                         ::testing::Values(IconCase{"Plain", MB_OK, false, false},
                                           IconCase{"Information", MB_ICONINFORMATION, true, false},
                                           IconCase{"Error", MB_ICONERROR, false, true}),
                         [](const ::testing::TestParamInfo<IconCase>& info) { return std::string(info.param.Name); });

std::string Repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

// Both texts have 48 letters, but the Polish one takes 96 bytes in UTF-8. The pictures must differ
// because of the diacritics, while the widths may differ by a fifth at most, which rules out one
// glyph for each byte.
TEST_F(MessageBoxTest, DrawsPolishLettersAsLetters) {
    ShowAndAnswer(nullptr, Repeated("ąęłó", 12), MB_OK);
    Picture polish = sighting_.Look;
    ShowAndAnswer(nullptr, Repeated("aelo", 12), MB_OK);
    Picture plain = sighting_.Look;

    ASSERT_GT(plain.Width, 0);
    EXPECT_NE(polish, plain) << "the diacritics are not drawn";
    // Two bytes a letter read as two letters each would make the text about twice as wide.
    EXPECT_NEAR(polish.Width, plain.Width, plain.Width / 5);
}

TEST_F(MessageBoxTest, SizesItselfToTheText) {
    ShowAndAnswer(nullptr, "Krótko", MB_OK);
    Picture shortText = sighting_.Look;
    ShowAndAnswer(nullptr, Repeated("Długi wiersz tekstu. ", 6), MB_OK);
    Picture longLine = sighting_.Look;
    ShowAndAnswer(nullptr, "Pierwszy wiersz\nDrugi wiersz\nTrzeci wiersz", MB_OK);
    Picture threeLines = sighting_.Look;

    // The long text has no line break, so it must widen the box and leave its height alone: it is
    // not wrapped. Two more lines, in turn, must add more than 20 pixels of height.
    EXPECT_GT(longLine.Width, shortText.Width + 200);
    EXPECT_EQ(longLine.Height, shortText.Height);
    EXPECT_GT(threeLines.Height, shortText.Height + 20);
}

TEST_F(MessageBoxTest, RepaintsWhatIsExposed) {
    Picture again;
    ShowAndPlay(nullptr, PolishText, MB_ICONERROR,
                {[&](::Window box) {
                     // Cleared to the background without an Expose, then exposed.
                     XClearArea(outside_, box, 0, 0, 0, 0, False);
                     XSync(outside_, False);
                     AskToRepaint(box);
                 },
                 [&](::Window box) {
                     // Taken at least five ticks after the Expose was asked for, which leaves the
                     // box time to paint itself again.
                     again = Take(box);
                     PressAndRelease(XK_Return);
                 }});
    // Every pixel and the size must match the first picture, so a part left out of the repaint is
    // noticed.
    EXPECT_EQ(again, sighting_.Look);
}

// A program of its own, since fontconfig reads its configuration once per process.
class MessageBoxWithoutFontsTest : public MessageBoxTest {
protected:
    void SetUp() override {
        MessageBoxTest::SetUp();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char directory[] = "/tmp/kadrix-no-fonts-XXXXXX";
        ASSERT_NE(mkdtemp(directory), nullptr);
        directory_ = directory;
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a helper can read it. It names a cache folder inside the same directory,
        // which TearDown removes along with the rest.
        std::ofstream(directory_ + "/fonts.conf")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<fontconfig><cachedir>"
            << directory_ << "/cache</cachedir></fontconfig>\n";
    }

    void TearDown() override {
        std::filesystem::remove_all(directory_);
        MessageBoxTest::TearDown();
    }

    // The helper, with a fontconfig configuration that names no fonts.
    std::unique_ptr<kadrix::testing::ChildProcess> StartHelper() {
        // The variables are given to the child alone; the test's own process keeps its fonts.
        return std::make_unique<kadrix::testing::ChildProcess>(
            MESSAGE_BOX_HELPER, std::vector<std::string>{},
            kadrix::testing::ChildProcess::Environment{{"FONTCONFIG_FILE", directory_ + "/fonts.conf"},
                                                       {"FONTCONFIG_PATH", directory_}});
    }

    // Waits for a box of the helper's, other than the last one, to be up with the keyboard.
    ::Window WaitForBox(::Window previous, Picture& look) {
        // The box belongs to another process, so no timer of this one runs inside its loop; it is
        // looked for every 20 ms instead, for 20 seconds at most.
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            ::Window box = FindBox();
            // The box answered last may still be on the screen for a moment, with the same title,
            // and must not be taken for the next one.
            if (box != None && box != previous && IsUp(box, look)) {
                return box;
            }
            std::this_thread::sleep_for(20ms);
        }
        ADD_FAILURE() << "the helper showed no box";
        return None;
    }

    std::string directory_;
};

TEST_F(MessageBoxWithoutFontsTest, SaysSoOnceAndStillShowsWorkingBoxes) {
    std::unique_ptr<kadrix::testing::ChildProcess> helper = StartHelper();
    ::Window previous = None;
    // Two boxes, because the notice about fonts must be printed for the first and not again for
    // the second.
    for (int box = 0; box < 2; ++box) {
        Picture look;
        ::Window shown = WaitForBox(previous, look);
        // The failure was already reported, and pressing Return would go to whatever else has the
        // focus.
        if (shown == None) {
            break;
        }
        Point button = look.ButtonCentre();
        EXPECT_GT(button.Y, 0) << "no button drawn";
        EXPECT_GT(look.CountAboveButton(Blue), 100) << "no icon drawn";
        PressAndRelease(XK_Return);
        previous = shown;
    }
    // The helper ends with 0 only when both boxes returned IDOK, so this also checks the answers
    // given from outside.
    EXPECT_EQ(helper->WaitForExit(20s), kadrix::testing::ExitStatus::Exited(0)) << helper->Stderr();

    // One line, which says what was searched: the configuration made for the helper names no folder.
    const std::string errors = helper->Stderr();
    const std::string notice =
        "kadrix: message texts are left out: fontconfig found no font for \"sans-serif:size=10\" (font folders "
        "none; configuration " +
        directory_ +
        "/fonts.conf); install a font package such as fonts-dejavu-core, or "
        "check that configuration\n";
    // The whole of the helper's error output is compared, so a second notice or a stray warning
    // fails the test as well.
    EXPECT_EQ(errors, notice);
}

}  // namespace
}  // namespace winsys::test
