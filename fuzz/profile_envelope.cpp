// Feeds arbitrary bytes to the profile store's file decoding, as if a damaged or hostile file
// sat in the profiles folder. Decoding may refuse with one of the game's error kinds and nothing
// else; an accepted file must encode to an envelope that decodes to the same document, and the
// envelope writer must give the compact writer's exact text for any payload.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/Text.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerProfile.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using TarvoIntegration::AccountProfileStore;
    using TarvoIntegration::PlayerProfile;
    constexpr std::string_view owner = "player-1";
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (platform::IsValidUtf8(text)) {
        platform::Json envelope = platform::Json::object();
        envelope["sha256"] = AccountProfileStore::Hash(text);
        envelope["payload"] = std::string(text);
        if (AccountProfileStore::EncodeEnvelope(text) != platform::WriteCompact(envelope)) {
            Fail("envelope text differs from the compact writer's");
        }
    }

    platform::Json document;
    try {
        document = AccountProfileStore::DecodeEnvelope(text, owner);
    } catch (const platform::Error&) {
        return 0;
    }
    try {
        const std::string again = AccountProfileStore::EncodeEnvelope(PlayerProfile::Encode(document));
        if (!platform::DeepEqual(AccountProfileStore::DecodeEnvelope(again, owner), document)) {
            Fail("an accepted file does not read back to the same document");
        }
    } catch (const platform::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        Fail("an accepted file does not encode again");
    }
    return 0;
}
