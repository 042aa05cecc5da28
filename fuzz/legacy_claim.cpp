// Feeds arbitrary bytes to the legacy import as the claim file left in the profiles folder (a
// damaged or hostile "legacy-claim.json"). The import may refuse with one of the game's error
// kinds and nothing else; when it goes through, the store holds a valid document of its own
// account, marked as migrated.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzStorage.h"
#include "platform/Errors.h"
#include "platform/Json.h"
#include "profile/AccountProfileStore.h"
#include "profile/ILegacyProfileReader.h"
#include "profile/LegacyAccountArchive.h"
#include "profile/PlayerProfile.h"

namespace {

using TarvoIntegration::AccountProfileStore;
using TarvoIntegration::PlayerProfile;

constexpr const char* kDirectory = "/data/TarvoProfiles";
constexpr const char* kOwner = "player-1";

class NoLegacy final : public TarvoIntegration::ILegacyProfileReader {
public:
    bool HasKey(std::string_view) override { return false; }
    std::int32_t GetInt(std::string_view) override { return 0; }
    std::string GetString(std::string_view) override { return {}; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string claim(reinterpret_cast<const char*>(data), size);
    fuzzing::MemoryStorage claims;
    claims.Commit(std::string(kDirectory) + "/" + TarvoIntegration::LegacyAccountArchive::ClaimFile, claim);
    AccountProfileStore store(kDirectory, kOwner, std::make_unique<fuzzing::MemoryStorage>());
    NoLegacy legacy;
    const std::vector<std::string> keys{"GotReward5", "GotReward6"};
    try {
        TarvoIntegration::LegacyAccountArchive::ImportOnce(kDirectory, store, legacy, keys, &claims);
    } catch (const platform::Error&) {
        return 0;
    }
    const platform::Json document = store.Snapshot();
    try {
        PlayerProfile::Validate(document, kOwner);
    } catch (const platform::Error&) {
        fuzzing::Fail("the import left a document that breaks the profile's rules");
    }
    return 0;
}
