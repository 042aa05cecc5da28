#pragma once

// Fetches the server's store catalog through the hook the session bootstrap installs, accepts it
// only when it passes every rule and does not go back to an older revision (or change the content
// of one it has seen), and opens or refreshes the store panel on it. Concurrent requests merge into
// one; a request unanswered after 35 s of real time fails, and its late answer is ignored.
//
// A component on a scene object "StoreCatalogService", made on first use. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/tasks/Task.h"

namespace platform {
class Engine;
} // namespace platform

namespace TarvoIntegration {

class StoreCatalog;
struct StoreOffer;

class StoreCatalogService final : public platform::Component {
public:
    using Completion = std::function<void(std::string_view json)>;

    static constexpr double TimeoutSeconds = 35.0;
    static constexpr double RefreshAfterSeconds = 60.0;
    static constexpr std::string_view UnavailableTitle = "Store unavailable";
    static constexpr std::string_view LoadFailed = "Unable to load the store. Please try again later.";
    static constexpr std::string_view NoItems = "No items are available right now. Please try again later.";

    // Set by the bootstrap when an account opens; cleared by ResetSession.
    static std::function<void(Completion completed)> RequestCatalog;
    static std::function<void(const StoreOffer& offer)> Purchase;
    static std::function<bool()> CanPurchase;
    // The failure dialog and the panel's toast, installed by the game at start-up.
    static std::function<void(std::string_view title, std::string_view message)> Dialog;
    static std::function<void(std::string_view message, float seconds)> Toast;
    // Where the panel goes; empty: the scene's "HomeCanvas".
    static std::function<platform::Node*()> PanelParent;
    // Monotonic seconds of the wall's clock, which the host's answers keep to (a headless run's
    // frame clock races far ahead of it); tests set their own.
    static std::function<double()> Now;

    // Fetches and shows the store.
    static void Open();
    // Fetches without showing.
    static void RefreshInBackground();
    // Forgets everything of the current account.
    static void ResetSession();

    // The accepted catalog, or null. Cards hold it alive as long as they show its offers.
    [[nodiscard]] static std::shared_ptr<const StoreCatalog> Current();
    // Whether offer buttons are enabled this frame (asked at most once per frame).
    [[nodiscard]] static bool PurchaseAvailable();

    // The live service, or null.
    [[nodiscard]] static StoreCatalogService* Instance();
    [[nodiscard]] bool Requesting() const noexcept { return requesting; }
    [[nodiscard]] int Generation() const noexcept { return generation; }

protected:
    void OnAppPause(bool paused) override;
    void OnRemove() override;

private:
    static StoreCatalogService* Ensure();
    void Fetch(bool open);
    void Complete(int attempt, std::string_view json);
    platform::Task TimeOut(int attempt);
    static void FailureDialog();
    [[nodiscard]] double RealNow() const;

    bool requesting = false;
    bool openRequested = false;
    int generation = 0;
    std::string acceptedPayload;
    double lastRequest = 0;
};

} // namespace TarvoIntegration
