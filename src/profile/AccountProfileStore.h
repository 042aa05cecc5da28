#pragma once

// The profile document of one signed-in account and its files. Every change is one
// read-modify-validate-commit cycle on a copy: a change that fails leaves the file and the
// document in memory exactly as they were. The live file is a checksummed envelope written
// atomically beside a backup of the previous generation. When a write fails, or only the backup
// could be read, the store refuses every change until a whole document is applied from outside.
//
// Main thread only; Update is not re-entrant (an edit must not call back into the store).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Json.h"
#include "profile/IProfileStorage.h"

namespace TarvoIntegration {

struct StoreOffer;

class AccountProfileStore {
public:
    // An edit of a working copy of the document; it raises an error to refuse the change.
    using Edit = std::function<void(platform::Json& working)>;

    // Loads the account's file from directory (falling back to its backup, which puts the store
    // into recovery), or starts a default document when the account has no file yet. storage
    // may be null: then the files go through an AtomicProfileStorage on the real disk.
    AccountProfileStore(std::string_view directory, std::string_view owner,
        std::unique_ptr<IProfileStorage> givenStorage = nullptr);

    [[nodiscard]] const std::string& OwnerId() const noexcept { return ownerId; }
    [[nodiscard]] const std::string& FilePath() const noexcept { return filePath; }
    // True while the store refuses changes: it was loaded from the backup, or a write failed.
    [[nodiscard]] bool RequiresRecovery() const noexcept { return requiresRecovery; }

    // A deep copy of the document; callers may change it freely.
    [[nodiscard]] platform::Json Snapshot() const;
    // The document itself, read-only, for readers that must not pay for a copy. It stays valid
    // only until the next change of the store.
    [[nodiscard]] const platform::Json& View() const noexcept { return current; }

    // Copies the document, runs change on the copy, raises the revision, validates and commits.
    // isProgress marks the document as holding progress from now on.
    void Update(const Edit& change, bool isProgress);

    // The encoded document, for the cloud copy.
    [[nodiscard]] std::string BuildSnapshot() const;
    // Replaces the whole document with one from outside (keeping its own revision) and leaves
    // recovery. The way out of the recovery state.
    void ApplySnapshot(std::string_view json);

    // SHA-256 of the UTF-8 bytes of value as 64 lowercase hexadecimal digits.
    [[nodiscard]] static std::string Hash(std::string_view value);

    // The envelope a profile file holds: {"sha256": Hash(payload), "payload": payload}.
    [[nodiscard]] static std::string EncodeEnvelope(std::string_view payload);
    // Checks an envelope and reads its payload as the profile of owner (upgrading older
    // versions). Raises the error of the first broken rule.
    [[nodiscard]] static platform::Json DecodeEnvelope(std::string_view encoded, std::string_view owner);

    // Ledger operations: each grant is bound to a transaction key and happens at most once.
    // AccountProfileStoreLedger.cpp.

    // The key is in "appliedTransactions".
    [[nodiscard]] bool WasApplied(std::string_view transactionKey) const;
    // Grants rewards under the key unless it was applied; markClaimed is an optional extra edit
    // made in the same change. True when this call granted.
    bool GrantOnce(
        std::string_view transactionKey, const platform::Json& rewards, const Edit& markClaimed = {});
    // Records a pending reward and spends what made it due (consumeEligibility, required) in the
    // same change. False when the key is applied or pending already.
    bool PrepareReward(
        std::string_view transactionKey, const platform::Json& rewards, const Edit& consumeEligibility);
    // Grants a pending reward once. False when it was applied before.
    bool ClaimReward(std::string_view transactionKey);
    // Pays cost coins and receives rewards in one change.
    void ExchangeCoins(std::int32_t cost, const platform::Json& rewards);
    // Records a new purchase intent for an offer, before the store purchase starts.
    void RecordPurchaseIntent(std::string_view clientPurchaseId, const StoreOffer& offer,
        std::int32_t catalogRevision, std::int64_t utcNowTicks);

private:
    void LoadBackup();
    [[nodiscard]] platform::Json Decode(std::string_view encoded) const;
    // Validates, writes and adopts next; on success next holds the document it replaced.
    void Commit(platform::Json& next);
    // Runs change on working, stamps the revision and the progress flag and commits it.
    void Finish(platform::Json& working, const Edit& change, bool isProgress);
    [[nodiscard]] std::string BackupPath() const;

    std::unique_ptr<IProfileStorage> storage;
    std::string ownerId;
    std::string filePath;
    platform::Json current;
    // The working copy of the last change (or the generation it replaced), kept so that the next
    // change can copy the document over its memory instead of allocating it afresh. Its content
    // means nothing between changes.
    platform::Json spare;
    // True while an edit runs on spare.
    bool editing = false;
    bool requiresRecovery = false;
};

} // namespace TarvoIntegration
