#pragma once

// Which build this is: the project's version number and, for a build made from a git checkout,
// the commit it was made from. Every program answers --version with it, so a bug report names
// exactly what was run. The two facts are written into the build by CMake on every build.

#include <string>
#include <string_view>

namespace platform {

class BuildVersion {
public:
    // "0.1.0": the project's version.
    [[nodiscard]] static std::string_view Number() noexcept;
    // "3f2a9c1d0b7e", with ", modified" when the checkout had changes; empty outside a checkout.
    [[nodiscard]] static std::string_view Commit() noexcept;

    // "tarvo 0.1.0 (commit 3f2a9c1d0b7e)": the line --version prints for a program.
    [[nodiscard]] static std::string Line(std::string_view program);

    // For a program's main, before it reads its flags: when the arguments hold --version (before
    // any "--"), prints Line for the program named by argv[0] to standard output and returns true.
    [[nodiscard]] static bool Answer(int argc, const char* const* argv);
};

} // namespace platform
