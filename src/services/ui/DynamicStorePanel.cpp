/*
 * Shows the store as a single reusable panel. Open creates it on the first call and runs Build
 * once; later calls bring the same node back, and Render replaces its cards. Layout places the
 * cards from the figures that Deal computes, and LateTick repeats it so that the grid follows the
 * viewport. The hooks, the card template path and the live panel are static, shared by the panel
 * and its cards. The parent hook must be installed before the first Open, or there is nowhere to
 * create the panel.
 */
#include "services/ui/DynamicStorePanel.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScrollView.h"
#include "profile/StoreCatalog.h"
#include "services/ui/CoinPackageView.h"
#include "services/ui/UiFactory.h"

namespace TarvoIntegration {

namespace {

// This slot and the two below are function-local statics, made on first use, so a call during
// another file's static initialisation still finds them constructed.
StorePanelHooks& HookSlot()
{
    static StorePanelHooks hooks;
    return hooks;
}

std::string& TemplateSlot()
{
    static std::string path;
    return path;
}

platform::Ref<DynamicStorePanel>& Live()
{
    static platform::Ref<DynamicStorePanel> live;
    return live;
}

} // namespace

void DynamicStorePanel::SetHooks(StorePanelHooks hooks)
{
    HookSlot() = std::move(hooks);
}

// Returns the slot itself, not a copy. Cards ask for it on each tick and purchase, so hooks
// installed later reach cards that are already bound.
const StorePanelHooks& DynamicStorePanel::Hooks()
{
    return HookSlot();
}

void DynamicStorePanel::SetCardTemplate(std::string path)
{
    TemplateSlot() = std::move(path);
}

// The view may point into the stored path, so it must not be kept across a call to
// SetCardTemplate.
std::string_view DynamicStorePanel::CurrentCardTemplate()
{
    return TemplateSlot().empty() ? CardTemplate : std::string_view(TemplateSlot());
}

DynamicStorePanel* DynamicStorePanel::Instance()
{
    return Live().Get();
}

bool DynamicStorePanel::IsOpen()
{
    // Closing just deactivates the node, so a live panel is not necessarily an open one.
    const DynamicStorePanel* panel = Instance();
    return panel != nullptr && panel->GetNode().ActiveInTree();
}

void DynamicStorePanel::CloseIfOpen()
{
    if (DynamicStorePanel* panel = Instance()) {
        panel->GetNode().SetActive(false);
    }
}

void DynamicStorePanel::RefreshIfOpen(const std::shared_ptr<const StoreCatalog>& catalog)
{
    // A closed panel is left stale on purpose of order: Open renders the catalog it is given
    // anyway.
    if (IsOpen() && catalog != nullptr) {
        Instance()->Render(catalog);
    }
}

void DynamicStorePanel::Open(const std::shared_ptr<const StoreCatalog>& catalog)
{
    if (catalog == nullptr) {
        return;
    }
    DynamicStorePanel* panel = Instance();
    if (panel == nullptr) {
        platform::Node* parent = HookSlot().parent ? HookSlot().parent() : nullptr;
        if (parent == nullptr) {
            platform::Log::Warning("Store panel has no screen to open on.");
            return;
        }
        platform::UiRect& root
            = UiFactory::Panel(*parent, {.name = "RemoteStore", .color = {0.12f, 0.17f, 0.30f, 1.0f}});
        UiFactory::Place(root, {.xMin = 0.03f, .yMin = 0.04f, .xMax = 0.97f, .yMax = 0.96f});
        panel = &root.GetNode().AddComponent<DynamicStorePanel>();
        Live() = panel;
        panel->Build();
    }
    platform::Node& node = panel->GetNode();
    node.SetActive(true);
    // Makes the panel the last child of its parent: among 5 children it moves to index 4. A reused
    // panel needs this, since siblings may have been added after it.
    if (platform::Node* parent = node.Parent()) {
        node.GetTransform().SetSiblingIndex(parent->ChildCount() - 1);
    }
    panel->Render(catalog);
}

void DynamicStorePanel::Build()
{
    platform::Node& root = GetNode();
    platform::UiLabel& title = UiFactory::Label(
        root, {.name = "Title", .text = "Shop", .size = 36.0f, .color = {1.0f, 1.0f, 1.0f, 1.0f}});
    UiFactory::Place(
        platform::UiRect::On(title.GetNode()), {.xMin = 0.1f, .yMin = 0.91f, .xMax = 0.8f, .yMax = 0.99f});
    platform::UiButton& close
        = UiFactory::Button(root, {.name = "Close", .caption = "X", .clicked = [] { CloseIfOpen(); }});
    UiFactory::Place(
        platform::UiRect::On(close.GetNode()), {.xMin = 0.83f, .yMin = 0.92f, .xMax = 0.97f, .yMax = 0.99f});

    platform::UiRect& window
        = UiFactory::Panel(root, {.name = "Viewport", .color = {1.0f, 1.0f, 1.0f, 0.02f}});
    UiFactory::Place(window, {.xMin = 0.025f, .yMin = 0.02f, .xMax = 0.975f, .yMax = 0.9f});
    window.SetClipsChildren(true);
    platform::UiRect& grid = UiFactory::Rect(window.GetNode(), {.name = "Content"});
    // Anchored along the viewport's top edge with the pivot there too, so the content takes the
    // viewport's width and grows downwards. Its height is zero until Layout sets it.
    grid.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    grid.SetPivot({0.5f, 1.0f});
    grid.SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
    auto& scroller = window.GetNode().AddComponent<platform::UiScrollView>();
    scroller.SetViewport(&window);
    scroller.SetContent(&grid);
    scroller.SetVertical(true);
    scroller.SetHorizontal(false);
    scroller.SetClamped(true);
    viewport = window;
    content = grid;
    scroll = scroller;
}

void DynamicStorePanel::Render(const std::shared_ptr<const StoreCatalog>& catalog)
{
    for (const platform::Ref<platform::UiRect>& card : cards) {
        if (card) {
            card->GetNode().SetActive(false);
            card->GetNode().Remove();
        }
    }
    cards.clear();
    if (!content) {
        return;
    }
    platform::Engine& engine = GetEngine();
    CoinPackageView::Register(engine.GetComponentRegistry());
    // Cleared so that an empty catalog leaves no size from the previous one; Deal then refuses and
    // nothing is placed.
    originalCardSize = glm::vec2(0.0f);
    for (const StoreOffer& offer : catalog->Offers) {
        try {
            platform::Node& card = engine.CreateFromTemplate(CurrentCardTemplate(), &content->GetNode());
            platform::UiRect& rect = platform::UiRect::On(card);
            // Measured on the first card before Layout scales it. This size then stands for the
            // whole grid.
            if (cards.empty()) {
                originalCardSize = rect.ExtraSize();
            }
            if (CoinPackageView* view = card.GetComponent<CoinPackageView>()) {
                view->Bind(catalog, offer);
            }
            cards.emplace_back(rect);
        } catch (const std::exception& error) {
            // The first failure ends the loop, as the offers share one template. Cards already in
            // the list stay and are laid out.
            platform::Log::Warning("Store card unavailable: {}", platform::ErrorTypeName(error));
            break;
        }
    }
    // No real width is within half a unit of -1, so the call below deals the new cards even though
    // the viewport has not changed.
    lastWidth = -1.0f;
    Layout();
    if (scroll) {
        scroll->Stop();
        scroll->ScrollToTop();
    }
}

// A width of 1000 and cards of 300 by 400 give 3 columns. Four gaps of 16 leave cells 312 wide, so
// the scale is 1.04 and a row step 432. Of 5 cards, the last (index 4) lies at (344, -448), and
// two rows make the content 880 high. Both refusals come before the first write, so a false result
// leaves grid as it was.
bool DynamicStorePanel::Deal(float viewportWidth, glm::vec2 cardSize, std::size_t count, Grid& grid)
{
    // Written as negations so that NaN is refused too.
    if (!(viewportWidth > 0.0f) || !(cardSize.x > 0.0f)) {
        return false;
    }
    // At least one column: a 300 wide card in a 200 wide viewport gets a cell of 168 and is scaled
    // down to 0.56.
    const int columns = std::max(1, static_cast<int>(std::floor(viewportWidth / cardSize.x)));
    const float cellWidth
        = (viewportWidth - Spacing * static_cast<float>(columns + 1)) / static_cast<float>(columns);
    // Spacing alone can eat a narrow viewport: a cell without width would mirror the cards.
    if (!(cellWidth > 0.0f)) {
        return false;
    }
    grid.columns = columns;
    grid.scale = cellWidth / cardSize.x;
    const float rowStep = cardSize.y * grid.scale + Spacing;
    const float columnStep = cellWidth + Spacing;
    grid.positions.clear();
    grid.positions.reserve(count);
    const auto perRow = static_cast<std::size_t>(columns);
    for (std::size_t i = 0; i < count; ++i) {
        grid.positions.emplace_back(columnStep * static_cast<float>(i % perRow) + Spacing,
            -Spacing - rowStep * static_cast<float>(i / perRow));
    }
    // Rounds up, so a partly filled last row still counts.
    const std::size_t rows = (count + perRow - 1) / perRow;
    grid.contentHeight = rowStep * static_cast<float>(rows) + Spacing;
    return true;
}

void DynamicStorePanel::Layout()
{
    if (!viewport || !content) {
        return;
    }
    const float width = viewport->Size().x;
    // Compared with the width last laid out, not last frame's, so slow changes add up: from 720,
    // 720.4 is ignored and 720.6 deals again.
    if (std::abs(width - lastWidth) < 0.5f) {
        return;
    }
    // Stored before Deal can refuse, so an unusable width is not tried again each frame.
    lastWidth = width;
    Grid grid;
    if (!Deal(width, originalCardSize, cards.size(), grid)) {
        return;
    }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Positions go by index, so a card that has gone leaves a gap and the others keep their
        // places.
        platform::UiRect* card = cards[i].Get();
        if (card == nullptr) {
            continue;
        }
        card->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        card->SetPivot({0.0f, 1.0f});
        // The unscaled size is restored and the scale set outright, so repeated layouts do not
        // compound.
        card->SetExtraSize(originalCardSize);
        card->SetLocalScale({grid.scale, grid.scale});
        card->SetPivotPosition(grid.positions[i]);
    }
    content->SetExtraSize({content->ExtraSize().x, grid.contentHeight});
}

void DynamicStorePanel::LateTick(float /*dt*/)
{
    Layout();
}

void DynamicStorePanel::OnRemove()
{
    // Another instance being removed must not clear the registered panel.
    if (Live().Get() == this) {
        Live() = nullptr;
    }
}

} // namespace TarvoIntegration
