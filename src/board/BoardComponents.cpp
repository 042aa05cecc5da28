/*
 * Registers the shelf component types and the collider layer names with an engine, and gives the
 * masks that match those layers. A type is registered only when the registry lacks it, so a
 * repeated call leaves the existing factories in place.
 */
#include "board/BoardComponents.h"

#include <memory>
#include <string>

#include "board/ShelfContainer.h"
#include "board/ShelfController.h"
#include "platform/engine/Engine.h"

namespace tarvo {

void RegisterBoardComponents(platform::Engine& engine)
{
    engine.GetPhysics().SetLayerName(kShelfLayer, std::string(kShelfLayerName));
    engine.GetPhysics().SetLayerName(kWaresLayer, std::string(kWaresLayerName));
    platform::ComponentRegistry& registry = engine.GetComponentRegistry();
    if (!registry.Has("ShelfController")) {
        registry.Register<ShelfController>("ShelfController", [](const platform::PropertyReader& properties) {
            auto shelf = std::make_unique<ShelfController>();
            // A template without the property gets a TRIPLE shelf. The match is exact, so "triple"
            // is reported as a fault.
            const std::string type = properties.String("shelfType", "TRIPLE");
            if (type == "TRIPLE") {
                shelf->type = ShelfType::TRIPLE;
            } else if (type == "SINGLE") {
                shelf->type = ShelfType::SINGLE;
            } else {
                properties.Fail("shelfType", "expected \"TRIPLE\" or \"SINGLE\"");
            }
            return shelf;
        });
    }
    if (!registry.Has("ShelfContainer")) {
        registry.Register<ShelfContainer>("ShelfContainer");
    }
}

std::uint32_t ShelfLayerMask() noexcept
{
    // A mask has one bit per layer: layer 8 gives 256.
    return 1u << kShelfLayer;
}

std::uint32_t WaresLayerMask() noexcept
{
    return 1u << kWaresLayer;
}

} // namespace tarvo
