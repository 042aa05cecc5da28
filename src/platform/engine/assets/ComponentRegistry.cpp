/*
 * Keeps a table from component type names to factories, and uses it to turn a template's
 * properties into components attached to nodes. The engine's own types are entered during
 * construction and others can be added later through the same Add. Two caches beside the table
 * hold meshes and materials, keyed by their written-out description, so equal descriptions share
 * one immutable object for as long as the registry lives.
 */
#include "platform/engine/assets/ComponentRegistry.h"

#include "platform/Errors.h"
#include "platform/engine/Node.h"
#include "platform/engine/assets/BuiltInComponents.h"
#include "platform/engine/assets/MeshDescription.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/RenderTypes.h"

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
    // Assignment rather than insertion: registering a name again replaces the earlier factory,
    // built-in ones included.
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
    // The component is only known by its base class here, so the type id stored at registration
    // goes along with it.
    return properties.GetNode().Attach(std::move(component), found->second.typeId);
}

std::shared_ptr<const Mesh> ComponentRegistry::SharedMesh(
    const Json& description, const PropertyReader& where)
{
    const std::string key = WriteCompact(description);
    if (const auto cached = meshes.find(key); cached != meshes.end()) {
        return cached->second;
    }
    // A faulty description throws here, before anything is cached.
    auto mesh = std::make_shared<const Mesh>(BuildMesh(description, where));
    meshes.emplace(key, mesh);
    return mesh;
}

} // namespace platform

namespace platform {

std::shared_ptr<const Material> ComponentRegistry::SharedMaterial(
    const Json& description, const PropertyReader& where)
{
    if (!description.is_object()) {
        where.Fail("material", "expected an object");
    }
    const std::string key = WriteCompact(description);
    if (const auto cached = materials.find(key); cached != materials.end()) {
        return cached->second;
    }
    // The node stands in for the template root too, which is enough while no node paths are read
    // from a material.
    const PropertyReader reader(
        description, where.File(), where.Location() + ".material", where.GetNode(), where.GetNode());
    Material material;
    material.specular = reader.Float("specular", material.specular);
    material.roughness = reader.Float("roughness", material.roughness);
    material.metal = reader.Bool("metal", material.metal);
    material.castShadows = reader.Bool("castShadows", material.castShadows);
    material.texture = reader.String("texture");
    // Float has already refused NaN, which would pass all four comparisons.
    if (material.specular < 0.0f || material.specular > 1.0f || material.roughness < 0.0f
        || material.roughness > 1.0f) {
        reader.Fail("specular", "specular and roughness lie between 0 and 1");
    }
    auto shared = std::make_shared<const Material>(std::move(material));
    materials.emplace(key, shared);
    return shared;
}

} // namespace platform
