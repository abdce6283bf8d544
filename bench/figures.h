#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

/// The seconds that one call of `work` takes.
template <typename Work>
double seconds_of(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The quickest of several calls of `work`: other load on the machine only ever adds time.
template <typename Work>
double best_seconds_of(int runs, Work&& work) {
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run)
        best = std::min(best, seconds_of(work));
    return best;
}

inline void print_figure(const char* name, double value) {
    std::printf("%s %.*f\n", name, value < 1000 ? 2 : 0, value);
    std::fflush(stdout);
}
