#pragma once

// Other programs are started from an argument vector, never through a shell. Arguments are the host's: UTF-8, and
// paths from `host_path`.

#include "platform/system/task.h"

#include <spawn.h>
#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

/// Starts a program, found on the search path, with no input or output, and does not wait for it.
bool start_program(const Arguments& arguments);

/// The same, but waits; returns the exit status.
std::optional<int> run_program(const Arguments& arguments);

/// Turns this process into another program. Returns only on failure.
void replace_program(const Arguments& arguments);

/// A write to a pipe or socket whose reader has gone (a child's input, a closed terminal, a service that ended) fails
/// with EPIPE instead of ending the program without a word.
void ignore_broken_pipes();

/// Attributes for starting another program: what `ignore_broken_pipes` changed is back to the default there.
void posix_spawn_defaults(posix_spawnattr_t& attributes);

/// The first argument with which the program's own file, started by `show_last_word`, shows only a message box: then
/// the title and the text, in UTF-8.
inline constexpr std::string_view last_word_option = "--last-word";

/// Shows why the program has to end, in a message box of a process of its own that runs this program's file again
/// with `last_word_option`: this process's windows may be what failed, and it may be any of its threads that tells.
/// Returns once the box is closed, at once where there is no display.
void show_last_word(std::string_view title, std::string_view text);

/// The host path of the running executable.
std::string GetProgramName();

/// While it lives, the host's requests to stop (Ctrl-C, a closing terminal, `kill`) arrive as `SIGBREAKF_CTRL_C` at
/// the task that made it.
class BreakForwarder {
public:
    BreakForwarder();
    ~BreakForwarder();

private:
    std::unique_ptr<Process> m_process;
};
