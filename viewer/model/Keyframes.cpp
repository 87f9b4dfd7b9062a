#include "Keyframes.h"

#include <algorithm>
#include <cmath>

namespace {

// The key at or before time and the share of the way to the next one (0 where there is none).
template <class Key>
std::pair<std::size_t, double> Between(const std::vector<Key>& keys, double time) {
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](double t, const Key& key) { return t < key.Time; });
    if (after == keys.begin()) return {0, 0};
    const std::size_t at = static_cast<std::size_t>(after - keys.begin()) - 1;
    if (after == keys.end()) return {at, 0};
    // The next key is later than time, which is not before this one: the span is not empty.
    const double share = (time - keys[at].Time) / (after->Time - keys[at].Time);
    return {at, std::clamp(share, 0.0, 1.0)};
}

}  // namespace

TVector3 SampleVector(const std::vector<TVectorKey>& keys, double time) {
    if (keys.empty()) return {};
    const auto [at, share] = Between(keys, time);
    if (share == 0) return keys[at].Value;
    const TVector3 &a = keys[at].Value, &b = keys[at + 1].Value;
    return {a[0] + (b[0] - a[0]) * share, a[1] + (b[1] - a[1]) * share, a[2] + (b[2] - a[2]) * share};
}

TQuaternion Slerp(const TQuaternion& a, const TQuaternion& b, double share) {
    double cosine = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // q and -q are the same rotation: the one nearer a is the shorter way.
    const double sign = cosine < 0 ? -1 : 1;
    cosine *= sign;
    double from = 1 - share, to = share * sign;
    // Nearly the same rotation: the arc is as good as straight, and its sine too small to divide by.
    if (cosine < 0.9995) {
        const double angle = std::acos(std::min(cosine, 1.0)), sine = std::sin(angle);
        from = std::sin((1 - share) * angle) / sine;
        to = std::sin(share * angle) / sine * sign;
    }
    TQuaternion q;
    for (int i = 0; i < 4; ++i) q[i] = from * a[i] + to * b[i];
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (!(length > 0) || !std::isfinite(length)) return a;
    for (double& value : q) value /= length;
    return q;
}

TQuaternion SampleRotation(const std::vector<TRotationKey>& keys, double time) {
    if (keys.empty()) return {1, 0, 0, 0};
    const auto [at, share] = Between(keys, time);
    if (share == 0) return keys[at].Value;
    return Slerp(keys[at].Value, keys[at + 1].Value, share);
}

double LoopedTime(double seconds, double duration) {
    if (!(duration > 0) || !std::isfinite(seconds)) return 0;
    double looped = std::fmod(seconds, duration);
    if (looped < 0) looped += duration;
    return looped < duration ? looped : 0;  // a hair below 0 may round up to the duration
}
