// Feeds arbitrary redemption results to the gift-code coordinator, while a code is in flight or
// (for an event that starts with a space) with none. Whatever arrives, nothing is granted for a
// result without a request id, a key is granted at most once, every unattributed success is set
// aside rather than applied, and a key is acknowledged only once its receipt is stored or its
// result was quarantined.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzStorage.h"
#include "platform/Json.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerProfile.h"
#include "services/IRedeemRuntime.h"
#include "services/RedeemCoordinator.h"

namespace {

using TarvoIntegration::AccountProfileStore;

class Runtime final : public TarvoIntegration::IRedeemRuntime {
public:
    std::string UserId() override { return "fuzz-owner"; }
    void Redeem(std::string_view) override { }
    void Finish(std::string_view key) override { finished.emplace_back(key); }
    std::vector<std::string> finished;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto store = std::make_shared<AccountProfileStore>(
        "/fuzz", "fuzz-owner", std::make_unique<fuzzing::MemoryStorage>());
    double now = 0;
    TarvoIntegration::RedeemCoordinator::Hooks hooks;
    hooks.ready = [] { return true; };
    hooks.account = [store] { return store; };
    hooks.time = [&now] { return now; };
    std::size_t quarantined = 0;
    hooks.quarantine = [&quarantined](std::string_view) { ++quarantined; };
    const auto runtime = std::make_shared<Runtime>();
    TarvoIntegration::RedeemCoordinator coordinator(runtime, hooks);
    // Keys acknowledged once they were stored or set aside (the host may repeat them).
    std::set<std::string> settled;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    while (at < input.size()) {
        const std::size_t end = std::min(input.find('\0', at), input.size());
        const std::string event(input.substr(at, end - at));
        at = end + 1;
        if (!coordinator.Busy() && !event.starts_with(' ')) {
            coordinator.Begin("FUZZCODE", {});
        }
        now += 7.0;
        coordinator.Tick();
        const std::size_t before = store->View().at("appliedTransactions").size();
        bool attributable = false;
        try {
            const platform::JsonReadResult read = platform::ReadJson(event);
            const auto found = read.value.is_object() ? read.value.find("requestId") : read.value.end();
            attributable = !read.trailing && found != read.value.end() && found->is_string()
                && !found->get_ref<const std::string&>().empty();
        } catch (...) {
        }
        const std::size_t setAside = quarantined;
        const std::size_t acknowledged = runtime->finished.size();
        coordinator.Handle("RedeemResult", event);
        const std::size_t after = store->View().at("appliedTransactions").size();
        if (after > before + 1 || (after > before && !attributable)) {
            fuzzing::Fail("a result was granted that no request asked for");
        }
        if (runtime->finished.size() > acknowledged + 1) {
            fuzzing::Fail("one result was acknowledged twice");
        }
        if (runtime->finished.size() > acknowledged) {
            const std::string& key = runtime->finished.back();
            const platform::Json* receipts
                = TarvoIntegration::PlayerProfile::Member(store->View(), "redeemReceipts");
            const bool held = receipts != nullptr && receipts->is_object() && receipts->contains(key);
            if (!held && quarantined == setAside && !settled.contains(key)) {
                fuzzing::Fail("a result was acknowledged that is neither stored nor set aside");
            }
            settled.insert(key);
        }
    }
    return 0;
}
