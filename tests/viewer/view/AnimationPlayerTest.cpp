// Which clip plays and where in it, by the clock, and the words for a clip the model has not.
#include "AnimationPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

TEST(AnimationPlayerTest, SpacePlaysAndPausesByTheClockAndNGoesOnToTheNextClip) {
    using namespace std::chrono_literals;
    const TAnimationPlayer::TClock::time_point start{};
    TAnimationPlayer player;
    player.Start(3, 1, 0.5);
    EXPECT_FALSE(player.Playing());
    EXPECT_EQ(player.Seconds(start + 10s), 0.5);  // paused: where it was started
    EXPECT_EQ(AnimationCaption(player, "Walk"), "animation 2 of 3: Walk, paused");
    player.Toggle(start + 1s);
    EXPECT_TRUE(player.Playing());
    EXPECT_EQ(AnimationCaption(player, ""), "animation 2 of 3");
    EXPECT_DOUBLE_EQ(player.Seconds(start + 3500ms), 3);
    player.Toggle(start + 4s);
    EXPECT_DOUBLE_EQ(player.Seconds(start + 60s), 3.5);  // stands where it was paused
    player.Toggle(start + 70s);
    EXPECT_DOUBLE_EQ(player.Seconds(start + 71s), 4.5);  // and goes on from there
    player.Next(start + 72s);
    EXPECT_EQ(player.Clip(), 2u);
    EXPECT_TRUE(player.Playing());
    EXPECT_DOUBLE_EQ(player.Seconds(start + 73s), 1);
    player.Next(start + 73s);
    EXPECT_EQ(player.Clip(), 0u);  // after the last, the first
    // A clip asked for beyond the model's starts the first; a model without clips has nothing to play.
    player.Start(2, 5, 0);
    EXPECT_EQ(player.Clip(), 0u);
    player.Start(0, 0, 0);
    player.Toggle(start);
    EXPECT_FALSE(player.Playing());
    EXPECT_EQ(AnimationCaption(player, "x"), "");
}

TEST(AnimationPlayerTest, AnAnimationTheModelHasNotIsSaidInWords) {
    const struct {
        std::size_t Clips;
        std::optional<int> Asked;
        const char* Said;
    } cases[] = {
        {0, std::nullopt, ""},
        {3, 2, ""},
        {1, 1, "has 1 animation, numbered from 0: there is no animation 1"},
        {2, 7, "has 2 animations, numbered from 0: there is no animation 7"},
        {0, 0, "has no animations (--animation=0)"},
    };
    for (const auto& c : cases) EXPECT_EQ(MissingAnimation(c.Clips, c.Asked), c.Said);
}

}  // namespace
