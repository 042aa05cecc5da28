#include "platform/engine/ui/UiTree.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Guarded.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiGraphic.h"
#include "platform/engine/ui/UiLayout.h"
#include "platform/engine/ui/UiRect.h"

#include <algorithm>

namespace platform {

UiTree::UiTree(Engine& engine)
{
    Rebuild(engine);
}

void UiTree::Rebuild(Engine& engine)
{
    screenHeight = static_cast<float>(engine.GetDisplay().Height());
    layerCount = 0;
    elements.clear();
    for (Node* root : engine.RootNodes()) {
        FindCanvases(*root);
    }
    sortedLayers.clear();
    for (std::size_t i = 0; i < layerCount; ++i) {
        sortedLayers.push_back(i);
    }
    // Stable: equal orders keep the order the walk met them in, which is tree order.
    std::stable_sort(sortedLayers.begin(), sortedLayers.end(),
        [this](std::size_t a, std::size_t b) { return layers[a].order < layers[b].order; });
    for (const std::size_t index : sortedLayers) {
        const auto& layerElements = layers[index].elements;
        elements.insert(elements.end(), layerElements.begin(), layerElements.end());
    }
}

std::size_t UiTree::AddLayer(int order)
{
    if (layerCount == layers.size()) {
        layers.emplace_back();
    }
    Layer& layer = layers[layerCount];
    layer.order = order;
    layer.elements.clear();
    return layerCount++;
}

void UiTree::FindCanvases(Node& node)
{
    if (!node.ActiveInTree()) {
        return;
    }
    if (auto* canvas = node.GetComponent<UiCanvas>(); canvas != nullptr && canvas->IsRoot()) {
        WalkCanvas(*canvas);
        return;
    }
    for (const Transform* child : node.GetTransform().Children()) {
        FindCanvases(child->GetNode());
    }
}

void UiTree::WalkCanvas(UiCanvas& canvas)
{
    State state;
    state.frame = canvas.RootFrame();
    state.layer = AddLayer(canvas.SortingOrder());
    Walk(canvas.GetNode(), state);
}

void UiTree::Walk(Node& node, State state)
{
    if (!node.ActiveInTree()) {
        return;
    }
    if (UiRect* rect = node.GetComponent<UiRect>()) {
        const UiParts& parts = rect->Parts();
        const bool root = parts.canvas != nullptr && parts.canvas->IsRoot();
        if (!root) {
            state.frame = UiLayout::Solve(state.frame, rect->Anchoring());
            if (parts.canvas != nullptr && parts.canvas->OverrideSorting()) {
                state.layer = AddLayer(parts.canvas->SortingOrder());
            }
        }
        if (parts.group != nullptr) {
            state.opacity *= parts.group->Opacity();
            state.interactable = state.interactable && parts.group->Interactable();
            state.blocksTaps = state.blocksTaps && parts.group->BlocksTaps();
        }
        const UiArea world = state.frame.World();
        // A graphic wholly outside the viewports above is neither drawn nor tapped; its children
        // may still reach out of it, so they are walked all the same.
        const bool outside = state.clip.has_value() && !UiLayout::Intersect(*state.clip, world).has_value();
        if (parts.graphic != nullptr && !outside) {
            layers[state.layer].elements.push_back(
                {rect, state.frame, state.opacity, state.interactable, state.blocksTaps, state.clip});
        }
        if (rect->ClipsChildren()) {
            if (state.clip) {
                const auto inside = UiLayout::Intersect(*state.clip, world);
                if (!inside) {
                    return; // nothing below can show
                }
                state.clip = inside;
            } else {
                state.clip = world;
            }
        }
    }
    for (const Transform* child : node.GetTransform().Children()) {
        Walk(child->GetNode(), state);
    }
}

void UiTree::Draw(std::vector<UiDrawCommand>& out) const
{
    for (const UiElement& element : elements) {
        UiGraphic* graphic = element.rect->Parts().graphic;
        if (graphic == nullptr) {
            continue;
        }
        UiDrawContext context;
        context.frame = element.frame;
        context.screenHeight = screenHeight;
        context.opacity = element.opacity;
        if (element.clip) {
            const UiArea flipped = UiLayout::FlipY(*element.clip, screenHeight);
            context.clip = ScreenRect{flipped.min.x, flipped.min.y, flipped.Width(), flipped.Height()};
        }
        try {
            graphic->AppendDraw(context, out);
        } catch (const std::exception& error) {
            LogFailure("UI graphic failed to draw", error);
        }
    }
}

const UiElement* UiTree::HitTest(glm::vec2 screenPoint) const
{
    const glm::vec2 point = UiLayout::FlipY(screenPoint, screenHeight);
    for (auto at = elements.rbegin(); at != elements.rend(); ++at) {
        const UiGraphic* graphic = at->rect->Parts().graphic;
        if (graphic == nullptr || !graphic->TapTarget() || !at->blocksTaps) {
            continue;
        }
        if (at->clip && !at->clip->Contains(point)) {
            continue;
        }
        if (at->frame.World().Contains(point)) {
            return &*at;
        }
    }
    return nullptr;
}

} // namespace platform
