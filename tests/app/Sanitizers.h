// Which sanitizer the tests run under, for tests whose limits only hold without one.
#pragma once

namespace sanitizers {

#if defined(__SANITIZE_THREAD__)
constexpr bool kThread = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThread = true;
#else
constexpr bool kThread = false;
#endif
#else
constexpr bool kThread = false;
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kAny = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kAny = true;
#else
constexpr bool kAny = false;
#endif
#else
constexpr bool kAny = false;
#endif

}  // namespace sanitizers
