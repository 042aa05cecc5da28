#pragma once

// The one-time import of progress kept by older builds. The first account that signs in on a
// device takes that progress over once; a claim file in the profiles directory remembers which
// account took it, so a second account on the same device never receives it. The claim is
// written before the profile is committed, so a stop between the two is finished at the next
// start: the claim names this account and the account has no file yet.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoIntegration {

class AccountProfileStore;
class ILegacyProfileReader;
class IProfileStorage;

class LegacyAccountArchive {
public:
    LegacyAccountArchive() = delete;

    static constexpr const char* ClaimFile = "legacy-claim.json";

    // Claims and imports the legacy progress for the store's account, once. storage writes the
    // claim (an AtomicProfileStorage on the real disk when null). Raises "Unknown legacy
    // field.", "Legacy archive checksum mismatch.", the profile's rules, and storage errors.
    static void ImportOnce(std::string_view directory, AccountProfileStore& store,
        ILegacyProfileReader& reader, std::span<const std::string> keys, IProfileStorage* storage = nullptr);

    // The collectible keys of the game's album and milestones: for each stamp s, "StampState" +
    // s, "StampProgress" + s, "IsStampClaim" + s and "Stamp" + s + "_" + c for each album item c;
    // then "GotReward" + m for each milestone item m.
    [[nodiscard]] static std::vector<std::string> CollectibleKeys(
        std::span<const int> stamps, std::span<const int> albumItems, std::span<const int> milestones);
};

} // namespace TarvoIntegration
