#pragma once

// Typed reading of one component's properties in a template. Every fault raises a FormatError
// that names the file, where in the template the component sits, the property and what was
// wrong: "Wares/3/3.json: children[0].components[1].size: expected 3 numbers".

#include "platform/engine/render/RenderTypes.h"

#include "platform/Json.h"
#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace platform {

class Node;

class PropertyReader {
public:
    PropertyReader(
        const Json& properties, std::string file, std::string location, Node& node, Node& templateRoot);

    [[nodiscard]] bool Has(std::string_view key) const;
    [[nodiscard]] float Float(std::string_view key, float fallback) const;
    [[nodiscard]] int Int(std::string_view key, int fallback) const;
    [[nodiscard]] bool Bool(std::string_view key, bool fallback) const;
    [[nodiscard]] std::string String(std::string_view key, std::string_view fallback = {}) const;
    [[nodiscard]] glm::vec2 Vec2(std::string_view key, glm::vec2 fallback) const;
    [[nodiscard]] glm::vec3 Vec3(std::string_view key, glm::vec3 fallback) const;
    // [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    [[nodiscard]] Color ColorValue(std::string_view key, Color fallback) const;
    // A node of the same template by its path below the template's root ("" is the root);
    // a path that names no node is a fault.
    [[nodiscard]] Node& NodeAt(std::string_view key) const;
    // The raw value, or null when missing.
    [[nodiscard]] const Json* Raw(std::string_view key) const;
    [[nodiscard]] const Json& All() const noexcept { return *properties; }

    // The node the component goes on.
    [[nodiscard]] Node& GetNode() const noexcept { return *node; }
    [[nodiscard]] const std::string& File() const noexcept { return file; }
    [[nodiscard]] const std::string& Location() const noexcept { return location; }

    [[noreturn]] void Fail(std::string_view key, std::string_view fault) const;

    // Numbers as the JSON layer reads them: integer tokens and decimal tokens alike.
    [[nodiscard]] static bool IsNumber(const Json& value) noexcept;
    [[nodiscard]] static double NumberOf(const Json& value);

    // Shared by the template builder for the node fields.
    [[nodiscard]] static glm::vec3 ReadVec3(const Json& value, bool allowScalar, bool& ok);
    [[nodiscard]] static bool ReadColor(const Json& value, Color& color);

private:
    const Json* properties;
    std::string file;
    std::string location;
    Node* node;
    Node* root;
};

} // namespace platform
