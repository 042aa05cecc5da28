#pragma once

// Reads the loosely shaped bonus description that purchases and gift codes carry ("rewardJson")
// into a reward object. Items that cannot be read are skipped with a warning code; the payment
// itself is never refused because of its bonus.

#include <string_view>

#include "platform/Json.h"
#include "profile/ProfileTypes.h"

namespace TarvoIntegration {

class PaymentRewards {
public:
    // raw: nullptr (absent), JSON null, a string holding JSON text, or inline JSON. Returns a
    // reward object that may be empty.
    [[nodiscard]] static platform::Json ParseBonus(
        const platform::Json* raw, const WarningCallback& warn = {});

    // main (a valid reward object) plus the bonus: main's items first in their order, bonus-only
    // items after. A sum past 2147483647 is an OverflowError.
    [[nodiscard]] static platform::Json Combine(
        const platform::Json& main, const platform::Json* bonus, const WarningCallback& warn = {});

private:
    static void Collect(
        const platform::Json* raw, platform::Json& result, const WarningCallback& warn, int depth);
    static void Add(platform::Json& result, std::string_view id, const platform::Json* value,
        const WarningCallback& warn);
};

} // namespace TarvoIntegration
