#pragma once

// The component types a template may name, each with a factory that reads its properties.
// The engine's own types (MeshVisual, SpriteVisual, BoxShape, Camera, SoundSource,
// ParticleBurst) are registered from the start; the UI and the game add theirs:
//   registry.Register<ShelfController>("ShelfController", [](const PropertyReader& p) {
//       auto shelf = std::make_unique<ShelfController>();
//       shelf->columns = p.Int("columns", 3);
//       return shelf;
//   });

#include "platform/engine/Component.h"
#include "platform/engine/TypeId.h"
#include "platform/engine/assets/PropertyReader.h"

#include "platform/Json.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Mesh;
struct Material;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>(const PropertyReader&)>;

    ComponentRegistry();

    // clang-tidy 14 misses the move into Add inside these templates.
    template <class T>
    void Register(std::string typeName, // NOLINT(performance-unnecessary-value-param)
        std::function<std::unique_ptr<T>(const PropertyReader&)> factory)
    {
        Add(std::move(typeName), TypeIdOf<T>(),
            [make = std::move(factory)](
                const PropertyReader& properties) -> std::unique_ptr<Component> { return make(properties); });
    }
    // A type without properties.
    template <class T> void Register(std::string typeName) // NOLINT(performance-unnecessary-value-param)
    {
        Add(std::move(typeName), TypeIdOf<T>(),
            [](const PropertyReader&) -> std::unique_ptr<Component> { return std::make_unique<T>(); });
    }

    [[nodiscard]] bool Has(std::string_view typeName) const;
    // Makes the component and adds it to properties.GetNode(); an unknown type is a fault of the
    // template.
    Component& Create(std::string_view typeName, const PropertyReader& properties) const;

    // Meshes described in templates, shared between every node built from the same description.
    [[nodiscard]] std::shared_ptr<const Mesh> SharedMesh(
        const Json& description, const PropertyReader& where);
    // Materials likewise: {"specular": 0..1, "roughness": 0..1, "metal": bool,
    // "castShadows": bool, "texture": picture path}.
    [[nodiscard]] std::shared_ptr<const Material> SharedMaterial(
        const Json& description, const PropertyReader& where);

private:
    struct Entry {
        TypeId typeId = nullptr;
        Factory factory;
    };
    void Add(std::string typeName, TypeId typeId, Factory factory);

    std::map<std::string, Entry, std::less<>> entries;
    std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes;
    std::map<std::string, std::shared_ptr<const Material>, std::less<>> materials;
};

} // namespace platform
