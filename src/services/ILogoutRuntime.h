#pragma once

// What the sign-out needs of the platform SDK. The session bootstrap implements it over the SDK
// facade; tests script it.

#include <string>

namespace TarvoIntegration {

class ILogoutRuntime {
public:
    virtual ~ILogoutRuntime() = default;

    // True when signed out.
    virtual bool SignOut() = 0;
    [[nodiscard]] virtual bool IsSignedIn() = 0;
    [[nodiscard]] virtual std::string UserId() = 0;
    // True when the host restarts the app.
    virtual bool Restart() = 0;
    // Forgets the SDK's initialization, so the next session starts it again.
    virtual void Reset() = 0;

protected:
    ILogoutRuntime() = default;
    ILogoutRuntime(const ILogoutRuntime&) = default;
    ILogoutRuntime& operator=(const ILogoutRuntime&) = default;
};

} // namespace TarvoIntegration
