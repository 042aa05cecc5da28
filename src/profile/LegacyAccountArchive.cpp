/*
 * Moves the progress found by the legacy reader into one account's profile store and names the
 * collectible keys to look for. An import builds an archive holding the owner's id, the profile to
 * apply and the raw legacy values, wraps it with a checksum and commits it as the claim. A later
 * run that finds the claim reads the archive back instead of asking the reader. Both routes then
 * meet in the same closing steps, which apply the archived profile to the store.
 */
#include "profile/LegacyAccountArchive.h"

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "profile/AccountProfileStore.h"
#include "profile/AtomicProfileStorage.h"
#include "profile/ILegacyProfileReader.h"
#include "profile/LegacyProfileMigration.h"
#include "profile/PlayerProfile.h"
#include "profile/StoreCatalog.h"

#include <memory>

namespace TarvoIntegration {

void LegacyAccountArchive::ImportOnce(std::string_view directory, AccountProfileStore& store,
    ILegacyProfileReader& reader, std::span<const std::string> keys, IProfileStorage* storage)
{
    if (store.RequiresRecovery()) {
        return;
    }
    // A profile already marked as migrated ends the import here, before the claim is looked for or
    // the reader is asked.
    const platform::Json current = store.Snapshot();
    const auto migrated = current.find("legacyMigrated");
    if (migrated != current.end() && migrated->is_boolean() && migrated->get<bool>()) {
        return;
    }
    // Declared outside the branch so that the default storage outlives it: the raw pointer is used
    // until the end of the method.
    std::unique_ptr<IProfileStorage> own;
    if (storage == nullptr) {
        own = std::make_unique<AtomicProfileStorage>();
        storage = own.get();
    }
    const std::string claim = platform::JoinPath(std::string(directory), ClaimFile);
    platform::Json archive;
    if (storage->Exists(claim)) {
        const platform::Json envelope = StoreCatalog::ReadObject(storage->Read(claim));
        // The payload is kept as text inside the envelope, so the hash covers the exact characters
        // that were written and is checked before they are parsed.
        const std::string payload = PlayerProfile::Text(PlayerProfile::Member(envelope, "payload"));
        if (PlayerProfile::Text(PlayerProfile::Member(envelope, "sha256"))
            != AccountProfileStore::Hash(payload)) {
            throw platform::FormatError("Legacy archive checksum mismatch.");
        }
        archive = StoreCatalog::ReadObject(payload);
        if (PlayerProfile::Text(PlayerProfile::Member(archive, "ownerId")) != store.OwnerId()) {
            return;
        }
        // The claim is this account's and its file exists, so the profile was committed earlier.
        // Applying the archive again would overwrite whatever was saved since.
        if (storage->Exists(store.FilePath())) {
            return;
        }
    } else {
        // An account that already has data worth keeping archives its own snapshot; the legacy
        // values then go only into the raw section and the milestone flag.
        platform::Json base = PlayerProfile::HasPersistableData(store.BuildSnapshot())
            ? store.Snapshot()
            : LegacyProfileMigration::Convert(store.OwnerId(), reader, keys);
        base["legacyMigrated"] = true;
        platform::Json integers = platform::Json::object();
        for (const std::string& key : LegacyProfileMigration::IntegerKeys(keys)) {
            // Absent keys are left out, so the archive can tell a missing value from a stored 0.
            if (reader.HasKey(key)) {
                integers[key] = reader.GetInt(key);
            }
        }
        platform::Json timestamps = platform::Json::object();
        for (const std::string_view key : PlayerProfile::TimestampKeys) {
            if (reader.HasKey(key)) {
                timestamps[std::string(key)] = reader.GetString(key);
            }
        }
        archive = platform::Json::object();
        archive["ownerId"] = store.OwnerId();
        archive["profile"] = std::move(base);
        archive["legacyRaw"] = platform::Json::object();
        archive["legacyRaw"]["integers"] = std::move(integers);
        archive["legacyRaw"]["timestamps"] = std::move(timestamps);
        archive["legacyMilestone5Ambiguous"]
            = reader.HasKey("GotReward5") && reader.GetInt("GotReward5") == 1;
        const std::string payload = platform::WriteCompact(archive);
        platform::Json envelope = platform::Json::object();
        envelope["payload"] = payload;
        envelope["sha256"] = AccountProfileStore::Hash(payload);
        // If this commit throws, the store has not been touched yet and no profile is applied
        // without a claim.
        storage->Commit(claim, platform::WriteCompact(envelope));
    }
    platform::Json profile = PlayerProfile::Object(PlayerProfile::Member(archive, "profile"));
    const platform::Json* ambiguous = PlayerProfile::Member(archive, "legacyMilestone5Ambiguous");
    if (ambiguous != nullptr && ambiguous->is_boolean() && ambiguous->get<bool>()) {
        // Added to the profile after the archive is read or built, so a resumed import gets it
        // too, while the archived profile stays as it was.
        profile["integers"]["GotReward6"] = 1;
    }
    store.ApplySnapshot(PlayerProfile::Encode(profile));
}

// With stamps {1}, album items {2, 3} and milestones {5} the result is StampState1,
// StampProgress1, IsStampClaim1, Stamp1_2, Stamp1_3, GotReward5.
std::vector<std::string> LegacyAccountArchive::CollectibleKeys(
    std::span<const int> stamps, std::span<const int> albumItems, std::span<const int> milestones)
{
    std::vector<std::string> keys;
    for (const int s : stamps) {
        const std::string id = std::to_string(s);
        keys.push_back("StampState" + id);
        keys.push_back("StampProgress" + id);
        keys.push_back("IsStampClaim" + id);
        for (const int c : albumItems) {
            keys.push_back("Stamp" + id + "_" + std::to_string(c));
        }
    }
    for (const int m : milestones) {
        keys.push_back("GotReward" + std::to_string(m));
    }
    return keys;
}

} // namespace TarvoIntegration
