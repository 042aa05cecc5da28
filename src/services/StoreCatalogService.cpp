/*
 * Turns Open, RefreshInBackground and a late app resume into Fetch, which hands one request to the
 * RequestCatalog hook and races its answer in Complete against TimeOut. Both compare their attempt
 * number with generation, and whichever comes first clears requesting, so the other does nothing.
 * The accepted catalog lives in static shared state, not in the component, and the panel calls
 * back through hooks installed when the component is made. ResetSession drops that catalog and
 * outdates pending answers.
 */
#include "services/StoreCatalogService.h"

#include <chrono>
#include <exception>
#include <utility>

#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Ref.h"
#include "platform/engine/tasks/Waits.h"
#include "profile/PlayerData.h"
#include "profile/StoreCatalog.h"
#include "services/ui/DynamicStorePanel.h"

namespace TarvoIntegration {

std::function<void(StoreCatalogService::Completion)> StoreCatalogService::RequestCatalog;
std::function<void(const StoreOffer&)> StoreCatalogService::Purchase;
std::function<bool()> StoreCatalogService::CanPurchase;
std::function<void(std::string_view, std::string_view)> StoreCatalogService::Dialog;
std::function<void(std::string_view, float)> StoreCatalogService::Toast;
std::function<platform::Node*()> StoreCatalogService::PanelParent;
std::function<double()> StoreCatalogService::Now;

namespace {

struct Shared {
    std::shared_ptr<const StoreCatalog> current;
    std::int64_t availabilityFrame = -1;
    bool available = false;
    platform::Ref<StoreCatalogService> instance;
};

Shared& State()
{
    static Shared state;
    return state;
}

// The lambdas read the static hooks when the panel calls them, so hooks set or cleared later take
// effect without installing these again.
void InstallPanelHooks()
{
    StorePanelHooks hooks;
    hooks.purchaseAvailable = [] { return StoreCatalogService::PurchaseAvailable(); };
    hooks.purchase = [](const StoreOffer& offer) {
        if (!StoreCatalogService::Purchase) {
            return false;
        }
        StoreCatalogService::Purchase(offer);
        return true;
    };
    hooks.toast = [](std::string_view message, float seconds) {
        if (StoreCatalogService::Toast) {
            StoreCatalogService::Toast(message, seconds);
        }
    };
    hooks.parent = []() -> platform::Node* {
        if (StoreCatalogService::PanelParent) {
            return StoreCatalogService::PanelParent();
        }
        platform::Engine* engine = platform::Engine::Current();
        return engine == nullptr ? nullptr : engine->FindNode("HomeCanvas");
    };
    DynamicStorePanel::SetHooks(std::move(hooks));
}

} // namespace

StoreCatalogService* StoreCatalogService::Instance()
{
    return State().instance.Get();
}

StoreCatalogService* StoreCatalogService::Ensure()
{
    if (StoreCatalogService* live = Instance()) {
        return live;
    }
    platform::Engine* engine = platform::Engine::Current();
    if (engine == nullptr) {
        return nullptr;
    }
    InstallPanelHooks();
    auto& service = engine->CreateNode("StoreCatalogService").AddComponent<StoreCatalogService>();
    State().instance = service;
    return &service;
}

std::shared_ptr<const StoreCatalog> StoreCatalogService::Current()
{
    return State().current;
}

void StoreCatalogService::Open()
{
    if (StoreCatalogService* service = Ensure()) {
        service->Fetch(true);
    } else {
        FailureDialog();
    }
}

void StoreCatalogService::RefreshInBackground()
{
    if (StoreCatalogService* service = Ensure()) {
        service->Fetch(false);
    }
}

double StoreCatalogService::RealNow() const
{
    if (Now) {
        return Now();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void StoreCatalogService::Fetch(bool open)
{
    if (requesting) {
        // A merged call can only raise the flag: Open during a background fetch makes its answer
        // open the panel, and a later background refresh does not undo that.
        openRequested = openRequested || open;
        return;
    }
    if (RequestCatalog) {
        // Set before the hook runs, because a hook that answers at once enters Complete, which
        // drops answers while requesting is false.
        requesting = true;
        openRequested = open;
        lastRequest = RealNow();
        const int attempt = ++generation;
        StartTask(TimeOut(attempt));
        try {
            platform::Ref<StoreCatalogService> self(*this);
            RequestCatalog([self, attempt](std::string_view json) {
                if (self) {
                    self->Complete(attempt, json);
                }
            });
            return;
        } catch (const std::exception& error) {
            requesting = false;
            platform::Log::Warning("Store request failed: {}", platform::ErrorTypeName(error));
        }
    }
    DynamicStorePanel::CloseIfOpen();
    if (open) {
        FailureDialog();
    }
}

void StoreCatalogService::Complete(int attempt, std::string_view json)
{
    // Attempt 3 timing out moves generation to 4, so its late answer fails the first test; a
    // second answer to the same attempt fails the other.
    if (attempt != generation || !requesting) {
        return;
    }
    const bool asked = openRequested;
    requesting = false;
    openRequested = false;
    try {
        auto catalog = std::make_shared<const StoreCatalog>(StoreCatalog::ParseResponse(json));
        const platform::Json response = StoreCatalog::ReadObject(json);
        // Only the data member is compared between responses, rewritten compactly so that spacing
        // does not count as a change.
        std::string data = platform::WriteCompact(response.at("data"));
        const std::shared_ptr<const StoreCatalog>& held = State().current;
        // With revision 7 held, 6 is rejected, 7 passes only with identical data, and 8 passes.
        // The test has to precede the assignment below, since held is a reference to the very
        // pointer it replaces.
        if (held != nullptr
            && (catalog->Revision < held->Revision
                || (catalog->Revision == held->Revision && data != acceptedPayload))) {
            // A catalog never goes back, and one revision never changes its content.
            throw platform::FormatError("Store revision rejected.");
        }
        State().current = catalog;
        acceptedPayload = std::move(data);
        DynamicStorePanel::RefreshIfOpen(catalog);
        if (catalog->Offers.empty()) {
            DynamicStorePanel::CloseIfOpen();
            if (asked && Dialog) {
                Dialog(UnavailableTitle, NoItems);
            }
        } else if (asked) {
            DynamicStorePanel::Open(catalog);
        }
    } catch (const std::exception& error) {
        platform::Log::Warning("Store catalog rejected: {}", platform::ErrorTypeName(error));
        DynamicStorePanel::CloseIfOpen();
        if (asked) {
            FailureDialog();
        }
    }
}

platform::Task StoreCatalogService::TimeOut(int attempt)
{
    const double deadline = RealNow() + TimeoutSeconds;
    co_await platform::Until([this, deadline] { return RealNow() >= deadline; });
    // Timers are not cancelled. If attempt 1 was answered and attempt 2 is running when the first
    // timer wakes, 1 differs from 2 and the newer request is left alone.
    if (requesting && generation == attempt) {
        requesting = false;
        ++generation;
        DynamicStorePanel::CloseIfOpen();
        // Read now rather than at the start, so an Open merged in while waiting still gets its
        // dialog.
        if (openRequested) {
            FailureDialog();
        }
        openRequested = false;
    }
}

void StoreCatalogService::FailureDialog()
{
    DynamicStorePanel::CloseIfOpen();
    if (Dialog) {
        Dialog(UnavailableTitle, LoadFailed);
    }
}

bool StoreCatalogService::PurchaseAvailable()
{
    Shared& state = State();
    platform::Engine* engine = platform::Engine::Current();
    const auto frame
        = engine == nullptr ? std::int64_t{-2} : static_cast<std::int64_t>(engine->GetClock().FrameCount());
    if (frame != state.availabilityFrame) {
        state.availabilityFrame = frame;
        bool can = true;
        // A missing hook counts as permission, a throwing one as refusal; the Purchase hook and a
        // ready profile are required either way.
        if (CanPurchase) {
            try {
                can = CanPurchase();
            } catch (...) {
                can = false;
            }
        }
        state.available = PlayerData::IsReady() && Purchase && can;
    }
    return state.available;
}

// Dropping the held catalog and its payload lets the next account start at any revision, and the
// new generation shuts out answers still on their way for the old one.
void StoreCatalogService::ResetSession()
{
    if (StoreCatalogService* service = Instance()) {
        service->requesting = false;
        service->openRequested = false;
        ++service->generation;
        service->acceptedPayload.clear();
    }
    RequestCatalog = nullptr;
    Purchase = nullptr;
    CanPurchase = nullptr;
    State().current = nullptr;
    // Makes the next PurchaseAvailable ask again even within the same frame, instead of returning
    // the old account's answer.
    State().availabilityFrame = -1;
    DynamicStorePanel::CloseIfOpen();
}

void StoreCatalogService::OnAppPause(bool paused)
{
    // lastRequest is the start of the last request, answered or not, so a failed one also holds
    // this refresh back until 60 s have passed.
    if (!paused && DynamicStorePanel::IsOpen() && RealNow() - lastRequest >= RefreshAfterSeconds) {
        Fetch(false);
    }
}

void StoreCatalogService::OnRemove()
{
    ++generation;
    if (State().instance.Get() == this) {
        State().instance = nullptr;
    }
}

} // namespace TarvoIntegration
