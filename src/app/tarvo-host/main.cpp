// The support tool of LocalHost's server-side state. `audit` compares what the host sold and
// redeemed for one account with what that account's profile granted:
//   purchases: verified V granted G unacknowledged U forged F
//   redemptions: accepted A granted G quarantined Q forged F
//   coins: expected E actual C
//   redemptions: unacknowledged N
// (E is 100 plus the coin rewards the host's records give for the grants; N counts accepted gift
// codes whose result the game has not acknowledged, which the host still sends). Each use is
// counted once, however often its result was sent. It exits 0 only when
// every verified purchase and accepted redemption is accounted for (granted, or a redemption set
// aside in quarantine), nothing was granted that the host never issued, and the coins agree.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>

#include "platform/BuildVersion.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Json.h"
#include "profile/AccountProfileStore.h"
#include "profile/PaymentRewards.h"
#include "profile/PlayerProfile.h"
#include "services/host/HostStateFolder.h"
#include "services/host/LocalHostStore.h"

namespace {

using platform::Json;
using TarvoIntegration::PlayerProfile;

std::int64_t CoinsOf(const Json* rewards)
{
    const Json parsed = TarvoIntegration::PaymentRewards::ParseBonus(rewards);
    const auto found = parsed.find("1");
    return found == parsed.end() ? 0 : found->get<std::int64_t>();
}

std::string Text(const Json& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

int Audit(const std::string& dataDir, std::string hostDir, const std::string& account)
{
    if (hostDir.empty()) {
        hostDir = (std::filesystem::path(dataDir) / "LocalHost").string();
    }
    const std::string profiles = (std::filesystem::path(dataDir) / "TarvoProfiles").string();
    tarvo::HostStateFolder host(hostDir);
    const std::optional<Json> state = host.Read(tarvo::LocalHostStore::StoreFile(account));
    const Json empty = Json::object();
    const Json& purchases = state && state->contains("purchases") ? (*state)["purchases"] : empty;
    const Json& redemptions = state && state->contains("redemptions") ? (*state)["redemptions"] : empty;

    TarvoIntegration::AccountProfileStore store(profiles, account);
    const Json& profile = store.View();
    std::set<std::string> applied;
    for (const Json& key : profile.at("appliedTransactions")) {
        applied.insert(key.get<std::string>());
    }
    std::int64_t expected = 100;

    std::int64_t verified = 0;
    std::int64_t granted = 0;
    std::int64_t unacknowledged = 0;
    std::set<std::string> issued;
    for (const auto& [clientId, purchase] : purchases.items()) {
        const std::string status = Text(purchase, "state");
        if (status != "VERIFIED" && status != "ACKNOWLEDGED") {
            continue;
        }
        ++verified;
        unacknowledged += status == "VERIFIED" ? 1 : 0;
        const std::string key = Text(purchase, "transactionKey");
        issued.insert("iap:" + key);
        if (applied.contains("iap:" + key)) {
            ++granted;
            const auto coins = purchase.find("coins");
            expected
                += coins != purchase.end() && coins->is_number_integer() ? coins->get<std::int64_t>() : 0;
            const auto bonus = purchase.find("bonus");
            expected += bonus == purchase.end() ? 0 : CoinsOf(&*bonus);
        }
    }
    std::int64_t forged = 0;
    for (const std::string& key : applied) {
        if (key.starts_with("iap:") && !issued.contains(key)) {
            ++forged;
        }
    }
    std::cout << "purchases: verified " << verified << " granted " << granted << " unacknowledged "
              << unacknowledged << " forged " << forged << "\n";

    std::set<std::string> quarantinedKeys;
    const std::filesystem::path quarantine = std::filesystem::path(profiles) / "RedeemQuarantine";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(quarantine, error)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        try {
            const std::string text
                = platform::ReadTextFile(platform::DefaultFileSystem(), entry.path().string());
            const Json record = platform::ReadJson(text).value;
            const Json payload = platform::ReadJson(record.at("payload").get<std::string>()).value;
            quarantinedKeys.insert(Text(payload, "transactionKey"));
        } catch (const std::exception& unreadable) {
            // A record that cannot be read accounts for no use; say which, since a use it held
            // then shows as neither granted nor quarantined.
            std::cerr << "audit: quarantine record " << entry.path().filename().string()
                      << " not readable: " << unreadable.what() << "\n";
        }
    }
    if (error && error != std::errc::no_such_file_or_directory) {
        std::cerr << "audit: " << quarantine.string() << " not readable: " << error.message() << "\n";
    }
    std::int64_t accepted = 0;
    std::int64_t redeemed = 0;
    std::int64_t quarantined = 0;
    std::int64_t unacknowledgedCodes = 0;
    std::set<std::string> issuedCodes;
    for (const auto& [key, record] : redemptions.items()) {
        ++accepted;
        issuedCodes.insert(key);
        unacknowledgedCodes += Text(record, "state") == "ACCEPTED" ? 1 : 0;
        if (applied.contains(key)) {
            ++redeemed;
            const auto rewards = record.find("rewardJson");
            expected += rewards == record.end() ? 0 : CoinsOf(&*rewards);
        } else if (quarantinedKeys.contains(key)) {
            ++quarantined;
        }
    }
    std::int64_t forgedCodes = 0;
    for (const std::string& key : applied) {
        if (key.starts_with("redeem:") && !issuedCodes.contains(key)) {
            ++forgedCodes;
        }
    }
    std::cout << "redemptions: accepted " << accepted << " granted " << redeemed << " quarantined "
              << quarantined << " forged " << forgedCodes << "\n";
    const std::int64_t actual = profile.at("integers").at("Coin").get<std::int64_t>();
    std::cout << "coins: expected " << expected << " actual " << actual << "\n";
    std::cout << "redemptions: unacknowledged " << unacknowledgedCodes << "\n";
    const bool sound = granted == verified && forged == 0 && redeemed + quarantined == accepted
        && forgedCodes == 0 && expected == actual;
    return sound ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (platform::BuildVersion::Answer(argc, argv)) {
        return 0;
    }
    CLI::App app{"LocalHost's server-side state"};
    app.require_subcommand(1);
    std::string dataDir;
    std::string hostDir;
    std::string account;
    CLI::App* audit
        = app.add_subcommand("audit", "compare the host's sales and redemptions with the profile");
    audit->add_option("--data-dir", dataDir, "the game's data folder")->required();
    audit->add_option("--host-dir", hostDir, "LocalHost's state folder (default DATA/LocalHost)");
    audit->add_option("--account", account, "the account")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help is an answer; every refused command line exits 2.
        return app.exit(error) == 0 ? 0 : 2;
    }
    try {
        return Audit(dataDir, hostDir, account);
    } catch (const std::exception& error) {
        std::cerr << "audit failed: " << platform::ErrorTypeName(error) << ": " << error.what() << "\n";
        return 2;
    }
}
