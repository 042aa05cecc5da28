/*
 * Connects the store, gift-code and sign-out screens to the services behind them by filling in
 * callbacks. Attach sets the service-wide hooks first, then those of this manager's registry, and
 * last creates the scripted runner if one is wanted. The redeem, trusted and sign-out hooks read
 * AccountServices when they are called, so those services may be set after Attach.
 */
#include "app/tarvo/StoreBinding.h"

#include <iostream>
#include <string>

#include "app/tarvo/StoreScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "services/AccountServices.h"
#include "services/RedeemCoordinator.h"
#include "services/StoreCatalogService.h"
#include "session/GameManager.h"
#include "session/UIManager.h"
#include "ui/feedback/GameFeedback.h"
#include "ui/giftcode/GiftCodeView.h"

namespace tarvo {

using TarvoIntegration::AccountServices;
using TarvoIntegration::StoreCatalogService;

void StoreBinding::Attach(platform::Engine& engine, GameManager& manager, const StoreFlags& flags,
    const std::shared_ptr<bool>& succeeded)
{
    StoreCatalogService::Dialog
        = [](std::string_view title, std::string_view message) { GameFeedback::Dialog(title, message, {}); };
    StoreCatalogService::Toast
        = [](std::string_view message, float seconds) { GameFeedback::Show(message, seconds); };
    GiftCodeView::SetServices({
        .redeem = [] { return AccountServices::Redeem; },
        .trusted = [] { return AccountServices::RedeemSourceTrusted; },
        .toast = [](std::string_view message) { GameFeedback::Enqueue(message); },
    });
    if (manager.uiManager) {
        UIManager& registry = *manager.uiManager;
        registry.openStoreCatalog = [] { StoreCatalogService::Open(); };
        registry.signOut = [] {
            // With no Logout function set, the player gets the not-ready toast instead.
            if (AccountServices::Logout) {
                AccountServices::Logout();
            } else {
                GameFeedback::Enqueue(TarvoIntegration::RedeemCoordinator::NotReady);
            }
        };
        if (platform::Node* popups = engine.FindNode("PopupCanvas")) {
            // The three hooks hold their own copies of this reference and test it first: without a
            // view, showing and hiding do nothing and isShown is false.
            platform::Ref<GiftCodeView> view(GiftCodeView::Create(engine, *popups));
            registry.giftCodeView.showView = [view] {
                if (view) {
                    view->ShowView();
                }
            };
            registry.giftCodeView.hideView = [view] {
                if (view) {
                    view->HideView();
                }
            };
            registry.giftCodeView.isShown = [view] { return view && view->Shown(); };
        }
    }
    // The runner outlives scene loads, so a later Attach finds it here. A second one would play
    // the action list again from its start.
    if (flags.Scripted() && engine.FindComponent<StoreScript>(true) == nullptr) {
        StoreScript::Options options;
        options.actions = flags.actions;
        options.repeat = flags.repeat;
        options.report = [](const std::string& line) { std::cout << line << std::endl; };
        options.succeeded = succeeded;
        engine.CreateNode("StoreScript").AddComponent<StoreScript>(std::move(options));
    }
}

} // namespace tarvo
