/*
 * Starts the program with its standard output on a pipe, reads the greeting from there, and on
 * destruction ends and reaps the process.
 */
#include "support/local_service/local_service_program.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

LocalServiceProgram::LocalServiceProgram(const std::string& directory) {
    int output[2];
    if (pipe(output) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(output[1], STDOUT_FILENO);
        execl(LOCALDC_PROGRAM, LOCALDC_PROGRAM, "--dir", directory.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // With this end still open here, a read could not meet the end of the output even after the
    // program had gone.
    close(output[1]);
    m_output = fdopen(output[0], "r");
}

LocalServiceProgram::~LocalServiceProgram() {
    // A failed fork leaves -1, which `kill` would take for every process it may signal.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_output)
        fclose(m_output);
}

std::string LocalServiceProgram::greeting() {
    char line[256] = {};
    return m_output && fgets(line, sizeof line, m_output) ? line : "";
}
