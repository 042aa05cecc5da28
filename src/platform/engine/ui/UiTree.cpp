/*
 * Flattens the active canvases into one list of graphics in back-to-front order, which drawing
 * reads forwards and hit testing backwards. Rebuild finds the root canvases, puts them in tree
 * order and walks each one, handing frame, opacity, tap flags and clip down from parent to child.
 * Graphics are gathered in layers, and a stable sort of the layers by sorting order gives the
 * final list. Draw and HitTest work on what the last Rebuild found, so it has to run again after
 * the UI changes.
 */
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
    // Only the count is reset. The layers stay in place so that their element vectors can be
    // filled again without new allocations.
    layerCount = 0;
    elements.clear();
    // The canvases a walk of the whole active scene would stop at: active, with no canvas above.
    roots.clear();
    for (UiCanvas* canvas : UiCanvas::AllOf(engine)) {
        // The GetComponent test accepts one canvas per node, so a node carrying two isn't walked
        // twice.
        if (canvas->IsActive() && canvas->GetNode().GetComponent<UiCanvas>() == canvas && canvas->IsRoot()) {
            roots.push_back(canvas);
        }
    }
    // Insertion sort: there are a handful, and the order they were made in is usually close.
    for (std::size_t i = 1; i < roots.size(); ++i) {
        for (std::size_t j = i; j > 0 && TreeBefore(roots[j]->GetNode(), roots[j - 1]->GetNode()); --j) {
            std::swap(roots[j], roots[j - 1]);
        }
    }
    for (UiCanvas* canvas : roots) {
        WalkCanvas(*canvas);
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
    // Hands out an index, not a reference, because a later emplace_back may move the layers in
    // memory.
    return layerCount++;
}

namespace {

// The node's ancestors from its root down to the node itself.
void ChainOf(const Node& node, std::vector<const Node*>& chain)
{
    chain.clear();
    for (const Node* at = &node; at != nullptr; at = at->Parent()) {
        chain.push_back(at);
    }
    std::reverse(chain.begin(), chain.end());
}

} // namespace

bool UiTree::TreeBefore(const Node& a, const Node& b)
{
    ChainOf(a, chainA);
    ChainOf(b, chainB);
    // Nodes under different roots share no parent whose child list could order them, so the
    // creation order of the roots decides.
    if (chainA.front() != chainB.front()) {
        return chainA.front()->CreationOrder() < chainB.front()->CreationOrder();
    }
    // Index 0 is known to be equal. The loop stops where the chains part: for root/A/x and root/B
    // that is depth 1, and the order of A and B among root's children gives the answer.
    std::size_t depth = 1;
    while (depth < chainA.size() && depth < chainB.size() && chainA[depth] == chainB[depth]) {
        ++depth;
    }
    // One chain is a prefix of the other. For the same node the sizes are equal and the result is
    // false, as a strict ordering needs.
    if (depth == chainA.size() || depth == chainB.size()) {
        return chainA.size() < chainB.size(); // an ancestor comes first
    }
    for (const Transform* child : chainA[depth - 1]->GetTransform().Children()) {
        if (&child->GetNode() == chainA[depth]) {
            return true;
        }
        if (&child->GetNode() == chainB[depth]) {
            return false;
        }
    }
    return false;
}

void UiTree::WalkCanvas(UiCanvas& canvas)
{
    State state;
    state.frame = canvas.RootFrame();
    state.layer = AddLayer(canvas.SortingOrder());
    Walk(canvas.GetNode(), state);
}

// The state is passed by value, so what a node changes reaches its descendants but not its
// siblings. A node without a UiRect passes its parent's state on unchanged.
void UiTree::Walk(Node& node, State state)
{
    if (!node.ActiveInTree()) {
        return;
    }
    if (UiRect* rect = node.GetComponent<UiRect>()) {
        const UiParts& parts = rect->Parts();
        const bool root = parts.canvas != nullptr && parts.canvas->IsRoot();
        // A root canvas already has its frame and layer from WalkCanvas. A nested canvas is placed
        // like any other rectangle and gets its own layer only if it overrides the sorting.
        if (!root) {
            state.frame = UiLayout::Solve(state.frame, rect->Anchoring());
            if (parts.canvas != nullptr && parts.canvas->OverrideSorting()) {
                state.layer = AddLayer(parts.canvas->SortingOrder());
            }
        }
        // Applied before the graphic is recorded, so a group also affects the graphic on its own
        // node. Opacities multiply (0.5 inside 0.5 gives 0.25), and a flag turned off above can't
        // be turned on again below.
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
        // Comes after the graphic is recorded: a viewport's own graphic is clipped only by the
        // viewports above it, its children by the overlap of them all.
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

void UiTree::Draw(std::vector<UiDrawCommand>& out, std::vector<UiDrawCommand>* previous) const
{
    UiDrawRecycler recycler{previous, 0};
    for (const UiElement& element : elements) {
        // Looked up again because the graphic may have left the rectangle since the list was
        // built.
        UiGraphic* graphic = element.rect->Parts().graphic;
        if (graphic == nullptr) {
            continue;
        }
        UiDrawContext context;
        context.frame = element.frame;
        context.screenHeight = screenHeight;
        context.opacity = element.opacity;
        context.recycler = previous != nullptr ? &recycler : nullptr;
        if (element.clip) {
            // The tree's areas have y pointing up, while the clip rectangle for drawing is in
            // screen pixels with y down.
            const UiArea flipped = UiLayout::FlipY(*element.clip, screenHeight);
            context.clip = ScreenRect{flipped.min.x, flipped.min.y, flipped.Width(), flipped.Height()};
        }
        // A graphic that throws is logged and the rest are still drawn; commands it had already
        // appended stay in the list.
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
    // Goes from the last drawn to the first, so the first match is the one on top. The
    // interactable flag isn't looked at here: a disabled graphic still takes the tap and shields
    // what is behind it.
    for (auto at = elements.rbegin(); at != elements.rend(); ++at) {
        const UiGraphic* graphic = at->rect->Parts().graphic;
        if (graphic == nullptr || !graphic->TapTarget() || !at->blocksTaps) {
            continue;
        }
        // The part of a graphic that a viewport cuts off can't be tapped.
        if (at->clip && !at->clip->Contains(point)) {
            continue;
        }
        if (at->frame.World().Contains(point)) {
            // Points into the element list, so it holds only until the next Rebuild.
            return &*at;
        }
    }
    return nullptr;
}

} // namespace platform
