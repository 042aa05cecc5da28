/*
 * Checks how an account's profile is stored as a live file and a backup, each an envelope holding
 * the encoded document and its SHA-256 digest. Opening a store reads the live file, or falls back
 * to the backup and enters a recovery state in which changes are refused until ApplySnapshot()
 * writes a good document. Update() edits the document, raises its revision and commits it. Most
 * tests run on files in memory that outlive a store, so opening a second store stands for a
 * restart. Switches on those files make reads, commits or existence checks fail.
 */
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "StoreTestSupport.h"
#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/LogCapture.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerProfile.h"

namespace TarvoIntegration {
namespace {

using platform::Json;
using testing::AddTo;
using testing::BackupPath;
using testing::EnvelopeOf;
using testing::Generation;
using testing::kDirectory;
using testing::kOwner;
using testing::LivePath;
using testing::MemoryFiles;
using testing::MemoryStorageOn;
using testing::ParseJson;
using testing::Raised;
using testing::RaisedBy;
using testing::RevisionOf;

// Raised by Update(), BuildSnapshot() and WasApplied() while the store is recovering. Snapshot()
// and ApplySnapshot() stay usable in that state.
const Raised kRecoveryRequired{"InvalidOperationError", "Profile recovery is required."};

// Stores made by Open() work on the same in-memory files, so a test can prepare or damage them
// before opening and inspect them afterwards.
class StoreTest : public ::testing::Test {
protected:
    std::unique_ptr<AccountProfileStore> Open(const std::string& owner = kOwner)
    {
        return std::make_unique<AccountProfileStore>(kDirectory, owner, MemoryStorageOn(files));
    }

    // Writes past the store, straight into the map, so the commit count stays untouched. The path
    // is the default owner's; a test for another owner has to name its own.
    void PutLive(const std::string& text) { files->files[LivePath()] = text; }
    void PutBackup(const std::string& text) { files->files[BackupPath()] = text; }

    // Shared, because each opened store's storage works on it while the test keeps reading and
    // changing it.
    std::shared_ptr<MemoryFiles> files = std::make_shared<MemoryFiles>();
    platform::LogCapture log;
};

// The digest is compared as text when a file is read, and an upper-case one is refused there. A
// change in letter case or in the bytes hashed would therefore make existing files unreadable.
TEST(StoreHash, IsLowerCaseSha256OfTheUtf8Bytes)
{
    EXPECT_EQ(
        AccountProfileStore::Hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(
        AccountProfileStore::Hash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(AccountProfileStore::Hash("\xC3\xA9"),
        "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c");
}

TEST_F(StoreTest, NewAccountStartsFromTheDefaultDocumentAndWritesNothing)
{
    const auto store = Open();
    EXPECT_EQ(store->OwnerId(), kOwner);
    EXPECT_EQ(store->FilePath(), LivePath());
    // The file is named by the hash only: the owner id is not part of any file name.
    EXPECT_EQ(store->FilePath().find(kOwner), std::string::npos);
    EXPECT_FALSE(store->RequiresRecovery());
    EXPECT_TRUE(platform::DeepEqual(store->Snapshot(), PlayerProfile::Create(kOwner)));
    // Opening must not create a file: the default document reaches storage with the first update.
    EXPECT_TRUE(files->files.empty());
}

TEST_F(StoreTest, RefusesAnOwnerIdThatBreaksTheIdentifierRule)
{
    // The trailing space is refused, not trimmed, and the error leaves the constructor, so no
    // store exists for such an id.
    EXPECT_EQ(RaisedBy([&] { Open("player-1 "); }), testing::Format("Invalid identifier."));
    EXPECT_EQ(RaisedBy([&] { Open(""); }), testing::Format("Invalid identifier."));
}

TEST_F(StoreTest, FirstCommitMakesTheLiveFileAndTheSecondKeepsTheFirstAsBackup)
{
    const auto store = Open();
    store->Update(AddTo("Coin"), false);
    ASSERT_TRUE(files->files.contains(LivePath()));
    // There was no earlier live file to keep, so the first commit leaves no backup.
    EXPECT_FALSE(files->files.contains(BackupPath()));
    const std::string first = files->files[LivePath()];

    store->Update(AddTo("Coin"), false);
    // The backup is the previous live text unchanged, one revision behind the live file.
    EXPECT_EQ(files->files[BackupPath()], first);
    EXPECT_EQ(AccountProfileStore::DecodeEnvelope(files->files[LivePath()], kOwner), store->Snapshot());

    // A new process sees what was committed.
    const auto reopened = Open();
    EXPECT_FALSE(reopened->RequiresRecovery());
    EXPECT_EQ(RevisionOf(reopened->Snapshot()), 2);
    // The default document holds 100 coins and each AddTo adds one, so two updates give 102.
    EXPECT_EQ(testing::Counter(reopened->Snapshot(), "Coin"), 102);
}

TEST_F(StoreTest, LiveFileIsTheChecksummedEnvelopeOfTheEncodedDocument)
{
    const auto store = Open();
    store->Update(AddTo("Star"), true);
    // The payload is the document's own text put into the envelope as a JSON string, and the
    // digest covers that text before its quotes are escaped. Member order and spacing are fixed
    // too, since the file is compared as a whole.
    const std::string payload = PlayerProfile::Encode(store->Snapshot());
    EXPECT_EQ(files->files[LivePath()],
        "{\"sha256\":\"" + AccountProfileStore::Hash(payload)
            + "\",\"payload\":" + platform::WriteCompact(Json(payload)) + "}");
}

// The flag passed to Update() can turn hasProgress on but not off: once true, it survives later
// updates that pass false.
TEST_F(StoreTest, RevisionRisesByOneEachUpdateAndProgressNeverTurnsOff)
{
    const auto store = Open();
    store->Update(AddTo("Coin"), false);
    EXPECT_FALSE(store->Snapshot()["hasProgress"].get<bool>());
    store->Update(AddTo("Coin"), true);
    EXPECT_EQ(RevisionOf(store->Snapshot()), 2);
    EXPECT_TRUE(store->Snapshot()["hasProgress"].get<bool>());
    store->Update(AddTo("Coin"), false);
    EXPECT_TRUE(store->Snapshot()["hasProgress"].get<bool>());

    // An edit can set neither: both come from the committed document.
    store->Update(
        [](Json& working) {
            working["revision"] = 1000;
            working["hasProgress"] = false;
        },
        false);
    // Three updates came before, so the edit's 1000 gives way to 3 + 1.
    EXPECT_EQ(RevisionOf(store->Snapshot()), 4);
    EXPECT_TRUE(store->Snapshot()["hasProgress"].get<bool>());
}

TEST_F(StoreTest, RefusedChangeLeavesDocumentFileAndRevisionAsTheyWere)
{
    const auto store = Open();
    store->Update(AddTo("Coin"), false);
    const Json before = store->Snapshot();
    const std::string fileBefore = files->files[LivePath()];

    struct Case {
        const char* name;
        // The edit gets a working copy. Whether it throws or leaves a document that breaks a rule,
        // the copy is dropped and the error reaches the caller.
        AccountProfileStore::Edit edit;
        Raised raised;
    };
    const Case cases[] = {
        {"lives above max", [](Json& w) { w["integers"]["Lives"] = 6; },
            testing::Format("Invalid progress or lives.")},
        {"edit refuses", [](Json&) { throw platform::InvalidOperationError("Insufficient coins."); },
            {"InvalidOperationError", "Insufficient coins."}},
        {"unknown member", [](Json& w) { w["extra"] = 1; },
            testing::Format("Incomplete or unknown profile fields.")},
        {"other owner", [](Json& w) { w["ownerId"] = "player-2"; },
            {"InvalidOperationError", "Profile account mismatch."}},
        {"not an object", [](Json& w) { w = Json::array(); }, testing::Format("Object required.")},
        {"edit half done",
            [](Json& w) {
                // The first change is valid by itself, the second is not. Neither may remain, so
                // an edit counts as a whole or not at all.
                w["integers"]["Coin"] = 5;
                w["integers"]["Level"] = 0;
            },
            testing::Format("Invalid progress or lives.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RaisedBy([&] { store->Update(c.edit, true); }), c.raised);
        EXPECT_EQ(store->Snapshot(), before);
        EXPECT_EQ(files->files[LivePath()], fileBefore);
        // A refused edit never reached storage, so the store goes on working, unlike after a
        // failed write.
        EXPECT_FALSE(store->RequiresRecovery());
    }
    // The one commit is the update before the loop; the refused ones stopped before writing.
    EXPECT_EQ(files->commits, 1);
}

TEST_F(StoreTest, SnapshotIsACopyThatCallersMayChange)
{
    const auto store = Open();
    Json copy = store->Snapshot();
    copy["integers"]["Coin"] = 1;
    // Still the default 100; a shared document would show the 1 written above.
    EXPECT_EQ(testing::Counter(store->Snapshot(), "Coin"), 100);
}

TEST_F(StoreTest, RevisionAtItsLimitIsAnOverflowAndChangesNothing)
{
    // The highest revision a signed 64-bit integer can hold, so the next update has no number to
    // use. It must fail without wrapping to a negative revision, and without putting the store
    // into recovery.
    Json document = Generation(std::numeric_limits<std::int64_t>::max());
    PutLive(EnvelopeOf(document));
    const auto store = Open();
    EXPECT_EQ(RaisedBy([&] { store->Update(AddTo("Coin"), false); }),
        (Raised{"OverflowError", "Arithmetic operation resulted in an overflow."}));
    EXPECT_EQ(store->Snapshot(), document);
    EXPECT_FALSE(store->RequiresRecovery());
}

// Live files the store must refuse, each answered by the backup in the recovering state.
TEST_F(StoreTest, DamagedLiveFileFallsBackToTheBackupAndRequiresRecovery)
{
    const Json backup = Generation(4);
    const std::string good = EnvelopeOf(Generation(5));
    const std::string payload = PlayerProfile::Encode(Generation(5));
    // The same hexadecimal value in other letters; the check compares text, so it must not match.
    std::string upper = AccountProfileStore::Hash(payload);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::string changedPayload = good;
    // Turns 1005 into 2005. The file keeps its length and stays well-formed, so the digest is what
    // gives the change away.
    changedPayload[changedPayload.find("1005")] = '2';
    Json third = ParseJson(good);
    third["note"] = "x";
    Json v4 = Generation(5);
    // This document and the one with too many lives are wrapped with a matching digest below, so
    // they pass the checksum and have to be refused for their content.
    v4["schemaVersion"] = 4;
    Json lives = Generation(5);
    lives["integers"]["Lives"] = 9;

    const struct {
        const char* name;
        std::string live;
    } cases[] = {
        {"third envelope member", platform::WriteCompact(third)},
        {"upper-case digest",
            "{\"sha256\":\"" + upper + "\",\"payload\":" + platform::WriteCompact(Json(payload)) + "}"},
        {"changed payload character", changedPayload},
        {"torn file", good.substr(0, good.size() / 2)},
        {"empty file", ""},
        {"another owner's file", EnvelopeOf(Generation(5, "player-2"))},
        {"unsupported version", AccountProfileStore::EncodeEnvelope(platform::WriteCompact(v4))},
        {"broken document rule", AccountProfileStore::EncodeEnvelope(platform::WriteCompact(lives))},
        {"payload not a string", "{\"sha256\":\"00\",\"payload\":{}}"},
        {"trailing content", good + "{}"},
    };
    // An empty file counts as damaged, not as missing. A matching digest is not enough either: a
    // file of another owner is refused, and so is one with anything after the envelope.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files->files.clear();
        PutLive(c.live);
        PutBackup(EnvelopeOf(backup));
        // Cleared so that the warning found below belongs to this case.
        log.Clear();
        const auto store = Open();
        EXPECT_TRUE(store->RequiresRecovery());
        // The backup's document can be read during recovery, although it may not be changed or
        // built into a snapshot for others.
        EXPECT_EQ(store->Snapshot(), backup);
        EXPECT_TRUE(log.ContainsPart(platform::LogLevel::Warning, "Profile file refused ("));
        EXPECT_EQ(RaisedBy([&] { store->Update(AddTo("Coin"), true); }), kRecoveryRequired);
        EXPECT_EQ(RaisedBy([&] { static_cast<void>(store->BuildSnapshot()); }), kRecoveryRequired);
        EXPECT_EQ(RaisedBy([&] { static_cast<void>(store->WasApplied("level:1")); }), kRecoveryRequired);
        // Nothing was written while recovering: the damaged file is left for support to see.
        EXPECT_EQ(files->files[LivePath()], c.live);
        EXPECT_EQ(files->commits, 0);
    }
}

TEST_F(StoreTest, ApplySnapshotEndsRecoveryAndKeepsTheDocumentsOwnRevision)
{
    PutLive("garbage");
    PutBackup(EnvelopeOf(Generation(4)));
    const auto store = Open();
    ASSERT_TRUE(store->RequiresRecovery());

    // Neither the live file nor the backup holds revision 9, so finding it afterwards shows that
    // the number came from the applied document and was not raised.
    Json restored = Generation(9);
    restored["hasProgress"] = true;
    store->ApplySnapshot(PlayerProfile::Encode(restored));
    EXPECT_FALSE(store->RequiresRecovery());
    EXPECT_EQ(store->Snapshot(), restored);
    EXPECT_EQ(store->BuildSnapshot(), PlayerProfile::Encode(restored));
    EXPECT_EQ(AccountProfileStore::DecodeEnvelope(files->files[LivePath()], kOwner), restored);

    store->Update(AddTo("Coin"), false);
    // Counting goes on from the applied revision: 9 + 1.
    EXPECT_EQ(RevisionOf(store->Snapshot()), 10);
}

TEST_F(StoreTest, ApplySnapshotRefusesABadDocumentAndStaysAsItWas)
{
    const auto store = Open();
    store->Update(AddTo("Coin"), false);
    const Json before = store->Snapshot();
    // The document is valid in itself but names another owner. ApplySnapshot() checks that as
    // strictly as loading a file does.
    EXPECT_EQ(RaisedBy([&] { store->ApplySnapshot(PlayerProfile::Encode(Generation(3, "player-2"))); }),
        (Raised{"InvalidOperationError", "Profile account mismatch."}));
    EXPECT_EQ(
        RaisedBy([&] { store->ApplySnapshot("{\"a\":1} {}"); }), testing::Format("Trailing JSON content."));
    EXPECT_EQ(store->Snapshot(), before);
    EXPECT_FALSE(store->RequiresRecovery());
}

TEST_F(StoreTest, ApplySnapshotUpgradesAnOlderVersion)
{
    // Opened for the fixture's owner, since a document of another account would be refused before
    // its upgrade could be seen.
    const auto store = Open(testing::kFixtureOwner);
    store->ApplySnapshot(testing::FixtureText("v1_with_intent.json"));
    EXPECT_EQ(store->Snapshot()["schemaVersion"], 3);
    EXPECT_TRUE(store->Snapshot().contains("redeemReceipts"));
}

// Only when both files are absent does an account count as new. A backup without a live file means
// that something was lost, so the store must not start from the default document.
TEST_F(StoreTest, MissingLiveFileBesideABackupLoadsTheBackupForRecovery)
{
    PutBackup(EnvelopeOf(Generation(7)));
    const auto store = Open();
    EXPECT_TRUE(store->RequiresRecovery());
    EXPECT_EQ(RevisionOf(store->Snapshot()), 7);
}

TEST_F(StoreTest, DamagedLiveFileWithoutBackupCannotBeRecovered)
{
    PutLive("{\"sha256\":\"x\"}");
    // The general recovery error replaces the one that the live file itself caused.
    EXPECT_EQ(RaisedBy([&] { Open(); }), (Raised{"IoError", "Profile cannot be recovered locally."}));
}

TEST_F(StoreTest, DamagedBackupRaisesItsOwnError)
{
    PutLive("garbage");
    Json backup = Generation(3);
    // The envelope is intact apart from one character after it. With a backup present its own
    // error is reported, not the general one for a missing backup.
    PutBackup(AccountProfileStore::EncodeEnvelope(PlayerProfile::Encode(backup)) + "x");
    EXPECT_EQ(RaisedBy([&] { Open(); }), testing::Format("Trailing JSON content."));
    PutBackup(EnvelopeOf(Generation(3, "player-2")));
    EXPECT_EQ(RaisedBy([&] { Open(); }), (Raised{"InvalidOperationError", "Profile account mismatch."}));
}

TEST_F(StoreTest, UnreadableLiveFileFallsBackButAFailingExistsPropagates)
{
    PutLive(EnvelopeOf(Generation(5)));
    PutBackup(EnvelopeOf(Generation(4)));
    // Fails the reads of both files, though their contents are good.
    files->failRead = true;
    // The backup cannot be read either: its error leaves the constructor.
    EXPECT_EQ(RaisedBy([&] { Open(); }), (Raised{"IoError", "read failed"}));
    files->failRead = false;
    // Must not be taken for a missing file: with both files believed absent, the store would start
    // from the default document as if the account were new.
    files->failExists = true;
    EXPECT_EQ(RaisedBy([&] { Open(); }), (Raised{"IoError", "exists failed"}));
}

TEST_F(StoreTest, OlderVersionOnDiskIsUpgradedWhenRead)
{
    // The digest is made over the old text, so the checksum is tested against what is stored and
    // not against the upgraded document.
    files->files[LivePath(testing::kFixtureOwner)] = AccountProfileStore::EncodeEnvelope(
        platform::WriteCompact(testing::Fixture("v1_with_intent.json")));
    const auto store = Open(testing::kFixtureOwner);
    EXPECT_FALSE(store->RequiresRecovery());
    EXPECT_EQ(store->Snapshot()["schemaVersion"], 3);
    // Nothing is written by reading: the upgrade is stored with the next change.
    EXPECT_EQ(files->commits, 0);
}

TEST_F(StoreTest, FailedWriteKeepsTheLastCommittedDocumentAndRequiresRecovery)
{
    const auto store = Open();
    store->Update(AddTo("Coin"), false);
    const Json before = store->Snapshot();
    // From here on commits fail. The second update passes its checks and is lost at the write, so
    // the snapshot stays at revision 1.
    files->failCommit = true;
    EXPECT_EQ(RaisedBy([&] { store->Update(AddTo("Coin"), true); }), (Raised{"IoError", "commit failed"}));
    EXPECT_EQ(store->Snapshot(), before);
    EXPECT_TRUE(store->RequiresRecovery());

    // A failed ApplySnapshot keeps the store recovering; a good one ends it.
    EXPECT_EQ(RaisedBy([&] { store->ApplySnapshot(PlayerProfile::Encode(before)); }),
        (Raised{"IoError", "commit failed"}));
    EXPECT_TRUE(store->RequiresRecovery());
    files->failCommit = false;
    // Writes the last committed document again under its own revision, so the update that follows
    // makes revision 2 and the failed one leaves no gap.
    store->ApplySnapshot(PlayerProfile::Encode(before));
    EXPECT_FALSE(store->RequiresRecovery());
    store->Update(AddTo("Coin"), false);
    EXPECT_EQ(RevisionOf(store->Snapshot()), 2);
}

// The cases show the order of the checks. A missing digest counts as a mismatch, but a missing
// payload or a digest of the wrong type is a type error. The last case has a matching digest and
// its members the other way round; it passes the envelope and fails on the empty document inside.
TEST(StoreEnvelope, DecodeChecksTheEnvelopeBeforeThePayload)
{
    const std::string payload = PlayerProfile::Encode(Generation(1));
    const struct {
        std::string text;
        Raised raised;
    } cases[] = {
        {"[]", {"JsonSyntaxError", ""}},
        {"{\"sha256\":\"x\"}", testing::Format("String required.")},
        {"{\"payload\":" + platform::WriteCompact(Json(payload)) + "}",
            testing::Format("Profile checksum mismatch.")},
        {"{\"sha256\":1,\"payload\":" + platform::WriteCompact(Json(payload)) + "}",
            testing::Format("String required.")},
        {"{\"payload\":\"{}\",\"sha256\":\"" + AccountProfileStore::Hash("{}") + "\"}",
            testing::Format("Integer required.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto raised
            = RaisedBy([&] { static_cast<void>(AccountProfileStore::DecodeEnvelope(c.text, kOwner)); });
        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(raised->kind, c.raised.kind);
        // An empty message in the table means that only the kind is compared, as for the syntax
        // error.
        if (!c.raised.message.empty()) {
            EXPECT_EQ(raised->message, c.raised.message);
        }
    }
    EXPECT_EQ(AccountProfileStore::DecodeEnvelope(AccountProfileStore::EncodeEnvelope(payload), kOwner),
        Generation(1));
}

TEST(StoreStorage, ANullStorageMeansTheRealDisk)
{
    // The process id keeps test runs that happen at the same time out of each other's directory.
    const std::string directory = ::testing::TempDir() + "/tarvo-store-default-" + std::to_string(::getpid());
    {
        // No storage is passed. The inner scope ends this store before the next one opens, so the
        // revision read below has come from the disk.
        AccountProfileStore store(directory, kOwner);
        store.Update(AddTo("Coin"), false);
    }
    AccountProfileStore reopened(directory, kOwner);
    EXPECT_EQ(RevisionOf(reopened.Snapshot()), 1);
    std::filesystem::remove_all(directory);
}

} // namespace
} // namespace TarvoIntegration

namespace TarvoIntegration {
namespace {

// The envelope is written without the general writer for ordinary payloads; the file must be
// byte for byte what the writer makes, whatever the payload holds.
TEST(StoreEnvelope, IsExactlyTheCompactWritersText)
{
    Json escapes = testing::Generation(3);
    // Quotes and a backslash in a key are escaped once in the document and again when its text
    // becomes the payload.
    escapes["pendingRewards"]["chest:\"quoted\" \\ back/slash"]["rewards"]["1"] = 5;
    Json unicode = testing::Generation(3, "spieler-\xC3\xBC");
    // The runs of 19 quotes and 17 backslashes need an escape at every byte and end 3 and 1 bytes
    // past two blocks of eight. The empty payload has nothing to copy.
    std::vector<std::string> payloads = {
        PlayerProfile::Encode(testing::Generation(3)),
        PlayerProfile::Encode(escapes),
        PlayerProfile::Encode(unicode),
        "",
        "plain text with \"quotes\", \\backslashes\\ and \x7F",
        "two\nlines\x01",
        std::string(19, '"'),
        std::string(17, '\\'),
    };
    // The payload is copied in blocks of eight bytes: a quote, a backslash, a control byte or a
    // byte past ASCII (a lone one is not UTF-8, which the writer refuses) at every place of a
    // block, in texts that end inside or at the end of one.
    for (std::size_t length = 1; length <= 20; ++length) {
        // Lengths up to 20 cover two full blocks and a rest of four. The five single bytes give
        // 210 texts each and the two-byte é gives 190, so the loops add 1240 payloads.
        for (std::size_t at = 0; at < length; ++at) {
            for (const std::string_view special : {"\"", "\\", "\x1F", "\x7F", "\x80", "\xC3\xA9"}) {
                // Leaves out é at the last place, where only one of its two bytes would fit;
                // replacing there would make the text longer than `length`.
                if (at + special.size() <= length) {
                    std::string text(length, 'a');
                    text.replace(at, special.size(), special);
                    payloads.push_back(text);
                }
            }
        }
    }
    for (const std::string& payload : payloads) {
        SCOPED_TRACE(payload);
        // The members are added in the order of the file, digest first, because the texts are
        // compared byte for byte.
        Json envelope = Json::object();
        envelope["sha256"] = AccountProfileStore::Hash(payload);
        envelope["payload"] = payload;
        // Text that is not UTF-8 is refused by both, with the writer's own error.
        std::string expected;
        std::string written;
        // Holds no error when the writer accepts the text. Comparing the two results thus also
        // catches a payload that only one side refuses; when both refuse, both strings stay empty
        // and still match.
        const auto refused = RaisedBy([&] { expected = platform::WriteCompact(envelope); });
        EXPECT_EQ(RaisedBy([&] { written = AccountProfileStore::EncodeEnvelope(payload); }), refused);
        EXPECT_EQ(written, expected);
    }
}

} // namespace
} // namespace TarvoIntegration
