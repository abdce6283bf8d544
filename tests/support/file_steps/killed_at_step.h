#pragma once

#include <functional>

/// Runs `work` in a child process that is killed (SIGKILL) before its `step`th change to a file. True when it was
/// killed; false when it finished first, having taken fewer steps.
bool killed_at_step(int step, const std::function<void()>& work);
