#pragma once

// Stands between app start and play: reads the two configuration files that come with the app,
// checks them, starts the SDK, wires the purchase, gift-code and sign-out services, and keeps a
// full-screen gate over the game until the host reports a signed-in account. It then binds that
// account's profile and opens the home screen; from then on it routes every SDK event, blocks the
// game behind the gate when the session can no longer be trusted, and tears the session down for
// a sign-out. A blocked session stays blocked for the life of the bootstrap.
//
// A component on the scene object "TarvoBootstrap", made by Begin. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/tasks/Task.h"
#include "profile/ProfileEvent.h"
#include "services/sdk/NorvexSdk.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Node;
class UiLabel;
} // namespace platform

namespace tarvo {
class GameManager;
}

namespace TarvoIntegration {

class AccountProfileStore;
class PurchaseCoordinator;
class RedeemCoordinator;
class SessionLogout;

class TarvoBootstrap final : public platform::Component {
public:
    static constexpr std::string_view Connecting = "Connecting...";
    static constexpr std::string_view SigningOut = "Signing out...";
    static constexpr std::string_view StartFailed = "Unable to start the game. Please try again later.";
    static constexpr std::string_view LoadFailed = "Unable to load your progress. Please restart the game.";
    static constexpr std::string_view SessionChanged = "Your session has changed. Please restart the game.";
    static constexpr std::string_view SaveFailed = "Unable to save your progress. Please restart the game.";
    static constexpr std::string_view BackupRestored
        = "Your progress was restored from this device's backup.";
    static constexpr std::string_view UnreadableTitle = "Progress could not be read";
    static constexpr std::string_view UnreadableMessage
        = "Your saved progress could not be read, and no cloud copy was found. The game starts a new "
          "profile; the "
          "unreadable files are kept.";
    static constexpr const char* SdkConfigFile = "nxsdk_direct_config.json";
    static constexpr const char* HostConfigFile = "tarvo_host_config.json";
    static constexpr const char* ProfilesFolder = "TarvoProfiles";
    static constexpr int GateOrder = 32765;

    // The four links of "links" in the host configuration, for the settings screen.
    struct Links {
        std::string androidGameUrl;
        std::string termUrl;
        std::string privacyUrl;
        std::string contactUrl;
    };

    // What the bootstrap reaches above its layer, installed by the game at start-up. Each may be
    // empty.
    struct Hooks {
        std::function<void(std::string_view message)> notify;
        std::function<void()> hideAll;
        std::function<void(std::string_view title, std::string_view message)> dialog;
        std::function<void(const Links& links)> links;
        // The collectible keys of the album and milestones, for the legacy import.
        std::function<std::vector<std::string>()> collectibleKeys;
        // Whether the dynamic store panel is open.
        std::function<bool()> storePanelOpen;
        // "session: ..." lines (--trace-session).
        std::function<void(const std::string& line)> trace;
        // After the account opened, and after the gate was shown blocked.
        std::function<void()> opened;
        std::function<void(std::string_view text)> blocked;
        // Where the two configuration files are read from; empty: the app's "config" data folder.
        std::filesystem::path configDir;
    };
    static void SetHooks(Hooks hooks);

    // Called by the game manager when it starts; nothing happens while a bootstrap is alive.
    static void Begin(tarvo::GameManager& manager);
    [[nodiscard]] static TarvoBootstrap* Instance() noexcept;

    explicit TarvoBootstrap(tarvo::GameManager& manager);
    ~TarvoBootstrap() override;

    // Given to the snapshot provider and the coordinators: the signed-in account's store, bound
    // on first use. Raises when nobody is signed in or the account changed in this session.
    [[nodiscard]] std::shared_ptr<AccountProfileStore> ResolveAccount();
    // Keeps an untrusted redemption result aside under <profiles>/RedeemQuarantine/.
    void QuarantineRedeem(std::string_view payload);
    void ClearActiveSession();
    void RebuildInProcess();
    void Block(std::string_view text);
    void HandleEvent(const std::string& name, const std::string& payload);

    [[nodiscard]] bool GateVisible() const;
    [[nodiscard]] std::string GateText() const;
    [[nodiscard]] bool IsBlocked() const noexcept { return blocked; }
    [[nodiscard]] const std::string& Directory() const noexcept { return directory; }

protected:
    void OnCreate() override;
    void Tick(float dt) override;
    void OnAppPause(bool paused) override;
    void OnRemove() override;

private:
    platform::Task StartSession();
    platform::Task ReadConfig(std::string filename, std::optional<std::string>& loaded);
    void Configure(const std::string& sdkText, const std::string& hostText);
    void OnBootstrapReady();
    void OpenGame();
    void ShowGate(std::string_view text);
    void HideGate();
    void Unsubscribe();
    void DisposePayments();
    void DisposeRedemptions();
    std::shared_ptr<AccountProfileStore> OpenStore(const std::string& owner);
    void Trace(const std::string& line) const;

    tarvo::GameManager* game;
    platform::Node* gate = nullptr;
    platform::UiLabel* message = nullptr;
    bool initialized = false;
    bool blocked = false;
    bool unreadableStart = false;
    std::optional<std::string> openedOwner;
    std::shared_ptr<AccountProfileStore> profile;
    std::shared_ptr<PurchaseCoordinator> payments;
    std::shared_ptr<RedeemCoordinator> redemptions;
    std::shared_ptr<SessionLogout> logout;
    std::string directory;
    NorvexSDK::NorvexSdk::HandlerToken eventHandler = 0;
    ProfileEvent::Subscription storageFailed = 0;
};

} // namespace TarvoIntegration
