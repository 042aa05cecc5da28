/*
 * Runs one account session from start-up to teardown: a task reads two JSON texts, Configure
 * checks them and registers the callbacks, and from then on the SDK events that arrive in
 * HandleEvent drive the session. "BootstrapReady" leads through ResolveAccount, which opens and
 * binds the profile store, to OpenGame, which lifts the gate. Failures meet in Block, which
 * suspends player data, drops the purchase coordinator and puts the gate back with a message.
 * Event handler, snapshot provider and coordinators are set up before NorvexSdk::Bootstrap is
 * called, so the events that follow find them in place.
 */
#include "services/TarvoBootstrap.h"

#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Ticks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/assets/DataRequest.h"
#include "platform/engine/tasks/Waits.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"
#include "profile/AccountProfileStore.h"
#include "profile/AtomicProfileStorage.h"
#include "profile/LegacyAccountArchive.h"
#include "profile/PlayerData.h"
#include "profile/PlayerProfile.h"
#include "profile/StoreCatalog.h"
#include "services/AccountServices.h"
#include "services/DispatcherDriverComponent.h"
#include "services/ILogoutRuntime.h"
#include "services/IPurchaseRuntime.h"
#include "services/IRedeemRuntime.h"
#include "services/LegacyPrefsReader.h"
#include "services/PurchaseCoordinator.h"
#include "services/RedeemCoordinator.h"
#include "services/SessionLogout.h"
#include "services/StoreCatalogService.h"
#include "services/TarvoSnapshotProvider.h"
#include "services/sdk/MainThreadDispatcher.h"
#include "services/ui/UiFactory.h"
#include "session/GameManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <utility>

namespace TarvoIntegration {

using NorvexSDK::NorvexSdk;

namespace {

// Returned by reference so that callers can assign it as well as read it: OnCreate stores itself
// here and OnRemove clears it, but only if it still points to that same object.
TarvoBootstrap*& LiveInstance()
{
    static TarvoBootstrap* instance = nullptr;
    return instance;
}

// Lives outside the component, so hooks can be installed before a bootstrap exists and outlast
// one. Each function may be empty, and calling an empty std::function throws, which is why callers
// test it first.
TarvoBootstrap::Hooks& InstalledHooks()
{
    static TarvoBootstrap::Hooks hooks;
    return hooks;
}

// True for an empty text as well, since all_of over no characters holds. The cast is needed
// because isspace is undefined for negative char values.
bool Blank(std::string_view text)
{
    return std::all_of(
        text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

// A member read as text: "" when absent or not a text.
std::string TextOf(const platform::Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The SDK as the coordinators see it.
class SdkPurchaseRuntime final : public IPurchaseRuntime {
public:
    std::string UserId() override { return NorvexSdk::IsSignedIn() ? NorvexSdk::GetUserId() : std::string(); }
    bool CanUsePayments() override
    {
        // Purchases and redemptions exclude each other: a busy redemption refuses payments here,
        // and the canRequest hook in Configure refuses a redemption while a purchase has an active
        // client id. With no redeem coordinator published, the SDK's answer alone decides.
        return NorvexSdk::CanUsePayments() && (!AccountServices::Redeem || !AccountServices::Redeem->Busy());
    }
    bool Start(std::string_view productId, std::string_view clientPurchaseId) override
    {
        return NorvexSdk::StartConsumablePurchase(std::string(productId), std::string(clientPurchaseId));
    }
    void Finish(std::string_view transactionKey, bool handled) override
    {
        NorvexSdk::FinishPurchase(std::string(transactionKey), handled);
    }
};

class SdkRedeemRuntime final : public IRedeemRuntime {
public:
    std::string UserId() override { return NorvexSdk::IsSignedIn() ? NorvexSdk::GetUserId() : std::string(); }
    void Redeem(std::string_view code) override { NorvexSdk::RedeemCode(std::string(code)); }
    void Finish(std::string_view transactionKey) override
    {
        NorvexSdk::FinishRedeem(std::string(transactionKey));
    }
};

class SdkLogoutRuntime final : public ILogoutRuntime {
public:
    bool SignOut() override { return NorvexSdk::SignOut(); }
    bool IsSignedIn() override { return NorvexSdk::IsSignedIn(); }
    // Passes the id on without the signed-in test that the other two adapters make.
    std::string UserId() override { return NorvexSdk::GetUserId(); }
    bool Restart() override { return NorvexSdk::RestartApplication(); }
    void Reset() override { NorvexSdk::ResetForColdStart(); }
};

// Renames path to path + ".damaged", replacing an earlier file of that name. The error_code
// overloads keep a file system failure from throwing, so OpenStore can carry on; a missing file is
// skipped.
void KeepAside(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        std::filesystem::rename(path, path + ".damaged", error);
    }
}

} // namespace

// Replaces the whole set, so a hook left out of the new value becomes empty. The code looks hooks
// up at the moment of use, so a later set takes effect at once.
void TarvoBootstrap::SetHooks(Hooks hooks)
{
    InstalledHooks() = std::move(hooks);
}

TarvoBootstrap* TarvoBootstrap::Instance() noexcept
{
    return LiveInstance();
}

void TarvoBootstrap::Begin(tarvo::GameManager& manager)
{
    // The guard depends on OnCreate having registered the earlier instance; nothing is recorded
    // here.
    if (LiveInstance() != nullptr) {
        return;
    }
    manager.GetEngine().CreateNode("TarvoBootstrap").AddComponent<TarvoBootstrap>(manager);
}

TarvoBootstrap::TarvoBootstrap(tarvo::GameManager& manager)
    : game(&manager)
{
}

TarvoBootstrap::~TarvoBootstrap() = default;

void TarvoBootstrap::OnCreate()
{
    LiveInstance() = this;
    StartTask(StartSession());
}

void TarvoBootstrap::Trace(const std::string& line) const
{
    if (InstalledHooks().trace) {
        InstalledHooks().trace(line);
    }
}

platform::Task TarvoBootstrap::StartSession()
{
    // Set before anything else, because ResolveAccount, OpenStore and QuarantineRedeem build their
    // paths from it.
    directory = (GetEngine().GetApp().DataPath() / ProfilesFolder).string();
    ShowGate(Connecting);
    // The callback captures this, so the token is kept and OnRemove must unsubscribe it.
    // ClearActiveSession leaves this subscription in place.
    storageFailed = PlayerData::Failed().Subscribe([this] { Block(SaveFailed); });
    co_await platform::NextFrame();

    DispatcherDriverComponent::Install(GetEngine());
    NorvexSDK::MainThreadDispatcher::EnsureExists();
    // Both texts live in the coroutine's frame, so the references handed to ReadConfig stay valid
    // while it is suspended.
    std::optional<std::string> sdkText;
    std::optional<std::string> hostText;
    co_await ReadConfig(SdkConfigFile, sdkText);
    co_await ReadConfig(HostConfigFile, hostText);
    // Tested after both reads, so each file that is unavailable gets its own log line.
    if (!sdkText || !hostText) {
        Block(StartFailed);
        co_return;
    }
    try {
        Configure(*sdkText, *hostText);
    } catch (const std::exception& error) {
        // Logs the type of the error but not its message. The session may already be blocked by
        // the SDK's own failure event; Block ignores the repeat.
        platform::Log::Warning("Bootstrap failed: {}", platform::ErrorTypeName(error));
        Block(StartFailed);
    }
}

// Hands its result back through loaded, which stays empty on failure and must outlive the task.
// The filename is taken by value so that the coroutine owns its copy across the wait.
platform::Task TarvoBootstrap::ReadConfig(std::string filename, std::optional<std::string>& loaded)
{
    const std::filesystem::path& configDir = InstalledHooks().configDir;
    // With no configDir, "tarvo_host_config.json" is read as "config/tarvo_host_config.json" from
    // the assets; with a configDir of "/tmp/cfg" it is "/tmp/cfg/tarvo_host_config.json".
    platform::DataRequest request = configDir.empty()
        ? GetEngine().GetAssets().ReadDataAsync("config/" + filename, 10.0)
        : platform::DataRequest::Start((configDir / filename).string(), std::chrono::seconds(10));
    co_await platform::Until([&request] { return request.IsFinished(); });
    if (request.Succeeded()) {
        loaded = request.Text();
    } else {
        platform::Log::Warning("Required game configuration is unavailable: {}", filename);
    }
}

// Raises on any mismatch or failed SDK start, and StartSession turns that into a blocked gate. The
// steps depend on their order: check the texts, pass on the links, start the SDK, build the
// coordinators, then bootstrap.
void TarvoBootstrap::Configure(const std::string& sdkText, const std::string& hostText)
{
    const platform::Json sdkConfig = StoreCatalog::ReadObject(sdkText);
    const platform::Json hostConfig = StoreCatalog::ReadObject(hostText);
    // A member that is absent or not a text fails like a wrong one: TextOf gives "", which differs
    // from "VERIFY_PURCHASE" and counts as blank. This runs ahead of the first SDK call in this
    // method.
    if (TextOf(hostConfig, "packageName") != GetEngine().GetApp().PackageId()
        || TextOf(sdkConfig, "paymentBackendMode") != "VERIFY_PURCHASE"
        || Blank(TextOf(sdkConfig, "cloudSaveDataKey"))) {
        throw platform::FormatError("Host configuration mismatch.");
    }
    Links links;
    const auto linkObject = hostConfig.find("links");
    if (linkObject != hostConfig.end() && linkObject->is_object()) {
        // Filled by position, so the order must follow the members of Links: store, terms,
        // privacy, support. Without a "links" object the hook still runs, with four empty texts.
        links = {TextOf(*linkObject, "storeUrl"), TextOf(*linkObject, "termsUrl"),
            TextOf(*linkObject, "privacyUrl"), TextOf(*linkObject, "supportUrl")};
    }
    if (InstalledHooks().links) {
        InstalledHooks().links(links);
    }

    // Subscribed before Initialize, so its synthetic failure event is seen.
    eventHandler = NorvexSdk::AddEventHandler(
        [this](const std::string& name, const std::string& payload) { HandleEvent(name, payload); });
    // Kept as a member because OnAppPause and OnRemove forward to the SDK only when it is true. If
    // Initialize succeeds but InstallBuiltinUi fails, it stays true and OnRemove still calls
    // OnHostDestroy.
    initialized = NorvexSdk::Initialize(sdkText);
    if (!initialized || !NorvexSdk::InstallBuiltinUi()) {
        throw platform::InvalidOperationError("SDK initialization failed.");
    }
    // Gets ResolveAccount as a callback rather than a store, because no store has been opened at
    // this point. Whichever caller asks first opens and binds it.
    NorvexSdk::SetSnapshotProvider(
        std::make_shared<TarvoSnapshotProvider>([this] { return ResolveAccount(); }));

    // Captures nothing and finds the hook when called, so the same lambda can be copied into all
    // three sets of hooks below.
    const auto notify = [](std::string_view text) {
        if (InstalledHooks().notify) {
            InstalledHooks().notify(text);
        }
    };
    payments = std::make_shared<PurchaseCoordinator>(std::make_shared<SdkPurchaseRuntime>(),
        PurchaseCoordinator::Hooks{
            .ready = [] { return PlayerData::IsReady(); },
            .account = [this] { return ResolveAccount(); },
            .catalog = [] { return StoreCatalogService::Current(); },
            .notify = notify,
            .committed = [](const AccountProfileStore* store, std::int64_t gain,
                             bool interactive) { PlayerData::PaymentCommitted(store, gain, interactive); },
            .storageFailed = [] { PlayerData::PaymentStorageFailed(); },
            .diagnostic
            = [](std::string_view text) { platform::Log::Warning("Payment diagnostic: {}", text); },
            .intentSaved = [] { NorvexSdk::SaveCloudNow("purchase_intent"); },
            .utcNow = {},
        });
    redemptions = std::make_shared<RedeemCoordinator>(std::make_shared<SdkRedeemRuntime>(),
        RedeemCoordinator::Hooks{
            .ready = [] { return PlayerData::IsReady(); },
            .account = [this] { return ResolveAccount(); },
            // The wall's monotonic clock: the host answers in wall time, and a headless run's frame
            // clock races far ahead of it, which would time every request out at once.
            .time =
                [] {
                    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                        .count();
                },
            .notify = notify,
            .committed = [](const AccountProfileStore* store, std::int64_t gain,
                             bool interactive) { PlayerData::RedeemCommitted(store, gain, interactive); },
            .storageFailed = [] { PlayerData::PaymentStorageFailed(); },
            .diagnostic
            = [](std::string_view text) { platform::Log::Warning("Redeem diagnostic: {}", text); },
            .quarantine = [this](std::string_view result) { QuarantineRedeem(result); },
            .checkpoint = [] { NorvexSdk::SaveCloudNow("redeem_receipt"); },
            .canRequest =
                [this] {
                    // The other half of the exclusion in SdkPurchaseRuntime::CanUsePayments. After
                    // Block has dropped payments, only the trust flag counts.
                    return AccountServices::RedeemSourceTrusted && (!payments || !payments->ActiveClientId());
                },
            .utcNow = {},
        });
    // Published so that CanUsePayments can see whether a redemption is busy. DisposeRedemptions
    // withdraws it again.
    AccountServices::Redeem = redemptions;
    // hold and resume undo each other: one holds PlayerData and raises the gate, the other makes
    // it ready and lowers the gate. clear and rebuild give the session up instead, first its state
    // and then the scene.
    logout = std::make_shared<SessionLogout>(std::make_shared<SdkLogoutRuntime>(),
        SessionLogout::Hooks{
            .hold =
                [this] {
                    PlayerData::Hold();
                    ShowGate(SigningOut);
                },
            .resume =
                [this] {
                    PlayerData::Ready();
                    HideGate();
                },
            .clear = [this] { ClearActiveSession(); },
            .rebuild = [this] { RebuildInProcess(); },
            .notify = notify,
        });
    // Holds a weak pointer because AccountServices lies outside this component and must not keep
    // the logout object alive. A request without a ready, bound account is ignored, and Run
    // receives the owner of the bound store, not the SDK's current id.
    AccountServices::Logout = [weak = std::weak_ptr<SessionLogout>(logout)] {
        const auto running = weak.lock();
        if (running && PlayerData::IsReady() && PlayerData::Store() != nullptr) {
            running->Run(PlayerData::Store()->OwnerId());
        }
    };
    NorvexSdk::Bootstrap();
}

// Sends each event to its coordinator by name. An exception raised on the way ends in a blocked
// session, including those from ResolveAccount, so handlers below need no guard of their own.
void TarvoBootstrap::HandleEvent(const std::string& name, const std::string& payload)
{
    // Events are dropped during a sign-out. Otherwise the LoginStateChanged that comes with it
    // could find nobody signed in and block the session as changed.
    if (logout && logout->Running()) {
        return;
    }
    try {
        if (name == "RedeemResult" || name == "RedeemStateChanged") {
            if (AccountServices::RedeemSourceTrusted && redemptions) {
                redemptions->Handle(name, payload);
            } else if (name == "RedeemResult") {
                // The payload is written aside before the coordinator is told. If writing throws,
                // Quarantined is not called and the session blocks. An untrusted
                // "RedeemStateChanged" is simply dropped.
                QuarantineRedeem(payload);
                if (redemptions) {
                    redemptions->Quarantined(payload);
                }
            }
        } else if (name.rfind("Purchase", 0) == 0 || name == "ServerGrantResult") {
            // The rfind from position 0 is a prefix test: "PurchaseFoo" matches, "FooPurchase"
            // does not. Once payments have been disposed, these events have no effect.
            if (payments) {
                payments->Handle(name, payload);
            }
        } else if (name == "BootstrapReady") {
            OnBootstrapReady();
        } else if (name == "LoginStateChanged") {
            // Counts only once an account is open, since the login state may change freely before
            // that. With a profile owned by "a", both a sign-out and a new id "b" block the
            // session.
            if (PlayerData::IsReady() && profile
                && (!NorvexSdk::IsSignedIn() || NorvexSdk::GetUserId() != profile->OwnerId())) {
                Block(SessionChanged);
            }
        } else if (name == "BootstrapExitRequested") {
            GetEngine().GetApp().Quit();
        } else if (name == "OnInitResult") {
            const platform::Json result = StoreCatalog::ReadObject(payload);
            const auto ok = result.find("ok");
            // Only an explicit boolean false blocks; an absent "ok" or the text "false" is passed
            // over.
            if (ok != result.end() && ok->is_boolean() && !ok->get<bool>()) {
                Block(StartFailed);
            }
        }
    } catch (const std::exception& error) {
        platform::Log::Warning("SDK session failed: {}", platform::ErrorTypeName(error));
        Block(LoadFailed);
    }
}

// Opens the game on the first "BootstrapReady" and then installs what needs an open account:
// catalog requests, recovery of redemptions, and purchases.
void TarvoBootstrap::OnBootstrapReady()
{
    // A session that could not be trusted stays behind the gate until the game restarts.
    if (blocked) {
        return;
    }
    // Comes before the ready test, so a repeated event still raises if the account has changed,
    // yet leaves an open game untouched.
    const std::shared_ptr<AccountProfileStore> store = ResolveAccount();
    if (PlayerData::IsReady()) {
        return;
    }
    // Installed before OpenGame, so the account set-up done there already has a route to the
    // cloud.
    PlayerData::SetSaveCloud([](std::string_view reason, bool urgent) {
        if (urgent) {
            NorvexSdk::SaveCloudNow(std::string(reason));
        } else {
            NorvexSdk::MarkCloudDirty(std::string(reason));
        }
    });
    bool fromBackup = false;
    if (store->RequiresRecovery()) {
        // Only the backup could be read and the host had no cloud copy to apply: the backup's
        // generation becomes the live one, rather than locking the player out.
        store->ApplySnapshot(PlayerProfile::Encode(store->Snapshot()));
        fromBackup = true;
    }
    OpenGame();
    // Told only after OpenGame has lowered the gate, which would otherwise still be up.
    if (fromBackup && InstalledHooks().notify) {
        InstalledHooks().notify(BackupRestored);
    }
    // OpenStore set this flag when it started the account over. If the store now reports
    // hasProgress as true, progress has arrived since and no dialog is shown; false or absent
    // shows it. Clearing the flag first keeps the dialog to one showing.
    if (unreadableStart) {
        unreadableStart = false;
        const platform::Json document = store->Snapshot();
        const auto hasProgress = document.find("hasProgress");
        const bool restored
            = hasProgress != document.end() && hasProgress->is_boolean() && hasProgress->get<bool>();
        if (!restored && InstalledHooks().dialog) {
            InstalledHooks().dialog(UnreadableTitle, UnreadableMessage);
        }
    }
    StoreCatalogService::RequestCatalog = [](StoreCatalogService::Completion completed) {
        AccountProfileStore* bound = PlayerData::Store();
        // Catalog requests are refused by an exception unless the bound store belongs to the user
        // the SDK reports now.
        if (!PlayerData::IsReady() || bound == nullptr || NorvexSdk::GetUserId() != bound->OwnerId()) {
            throw platform::InvalidOperationError("Store account is unavailable.");
        }
        // Remembers which session asked. An answer to a request made at epoch 3 that arrives at
        // epoch 4 is dropped, and its completion is then not called.
        const std::int32_t epoch = PlayerData::Epoch();
        NorvexSdk::RequestStoreCatalog([epoch, completed = std::move(completed)](const std::string& json) {
            if (PlayerData::IsReady() && PlayerData::Epoch() == epoch && completed) {
                completed(json);
            }
        });
    };
    if (redemptions) {
        redemptions->Recover();
    }
    if (payments) {
        payments->OnReady();
    }
    // Asked again because Recover or OnReady may end in Block, which suspends PlayerData, drops
    // payments and resets StoreCatalogService. Without this test the purchase callbacks would be
    // installed into a blocked session.
    if (PlayerData::IsReady() && payments) {
        StoreCatalogService::Purchase
            = [weak = std::weak_ptr<PurchaseCoordinator>(payments)](const StoreOffer& offer) {
                  const auto coordinator = weak.lock();
                  // With no storePanelOpen hook installed, no purchase starts from here. The weak
                  // pointer turns the callback into a no-op once the coordinator is gone.
                  if (coordinator && InstalledHooks().storePanelOpen && InstalledHooks().storePanelOpen()) {
                      coordinator->Begin(offer);
                  }
              };
        StoreCatalogService::CanPurchase = [weak = std::weak_ptr<PurchaseCoordinator>(payments)] {
            const auto coordinator = weak.lock();
            return coordinator && coordinator->CanBuy();
        };
        StoreCatalogService::RefreshInBackground();
    }
}

// Returns the cached store while the owner stays the same, otherwise opens one, tries the legacy
// import and binds it. The member and PlayerData are set only at the end, so a failed opening
// binds nothing and the next call tries again.
std::shared_ptr<AccountProfileStore> TarvoBootstrap::ResolveAccount()
{
    const std::string owner = NorvexSdk::GetUserId();
    if (!NorvexSdk::IsSignedIn() || Blank(owner)) {
        throw platform::InvalidOperationError("No authenticated account.");
    }
    // openedOwner is set by OpenGame, so another account is accepted until the game has opened.
    // After opening as "a", an id of "b" raises until ClearActiveSession empties it.
    if (openedOwner && *openedOwner != owner) {
        throw platform::InvalidOperationError("Account change requires session restart.");
    }
    if (profile && profile->OwnerId() == owner) {
        return profile;
    }
    std::shared_ptr<AccountProfileStore> store = OpenStore(owner);
    LegacyPrefsReader reader(GetEngine().GetPrefs());
    try {
        std::vector<std::string> keys;
        if (InstalledHooks().collectibleKeys) {
            keys = InstalledHooks().collectibleKeys();
        }
        // Runs before Bind, so PlayerData receives the store with imported values already in it.
        LegacyAccountArchive::ImportOnce(directory, *store, reader, keys);
    } catch (const std::exception& error) {
        // Bad legacy values or a damaged claim must not lock the account out: it opens without
        // the import (the claim, if any, stays as it was).
        platform::Log::Warning("Legacy import skipped: {}", platform::ErrorTypeName(error));
    }
    profile = store;
    PlayerData::Bind(store);
    return store;
}

std::shared_ptr<AccountProfileStore> TarvoBootstrap::OpenStore(const std::string& owner)
{
    // Stands outside the try, so an exception from it reaches the caller and moves no files aside.
    PlayerProfile::Identity(owner);
    try {
        return std::make_shared<AccountProfileStore>(directory, owner);
    } catch (const platform::Error& error) {
        // Neither the live file nor its backup can be read. Both are kept beside as ".damaged"
        // and the account starts over; the host's cloud copy, if any, is applied next.
        platform::Log::Warning("Profile unreadable, kept as damaged: {}", platform::ErrorTypeName(error));
        // Must name the same file as the store does. For a hash "ab12", "ab12.json" becomes
        // "ab12.json.damaged" and "ab12.json.bak" becomes "ab12.json.bak.damaged".
        const std::string live
            = (std::filesystem::path(directory) / (AccountProfileStore::Hash(owner) + ".json")).string();
        KeepAside(live);
        KeepAside(live + ".bak");
        unreadableStart = true;
        // A second failure is not caught here; it leaves through ResolveAccount to whoever asked
        // for the account.
        return std::make_shared<AccountProfileStore>(directory, owner);
    }
}

// Needs profile to be set, which ResolveAccount does. PlayerData is made ready before the game
// initializes its account, and the gate drops only afterwards, so an exception in between leaves
// the gate up.
void TarvoBootstrap::OpenGame()
{
    PlayerData::Ready();
    openedOwner = profile->OwnerId();
    game->InitializeAccount();
    HideGate();
    Trace("session: open " + profile->OwnerId() + " level " + std::to_string(PlayerData::GetInt("Level", 1)));
    if (InstalledHooks().opened) {
        InstalledHooks().opened();
    }
}

// May be called again with another text: "Your session has changed" after a save failure runs all
// the steps once more and replaces the message. The disposal steps allow for that by testing for
// null.
void TarvoBootstrap::Block(std::string_view text)
{
    // One failure can be reported twice (the SDK's failure event, then the start-up guard).
    if (blocked && GateVisible() && GateText() == text) {
        return;
    }
    blocked = true;
    PlayerData::Suspend();
    // Redemptions are not disposed here, so Tick and HandleEvent go on serving them behind the
    // gate.
    DisposePayments();
    StoreCatalogService::ResetSession();
    if (InstalledHooks().hideAll) {
        InstalledHooks().hideAll();
    }
    game->currentState = tarvo::GameManager::GAME_STATE::IN_HOME;
    ShowGate(text);
    Trace("session: blocked " + std::string(text));
    if (InstalledHooks().blocked) {
        InstalledHooks().blocked(text);
    }
}

// The file name is the hash of the payload, so the same result delivered twice maps to one file.
// observedOwner is "" when no store is bound.
void TarvoBootstrap::QuarantineRedeem(std::string_view payload)
{
    platform::Json record = platform::Json::object();
    record["payload"] = std::string(payload);
    record["observedOwner"] = PlayerData::Store() != nullptr ? PlayerData::Store()->OwnerId() : std::string();
    record["receivedAtUtc"] = platform::FormatIso8601Utc(platform::UtcNowTicks());
    const std::string path = (std::filesystem::path(directory) / "RedeemQuarantine"
        / (AccountProfileStore::Hash(payload) + ".json"))
                                 .string();
    AtomicProfileStorage().Commit(path, platform::WriteIndented(record));
}

// Empties the session without removing the component: services and coordinators first, then the
// game's counters, the scene and the account. logout is not released, because this runs as one of
// its own hooks.
void TarvoBootstrap::ClearActiveSession()
{
    PlayerData::ClearSession();
    StoreCatalogService::ResetSession();
    AccountServices::Reset();
    DisposePayments();
    DisposeRedemptions();
    if (InstalledHooks().hideAll) {
        InstalledHooks().hideAll();
    }
    game->currentState = tarvo::GameManager::GAME_STATE::IN_HOME;
    game->currentCoin = 0;
    game->currentStar = 0;
    game->currentShuffle = 0;
    game->currentFreeze = 0;
    game->currentLevel = 0;
    game->currentHint = 0;
    for (platform::Component* component : GetEngine().FindComponents<platform::Component>(true)) {
        platform::Node* owner = &component->GetNode();
        bool own = false;
        // Climbs the parents to see whether the component sits under this node. The Quit button,
        // for example, reaches it through the gate and is spared, as are nodes kept across loads;
        // the others are stopped and deactivated.
        for (platform::Node* at = owner; at != nullptr; at = at->Parent()) {
            if (at == &GetNode()) {
                own = true;
                break;
            }
        }
        if (!own && !owner->KeepAcrossLoads()) {
            component->StopAllTasks();
            owner->SetActive(false);
        }
    }
    GetEngine().GetTweens().KillAll(false);
    GetEngine().GetClock().SetTimeScale(1.0f);
    // From here SDK events no longer reach this object, and with initialized false neither pause
    // changes nor OnHostDestroy are forwarded.
    Unsubscribe();
    initialized = false;
    profile.reset();
    // Lets ResolveAccount accept a different owner again.
    openedOwner.reset();
    ShowGate(Connecting);
}

void TarvoBootstrap::RebuildInProcess()
{
    // The flag lives outside this component and so outlasts the reload. While it is false,
    // redemption results are quarantined and canRequest refuses new requests.
    AccountServices::RedeemSourceTrusted = false;
    GetEngine().ReloadScene();
}

void TarvoBootstrap::Tick(float /*dt*/)
{
    if (redemptions) {
        redemptions->Tick();
    }
}

// Ignored until the SDK has started. Going to the background sends pause and then stop; coming
// back sends a single resume.
void TarvoBootstrap::OnAppPause(bool paused)
{
    if (!initialized) {
        return;
    }
    if (paused) {
        NorvexSdk::OnHostPause();
        NorvexSdk::OnHostStop();
    } else {
        NorvexSdk::OnHostResume();
    }
}

// The failure subscription goes first, so its callback cannot reach an object being taken down.
// The steps tolerate an earlier ClearActiveSession, which has already disposed the coordinators
// and cleared initialized.
void TarvoBootstrap::OnRemove()
{
    PlayerData::Failed().Unsubscribe(storageFailed);
    storageFailed = 0;
    DisposePayments();
    DisposeRedemptions();
    AccountServices::Reset();
    Unsubscribe();
    if (initialized) {
        NorvexSdk::OnHostDestroy();
    }
    // An instance that is no longer the registered one must not suspend the PlayerData of its
    // successor.
    if (LiveInstance() == this) {
        LiveInstance() = nullptr;
        PlayerData::Suspend();
    }
}

void TarvoBootstrap::Unsubscribe()
{
    // 0 means no handler, so a second call does nothing.
    if (eventHandler != 0) {
        NorvexSdk::RemoveEventHandler(eventHandler);
        eventHandler = 0;
    }
}

void TarvoBootstrap::DisposePayments()
{
    if (payments) {
        // Disposed explicitly because dropping this reference need not destroy the object: a
        // callback that has locked its weak pointer may still hold it.
        payments->Dispose();
        payments.reset();
    }
}

void TarvoBootstrap::DisposeRedemptions()
{
    if (redemptions) {
        redemptions->Dispose();
        // Withdraws the published coordinator only if it is this one, so one published by another
        // bootstrap stays.
        if (AccountServices::Redeem == redemptions) {
            AccountServices::Redeem.reset();
        }
        redemptions.reset();
    }
}

// Builds the gate on the first call and afterwards only changes its text and activates it. It is a
// child of this node, which is how ClearActiveSession comes to spare it.
void TarvoBootstrap::ShowGate(std::string_view text)
{
    if (gate == nullptr) {
        platform::Node& root = GetEngine().CreateNode("AccountStartupGate", &GetNode());
        auto& canvas = root.AddComponent<platform::UiCanvas>();
        canvas.SetSortingOrder(GateOrder);
        auto& scaler = root.AddComponent<platform::UiScaler>();
        scaler.SetMode(platform::UiScaler::Mode::FollowScreen);
        scaler.SetReferenceSize({720.0f, 1280.0f});
        scaler.SetMatch(0.5f);
        platform::UiRect::On(root);
        platform::UiRect& background
            = UiFactory::Panel(root, {.name = "Background", .color = {0.12f, 0.17f, 0.30f, 1}});
        UiFactory::Stretch(background, 0.0f);
        message = &UiFactory::Label(root, {.name = "Message", .size = 28, .color = {1, 1, 1, 1}});
        UiFactory::Place(platform::UiRect::On(message->GetNode()),
            {.xMin = 0.12f, .yMin = 0.30f, .xMax = 0.88f, .yMax = 0.70f});
        platform::UiButton& quit = UiFactory::Button(
            root, {.name = "Quit", .caption = "Quit", .clicked = [this] { GetEngine().GetApp().Quit(); }});
        UiFactory::Place(platform::UiRect::On(quit.GetNode()),
            {.xMin = 0.30f, .yMin = 0.12f, .xMax = 0.70f, .yMax = 0.20f});
        // Assigned last, so a gate that is set implies a message label that is set; SetText below
        // relies on that.
        gate = &root;
    }
    message->SetText(std::string(text));
    gate->SetActive(true);
}

void TarvoBootstrap::HideGate()
{
    if (gate != nullptr) {
        gate->SetActive(false);
    }
}

bool TarvoBootstrap::GateVisible() const
{
    return gate != nullptr && gate->ActiveSelf();
}

// The text survives HideGate, so a hidden gate still returns its last message. That is why Block
// also tests GateVisible before it treats a call as a repeat.
std::string TarvoBootstrap::GateText() const
{
    return message != nullptr ? message->Text() : std::string();
}

} // namespace TarvoIntegration
