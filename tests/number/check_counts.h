#pragma once

#include <algorithm>
#include <cstdlib>

namespace tolvex {

// How many of `base` random cases to run: TOLVEX_FAST_PATH_CHECKS scales them (default 1), and
// sanitizer builds run a twentieth.
inline int Checks(int base) {
    double scale = 1.0;
    if (const char* text = std::getenv("TOLVEX_FAST_PATH_CHECKS")) {
        scale = std::atof(text);
    }
#if defined(__SANITIZE_ADDRESS__)
    scale /= 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    scale /= 20;
#endif
#endif
    return std::max(1, static_cast<int>(base * scale));
}

}  // namespace tolvex
