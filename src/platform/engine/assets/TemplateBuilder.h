#pragma once

// Builds a new node tree from a template:
//   {"name": "Shelf", "active": true, "layer": 8 or "Shelves",
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z] or s,
//    "components": [{"type": "MeshVisual", <its properties>}, ...],
//    "children": [<node>, ...]}
// Every field is optional; a root without a name takes the template's file name. All nodes
// exist before the first component is made (so components can name other nodes of the
// template), and every component has had OnCreate before any gets OnActivate. A fault removes
// what was built and raises a FormatError naming the file and the place in the template.

#include "platform/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ComponentRegistry;
class Engine;
class Node;

class TemplateBuilder {
public:
    TemplateBuilder(Engine& target, ComponentRegistry& types) noexcept
        : engine(&target)
        , registry(&types)
    {
    }

    Node& Build(
        const Json& description, std::string_view fileLabel, std::string_view defaultName, Node* parent);

private:
    struct PendingComponent {
        Node* node;
        const Json* description;
        std::string location;
    };

    Node& BuildNode(const Json& description, const std::string& location, std::string_view defaultName,
        Node* parent, std::vector<PendingComponent>& pending, bool& rootActive, Node*& root);
    [[noreturn]] void Fail(const std::string& location, std::string_view fault) const;

    Engine* engine;
    ComponentRegistry* registry;
    std::string file;
};

} // namespace platform
