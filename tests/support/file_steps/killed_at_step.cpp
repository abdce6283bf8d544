/*
 * Forks, counts file steps in the child through the hook, and reads from the wait status whether
 * SIGKILL ended it.
 */
#include "support/file_steps/killed_at_step.h"

#include "platform/system/files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

bool killed_at_step(int step, const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        static int steps_left;
        steps_left = step;
        set_file_step_hook([](FileStep) {
            // Counts down to zero: a `step` of 2 lets two steps pass and kills before the third.
            if (steps_left-- == 0)
                kill(getpid(), SIGKILL);
        });
        work();
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
