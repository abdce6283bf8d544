#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

/// A program that runs beside this one, and is killed if it outlives the object.
class ChildProgram {
public:
    /// What it writes to its standard error goes to `error_file` when one is named.
    explicit ChildProgram(const std::string& path, const std::string& error_file = {});
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;
    ~ChildProgram();

    /// Nothing when it does not end, or ends by a signal.
    std::optional<int> await_exit();

    int process_id() const { return m_process; }
    int64_t peak_resident_kilobytes() const;
    int64_t resident_kilobytes() const;

    /// How often one of its threads has gone to sleep, and so woke again. A thread that the kernel set aside for
    /// another is not counted: that is the machine's load, not the program's doing.
    int64_t wakeups() const;
    /// The same since `earlier`, counted thread by thread, so that a thread that has ended in between takes nothing
    /// away; what it did in between is not counted.
    int64_t wakeups_since(const std::map<int, int64_t>& earlier) const;
    std::map<int, int64_t> wakeups_by_thread() const;

private:
    int m_process = 0;
};
