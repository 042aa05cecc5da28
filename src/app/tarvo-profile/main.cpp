// Support tool for profile files: "check" tells whether the game would accept a file, naming the
// first broken rule; "show" prints what the file holds in readable form. It only reads: a file
// is never repaired or rewritten here.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "platform/BuildVersion.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Json.h"
#include "platform/PosixFileSystem.h"
#include "platform/Ticks.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerProfile.h"
#include "profile/StoreCatalog.h"

namespace {

using platform::Json;
using TarvoIntegration::AccountProfileStore;
using TarvoIntegration::PlayerProfile;

// Number of hexadecimal digits in a profile's file name, before the .json.
constexpr std::size_t kHashLength = 64;
// How many applied transactions Show prints, taken from the end of the list.
constexpr std::size_t kAppliedShown = 10;

// Either document is set and both error texts are empty, or document is empty and they say why.
// owner and storedVersion are filled as far as they could be read, also for a refused file.
struct Inspection {
    std::optional<Json> document;
    std::string owner;
    // The document's schemaVersion as compact JSON text, taken before decoding; empty when it
    // could not be read.
    std::string storedVersion;
    std::string errorKind;
    std::string errorMessage;
};

// The owner id the file says it belongs to, read without any rule, so that the rules can then be
// checked against it. When even that cannot be read, a stand-in owner lets the full decoding
// name the real fault.
std::string ClaimedOwner(const std::string& text, std::string& storedVersion)
{
    try {
        // Two parses are needed, because the envelope holds the document as a JSON string in
        // payload and not as a nested object.
        const Json envelope = platform::ReadJson(text).value;
        const Json* payload = PlayerProfile::Member(envelope, "payload");
        if (payload != nullptr && payload->is_string()) {
            const Json document = platform::ReadJson(payload->get_ref<const std::string&>()).value;
            // Read before the owner, so that the version is kept even when the owner id is
            // missing. Writing it back as text accepts a value of any type.
            if (const Json* version = PlayerProfile::Member(document, "schemaVersion"); version != nullptr) {
                storedVersion = platform::WriteCompact(*version);
            }
            const Json* owner = PlayerProfile::Member(document, "ownerId");
            if (owner != nullptr && owner->is_string()) {
                return owner->get<std::string>();
            }
        }
    } catch (const std::exception&) {
        // The decoding below reports it with the game's own message.
    }
    return "unknown-owner";
}

// A profile file is named by the hash of its owner id; a file copied from another account is
// refused by the game even though its content is whole.
bool NamedForAnotherOwner(const std::string& path, const std::string& owner)
{
    std::string name = std::filesystem::path(path).filename().string();
    // Backup and temporary copies carry the same hash, so <hash>.json.bak is judged as
    // <hash>.json.
    for (const std::string_view suffix : {".bak", ".tmp"}) {
        if (name.ends_with(suffix)) {
            name.resize(name.size() - suffix.size());
        }
    }
    // The 5 is the length of ".json", so a full name has 69 characters. A name of any other form
    // claims no owner and is not held against the file.
    if (name.size() != kHashLength + 5 || !name.ends_with(".json")) {
        return false;
    }
    // Only lower-case digits count as a hash; a name with any other character passes as not being
    // one.
    for (std::size_t i = 0; i < kHashLength; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return name.substr(0, kHashLength) != AccountProfileStore::Hash(owner);
}

// Never lets a read or decoding error out: it ends up in the result, and callers need only test
// document.
Inspection Inspect(const std::string& path)
{
    Inspection result;
    platform::PosixFileSystem fs;
    try {
        const std::string text = platform::ReadTextFile(fs, path);
        result.owner = ClaimedOwner(text, result.storedVersion);
        // The owner comes from the file itself, so this step cannot notice a file that lies under
        // another account's name. That is why the name is compared separately, and afterwards, so
        // that faults in the content are named first.
        result.document = AccountProfileStore::DecodeEnvelope(text, result.owner);
        if (NamedForAnotherOwner(path, result.owner)) {
            // Callers take a set document as acceptance, so it has to be cleared before the
            // refusal.
            result.document.reset();
            // Thrown to reach the handler below, which fills in the kind and message as for any
            // decoding error. ReportBroken recognises this exact text.
            throw platform::InvalidOperationError("Profile account mismatch.");
        }
    } catch (const platform::Error& error) {
        result.errorKind = std::string(error.TypeName());
        result.errorMessage = error.what();
    } catch (const std::exception& error) {
        result.errorKind = "Exception";
        result.errorMessage = error.what();
    }
    return result;
}

// Returns 1, which Check and Show pass on as the exit status.
int ReportBroken(const std::string& path, const Inspection& inspection)
{
    // The JSON reader's own messages quote what it read last; a line is enough to say where.
    constexpr std::size_t kLongestMessage = 200;
    std::string message = inspection.errorMessage;
    // Only the printed copy is cut: 250 characters become the first 200 and three dots. The
    // comparison below uses the full message.
    if (message.size() > kLongestMessage) {
        message = message.substr(0, kLongestMessage) + "...";
    }
    std::cout << path << ": broken: " << inspection.errorKind << ": " << message << '\n';
    if (inspection.errorMessage == "Profile account mismatch.") {
        std::cout << "  the file name is not the hash of the owner id \"" << inspection.owner
                  << "\" that the document names\n";
    }
    return 1;
}

// Works for arrays and objects alike, since appliedTransactions is a list and the others are keyed
// by id. A missing member counts as 0.
std::size_t MemberCount(const Json& document, std::string_view name)
{
    const Json* member = PlayerProfile::Member(document, name);
    return member == nullptr ? 0 : member->size();
}

// Reads members without testing for them, so it needs a document that DecodeEnvelope has accepted.
std::size_t GrantedIntents(const Json& document)
{
    std::size_t granted = 0;
    for (const auto& [id, intent] : document["purchaseIntents"].items()) {
        // A structured binding cannot leave out a name, so the unused id is marked as used to
        // avoid a warning.
        static_cast<void>(id);
        if (intent["state"] == "GRANTED") {
            ++granted;
        }
    }
    return granted;
}

// Only a count of 1 takes the singular; 0 gives "0 purchases".
std::string Plural(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Joins the entries with commas: {"1": 50, "101": 1} reads "50 coins, 1 hint". An id without a
// name here is shown by its number, and an empty object gives "nothing".
std::string Rewards(const Json& rewards)
{
    std::string text;
    for (const auto& [id, count] : rewards.items()) {
        const auto n = count.get<std::int64_t>();
        // Plural takes an unsigned count, so the named rewards rely on n not being negative.
        const auto amount = static_cast<std::size_t>(n);
        std::string item;
        if (id == "1") {
            item = Plural(amount, "coin", "coins");
        } else if (id == "101") {
            item = Plural(amount, "hint", "hints");
        } else if (id == "102") {
            item = Plural(amount, "shuffle", "shuffles");
        } else if (id == "103") {
            item = Plural(amount, "freeze", "freezes");
        } else {
            item = std::to_string(n) + " of item " + id;
        }
        text += (text.empty() ? "" : ", ") + item;
    }
    return text.empty() ? "nothing" : text;
}

// Ticks are stored as decimal text, and "0" stands for a time never set. The raw text follows the
// readable date in brackets, and is shown alone when it does not parse.
std::string Clock(const Json& ticks)
{
    const std::string& text = ticks.get_ref<const std::string&>();
    if (text == "0") {
        return "unset";
    }
    const std::optional<std::int64_t> value = platform::ParseTicks(text);
    return value ? platform::FormatIso8601Utc(*value) + " (" + text + ")" : text;
}

void Row(std::string_view name, const std::string& value)
{
    std::string padded(name);
    // resize would also shorten, so longer names are left whole and push their value to the right.
    // "Coin" gets 20 spaces, and its value starts after 27 characters, counting the indent and the
    // separator.
    if (padded.size() < 24) {
        padded.resize(24, ' ');
    }
    std::cout << "  " << padded << ' ' << value << '\n';
}

// Needs a set document; both callers test for it first.
std::string Summary(const Inspection& inspection)
{
    const Json& document = *inspection.document;
    std::string text
        = "owner " + inspection.owner + ", schema " + std::to_string(PlayerProfile::SchemaVersion);
    // Mentions the stored version only when it differs from the current one: a stored 2 under a
    // SchemaVersion of 3 would read "schema 3 (stored as 2)".
    if (!inspection.storedVersion.empty()
        && inspection.storedVersion != std::to_string(PlayerProfile::SchemaVersion)) {
        text += " (stored as " + inspection.storedVersion + ")";
    }
    text += ", revision " + std::to_string(document["revision"].get<std::int64_t>());
    text += ", " + std::to_string(MemberCount(document, "appliedTransactions")) + " applied";
    text += ", " + std::to_string(MemberCount(document, "pendingRewards")) + " pending";
    text += ", " + Plural(MemberCount(document, "purchaseIntents"), "purchase", "purchases") + " ("
        + std::to_string(GrantedIntents(document)) + " granted)";
    text += ", " + Plural(MemberCount(document, "redeemReceipts"), "redemption", "redemptions");
    return text;
}

int Check(const std::string& path)
{
    const Inspection inspection = Inspect(path);
    if (!inspection.document) {
        return ReportBroken(path, inspection);
    }
    std::cout << "ok: " << Summary(inspection) << '\n';
    return 0;
}

int Show(const std::string& path)
{
    const Inspection inspection = Inspect(path);
    if (!inspection.document) {
        return ReportBroken(path, inspection);
    }
    const Json& document = *inspection.document;
    std::cout << "Profile " << path << '\n';
    std::cout << "  " << Summary(inspection) << '\n';
    std::cout << "  progress " << (document["hasProgress"].get<bool>() ? "yes" : "no") << ", legacy import "
              << (document["legacyMigrated"].get<bool>() ? "done" : "not done") << '\n';

    std::cout << "Counters\n";
    // Printed in the order of IntegerKeys, not in the order of the document.
    for (const std::string_view key : PlayerProfile::IntegerKeys) {
        Row(key, std::to_string(document["integers"][std::string(key)].get<std::int64_t>()));
    }
    std::cout << "Collectibles\n";
    bool anyCollectible = false;
    // Counters and collectibles share the integers object; a key that IntegerKeys does not list is
    // taken as a collectible. A counter left out of that list would therefore show up here.
    for (const auto& [key, value] : document["integers"].items()) {
        bool fixed = false;
        for (const std::string_view fixedKey : PlayerProfile::IntegerKeys) {
            fixed = fixed || fixedKey == key;
        }
        if (!fixed) {
            Row(key, std::to_string(value.get<std::int64_t>()));
            anyCollectible = true;
        }
    }
    if (!anyCollectible) {
        std::cout << "  none\n";
    }
    std::cout << "Clock\n";
    for (const std::string_view key : PlayerProfile::TimestampKeys) {
        Row(key, Clock(document["timestamps"][std::string(key)]));
    }

    std::cout << "Pending rewards (" << MemberCount(document, "pendingRewards") << ")\n";
    for (const auto& [key, entry] : document["pendingRewards"].items()) {
        Row(key, Rewards(entry["rewards"]));
    }

    const Json& applied = document["appliedTransactions"];
    std::cout << "Applied transactions (" << applied.size() << ")";
    if (applied.size() > kAppliedShown) {
        std::cout << ", the last " << kAppliedShown;
    }
    std::cout << '\n';
    // With 25 entries this starts at index 15 and prints the last ten; with 7 it starts at 0. The
    // size is tested first because the unsigned subtraction 7 - 10 would wrap around.
    for (std::size_t i = applied.size() > kAppliedShown ? applied.size() - kAppliedShown : 0;
         i < applied.size(); ++i) {
        std::cout << "  " << applied[i].get<std::string>() << '\n';
    }

    std::cout << "Purchases (" << MemberCount(document, "purchaseIntents") << ")\n";
    for (const auto& [id, intent] : document["purchaseIntents"].items()) {
        std::cout << "  " << id << '\n';
        // The two leading spaces set these rows under the id line; they count towards the padded
        // width, so the values still line up.
        Row("  product",
            intent["productId"].get<std::string>() + " (catalog revision "
                + std::to_string(intent["catalogRevision"].get<std::int64_t>()) + ")");
        std::string state = intent["state"].get<std::string>();
        // The key is added only when there is one, so an intent without it shows its bare state.
        if (!intent["transactionKey"].get<std::string>().empty()) {
            state += " as " + intent["transactionKey"].get<std::string>();
        }
        Row("  state", state);
        Row("  offer", Rewards(intent["rewards"]));
        Row("  recorded", Clock(intent["createdAtUtcTicks"]));
    }
    std::cout << "Purchase receipts (" << MemberCount(document, "purchaseReceipts") << ")\n";
    for (const auto& [key, receipt] : document["purchaseReceipts"].items()) {
        Row(key,
            receipt["productId"].get<std::string>() + ": " + Rewards(receipt["rewards"]) + " (purchase "
                + receipt["clientPurchaseId"].get<std::string>() + ")");
    }

    std::cout << "Redemptions (" << MemberCount(document, "redeemReceipts") << ")\n";
    for (const auto& [key, receipt] : document["redeemReceipts"].items()) {
        std::cout << "  " << key << '\n';
        Row("  state", receipt["state"].get<std::string>());
        // The rewards are read only for a granted receipt; in any other state the row says "not
        // yet" whatever the receipt holds.
        Row("  granted", receipt["state"] == "GRANTED" ? Rewards(receipt["rewards"]) : "not yet");
        Row("  received", Clock(receipt["receivedAtUtcTicks"]));
        Row("  session", receipt["sessionId"].get<std::string>());
        Row("  code hash", receipt["codeHash"].get<std::string>());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before parsing, since the parser would refuse a command line without a subcommand.
    if (platform::BuildVersion::Answer(argc, argv)) {
        return 0;
    }
    CLI::App app{"Checks and shows game profile files."};
    // Exactly one subcommand must be given, which lets the code below take Show whenever check was
    // not parsed. It also lets both share the variable file.
    app.require_subcommand(1);
    std::string file;
    CLI::App* check = app.add_subcommand("check", "verify the envelope and the document; exit 1 when broken");
    // ExistingFile refuses a missing path or a folder during parsing, so that ends with status 2
    // and not as a broken profile.
    check->add_option("FILE", file, "profile file (<hash>.json or its .bak)")
        ->required()
        ->check(CLI::ExistingFile);
    CLI::App* show = app.add_subcommand("show", "print counters, pending rewards, purchases and redemptions");
    show->add_option("FILE", file, "profile file (<hash>.json or its .bak)")
        ->required()
        ->check(CLI::ExistingFile);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // CallForHelp is itself a ParseError and must be caught first; exit prints the help and
        // returns 0.
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "tarvo-profile: " << error.what() << "\n\n" << app.help();
        // Kept apart from 1, so that a script can tell a wrong command line from a broken file.
        return 2;
    }
    try {
        return check->parsed() ? Check(file) : Show(file);
    } catch (const std::exception& error) {
        // Inspect keeps its own errors, so what arrives here arose while the report was being
        // written, such as a member of an unexpected type.
        std::cerr << "tarvo-profile: " << error.what() << '\n';
        return 1;
    }
}
