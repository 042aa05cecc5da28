/*
 * Keeps a list of live canvases per engine and answers questions about nesting, sorting and screen
 * scale. OnCreate and OnRemove maintain the list; the other queries climb through ParentCanvas on
 * each call, so they follow nodes that move. Scale and frames depend on the root canvas's scaler
 * and the display's current size, whichever canvas is asked.
 */
#include "platform/engine/ui/UiCanvas.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiLayout.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// The canvases of each engine (main thread only, like the UI); an engine's entry goes with its
// last canvas.
std::vector<std::pair<const Engine*, std::vector<UiCanvas*>>>& Canvases()
{
    static std::vector<std::pair<const Engine*, std::vector<UiCanvas*>>> all;
    return all;
}

} // namespace

const std::vector<UiCanvas*>& UiCanvas::AllOf(const Engine& engine)
{
    // Stands in for an engine without canvases, so callers need no null check. A list returned
    // below is the live one: creating or removing canvases while looping over it can invalidate
    // the loop.
    static const std::vector<UiCanvas*> none;
    for (const auto& [owner, list] : Canvases()) {
        if (owner == &engine) {
            return list;
        }
    }
    return none;
}

void UiCanvas::OnCreate()
{
    rect = &UiRect::On(GetNode());
    rect->MutableParts().canvas = this;
    auto& all = Canvases();
    const Engine* owner = &GetEngine();
    const auto entry
        = std::find_if(all.begin(), all.end(), [owner](const auto& item) { return item.first == owner; });
    if (entry != all.end()) {
        entry->second.push_back(this);
    } else {
        all.emplace_back(owner, std::vector<UiCanvas*>{this});
    }
}

void UiCanvas::OnRemove()
{
    if (rect != nullptr && rect->Parts().canvas == this) {
        rect->MutableParts().canvas = nullptr;
    }
    auto& all = Canvases();
    const Engine* owner = &GetEngine();
    const auto entry
        = std::find_if(all.begin(), all.end(), [owner](const auto& item) { return item.first == owner; });
    if (entry != all.end()) {
        std::erase(entry->second, this);
        // The key is a bare engine address, so an entry left behind could outlive its engine.
        if (entry->second.empty()) {
            all.erase(entry);
        }
    }
}

UiCanvas* UiCanvas::ParentCanvas() const
{
    // Starts from the parent rectangle, because this node's own one holds this very canvas. Before
    // OnCreate there is no rectangle and the canvas counts as a root.
    const UiRect* parent = rect != nullptr ? rect->ParentRect() : nullptr;
    return parent != nullptr ? parent->Canvas() : nullptr;
}

bool UiCanvas::IsRoot() const
{
    return ParentCanvas() == nullptr;
}

UiCanvas& UiCanvas::RootCanvas()
{
    UiCanvas* at = this;
    while (UiCanvas* parent = at->ParentCanvas()) {
        at = parent;
    }
    return *at;
}

int UiCanvas::EffectiveSortingOrder() const
{
    const UiCanvas* at = this;
    while (true) {
        const UiCanvas* parent = at->ParentCanvas();
        // The climb stops at the nearest overriding canvas. Under a root at 5, a child set to 9
        // draws at 5 without the override and at 9 with it; a plain canvas inside that overriding
        // child also gets 9.
        if (parent == nullptr || at->overrideSorting) {
            return at->sortingOrder;
        }
        at = parent;
    }
}

float UiCanvas::PixelsPerUnit() const
{
    // Repeats the climb of RootCanvas, which is not const and cannot be called here.
    const UiCanvas* root = this;
    while (const UiCanvas* parent = root->ParentCanvas()) {
        root = parent;
    }
    const UiScaler* scaler = root->rect != nullptr ? root->rect->Parts().scaler : nullptr;
    if (scaler == nullptr) {
        return 1.0f;
    }
    const Display& display = GetEngine().GetDisplay();
    return scaler->ScaleFor({static_cast<float>(display.Width()), static_cast<float>(display.Height())});
}

UiFrame UiCanvas::RootFrame() const
{
    const Display& display = GetEngine().GetDisplay();
    return UiLayout::CanvasFrame(
        {static_cast<float>(display.Width()), static_cast<float>(display.Height())}, PixelsPerUnit());
}

UiArea UiCanvas::SafeArea() const
{
    const Display& display = GetEngine().GetDisplay();
    const ScreenRect safe = display.SafeArea();
    // Flipping y needs the full height: on a screen 2000 pixels high, a safe area starting 120
    // from the top and 1800 high runs from 80 to 1880.
    const float height = static_cast<float>(display.Height());
    // The display reports it from the top-left; layout space counts y from the bottom.
    const UiArea pixels{{safe.x, height - safe.y - safe.height}, {safe.x + safe.width, height - safe.y}};
    const UiFrame frame = RootFrame();
    return {frame.ToLocal(pixels.min), frame.ToLocal(pixels.max)};
}

} // namespace platform
