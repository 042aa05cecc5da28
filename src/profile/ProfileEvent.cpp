/*
 * Keeps handlers in a list under rising tokens and calls them in that order, turning whatever one
 * throws into a logged warning so the next still runs.
 */
#include "profile/ProfileEvent.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/Errors.h"
#include "platform/Log.h"

namespace TarvoIntegration {

ProfileEvent::Subscription ProfileEvent::Subscribe(Handler handler)
{
    if (!handler) {
        return 0;
    }
    // Tokens start at 1 and 0 is never stored, so unsubscribing the token of an ignored handler
    // removes nothing.
    const Subscription subscription = nextSubscription++;
    handlers.emplace_back(subscription, std::move(handler));
    return subscription;
}

void ProfileEvent::Unsubscribe(Subscription subscription)
{
    std::erase_if(handlers, [subscription](const auto& entry) { return entry.first == subscription; });
}

void ProfileEvent::Raise(std::string_view failureText) const
{
    // A copy, so a handler that subscribes or unsubscribes does not disturb this round.
    const std::vector<std::pair<Subscription, Handler>> round = handlers;
    // A handler unsubscribed during the round is still called in it.
    for (const auto& entry : round) {
        try {
            entry.second();
        } catch (const std::exception& error) {
            platform::Log::Warning(std::string(failureText) + std::string(platform::ErrorTypeName(error)));
        } catch (...) {
            platform::Log::Warning(std::string(failureText) + "Exception");
        }
    }
}

} // namespace TarvoIntegration
