// The store's costs. Goals, read side by side from one run:
//   StorePanelOpen/60: opening the store panel on a catalog of 60 offers (the cards made from
//   their template and laid out) stays under 8 ms;
//   StorePanelIdleFrame/60: a frame of the open panel with nothing changing stays under 0.1 ms;
//   DuplicateVerified/1000: a repeated delivery of a purchase already granted, on a profile that
//   holds 1000 granted purchases, stays under 0.1 ms (it reads the document without copying it).

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/Json.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiScaler.h"
#include "platform/engine/ui/UiSystem.h"
#include "profile/AccountProfileStore.h"
#include "profile/IProfileStorage.h"
#include "profile/PurchaseLedger.h"
#include "profile/StoreCatalog.h"
#include "profile/StoreOffer.h"
#include "profile/VerifiedPurchase.h"
#include "services/IPurchaseRuntime.h"
#include "services/PurchaseCoordinator.h"
#include "services/ui/DynamicStorePanel.h"

namespace {

using namespace TarvoIntegration;

// Writes a response body for the given number of offers and passes it through
// StoreCatalog::ParseResponse, so the benchmarks get a parsed catalog, not one filled in by hand.
// Products are named p0, p1 and so on, all with the same price and rewards; zero offers gives an
// empty list.
std::shared_ptr<const StoreCatalog> Catalog(int offers)
{
    std::string iap;
    for (int i = 0; i < offers; ++i) {
        // The comma goes before each entry except the first, since JSON allows none after the
        // last. For i = 1 the piece starts with a comma and then the entry of p1.
        iap += (i == 0 ? "" : ",") + std::string(R"({"productId":"p)") + std::to_string(i)
            + R"(","priceUsd":"4.99","rewards":{"1":500,"101":2}})";
    }
    return std::make_shared<const StoreCatalog>(StoreCatalog::ParseResponse(
        R"({"httpStatus":200,"code":0,"data":{"revision":1,"iap":[)" + iap + "]}}"));
}

struct PanelScene {
    static platform::EngineOptions Options()
    {
        platform::EngineOptions options;
        options.assetsRoot = TARVO_ASSETS_DIR;
        return options;
    }
    // The order of these members matters: ui and canvas are both made from engine, so engine must
    // be declared first, which also makes it the last to be destroyed.
    platform::Engine engine{Options()};
    platform::UiSystem ui{engine};
    platform::Node& canvas = engine.CreateNode("HomeCanvas");

    PanelScene()
    {
        engine.GetDisplay().SetSize(720, 1280);
        canvas.AddComponent<platform::UiCanvas>();
        canvas.AddComponent<platform::UiScaler>();
        StorePanelHooks hooks;
        hooks.purchaseAvailable = [] { return true; };
        // The hook keeps a pointer to this scene, so the scene must stay at one address; that is
        // why copying is deleted below.
        hooks.parent = [this] { return &canvas; };
        DynamicStorePanel::SetHooks(hooks);
    }
    // A destructor's body runs before the members are destroyed, so the hook into canvas is
    // replaced while canvas still exists.
    ~PanelScene() { DynamicStorePanel::SetHooks({}); }
    PanelScene(const PanelScene&) = delete;
    PanelScene& operator=(const PanelScene&) = delete;
};

void BM_StorePanelOpen(benchmark::State& state)
{
    PanelScene scene;
    const auto catalog = Catalog(static_cast<int>(state.range(0)));
    // The template is read from disk once; later openings take it from the cache.
    DynamicStorePanel::Open(catalog);
    for (auto _ : state) {
        // Closing is part of the measured time. The first pass closes the panel opened above the
        // loop, later ones the panel of the pass before.
        DynamicStorePanel::CloseIfOpen();
        DynamicStorePanel::Open(catalog);
        // Called directly so the layout falls inside the timed part; the Step below runs with the
        // clock stopped.
        DynamicStorePanel::Instance()->Layout();
        benchmark::DoNotOptimize(DynamicStorePanel::Instance()->Cards().size());
        state.PauseTiming();
        scene.engine.Step(1.0 / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StorePanelOpen)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_StorePanelIdleFrame(benchmark::State& state)
{
    PanelScene scene;
    DynamicStorePanel::Open(Catalog(static_cast<int>(state.range(0))));
    // These frames run before the clock starts, so work left over from the opening does not count
    // as idle cost.
    for (int i = 0; i < 5; ++i) {
        scene.engine.Step(1.0 / 60);
    }
    for (auto _ : state) {
        scene.engine.Step(1.0 / 60);
    }
}
BENCHMARK(BM_StorePanelIdleFrame)->Arg(60)->Unit(benchmark::kMicrosecond);

// Keeps each document as a string under its path, so no disk access enters the measured time.
class MemoryStorage final : public IProfileStorage {
public:
    bool Exists(const std::string& path) override { return files.contains(path); }
    // A path that was never committed makes at() throw std::out_of_range, so a caller has to ask
    // Exists first.
    std::string Read(const std::string& path) override { return files.at(path); }
    void Commit(const std::string& path, std::string_view contents) override
    {
        // Creates the entry or replaces the whole earlier document. The view is copied, so the
        // caller's buffer may go away afterwards.
        files[path] = std::string(contents);
    }

private:
    std::map<std::string, std::string> files;
};

class Runtime final : public IPurchaseRuntime {
public:
    std::string UserId() override { return "bench-owner"; }
    bool CanUsePayments() override { return true; }
    bool Start(std::string_view, std::string_view) override { return true; }
    void Finish(std::string_view, bool) override { }
};

// Every field depends on i alone, so calling it twice with the same number gives the same
// delivery, byte for byte. The duplicate in the benchmark rests on this.
std::string Verified(int i)
{
    // Room for 32 digits and the closing null. For i = 7 the id is 31 zeros followed by a 7.
    char id[33];
    std::snprintf(id, sizeof(id), "%032d", i);
    return std::string(R"({"source":"purchase","authorityMode":"DIRECT_GAMECENTER","transactionKey":"tx-)")
        + std::to_string(i) + R"(","clientPurchaseId":")" + id + R"(","productId":"p0"})";
}

void BM_DuplicateVerified(benchmark::State& state)
{
    auto store
        = std::make_shared<AccountProfileStore>("/bench", "bench-owner", std::make_unique<MemoryStorage>());
    const auto catalog = Catalog(1);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        char id[33];
        std::snprintf(id, sizeof(id), "%032d", i);
        // The intent carries the same 32-digit id that Verified(i) sends as clientPurchaseId, and
        // Offers[0] is p0, the product named there. Change the format in both places or the two no
        // longer match.
        store->RecordPurchaseIntent(id, catalog->Offers[0], 1, 638712000000000000);
        PurchaseLedger::Apply(*store, VerifiedPurchase::Parse(platform::ReadJson(Verified(i)).value));
    }
    PurchaseCoordinator::Hooks hooks;
    hooks.ready = [] { return true; };
    hooks.account = [store] { return store; };
    hooks.catalog = [catalog] { return catalog; };
    PurchaseCoordinator coordinator(std::make_shared<Runtime>(), hooks);
    // With 1000 purchases this is number 500, from the middle of those applied above. The count
    // must be at least 1: with 0 nothing was applied, and the first delivery would not be a
    // repeat. The text is built before the loop to keep that work out of the time.
    const std::string repeated = Verified(count / 2);
    for (auto _ : state) {
        coordinator.Handle("PurchaseVerified", repeated);
    }
}
BENCHMARK(BM_DuplicateVerified)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
