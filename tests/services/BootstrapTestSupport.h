/*
 * Runs the account bootstrap from scene load to gate, with the host replaced by a script the test
 * holds on to. The fixture resets the process-wide state and writes two configuration files, and
 * Start then registers the scripted bridge, installs the hooks and loads the scene, whose game
 * manager begins the bootstrap. What comes out lands in the fixture's lists through the hooks, and
 * in the script's call list through the bridge. Events go the other way, through the listener that
 * the bootstrap gave the bridge. Adjust the script and the configuration before Start, and call
 * Send after it.
 */
#pragma once

// The session bootstrap on the headless engine with the real game scene, a scratch data folder
// with configuration files of the test's choosing, and a scripted host that delivers exactly the
// events a test names.

#include "platform/LogCapture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiSystem.h"
#include "profile/PlayerData.h"
#include "services/AccountServices.h"
#include "services/TarvoBootstrap.h"
#include "services/sdk/HostBridge.h"
#include "services/sdk/HostBridgeRegistry.h"
#include "services/sdk/MainThreadDispatcher.h"
#include "services/sdk/NorvexSdk.h"
#include "session/GameManager.h"
#include "session/GameScene.h"
#include "session/SessionTestEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TarvoIntegration::testing {

// A host that does only what the test tells it; every call is recorded by name.
class ScriptedHost final : public NorvexSDK::IHostBridge {
public:
    // Shared by the test and the bridge. The registry's factory creates the bridge and hands it
    // over, so the test has no pointer to it and steers and observes it through this object
    // instead. The defaults describe a host that is signed in as alice and whose built-in
    // interface installs.
    struct Script {
        std::vector<std::string> calls;
        std::shared_ptr<NorvexSDK::IHostEventListener> listener;
        std::shared_ptr<NorvexSDK::IHostSnapshotProvider> snapshot;
        bool signedIn = true;
        std::optional<std::string> userId = "alice";
        bool builtinUi = true;
        bool initializeThrows = false;
        bool restarts = false;
    };
    explicit ScriptedHost(std::shared_ptr<Script> given)
        : script(std::move(given))
    {
    }

    void setEventListener(std::shared_ptr<NorvexSDK::IHostEventListener> listener) override
    {
        // The call is noted before the listener is stored. Start watches the stored listener to
        // learn that the bootstrap has got as far as the host.
        Note("setEventListener");
        script->listener = std::move(listener);
    }
    void initialize(NorvexSDK::HostActivity*, const std::string&) override
    {
        // Noted before the throw, so a failed initialization still appears in the call list.
        Note("initialize");
        if (script->initializeThrows) {
            throw std::runtime_error("no host");
        }
    }
    bool installBuiltinUi() override { return Note("installBuiltinUi"), script->builtinUi; }
    void bootstrap() override { Note("bootstrap"); }
    // Does nothing and leaves no entry in the call list, like the purchase, redeem and telemetry
    // calls below and the queries. A test that needs to assert on one of them has to add a Note
    // first.
    void loginInteractive() override { }
    void acceptLegalDocuments() override { }
    bool isSignedIn() override { return script->signedIn; }
    std::optional<std::string> getUserId() override { return script->userId; }
    std::optional<std::string> getDisplayName() override { return std::nullopt; }
    void startPurchase(const std::string&) override { }
    bool startConsumablePurchase(const std::string&, const std::string&) override { return false; }
    void registerConsumableProducts(const std::string&) override { }
    bool canUsePayments() override { return false; }
    std::optional<std::string> getLocalizedProductPrice(const std::string&) override { return std::nullopt; }
    void finishPurchase(const std::string&, bool) override { }
    void setSnapshotProvider(std::shared_ptr<NorvexSDK::IHostSnapshotProvider> provider) override
    {
        Note("setSnapshotProvider");
        script->snapshot = std::move(provider);
    }
    void markCloudDirty(const std::string& reason) override { Note("markCloudDirty:" + reason); }
    void saveCloudNow(const std::string& reason) override { Note("saveCloudNow:" + reason); }
    bool checkpointCloudLocal() override { return false; }
    std::optional<std::string> getCachedRemoteSnapshot() override { return std::nullopt; }
    void redeemCode(const std::string&) override { }
    void finishRedeem(const std::string& transactionKey) override { Note("finishRedeem:" + transactionKey); }
    void trackEvent(const std::string&, const std::string&) override { }
    void flushTelemetry() override { }
    void requestStoreCatalog(
        const std::string&, std::shared_ptr<NorvexSDK::IHostStoreCatalogCallback>) override
    {
        Note("requestStoreCatalog");
    }
    // The comma operator records the call, discards what Note returns and yields the value on its
    // right. The same form serves installBuiltinUi and restartApplication.
    bool signOut() override { return Note("signOut"), true; }
    bool signOutAndRestart() override { return false; }
    bool restartApplication() override { return Note("restartApplication"), script->restarts; }
    void requestBootstrapExit(const std::string&) override { }
    void onHostResume() override { Note("onHostResume"); }
    void onHostPause() override { Note("onHostPause"); }
    void onHostStop() override { Note("onHostStop"); }
    void onHostDestroy() override { Note("onHostDestroy"); }

private:
    // Entries are the bare method name, or the name, a colon and the argument where the argument
    // matters, as in "finishRedeem:tx-1". Tests compare these strings, so changing the format
    // changes their expectations.
    int Note(std::string call)
    {
        script->calls.push_back(std::move(call));
        return 0;
    }
    std::shared_ptr<Script> script;
};

class BootstrapTest : public ::testing::Test {
public:
    // Simulated seconds per step: Frames(3) advances the engine by 0.05 s, however long the steps
    // really take.
    static constexpr double frame = 1.0 / 60.0;
    static constexpr const char* SdkConfig
        = R"({"paymentBackendMode":"VERIFY_PURCHASE","cloudSaveDataKey":"tarvo_profile_v3"})";
    static constexpr const char* HostConfig
        = R"({"packageName":"com.tarvo.shelfsort","links":{)"
          R"("storeUrl":"s","termsUrl":"t","privacyUrl":"p","supportUrl":"c"}})";

    // Declaration order matters: configDir is computed from data.path, so data must be constructed
    // first. Being declared first also makes the scratch folder the last of these members to be
    // destroyed, after the engine that runs on it.
    tarvo::test::ScratchDir data;
    std::filesystem::path configDir = data.path / "config";
    std::unique_ptr<tarvo::test::SessionTestEngine> game;
    std::unique_ptr<platform::UiSystem> ui;
    // Created once per test and kept across Stop and Start, so a setting such as restarts carries
    // over to a second start.
    std::shared_ptr<ScriptedHost::Script> host = std::make_shared<ScriptedHost::Script>();
    std::vector<std::string> toasts;
    std::vector<std::string> dialogs;
    std::vector<std::string> traced;
    std::optional<TarvoBootstrap::Links> links;
    platform::LogCapture log;

    void SetUp() override
    {
        // Clears statics that an earlier test in the same process may have left behind. The game
        // is not started here, which leaves the test room to rewrite a configuration file or
        // change the script first.
        ColdStart();
        std::filesystem::create_directories(configDir);
        WriteConfig("nxsdk_direct_config.json", SdkConfig);
        WriteConfig("tarvo_host_config.json", HostConfig);
    }
    void TearDown() override
    {
        // The engine goes before the statics are reset, so scene objects are torn down while the
        // state they may use is still in place. The reset then drops the hooks, whose lambdas hold
        // a pointer to this fixture and must not outlive it.
        Stop();
        ColdStart();
    }
    static void ColdStart()
    {
        // Imitates a new process for everything kept in statics. Files in the scratch folder are
        // untouched, so Stop, ColdStart and Start together act as a restart on the same saved
        // data.
        NorvexSDK::NorvexSdk::ResetForTesting();
        NorvexSDK::MainThreadDispatcher::ResetForTesting();
        NorvexSDK::HostBridgeRegistry::Unregister(NorvexSDK::NorvexSdk::BridgeClass);
        AccountServices::ColdStart();
        PlayerData::ResetStatics();
        TarvoBootstrap::SetHooks({});
        tarvo::GameManager::SetStartupHook({});
    }

    void WriteConfig(const std::string& name, const std::string& text) const
    {
        // Truncation makes the text replace the whole file, so a test can overwrite a default from
        // SetUp with a shorter one.
        std::ofstream(configDir / name, std::ios::binary | std::ios::trunc) << text;
    }

    // Loads the game scene; its game manager begins the bootstrap.
    void Start()
    {
        // The old listener must go, otherwise the wait below would end at once on a second start.
        // The lists of toasts, dialogs and trace lines are not cleared and keep growing across
        // starts.
        host->calls.clear();
        host->listener.reset();
        // The factory captures the shared pointer, not the fixture, so each bridge it makes writes
        // to the same script.
        NorvexSDK::HostBridgeRegistry::Register(std::string(NorvexSDK::NorvexSdk::BridgeClass),
            [script = host] { return std::make_unique<ScriptedHost>(script); });
        TarvoBootstrap::SetHooks(TarvoBootstrap::Hooks{
            .notify = [this](std::string_view text) { toasts.emplace_back(text); },
            .hideAll = {},
            .dialog =
                [this](std::string_view title, std::string_view text) {
                    dialogs.push_back(std::string(title) + " / " + std::string(text));
                },
            .links = [this](const TarvoBootstrap::Links& given) { links = given; },
            .collectibleKeys = {},
            .storePanelOpen = {},
            .trace = [this](const std::string& line) { traced.push_back(line); },
            .opened = {},
            .blocked = {},
            .configDir = configDir,
        });
        // Must be set before the scene loads, because the game manager runs this hook as it starts
        // up.
        tarvo::GameManager::SetStartupHook(
            [](tarvo::GameManager& manager) { TarvoBootstrap::Begin(manager); });
        game = std::make_unique<tarvo::test::SessionTestEngine>(data.path);
        ui = std::make_unique<platform::UiSystem>(*game->engine);
        tarvo::GameScene::Register(*game->engine);
        game->engine->LoadScene(tarvo::GameScene::Name);
        Frames(3);
        // The configuration reads finish on a worker thread.
        for (int i = 0; i < 500 && Bootstrap() != nullptr && !host->listener && !Bootstrap()->IsBlocked();
             ++i) {
            // Keeps the main loop turning while the worker reads. Waiting ends when the host has
            // its listener, when the bootstrap is blocked or when none exists. After 500 rounds,
            // at least a second of sleeping, it gives up without reporting a failure, and a later
            // Send then fails on the missing listener.
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Frames(2);
    }
    void Stop()
    {
        // The interface was built on the game's engine, so it is released first.
        ui.reset();
        game.reset();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            game->engine->Step(frame);
        }
    }
    // An event from the host, delivered at the next frame as the host's threads would.
    void Send(const std::string& name, const std::string& payload = "{}")
    {
        // A failed ASSERT leaves this function but not the calling test, which goes on with its
        // next statement.
        ASSERT_TRUE(host->listener);
        host->listener->onEvent(name, payload);
        Frames(1);
    }
    static TarvoBootstrap* Bootstrap() { return TarvoBootstrap::Instance(); }
    [[nodiscard]] std::string Gate() const
    {
        // An empty string means that there is no bootstrap or that its gate is hidden. Tests can
        // therefore compare with one text and need no separate check for null.
        return Bootstrap() != nullptr && Bootstrap()->GateVisible() ? Bootstrap()->GateText() : std::string();
    }
    [[nodiscard]] std::filesystem::path Profiles() const
    {
        return data.path / TarvoBootstrap::ProfilesFolder;
    }
};

} // namespace TarvoIntegration::testing
