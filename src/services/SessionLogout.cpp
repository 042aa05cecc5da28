/*
 * Runs one sign-out straight through: hold, sign out, confirm, clear, then restart or rebuild. The
 * session is resumed only when the sign-out did not report success and the same owner is still
 * signed in; running then drops so that Run can be called again.
 */
#include "services/SessionLogout.h"

#include <utility>

#include "services/ILogoutRuntime.h"

namespace TarvoIntegration {

SessionLogout::SessionLogout(std::shared_ptr<ILogoutRuntime> runtime, Hooks given)
    : sdk(std::move(runtime))
    , hooks(std::move(given))
{
}

void SessionLogout::Call(const std::function<void()>& action)
{
    if (action) {
        action();
    }
}

void SessionLogout::Run(std::string_view owner)
{
    if (running) {
        return;
    }
    running = true;
    Call(hooks.hold);
    bool signedOut = false;
    try {
        signedOut = sdk->SignOut();
    } catch (...) {
        // The confirmation below decides.
    }
    if (!signedOut) {
        bool gone = true;
        try {
            gone = !sdk->IsSignedIn() || sdk->UserId() != owner;
        } catch (...) {
            // A state that cannot be read counts as signed out, so the session is torn down rather
            // than resumed for an account that may be gone.
            gone = true;
        }
        if (!gone) {
            running = false;
            Call(hooks.resume);
            if (hooks.notify) {
                hooks.notify(FailedMessage);
            }
            return;
        }
    }
    Call(hooks.clear);
    bool restarted = false;
    try {
        restarted = sdk->Restart();
    } catch (...) {
        restarted = false;
    }
    if (restarted) {
        return;
    }
    sdk->Reset();
    Call(hooks.rebuild);
}

} // namespace TarvoIntegration
