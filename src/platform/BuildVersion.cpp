/*
 * Builds a program's version line from Number and Commit, and prints it when the arguments ask for
 * it.
 */
#include "platform/BuildVersion.h"

#include <filesystem>
#include <iostream>

namespace platform {

std::string BuildVersion::Line(std::string_view program)
{
    std::string line = std::string(program) + " " + std::string(Number());
    if (!Commit().empty()) {
        line += " (commit " + std::string(Commit()) + ")";
    }
    return line;
}

bool BuildVersion::Answer(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Arguments after "--" are not searched: tool -- --version returns false and prints
        // nothing.
        if (argument == "--") {
            return false;
        }
        if (argument == "--version") {
            // The folder is dropped: bin/tool prints as tool.
            const std::string program = argc > 0 && argv[0] != nullptr
                ? std::filesystem::path(argv[0]).filename().string()
                : "tarvo";
            std::cout << Line(program) << std::endl;
            return true;
        }
    }
    return false;
}

} // namespace platform
