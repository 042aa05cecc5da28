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

using TarvoIntegration::AccountProfileStore;
using TarvoIntegration::PlayerProfile;

constexpr std::string_view kOwner = "player-1";

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void CheckDecoding(const std::string& text)
{
    platform::Json document;
    try {
        document = AccountProfileStore::DecodeEnvelope(text, kOwner);
    } catch (const platform::Error&) {
        return;
    }
    try {
        const std::string again = AccountProfileStore::EncodeEnvelope(PlayerProfile::Encode(document));
        if (!platform::DeepEqual(AccountProfileStore::DecodeEnvelope(again, kOwner), document)) {
            Fail("an accepted file does not read back to the same document");
        }
    } catch (const platform::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        Fail("an accepted file does not encode again");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckDecoding(std::string(text));

    if (platform::IsValidUtf8(text)) {
        platform::Json envelope = platform::Json::object();
        envelope["sha256"] = AccountProfileStore::Hash(text);
        envelope["payload"] = std::string(text);
        const std::string wrapped = AccountProfileStore::EncodeEnvelope(text);
        if (wrapped != platform::WriteCompact(envelope)) {
            Fail("envelope text differs from the compact writer's");
        }
        // The same bytes as the payload of a file with the right checksum, so that mutations
        // reach the document rules instead of stopping at the checksum.
        CheckDecoding(wrapped);
    }
    return 0;
}
