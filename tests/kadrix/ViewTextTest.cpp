// Saved views from tables, without a display: the text and its reading back, and the steps of a move.
#include "kadrix/KadrixView.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <locale>
#include <random>

using namespace kadrix;

namespace {

// Checks that a view survives being written as text and read back, that malformed text gives no
// view, and that a move between two views passes through the right places. The round trip is
// compared by bytes through this helper, since == would let a lost minus sign on a zero pass. The
// fields are copied to arrays first, so only the seven floats take part.
bool SameBits(const TKadrixView& a, const TKadrixView& b) {
    const float x[7] = {a.CameraR, a.CameraPhi, a.CameraTheta, a.PanX, a.PanY, a.SpeedPhi, a.SpeedTheta};
    const float y[7] = {b.CameraR, b.CameraPhi, b.CameraTheta, b.PanX, b.PanY, b.SpeedPhi, b.SpeedTheta};
    return std::memcmp(x, y, sizeof x) == 0;
}

}  // namespace

TEST(ViewTextTest, ReadableAndTheSameInEveryLocale) {
    const TKadrixView view{12.5f, 30, -12.25f, 0.5f, -2, 10, 0};
    EXPECT_EQ(ViewToText(view), "view r=12.5 phi=30 theta=-12.25 pan=0.5,-2 speed=10,0");
    // A locale whose decimal separator is a comma changes nothing.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // The locale may not be installed, and then this part is skipped. The name in before is a
    // copy, because later setlocale calls may overwrite the string they returned.
    if (std::setlocale(LC_ALL, "pl_PL.UTF-8") != nullptr) {
        std::locale::global(std::locale("pl_PL.UTF-8"));
        EXPECT_EQ(ViewToText(view), "view r=12.5 phi=30 theta=-12.25 pan=0.5,-2 speed=10,0");
        EXPECT_EQ(ViewFromText("view r=12.5 phi=30 theta=-12.25 pan=0.5,-2 speed=10,0"), view);
        // Setting the classic global locale also resets the C locale, so the saved name has to be
        // restored after it.
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, before.c_str());
    }
}

TEST(ViewTextTest, RandomViewsComeBackBitForBit) {
    // The fixed seed gives the same views on every run, so a failure can be repeated.
    std::mt19937 random(20261222);
    // Any finite float, spread over its whole range by its bits.
    const auto anyFloat = [&] {
        // Draws again when the bits make an infinity or a NaN, about once in 256 times.
        for (;;) {
            const std::uint32_t bits = random();
            float value;
            std::memcpy(&value, &bits, sizeof value);
            if (std::isfinite(value)) return value;
        }
    };
    for (int i = 0; i < 100000; ++i) {
        TKadrixView view{std::fabs(anyFloat()), anyFloat(), anyFloat(), anyFloat(), anyFloat(), anyFloat(), anyFloat()};
        // A distance must be above 0 to be read back, so a drawn zero is replaced.
        if (!(view.CameraR > 0)) view.CameraR = 1;
        const auto back = ViewFromText(ViewToText(view));
        ASSERT_TRUE(back.has_value()) << ViewToText(view);
        ASSERT_TRUE(SameBits(*back, view)) << ViewToText(view);
    }
}

TEST(ViewTextTest, OtherTextsAreRefused) {
    // 1e39 is a valid number but too large for a float; 0,5 has a decimal comma.
    for (const char* text :
         {"", "view", "view r=10 phi=0 theta=0 pan=0,0", "view r=10 phi=0 theta=0 pan=0,0 speed=0,0 x",
          "view r=0 phi=0 theta=0 pan=0,0 speed=0,0", "view r=-1 phi=0 theta=0 pan=0,0 speed=0,0",
          "view r=nan phi=0 theta=0 pan=0,0 speed=0,0", "view r=10 phi=inf theta=0 pan=0,0 speed=0,0",
          "view r=10 phi=1e39 theta=0 pan=0,0 speed=0,0", "view r=10 phi=0,5 theta=0 pan=0,0 speed=0,0",
          " view r=10 phi=0 theta=0 pan=0,0 speed=0,0"})
        EXPECT_FALSE(ViewFromText(text).has_value()) << text;
}

TEST(ViewTextTest, AMoveEasesInAndOutTheShorterWayRound) {
    // The curve is 3t² - 2t³, held at 0 and 1 outside the range: at 0.25 it gives 0.1875 - 0.03125
    // = 0.15625.
    const struct { double T, S; } curve[] = {{-1, 0}, {0, 0}, {0.5, 0.5}, {1, 1}, {2, 1}, {0.25, 0.15625}};
    for (const auto& c : curve) EXPECT_DOUBLE_EQ(EaseInOut(c.T), c.S) << c.T;
    EXPECT_EQ(EaseInOut(std::nan("")), 0);

    const TKadrixView from{10, 350, 0, 0, 0, 0, 0};
    const TKadrixView to{40, 10, -90, 2, 4, 5, 1};
    EXPECT_TRUE(SameBits(ViewBetween(from, to, 0), from));
    // The end is the target itself: phi is 10 there, not the 370 that the way up from 350 would
    // reach.
    EXPECT_TRUE(SameBits(ViewBetween(from, to, 1), to));
    // Equal ratios give the square root of 10 * 40 = 20 for the distance, where a plain mean would
    // give 25.
    const TKadrixView half = ViewBetween(from, to, 0.5);
    EXPECT_FLOAT_EQ(half.CameraR, 20) << "the distance by equal ratios";
    EXPECT_FLOAT_EQ(half.CameraPhi, 360) << "350 to 10 goes up through 360, not down through 180";
    EXPECT_FLOAT_EQ(half.CameraTheta, -45);
    EXPECT_FLOAT_EQ(half.PanX, 1);
    EXPECT_FLOAT_EQ(half.PanY, 2);
    EXPECT_EQ(half.SpeedPhi, 0) << "the spin waits for the end";
}
