#pragma once

// One card of the store panel: a copy of the coin-package card bound to one offer of the server
// catalog. The card keeps that catalog alive, so the offer it sells is always the catalog's own
// object: a purchase checks it against the current catalog by identity, and an offer of an older
// catalog is refused, never read through a dangling reference.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform {
class ComponentRegistry;
class Node;
class UiButton;
class UiImage;
class UiLabel;
} // namespace platform

namespace TarvoIntegration {

class StoreCatalog;
struct StoreOffer;

class CoinPackageView final : public platform::Component {
public:
    // Set in the card template.
    platform::Ref<platform::UiLabel> valueTxt;
    platform::Ref<platform::UiLabel> priceTxt;
    platform::Ref<platform::UiImage> packageIcon;
    std::vector<std::string> iconList;

    // Shows the offer and makes every button of the card buy it. offer must belong to catalog.
    void Bind(std::shared_ptr<const StoreCatalog> catalog, const StoreOffer& offer);
    // Writes the card's texts and picture (none: the picture is left as it is), without binding
    // an offer: a card that only shows a package.
    void Show(std::string value, std::string price, const std::string* picture);
    // "1" Coins, "101" Hints, "102" Shuffles, "103" Freezes; anything else is empty.
    [[nodiscard]] static std::string_view RewardName(std::string_view id) noexcept;
    // One line per reward, quantity and name, joined by line feeds.
    [[nodiscard]] static std::string ValueText(const StoreOffer& offer);
    // Buys the bound offer through the store's purchase hook.
    void Purchase();

    [[nodiscard]] const StoreOffer* Offer() const noexcept { return offer; }
    [[nodiscard]] const std::vector<platform::Ref<platform::UiButton>>& Buttons() const noexcept
    {
        return buttons;
    }

    // Makes "CoinPackageView" known to templates (valueTxt, priceTxt, packageIcon name nodes of
    // the template; iconList is a list of pictures).
    static void Register(platform::ComponentRegistry& registry);

protected:
    void LateTick(float dt) override;

private:
    std::shared_ptr<const StoreCatalog> catalog;
    const StoreOffer* offer = nullptr;
    platform::Ref<platform::Node> valueNode;
    platform::Ref<platform::Node> priceNode;
    platform::Ref<platform::Node> iconNode;
    std::vector<platform::Ref<platform::UiButton>> buttons;
};

} // namespace TarvoIntegration
