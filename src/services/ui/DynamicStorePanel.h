#pragma once

// The panel that lists the offers of the server catalog, built in code: a title, a close button
// and a clipped, vertically scrolled grid with one coin-package card per offer. The grid lays
// itself out again whenever the viewport's width changes: as many card widths as fit make the
// columns, and the cards are scaled to fill them. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform {
class Engine;
class Node;
class UiRect;
class UiScrollView;
} // namespace platform

namespace TarvoIntegration {

class StoreCatalog;
struct StoreOffer;

// What the panel needs of the layers above it, installed by the store catalog service.
struct StorePanelHooks {
    // Whether offer buttons are enabled this frame.
    std::function<bool()> purchaseAvailable;
    // Starts buying; false when no purchase hook is installed.
    std::function<bool(const StoreOffer& offer)> purchase;
    // A toast for the player.
    std::function<void(std::string_view message, float seconds)> toast;
    // The canvas that holds the home screen; null: the panel has nowhere to go.
    std::function<platform::Node*()> parent;
};

class DynamicStorePanel final : public platform::Component {
public:
    static constexpr float Spacing = 16.0f;
    // The coin-package card, used while no store screen supplies its own.
    static constexpr std::string_view CardTemplate = "Store/CoinPackageCard";
    // The card the store screen holds; empty: CardTemplate.
    static void SetCardTemplate(std::string path);
    [[nodiscard]] static std::string_view CurrentCardTemplate();

    static void SetHooks(StorePanelHooks hooks);
    [[nodiscard]] static const StorePanelHooks& Hooks();

    static void Open(const std::shared_ptr<const StoreCatalog>& catalog);
    static void RefreshIfOpen(const std::shared_ptr<const StoreCatalog>& catalog);
    static void CloseIfOpen();
    [[nodiscard]] static bool IsOpen();
    // The live panel, or null.
    [[nodiscard]] static DynamicStorePanel* Instance();

    // Deals cards of cardSize into a viewport viewportWidth wide: for each card its top-left
    // position and its scale, and the content height. Nothing (false) when the width or the
    // card is not positive.
    struct Grid {
        int columns = 0;
        float scale = 0;
        float contentHeight = 0;
        std::vector<glm::vec2> positions;
    };
    [[nodiscard]] static bool Deal(float viewportWidth, glm::vec2 cardSize, std::size_t count, Grid& grid);

    [[nodiscard]] platform::UiRect* Content() const { return content.Get(); }
    [[nodiscard]] platform::UiRect* Viewport() const { return viewport.Get(); }
    [[nodiscard]] platform::UiScrollView* Scroll() const { return scroll.Get(); }
    [[nodiscard]] const std::vector<platform::Ref<platform::UiRect>>& Cards() const noexcept { return cards; }
    [[nodiscard]] glm::vec2 OriginalCardSize() const noexcept { return originalCardSize; }
    // Lays the cards out now when the viewport's width changed.
    void Layout();

protected:
    void LateTick(float dt) override;
    void OnRemove() override;

private:
    void Build();
    void Render(const std::shared_ptr<const StoreCatalog>& catalog);

    platform::Ref<platform::UiRect> content;
    platform::Ref<platform::UiRect> viewport;
    platform::Ref<platform::UiScrollView> scroll;
    std::vector<platform::Ref<platform::UiRect>> cards;
    glm::vec2 originalCardSize{0.0f};
    float lastWidth = -1.0f;
};

} // namespace TarvoIntegration
