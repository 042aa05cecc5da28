// Feeds arbitrary bytes to the bonus reader of purchases and gift codes, both as inline JSON and
// as the text of a "rewardJson" string. Whatever the server sends, the reader returns a valid
// (possibly empty) reward, warns only with its known codes, and fails only on a count overflow.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "platform/Json.h"
#include "profile/PaymentRewards.h"
#include "profile/PlayerProfile.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void CheckWarning(std::string_view code)
{
    if (code != "bonus_json_skipped" && code != "bonus_depth_skipped"
        && code != "bonus_ambiguous_container_skipped" && code != "bonus_shape_skipped"
        && code != "bonus_item_skipped") {
        Fail("unknown warning code");
    }
}

void Check(const platform::Json& raw)
{
    using TarvoIntegration::PaymentRewards;
    using TarvoIntegration::PlayerProfile;
    platform::Json bonus;
    try {
        bonus = PaymentRewards::ParseBonus(&raw, CheckWarning);
    } catch (const platform::OverflowError&) {
        return;
    }
    if (!bonus.is_object()) {
        Fail("bonus is not an object");
    }
    if (!bonus.empty()) {
        try {
            PlayerProfile::ValidateRewards(bonus);
        } catch (const platform::Error&) {
            Fail("bonus is not a valid reward");
        }
    }
    try {
        const platform::Json combined
            = PaymentRewards::Combine(platform::Json::parse(R"({"1":1})"), &raw, CheckWarning);
        PlayerProfile::ValidateRewards(combined);
    } catch (const platform::OverflowError&) {
    } catch (const platform::Error&) {
        Fail("combined reward is not valid");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        Check(platform::ReadJson(text).value);
    } catch (const platform::JsonSyntaxError&) {
    }
    // The same bytes as a string member: the reader parses it with its own, tighter limits.
    Check(platform::Json(std::string(text)));
    return 0;
}
