#pragma once

// Runs a shell command line, as a build machine or a support engineer would, and keeps what it
// wrote to standard output and its exit code. The end-to-end tests of the programs share it.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace tarvo::apptest {

struct ProgramRun {
    int exitCode = -1; // -1 when the command could not be started or did not exit normally
    std::string output;
};

inline ProgramRun RunProgram(const std::string& command)
{
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        run.output.append(buffer.data(), got);
    }
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace tarvo::apptest
