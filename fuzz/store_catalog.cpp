// Feeds arbitrary bytes to the store catalog reader. A response is accepted whole or refused
// with a format or syntax error; an accepted catalog keeps every rule of its offers.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "FuzzStorage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "profile/StoreCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TarvoIntegration::StoreCatalog catalog;
    try {
        catalog = TarvoIntegration::StoreCatalog::ParseResponse(text);
    } catch (const platform::FormatError&) {
        return 0;
    } catch (const platform::JsonSyntaxError&) {
        return 0;
    }
    if (catalog.Revision < 0) {
        fuzzing::Fail("negative revision");
    }
    std::set<std::string> ids;
    for (const auto& offer : catalog.Offers) {
        if (offer.ProductId.empty() || platform::Trim(offer.ProductId) != offer.ProductId
            || !ids.insert(offer.ProductId).second) {
            fuzzing::Fail("bad product id accepted");
        }
        if (!TarvoIntegration::StoreCatalog::ValidPrice(offer.PriceUsd) || offer.PriceUsd.back() == '\n') {
            fuzzing::Fail("bad price accepted");
        }
        if (offer.Rewards.empty()) {
            fuzzing::Fail("empty reward accepted");
        }
        for (const auto& [id, quantity] : offer.Rewards) {
            if ((id != "1" && id != "101" && id != "102" && id != "103") || quantity <= 0) {
                fuzzing::Fail("bad reward accepted");
            }
        }
    }
    return 0;
}
