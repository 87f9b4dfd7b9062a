// Which backend a program connects through: the one its user named, with the program's own option or in
// KADRIX_BACKEND, and where the program chooses none, the one KADRIX_BACKEND names. On a real Xvfb, with
// no compositor named.
#include "kadrix/winsys/WindowSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace winsys::test {
namespace {

// KADRIX_BACKEND set to value, or unset for null.
void SetBackendVariable(const char* value) {
    if (value != nullptr) {
        setenv("KADRIX_BACKEND", value, 1);
    } else {
        unsetenv("KADRIX_BACKEND");
    }
}

TEST(BackendChoiceTest, TheUserNamesTheBackendWithTheOptionElseInTheEnvironment) {
    const struct {
        std::optional<std::string> Option;
        const char* Environment;
        std::optional<Backend> Which;
        std::string Name;
        std::string Source;
    } cases[] = {
        {std::nullopt, nullptr, Backend::Automatic, "", ""},
        {std::nullopt, "", Backend::Automatic, "", ""},
        {std::nullopt, "x11", Backend::X11, "x11", " in KADRIX_BACKEND"},
        {std::nullopt, "offscreen", Backend::Offscreen, "offscreen", " in KADRIX_BACKEND"},
        {std::nullopt, "sdl", std::nullopt, "sdl", " in KADRIX_BACKEND"},
        {"wayland", "sdl", Backend::Wayland, "wayland", ""},  // the option wins
        {"mir", nullptr, std::nullopt, "mir", ""},
        {"", "x11", Backend::Automatic, "", ""},  // an empty option is given all the same: auto
    };
    for (const auto& c : cases) {
        SetBackendVariable(c.Environment);
        const BackendRequest request = RequestedBackend(c.Option);
        const std::string what = c.Option.value_or("no option") + ", " + (c.Environment ? c.Environment : "unset");
        EXPECT_EQ(request.Which, c.Which) << what;
        EXPECT_EQ(request.Name, c.Name) << what;
        EXPECT_EQ(request.Source, c.Source) << what;
    }
    SetBackendVariable(nullptr);
}

// The process's choice is for good, so this one test goes from no choice to one.
TEST(BackendChoiceTest, ConnectGoesByTheEnvironmentUntilTheProgramChooses) {
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("WAYLAND_SOCKET");
    const struct {
        const char* Environment;
        std::string Connected;  // the backend's name; "" where the connection fails
        std::string FailureStart;
    } cases[] = {
        {"x11", "x11", ""},
        {"", "x11", ""},  // automatically, X11, as no compositor is named
        {"wayland", "", "Wayland: "},
        {"bogus", "", "unknown backend 'bogus' in KADRIX_BACKEND (wayland, x11, offscreen or auto)"},
    };
    for (const auto& c : cases) {
        SetBackendVariable(c.Environment);
        try {
            Connect();
            EXPECT_EQ(ConnectedBackendName(), c.Connected) << c.Environment;
        } catch (const DisplayUnavailable& error) {
            EXPECT_EQ(c.Connected, "") << c.Environment << ": " << error.what();
            EXPECT_EQ(std::string(error.what()).substr(0, c.FailureStart.size()), c.FailureStart) << c.Environment;
        }
        Disconnect();
    }
    SetBackendVariable("wayland");
    ChooseBackend(Backend::X11);
    Connect();
    EXPECT_EQ(ConnectedBackendName(), "x11") << "the program's choice wins";
    Disconnect();
    SetBackendVariable(nullptr);
}

}  // namespace
}  // namespace winsys::test
