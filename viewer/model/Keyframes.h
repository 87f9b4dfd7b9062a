// A channel's value between its keyframes: translations and scales linearly, rotations along the
// shorter great arc (spherical linear interpolation); before the first key its value, after the
// last key that one's. And the time within a clip that loops.
#pragma once

#include "Animation.h"

#include <vector>

// The keys' value at time; keys in order of time, at least one.
TVector3 SampleVector(const std::vector<TVectorKey>& keys, double time);
TQuaternion SampleRotation(const std::vector<TRotationKey>& keys, double time);
// The rotation a share of the way from a to b (both of unit length), along the shorter arc.
TQuaternion Slerp(const TQuaternion& a, const TQuaternion& b, double share);

// Where a clip of that duration is after playing for seconds, round and round: from 0 up to (not
// including) duration; 0 for a clip of no duration.
double LoopedTime(double seconds, double duration);
