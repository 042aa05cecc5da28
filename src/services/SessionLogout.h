#pragma once

// Signs the open account out with the host, makes sure it really is signed out, then throws the
// whole session away and starts a fresh one: by having the host restart the app, or, when it
// cannot, by rebuilding the game scene in this process. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace TarvoIntegration {

class ILogoutRuntime;

class SessionLogout {
public:
    struct Hooks {
        // Suspend the profile facade and show the gate "Signing out...".
        std::function<void()> hold;
        // Make the facade ready again and hide the gate.
        std::function<void()> resume;
        // Tear the session down (the gate shows "Connecting...").
        std::function<void()> clear;
        // Load the game scene again in this process.
        std::function<void()> rebuild;
        std::function<void(std::string_view message)> notify;
    };

    static constexpr std::string_view FailedMessage = "Sign out failed. Please retry.";

    SessionLogout(std::shared_ptr<ILogoutRuntime> sdk, Hooks hooks);

    // While true the bootstrap ignores every SDK event. It is not cleared after a sign-out that
    // went through: the object goes with the old session.
    [[nodiscard]] bool Running() const noexcept { return running; }

    void Run(std::string_view owner);

private:
    static void Call(const std::function<void()>& action);

    std::shared_ptr<ILogoutRuntime> sdk;
    Hooks hooks;
    bool running = false;
};

} // namespace TarvoIntegration
