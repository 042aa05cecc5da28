/*
 * Presents one store offer as a card and lets the player buy it. A template creates the component
 * through Register, which stores nodes rather than their elements; Bind then resolves those,
 * writes the texts and routes the buttons to Purchase. Purchase and LateTick both go through the
 * panel's hooks, read afresh at each call. Until Bind has run there is no offer to buy and no
 * button to enable or disable.
 */
#include "services/ui/CoinPackageView.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/engine/Node.h"
#include "platform/engine/assets/ComponentRegistry.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "profile/StoreCatalog.h"
#include "profile/StoreOffer.h"
#include "services/ui/DynamicStorePanel.h"

namespace TarvoIntegration {

namespace {

constexpr float kMinValueSize = 16.0f;
constexpr float kUnableToStartSeconds = 2.5f;

} // namespace

std::string_view CoinPackageView::RewardName(std::string_view id) noexcept
{
    if (id == "1") {
        return "Coins";
    }
    if (id == "101") {
        return "Hints";
    }
    if (id == "102") {
        return "Shuffles";
    }
    if (id == "103") {
        return "Freezes";
    }
    return {};
}

// Rewards of 500 for "1" and 3 for "101" give "500 Coins", a line feed, then "3 Hints". The
// separator goes in before a reward when text is already there, so none trails.
std::string CoinPackageView::ValueText(const StoreOffer& offer)
{
    std::string text;
    for (const auto& [id, quantity] : offer.Rewards) {
        if (!text.empty()) {
            text += '\n';
        }
        text += std::to_string(quantity);
        text += ' ';
        text += RewardName(id);
    }
    return text;
}

void CoinPackageView::Bind(std::shared_ptr<const StoreCatalog> owner, const StoreOffer& bound)
{
    // The offer pointer is a plain one into the catalog, so the two are replaced together: holding
    // the catalog is what keeps the pointer valid.
    catalog = std::move(owner);
    offer = &bound;
    Show(ValueText(bound), "$" + bound.PriceUsd, iconList.empty() ? nullptr : &iconList.front());
    buttons.clear();
    // The listeners capture this reference instead of a bare pointer and test it on a tap, so a
    // button that outlives the card does nothing.
    platform::Ref<CoinPackageView> self(*this);
    for (platform::UiButton* button : GetNode().GetComponentsInChildren<platform::UiButton>(true)) {
        // The card's buttons do one thing here: buy this offer.
        button->ClearClickListeners();
        button->AddClickListener([self] {
            if (self) {
                self->Purchase();
            }
        });
        buttons.emplace_back(*button);
    }
}

void CoinPackageView::Show(std::string value, std::string price, const std::string* picture)
{
    // An element that is already set is kept; otherwise its named node is asked. A part found
    // neither way is skipped below, so a card may lack a price or a picture.
    if (!valueTxt && valueNode) {
        valueTxt = valueNode->GetComponent<platform::UiLabel>();
    }
    if (!priceTxt && priceNode) {
        priceTxt = priceNode->GetComponent<platform::UiLabel>();
    }
    if (!packageIcon && iconNode) {
        packageIcon = iconNode->GetComponent<platform::UiImage>();
    }
    if (valueTxt) {
        valueTxt->SetText(std::move(value));
        valueTxt->SetShrinkToFit(true, kMinValueSize);
    }
    if (priceTxt) {
        priceTxt->SetText(std::move(price));
    }
    if (packageIcon && picture != nullptr) {
        packageIcon->SetSprite(*picture);
    }
}

void CoinPackageView::Purchase()
{
    if (offer == nullptr) {
        return;
    }
    const StorePanelHooks& hooks = DynamicStorePanel::Hooks();
    // A missing hook and one that answers false end alike, in the toast.
    if (hooks.purchase && hooks.purchase(*offer)) {
        return;
    }
    if (hooks.toast) {
        hooks.toast("Unable to start payment", kUnableToStartSeconds);
    }
}

void CoinPackageView::LateTick(float /*dt*/)
{
    const StorePanelHooks& hooks = DynamicStorePanel::Hooks();
    bool available = false;
    // A hook that throws counts as unavailable: the buttons are locked for this frame, and the
    // error does not leave the tick.
    try {
        available = hooks.purchaseAvailable && hooks.purchaseAvailable();
    } catch (...) {
        available = false;
    }
    for (const platform::Ref<platform::UiButton>& button : buttons) {
        if (button) {
            button->SetInteractable(available);
        }
    }
}

void CoinPackageView::Register(platform::ComponentRegistry& registry)
{
    // The panel calls this at each render, so a repeat has to be harmless.
    if (registry.Has("CoinPackageView")) {
        return;
    }
    registry.Register<CoinPackageView>("CoinPackageView", [](const platform::PropertyReader& p) {
        auto view = std::make_unique<CoinPackageView>();
        // The named nodes exist already, their elements may not (a template makes the card's
        // components before its children's): they are looked up when the card is bound.
        for (const auto& [key, slot] : {std::pair{"valueTxt", &view->valueNode},
                 std::pair{"priceTxt", &view->priceNode}, std::pair{"packageIcon", &view->iconNode}}) {
            if (p.Has(key)) {
                *slot = &p.NodeAt(key);
            }
        }
        // The list may be absent, which leaves the template's picture in place when the card is
        // bound.
        if (const platform::Json* icons = p.Raw("iconList"); icons != nullptr) {
            if (!icons->is_array()) {
                p.Fail("iconList", "a list of pictures was expected");
            }
            for (const platform::Json& icon : *icons) {
                if (!icon.is_string()) {
                    p.Fail("iconList", "a list of pictures was expected");
                }
                view->iconList.push_back(icon.get<std::string>());
            }
        }
        return view;
    });
}

} // namespace TarvoIntegration
