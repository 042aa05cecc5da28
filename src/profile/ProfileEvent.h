#pragma once

// An event without arguments that the profile side raises for the screens: subscribers come and
// go at any time, even from inside a handler, and one handler that fails never keeps the others
// from hearing about the change.

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace TarvoIntegration {

class ProfileEvent {
public:
    using Handler = std::function<void()>;
    using Subscription = std::uint64_t;

    // Returns the token that Unsubscribe takes. An empty handler is ignored (token 0).
    Subscription Subscribe(Handler handler);
    void Unsubscribe(Subscription subscription);
    void Clear() noexcept { handlers.clear(); }
    [[nodiscard]] bool Empty() const noexcept { return handlers.empty(); }

    // Calls every handler subscribed when the raise began, in subscription order. A handler that
    // raises is logged as the warning failureText + the error's type name, and the rest still run.
    void Raise(std::string_view failureText) const;

private:
    std::vector<std::pair<Subscription, Handler>> handlers;
    Subscription nextSubscription = 1;
};

} // namespace TarvoIntegration
