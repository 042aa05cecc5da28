// Feeds arbitrary bytes to the SDK layer's readers and writers of host text: the lenient purchase
// reader may refuse only with a JSON syntax error, and the escaping of any text gives a JSON
// string body without raw control characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzStorage.h"
#include "platform/Errors.h"
#include "services/sdk/Json.h"
#include "services/sdk/PurchaseResult.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const NorvexSDK::PurchaseResult result = NorvexSDK::PurchaseResult::Parse(text);
        if (result.Source.empty() && text.find("\"source\"") == std::string_view::npos) {
            fuzzing::Fail("a purchase without a source lost its default");
        }
    } catch (const platform::JsonSyntaxError&) {
    }
    const std::string escaped = NorvexSDK::Json::Escape(text);
    for (const char c : escaped) {
        if (static_cast<unsigned char>(c) < 0x20) {
            fuzzing::Fail("a control character was left raw");
        }
    }
    return 0;
}
