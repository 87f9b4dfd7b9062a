// Whether this build runs under the address or undefined-behaviour sanitizer, whose own reports and
// leak checks some of the viewer's ways of ending would cut short.
#pragma once

constexpr bool SanitizedBuild() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}
