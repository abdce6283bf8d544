#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>

/// `localdc --dir DIR`, the local service's own program, until it is told to stop.
class LocalServiceProgram {
public:
    explicit LocalServiceProgram(const std::string& directory);
    LocalServiceProgram(const LocalServiceProgram&) = delete;
    LocalServiceProgram& operator=(const LocalServiceProgram&) = delete;
    ~LocalServiceProgram();

    /// Its first line, once it has written the client's files.
    std::string greeting();

private:
    pid_t m_pid = -1;
    FILE* m_output = nullptr;
};
