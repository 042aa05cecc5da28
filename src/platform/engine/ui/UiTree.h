#pragma once

// One walk over the active UI: every root canvas and every canvas that overrides the sorting is a
// layer; layers go in sorting order (equal orders in tree order) and each lists its graphics in
// tree order, with the solved frame, the opacity and tap rules of the groups above and the clip
// of the viewports above. Drawing reads the list front to back, the tap router back to front, so
// what is drawn on top is what takes the tap. The walk starts at the engine's root canvases
// (UiCanvas::AllOf), taken in tree order, so the scene's other nodes are never visited; inactive
// subtrees and subtrees clipped away are skipped, and the lists keep their storage from walk to
// walk.

#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/ui/UiLayoutTypes.h"

#include <optional>
#include <vector>

namespace platform {

class Engine;
class Node;
class UiCanvas;
class UiRect;

struct UiElement {
    UiRect* rect = nullptr;
    UiFrame frame;
    float opacity = 1.0f;
    bool interactable = true;
    bool blocksTaps = true;
    std::optional<UiArea> clip; // layout pixels
};

class UiTree {
public:
    UiTree() = default;
    // Walks the engine's scene now.
    explicit UiTree(Engine& engine);

    // Walks again, keeping the lists' storage (the UI system does this every frame).
    void Rebuild(Engine& engine);

    [[nodiscard]] const std::vector<UiElement>& Elements() const noexcept { return elements; }

    // Appends the draw commands of every element, in order. A graphic that throws is logged and
    // left out; the rest still draw. New commands take over the storage of those in previous
    // (the frame before's), in order, when given.
    void Draw(std::vector<UiDrawCommand>& out, std::vector<UiDrawCommand>* previous = nullptr) const;
    // The top-most element under the point (screen pixels, y down) that catches taps.
    [[nodiscard]] const UiElement* HitTest(glm::vec2 screenPoint) const;

private:
    struct Layer {
        int order = 0;
        std::vector<UiElement> elements;
    };
    struct State {
        UiFrame frame;
        float opacity = 1.0f;
        bool interactable = true;
        bool blocksTaps = true;
        std::optional<UiArea> clip;
        std::size_t layer = 0;
    };

    // Whether a comes before b in the depth-first walk of the scene from its root nodes (in
    // creation order).
    [[nodiscard]] bool TreeBefore(const Node& a, const Node& b);
    void WalkCanvas(UiCanvas& canvas);
    void Walk(Node& node, State state);
    std::size_t AddLayer(int order);

    float screenHeight = 0;
    // Layers beyond layerCount are spare storage from earlier walks.
    std::vector<Layer> layers;
    std::size_t layerCount = 0;
    std::vector<std::size_t> sortedLayers;
    std::vector<UiElement> elements;
    std::vector<UiCanvas*> roots;
    std::vector<const Node*> chainA;
    std::vector<const Node*> chainB;
};

} // namespace platform
