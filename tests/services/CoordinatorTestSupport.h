/*
 * Stands in for the SDK behind the purchase, redeem and logout coordinators, while the account
 * store they work on stays real. Each runtime answers from public fields that a test may change at
 * any moment, and logs the actions it receives in lists. MemoryStore puts a store on shared
 * in-memory files, so a second store opened on the same files sees what the first one committed.
 */
#pragma once

// Helpers of the coordinator tests: scripted SDK runtimes that record every call, and a real
// account store on an in-memory disk.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Json.h"
#include "profile/AccountProfileStore.h"
#include "profile/StoreTestSupport.h"
#include "services/ILogoutRuntime.h"
#include "services/IPurchaseRuntime.h"
#include "services/IRedeemRuntime.h"

namespace TarvoIntegration::testing {

class ScriptedPurchaseRuntime final : public IPurchaseRuntime {
public:
    // Matches the default owner of MemoryStore, so runtime and store agree on the account until a
    // test changes one of them.
    std::string user = kOwner;
    bool payments = true;
    bool startResult = true;
    bool startThrows = false;
    std::vector<std::pair<std::string, std::string>> starts;
    std::vector<std::pair<std::string, bool>> finishes;

    std::string UserId() override { return user; }
    bool CanUsePayments() override { return payments; }
    bool Start(std::string_view productId, std::string_view clientPurchaseId) override
    {
        // Recorded before the throw, so a test can still read the client purchase id of a start
        // whose outcome is uncertain.
        starts.emplace_back(productId, clientPurchaseId);
        if (startThrows) {
            throw platform::IoError("host gone");
        }
        return startResult;
    }
    void Finish(std::string_view transactionKey, bool handled) override
    {
        finishes.emplace_back(transactionKey, handled);
    }
};

class ScriptedRedeemRuntime final : public IRedeemRuntime {
public:
    std::string user = kOwner;
    bool throws = false;
    std::vector<std::string> codes;
    // The transaction keys acknowledged, in order.
    std::vector<std::string> finished;

    std::string UserId() override { return user; }
    void Redeem(std::string_view code) override
    {
        // The code is kept even when the call throws, which shows that the request did reach the
        // runtime.
        codes.emplace_back(code);
        if (throws) {
            throw platform::IoError("host gone");
        }
    }
    void Finish(std::string_view transactionKey) override { finished.emplace_back(transactionKey); }
};

class ScriptedLogoutRuntime final : public ILogoutRuntime {
public:
    bool signOutResult = true;
    // By default the runtime looks as it should after a successful sign-out: nobody signed in and
    // no user id. Queries leave no entry in calls, so that list shows the order of SignOut,
    // Restart and Reset alone.
    bool signedIn = false;
    std::string user;
    bool restartResult = true;
    bool restartThrows = false;
    std::vector<std::string> calls;

    bool SignOut() override
    {
        calls.emplace_back("SignOut");
        return signOutResult;
    }
    bool IsSignedIn() override { return signedIn; }
    std::string UserId() override { return user; }
    bool Restart() override
    {
        calls.emplace_back("Restart");
        if (restartThrows) {
            throw platform::IoError("no restart");
        }
        return restartResult;
    }
    void Reset() override { calls.emplace_back("Reset"); }
};

inline std::shared_ptr<AccountProfileStore> MemoryStore(
    const std::shared_ptr<MemoryFiles>& files, const std::string& owner = kOwner)
{
    return std::make_shared<AccountProfileStore>(kDirectory, owner, MemoryStorageOn(files));
}

inline std::int64_t Coins(const AccountProfileStore& store)
{
    return Counter(store.Snapshot(), "Coin");
}

} // namespace TarvoIntegration::testing
