#include "platform/engine/assets/ComponentRegistry.h"

#include "platform/Errors.h"
#include "platform/engine/Node.h"
#include "platform/engine/assets/BuiltInComponents.h"
#include "platform/engine/assets/MeshDescription.h"
#include "platform/engine/render/Mesh.h"

#include <utility>

namespace platform {

ComponentRegistry::ComponentRegistry()
{
    RegisterBuiltInComponents(*this);
}

void ComponentRegistry::Add(std::string typeName, TypeId typeId, Factory factory)
{
    if (typeName.empty() || !factory) {
        throw ArgumentError("A component type needs a name and a factory.");
    }
    entries[std::move(typeName)] = Entry{typeId, std::move(factory)};
}

bool ComponentRegistry::Has(std::string_view typeName) const
{
    return entries.find(typeName) != entries.end();
}

Component& ComponentRegistry::Create(std::string_view typeName, const PropertyReader& properties) const
{
    const auto found = entries.find(typeName);
    if (found == entries.end()) {
        properties.Fail("type", "unknown component type \"" + std::string(typeName) + "\"");
    }
    std::unique_ptr<Component> component = found->second.factory(properties);
    if (component == nullptr) {
        properties.Fail("type", "the factory of \"" + std::string(typeName) + "\" made nothing");
    }
    return properties.GetNode().Attach(std::move(component), found->second.typeId);
}

std::shared_ptr<const Mesh> ComponentRegistry::SharedMesh(
    const Json& description, const PropertyReader& where)
{
    const std::string key = WriteCompact(description);
    if (const auto cached = meshes.find(key); cached != meshes.end()) {
        return cached->second;
    }
    auto mesh = std::make_shared<const Mesh>(BuildMesh(description, where));
    meshes.emplace(key, mesh);
    return mesh;
}

} // namespace platform
