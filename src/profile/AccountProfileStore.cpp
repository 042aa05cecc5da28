#include "profile/AccountProfileStore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Sha256.h"
#include "profile/AtomicProfileStorage.h"
#include "profile/DocumentCopy.h"
#include "profile/PlayerProfile.h"
#include "profile/StoreCatalog.h"

namespace TarvoIntegration {

namespace {

using platform::Json;

constexpr const char* kRecoveryRequired = "Profile recovery is required.";
constexpr const char* kTooDeep = "Profile document nests too deeply to store.";

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kTops = 0x8080808080808080ULL;

// Whether any of the eight bytes of block equals byte. A zero byte of block ^ pattern sets its top
// bit in the expression; a borrow can only mark bytes above a real zero, so there are no false
// answers either way.
constexpr bool HasByte(std::uint64_t block, char byte) noexcept
{
    const std::uint64_t x = block ^ (kOnes * static_cast<unsigned char>(byte));
    return ((x - kOnes) & ~x & kTops) != 0;
}

void LogFallback(const platform::Error& error)
{
    platform::Log::Warning("Profile file refused ({}); loading the backup", error.TypeName());
}

} // namespace

AccountProfileStore::AccountProfileStore(
    std::string_view directory, std::string_view owner, std::unique_ptr<IProfileStorage> givenStorage)
{
    PlayerProfile::Identity(owner);
    ownerId = std::string(owner);
    storage = givenStorage ? std::move(givenStorage) : std::make_unique<AtomicProfileStorage>();
    // The owner id never appears in a file name: support can be sent a file without the id.
    filePath = platform::JoinPath(std::string(directory), Hash(owner) + ".json");

    if (storage->Exists(filePath)) {
        // The errors a damaged, foreign or unreadable file gives fall back to the backup; any
        // other error is a fault of the game itself and must not be papered over by old data.
        try {
            current = Decode(storage->Read(filePath));
            return;
        } catch (const platform::FormatError& error) {
            LogFallback(error);
        } catch (const platform::JsonSyntaxError& error) {
            LogFallback(error);
        } catch (const platform::IoError& error) {
            LogFallback(error);
        } catch (const platform::InvalidOperationError& error) {
            LogFallback(error);
        } catch (const platform::OverflowError& error) {
            LogFallback(error);
        }
        LoadBackup();
    } else if (storage->Exists(BackupPath())) {
        LoadBackup();
    } else {
        // A new account: nothing is written until the first change.
        current = PlayerProfile::Create(owner);
    }
}

std::string AccountProfileStore::BackupPath() const
{
    return filePath + ".bak";
}

void AccountProfileStore::LoadBackup()
{
    if (!storage->Exists(BackupPath())) {
        throw platform::IoError("Profile cannot be recovered locally.");
    }
    current = Decode(storage->Read(BackupPath()));
    // The backup is shown, never continued from: a change made on it would overwrite the newer
    // generation that the damaged live file may still hold for a cloud copy to restore.
    requiresRecovery = true;
}

Json AccountProfileStore::Snapshot() const
{
    return platform::DeepCopy(current);
}

void AccountProfileStore::Update(const Edit& change, bool isProgress)
{
    if (!change) {
        throw platform::ArgumentError("change");
    }
    if (requiresRecovery) {
        throw platform::InvalidOperationError(kRecoveryRequired);
    }
    if (editing) {
        // A change made from inside another one's edit: the outer edit is still working on the
        // spare copy (and may hold references into it), so this one takes a copy of its own.
        Json working = Snapshot();
        Finish(working, change, isProgress);
        return;
    }
    // The working copy reuses the memory of the last one; an edit that refused the previous
    // change may have left anything in it, and the copy over it is whole all the same.
    editing = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{editing};
    CopyOver(spare, current);
    Finish(spare, change, isProgress);
}

void AccountProfileStore::Finish(Json& working, const Edit& change, bool isProgress)
{
    change(working);

    // The revision and the progress flag always come from the committed document, so an edit
    // can neither set them nor turn progress off.
    const std::int64_t revision = PlayerProfile::NonNegativeLong(PlayerProfile::Member(current, "revision"));
    if (revision == std::numeric_limits<std::int64_t>::max()) {
        throw platform::OverflowError();
    }
    const bool hadProgress = PlayerProfile::Boolean(PlayerProfile::Member(current, "hasProgress"));
    Json& document = PlayerProfile::Object(&working);
    document["revision"] = revision + 1;
    document["hasProgress"] = hadProgress || isProgress;
    Commit(working);
}

std::string AccountProfileStore::BuildSnapshot() const
{
    if (requiresRecovery) {
        throw platform::InvalidOperationError(kRecoveryRequired);
    }
    return PlayerProfile::Encode(current);
}

void AccountProfileStore::ApplySnapshot(std::string_view json)
{
    // Deliberately no look at requiresRecovery: this is how the store leaves it. A failed commit
    // keeps (or sets) the flag.
    Json next = PlayerProfile::Parse(json, ownerId);
    Commit(next);
    requiresRecovery = false;
}

std::string AccountProfileStore::Hash(std::string_view value)
{
    return platform::Sha256Hex(value);
}

std::string AccountProfileStore::EncodeEnvelope(std::string_view payload)
{
    // Every commit writes the whole payload again as a JSON string. A payload of printable ASCII
    // (what the compact writer makes of an ordinary profile) needs only its quotes and
    // backslashes escaped, which gives exactly the writer's text at a fraction of its cost;
    // anything else goes through the writer itself.
    // One pass, eight bytes at a time, into room for the worst case (every byte escaped): a block
    // with neither a quote nor a backslash (most blocks of a long ledger) is copied whole, one
    // with either goes byte by byte, and every block is checked for bytes below 0x20 or from 0x80
    // on (the top bit of the byte itself, or of the byte minus 0x20: a borrow only ever marks a
    // byte above one that is outside already). The text is then cut to what was written.
    const std::string digest = Hash(payload);
    constexpr std::string_view kHead = "{\"sha256\":\"";
    constexpr std::string_view kMiddle = "\",\"payload\":\"";
    constexpr std::string_view kTail = "\"}";
    std::string text(kHead.size() + digest.size() + kMiddle.size() + 2 * payload.size() + kTail.size(), '\0');
    char* out = text.data();
    const auto put = [&out](std::string_view part) { out = std::copy(part.begin(), part.end(), out); };
    put(kHead);
    put(digest);
    put(kMiddle);
    const auto escapeOne = [&out](char c) {
        if (c == '"' || c == '\\') {
            *out++ = '\\';
        }
        *out++ = c;
    };
    const char* in = payload.data();
    const char* const end = in + payload.size();
    // A byte outside the plain range means the writer's own text is needed: the copy stops there
    // instead of escaping the rest for nothing.
    bool plain = true;
    for (; end - in >= 8; in += 8) {
        std::uint64_t block = 0;
        std::memcpy(&block, in, 8);
        if (((block | ((block - kOnes * 0x20) & ~block)) & kTops) != 0) {
            plain = false;
            break;
        }
        if (!HasByte(block, '"') && !HasByte(block, '\\')) {
            std::memcpy(out, in, 8);
            out += 8;
            continue;
        }
        for (int i = 0; i < 8; ++i) {
            escapeOne(in[i]);
        }
    }
    for (; plain && in < end; ++in) {
        const auto byte = static_cast<unsigned char>(*in);
        if (byte < 0x20 || byte >= 0x80) {
            plain = false;
            break;
        }
        escapeOne(*in);
    }
    if (plain) {
        put(kTail);
        text.resize(static_cast<std::size_t>(out - text.data()));
        return text;
    }
    Json envelope = Json::object();
    envelope["sha256"] = digest;
    envelope["payload"] = std::string(payload);
    return platform::WriteCompact(envelope);
}

Json AccountProfileStore::DecodeEnvelope(std::string_view encoded, std::string_view owner)
{
    const Json envelope = StoreCatalog::ReadObject(encoded);
    const std::string& payload = PlayerProfile::Text(PlayerProfile::Member(envelope, "payload"));
    // The digest is compared as text: an upper-case digest is a different file, not the same one.
    if (envelope.size() != 2
        || PlayerProfile::Text(PlayerProfile::Member(envelope, "sha256")) != Hash(payload)) {
        throw platform::FormatError("Profile checksum mismatch.");
    }
    return PlayerProfile::Parse(payload, owner);
}

Json AccountProfileStore::Decode(std::string_view encoded) const
{
    return DecodeEnvelope(encoded, ownerId);
}

void AccountProfileStore::Commit(Json& next)
{
    // Encode validates under the document's own owner id. When that is this store's owner the
    // two validations are the same check, so it runs once; otherwise the full check against this
    // owner raises the first broken rule (at the latest "Profile account mismatch.").
    const Json* documentOwner = PlayerProfile::Member(next, "ownerId");
    if (documentOwner == nullptr || !documentOwner->is_string()
        || documentOwner->get_ref<const std::string&>() != ownerId) {
        PlayerProfile::Validate(next, ownerId);
        throw platform::InvalidOperationError("Profile account mismatch.");
    }
    // Nothing is stored that this store's own reader would refuse on the next start: a document
    // nested past the reader's limit (a deep redemption payload) or a file past the read limit
    // would lock the account out of its own profile, live file and backup alike.
    if (platform::JsonDepth(next) > platform::kJsonMaxDepth) {
        throw platform::FormatError(kTooDeep);
    }
    const std::string text = EncodeEnvelope(PlayerProfile::Encode(next));
    if (text.size() > platform::kDocumentReadLimit) {
        throw platform::FormatError("Profile document is too large to store.");
    }
    try {
        storage->Commit(filePath, text);
    } catch (...) {
        // What reached the disk is unknown; memory keeps the last committed document and no
        // change is taken until a whole document is applied from outside.
        requiresRecovery = true;
        throw;
    }
    // The replaced generation stays behind in next, whose memory the next change reuses.
    std::swap(current, next);
}

} // namespace TarvoIntegration
