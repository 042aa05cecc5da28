// Feeds arbitrary bytes to LocalHost's catalog file reader, which serves the file as written and
// looks offers up in it: it never throws and never finds an offer in text that is not one object.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzStorage.h"
#include "services/host/LocalHostFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool object = tarvo::LocalHostFiles::IsOneObject(text);
    for (const char* product : {"coins_500", ""}) {
        const bool offered = tarvo::LocalHostFiles::Offers(text, product);
        if (offered && !object) {
            fuzzing::Fail("an offer was found in text that is not one object");
        }
        static_cast<void>(tarvo::LocalHostFiles::OfferBonus(text, product));
        if (tarvo::LocalHostFiles::OfferCoins(text, product) < 0) {
            fuzzing::Fail("negative coins");
        }
    }
    return 0;
}
