#pragma once

#include <algorithm>
#include <array>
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

/// The quickest of `rounds` runs of each side, taken in turns: a run of the first, one of the second and so on, then
/// again. Each side makes one run and returns its seconds. Measured one after the other, the two sides of a ratio
/// would each meet whatever pace the machine had meanwhile, and a change of pace between them would move the ratio;
/// in turns both meet the same.
template <typename... Sides>
std::array<double, sizeof...(Sides)> best_in_turns(int rounds, Sides&&... sides) {
    std::array<double, sizeof...(Sides)> best;
    best.fill(std::numeric_limits<double>::max());
    for (int round = 0; round < rounds; ++round) {
        size_t side = 0;
        ((best[side] = std::min(best[side], sides()), ++side), ...);
    }
    return best;
}

/// A side for `best_in_turns` whose counted run comes after one that is not counted, so that it finds the processor's
/// caches as it would after a run of its own, whatever ran in between. Only for a side whose runs leave it as they
/// found it.
template <typename Side>
auto after_a_run_of_its_own(Side side) {
    return [side]() mutable {
        side();
        return side();
    };
}

inline void print_figure(const char* name, double value) {
    std::printf("%s %.*f\n", name, value < 1000 ? 2 : 0, value);
    std::fflush(stdout);
}
