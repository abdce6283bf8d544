#pragma once

// A thread's task made before the thread runs, so that what the thread waits on can be made for it first and used at
// once by others.

#include "platform/system/message_port.h"

/// A task that no thread runs yet, to be handed to `CreateNewProc` below.
TaskRef CreateTask();

/// A port that signals `owner`, which may be a task that is yet to run.
PortRef CreateMsgPort(TaskRef owner);

/// As `CreateNewProc` of task.h, run as `task` (from `CreateTask`, and not run by another thread).
std::unique_ptr<Process> CreateNewProc(std::string_view name, size_t stack_size, std::function<void()> entry,
                                       TaskRef task);
