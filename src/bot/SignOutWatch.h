#pragma once

// Reports how a sign-out ended, once, for the scripted runs: "signed out: restarted" when the
// game goes on in a new process, "signed out: rebuilt" once the next session is open in this
// one. Armed just before the sign-out is tapped.

#include <cstdint>
#include <optional>
#include <string>

namespace tarvo {

class SignOutWatch {
public:
    SignOutWatch() = default;
    ~SignOutWatch();
    SignOutWatch(const SignOutWatch&) = delete;
    SignOutWatch& operator=(const SignOutWatch&) = delete;

    // Set by the host's restart hook when a new process has been started.
    static void NoteRestart(bool restarted);
    [[nodiscard]] static bool Restarted();
    // Whether a run is waiting to report a sign-out (the restart hook then leaves quitting to it).
    [[nodiscard]] static bool AnyArmed();
    // The account is open and home shows.
    [[nodiscard]] static bool SessionOpen();

    // Remembers the account epoch the sign-out starts from.
    void Arm();
    [[nodiscard]] bool Armed() const noexcept { return armed; }
    // The line, once the sign-out has ended; nothing before (or once reported).
    [[nodiscard]] std::optional<std::string> Poll();

private:
    void Disarm();

    bool armed = false;
    std::int32_t epoch = 0;
};

} // namespace tarvo
