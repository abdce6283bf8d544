// What one guess at a passcode costs someone who has a copy of the key file: a key file is written under a passcode
// as the program writes it on this machine, and a wrong passcode is tried against it from the file alone, in a
// process of its own so that its memory is its own too.

#include "base/bytes.h"
#include "crypto/master_key.h"
#include "figures.h"
#include "platform/system/files.h"
#include "scratch_profile.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

double peak_mebibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

double processor_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// In the child: the seconds, the memory and the processor's seconds of one guess, written to `out`. The processor's
/// time is what the guess costs on a machine with nothing else to do, however busy this one is.
[[noreturn]] void guess_once(int out) {
    store_key_close();
    if (store_key_open() != KeyOpenResult::locked)
        _exit(1);
    const double before = peak_mebibytes();
    const double processor_before = processor_seconds();
    const double seconds = seconds_of([] {
        if (store_unlock("1357") != UnlockResult::wrong_pin)
            _exit(1);
    });
    const double figures[] = {seconds, peak_mebibytes() - before, processor_seconds() - processor_before};
    _exit(write(out, figures, sizeof figures) == sizeof figures ? 0 : 1);
}

} // namespace

int main() {
    const ScratchProfile profile;
    if (store_key_open() != KeyOpenResult::loaded || !store_set_pin("2468"))
        return 1;
    const Bytes file = read_file("key.bin", 1024).value_or(Bytes());
    if (file.size() < 20)
        return 1;
    print_figure("key_file_scrypt_cost", load_be<uint32_t>(file, 8));
    print_figure("key_file_scrypt_block_size", load_be<uint32_t>(file, 12));
    print_figure("key_file_scrypt_passes", load_be<uint32_t>(file, 16));

    // The best of three guesses is what a guesser on an idle machine pays.
    double best_seconds = 1e9;
    double best_processor_seconds = 1e9;
    double mebibytes = 0;
    for (int guess = 0; guess < 3; ++guess) {
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0)
            return 1;
        const pid_t child = fork();
        if (child == 0)
            guess_once(pipe_ends[1]);
        double figures[3] = {};
        const bool read_all = read(pipe_ends[0], figures, sizeof figures) == sizeof figures;
        int status = 0;
        waitpid(child, &status, 0);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        if (!read_all || status != 0)
            return 1;
        best_seconds = std::min(best_seconds, figures[0]);
        mebibytes = std::max(mebibytes, figures[1]);
        best_processor_seconds = std::min(best_processor_seconds, figures[2]);
    }
    print_figure("key_file_guess_seconds", best_seconds);
    print_figure("key_file_guess_mebibytes", mebibytes);
    print_figure("key_file_guess_processor_seconds", best_processor_seconds);
}
