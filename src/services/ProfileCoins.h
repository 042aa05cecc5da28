#pragma once

// The coin count of an account's profile, read in place: both coordinators take it before and
// after a grant to tell the player what the grant gave.

#include <cstdint>

#include "platform/Json.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerProfile.h"

namespace TarvoIntegration {

[[nodiscard]] inline std::int64_t ProfileCoins(const AccountProfileStore& store)
{
    const platform::Json* integers = PlayerProfile::Member(store.View(), "integers");
    const platform::Json* coin = integers == nullptr ? nullptr : PlayerProfile::Member(*integers, "Coin");
    return coin != nullptr && coin->is_number_integer() ? coin->get<std::int64_t>() : 0;
}

} // namespace TarvoIntegration
