// Feeds arbitrary bytes to the profile reader, as if a damaged or hostile file sat in the
// profiles folder. The reader may refuse with one of the game's error kinds and nothing else;
// a document it accepts must write, read back to the same document, and be judged without error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "platform/Json.h"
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
    using TarvoIntegration::PlayerProfile;
    constexpr std::string_view owner = "player-7";
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    platform::Json profile;
    try {
        profile = PlayerProfile::Parse(text, owner);
    } catch (const platform::Error&) {
        // Judging a text that is no usable profile must fail the same way, never crash.
        try {
            static_cast<void>(PlayerProfile::HasPersistableData(text));
        } catch (const platform::Error&) {
        }
        return 0;
    }

    if (profile["schemaVersion"] != PlayerProfile::SchemaVersion) {
        Fail("parsed profile is not of the current version");
    }
    std::string encoded;
    platform::Json again;
    try {
        encoded = PlayerProfile::Encode(profile);
        again = PlayerProfile::Parse(encoded, owner);
        static_cast<void>(PlayerProfile::HasPersistableData(encoded));
    } catch (const platform::Error& error) {
        std::fprintf(stderr, "accepted profile fails after writing: %s\n", error.what());
        std::abort();
    }
    if (!platform::DeepEqual(again, profile) || PlayerProfile::Encode(again) != encoded) {
        Fail("written profile reads back as a different document");
    }
    return 0;
}
