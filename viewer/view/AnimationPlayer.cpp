/*
 * Keeps a clip's position as a base in seconds plus, while playing, the time since playing began,
 * so nothing has to be updated per frame. Start must come first, as without clips Toggle and Next
 * do nothing.
 */
#include "AnimationPlayer.h"

void TAnimationPlayer::Start(std::size_t clips, std::size_t clip, double seconds) {
    clips_ = clips;
    // A clip out of range falls back to the first.
    clip_ = clip < clips ? clip : 0;
    playing_ = false;
    seconds_ = seconds;
}

void TAnimationPlayer::Toggle(TClock::time_point now) {
    if (clips_ == 0) return;
    // Read before the flag flips, since Seconds adds the elapsed time only while playing: 2
    // seconds plus 3 played stand at 5.
    seconds_ = Seconds(now);
    playing_ = !playing_;
    playedFrom_ = now;
}

void TAnimationPlayer::Next(TClock::time_point now) {
    if (clips_ == 0) return;
    clip_ = (clip_ + 1) % clips_;
    seconds_ = 0;
    playedFrom_ = now;
}

double TAnimationPlayer::Seconds(TClock::time_point now) const {
    if (!playing_) return seconds_;
    return seconds_ + std::chrono::duration<double>(now - playedFrom_).count();
}

std::string AnimationCaption(const TAnimationPlayer& player, const std::string& name) {
    if (player.Clips() == 0) return "";
    return "animation " + std::to_string(player.Clip() + 1) + " of " + std::to_string(player.Clips()) +
           (name.empty() ? "" : ": " + name) + (player.Playing() ? "" : ", paused");
}

std::string MissingAnimation(std::size_t clips, std::optional<int> asked) {
    if (!asked || (*asked >= 0 && static_cast<std::size_t>(*asked) < clips)) return "";
    const std::string number = std::to_string(*asked);
    if (clips == 0) return "has no animations (--animation=" + number + ")";
    return "has " + std::to_string(clips) + (clips == 1 ? " animation" : " animations") +
           ", numbered from 0: there is no animation " + number;
}
