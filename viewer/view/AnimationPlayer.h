// Which of a model's clips plays, and where in it: paused at a time, or playing by the clock from
// where it was. Pure: the time is given.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

class TAnimationPlayer {
public:
    using TClock = std::chrono::steady_clock;

    // Stands paused at seconds into clip, one of clips (none where clips is 0).
    void Start(std::size_t clips, std::size_t clip, double seconds);
    std::size_t Clips() const { return clips_; }
    std::size_t Clip() const { return clip_; }
    bool Playing() const { return playing_; }
    // Plays from where it stands, or stands where playing brought it. Nothing without clips.
    void Toggle(TClock::time_point now);
    // The next clip (the first after the last) from its start, playing if the last one was.
    void Next(TClock::time_point now);
    // The seconds played into the clip (not looped): where it stands, or where it has come to.
    double Seconds(TClock::time_point now) const;

private:
    std::size_t clips_ = 0, clip_ = 0;
    bool playing_ = false;
    double seconds_ = 0;             // where it stands, or where it started playing from
    TClock::time_point playedFrom_;  // when it started playing
};

// What the caption says of the clip: "animation 2 of 3: Walk, paused" (the name left out where it
// has none), "" for a model without clips.
std::string AnimationCaption(const TAnimationPlayer& player, const std::string& name);

// Why the clip asked for (numbered from 0) cannot play, with the file's name before it ("has 2
// animations, numbered from 0: there is no animation 5"), or "" where it can or none was asked for.
std::string MissingAnimation(std::size_t clips, std::optional<int> asked);
