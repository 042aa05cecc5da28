#pragma once

// Hands a checked address to the desktop's opener program (xdg-open, or the one given with
// --opener). The program is started directly, never through a shell, with the address as its one
// argument, and is never left behind as a zombie: an intermediate child starts it and exits at
// once, so the game waits only for that and the program itself belongs to init. Whether the
// program could be started comes back through a close-on-exec pipe.

#include <string>
#include <string_view>

namespace platform {

class AddressLauncher {
public:
    static constexpr const char* DefaultProgram = "xdg-open";

    // program: a path, or a name looked up on PATH.
    explicit AddressLauncher(std::string program = DefaultProgram);

    // True when the program started; false (and logged) when it could not.
    [[nodiscard]] bool Open(std::string_view address) const;

    [[nodiscard]] const std::string& Program() const noexcept { return program; }

private:
    std::string program;
};

} // namespace platform
