/*
 * Builds a node tree from a JSON template in two passes. BuildNode walks the description depth
 * first, checks its fields, creates the nodes and queues their component entries; once the whole
 * tree exists, Build creates the queued components in that order. The root pointer, the root's
 * wanted active flag and the queue are passed by reference through the recursion, so Build can
 * finish or undo the work whatever depth a fault came from. The queue points into the JSON, so the
 * description must stay alive and unchanged until Build returns.
 */
#include "platform/engine/assets/TemplateBuilder.h"

#include "platform/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/assets/ComponentRegistry.h"
#include "platform/engine/assets/PropertyReader.h"

#include <array>
#include <limits>
#include <utility>

namespace platform {

namespace {

// Must list every field BuildNode reads: one that is read there but not listed here is rejected as
// unknown.
constexpr std::array<std::string_view, 8> NodeFields
    = {"name", "active", "layer", "position", "rotation", "scale", "components", "children"};

bool IsNodeField(std::string_view key) noexcept
{
    for (const std::string_view field : NodeFields) {
        if (field == key) {
            return true;
        }
    }
    return false;
}

// The root's location is the empty string, which lets child paths start without a dot; only
// messages turn it into "root".
std::string Here(const std::string& location)
{
    return location.empty() ? std::string("root") : location;
}

} // namespace

void TemplateBuilder::Fail(const std::string& location, std::string_view fault) const
{
    throw FormatError(file + ": " + Here(location) + ": " + std::string(fault));
}

Node& TemplateBuilder::Build(
    const Json& description, std::string_view fileLabel, std::string_view defaultName, Node* parent)
{
    // Set before anything else because Fail puts it at the front of its messages.
    file = std::string(fileLabel);
    std::vector<PendingComponent> pending;
    bool rootActive = true;
    // Stays null until the root node exists, so a fault before that leaves nothing to remove.
    Node* root = nullptr;
    try {
        BuildNode(description, "", defaultName, parent, pending, rootActive, root);
        for (const PendingComponent& component : pending) {
            const auto& entry = *component.description;
            const PropertyReader properties(entry, file, Here(component.location), *component.node, *root);
            const auto type = entry.find("type");
            if (type == entry.end() || !type->is_string()) {
                properties.Fail("type", "a component needs its type name");
            }
            // The root is still inactive here, so components are created in an inactive tree, even
            // under nodes whose own flag is already on.
            registry->Create(type->get_ref<const std::string&>(), properties);
        }
    } catch (...) {
        // Catches any exception, including one thrown while a component is created. Removing the
        // root is enough because all other new nodes hang below it, and the flush comes before the
        // rethrow so the caller does not meet the half-built tree.
        if (root != nullptr) {
            root->Remove();
            engine->FlushRemovals();
        }
        throw;
    }
    // The last step: a template with "active": false leaves the root off.
    root->SetActive(rootActive);
    return *root;
}

Node& TemplateBuilder::BuildNode(const Json& description, const std::string& location,
    std::string_view defaultName, Node* parent, std::vector<PendingComponent>& pending, bool& rootActive,
    Node*& root)
{
    if (!description.is_object()) {
        Fail(location, "a node must be a JSON object");
    }
    // Runs before the node is created, so a misspelt key is an error rather than a silently
    // ignored setting.
    for (const auto& [key, value] : description.items()) {
        if (!IsNodeField(key)) {
            Fail(location, "unknown node field \"" + key + "\"");
        }
    }
    std::string name(defaultName);
    if (const auto found = description.find("name"); found != description.end()) {
        if (!found->is_string()) {
            Fail(location, "name: expected a text");
        }
        name = found->get<std::string>();
    }
    bool active = true;
    if (const auto found = description.find("active"); found != description.end()) {
        if (!found->is_boolean()) {
            Fail(location, "active: expected true or false");
        }
        active = found->get<bool>();
    }

    // From here on the node is in the tree, and a later fault is undone through the root.
    Node& node = engine->CreateNode(std::move(name), parent);
    // True only in the outermost call; the recursion finds root already set and applies the active
    // flag directly.
    if (root == nullptr) {
        // The tree stays inactive while it is built; Build switches the root on at the end.
        root = &node;
        rootActive = active;
        node.SetActive(false);
    } else {
        node.SetActive(active);
    }

    if (const auto found = description.find("layer"); found != description.end()) {
        // -1 stands for no usable layer, for example a name LayerFromName does not know, and ends
        // in Fail below.
        int layer = -1;
        if (IsIntegerToken(*found) && !found->is_number_unsigned()) {
            const auto number = found->get<std::int64_t>();
            layer = number >= 0 && number < Physics::LayerCount ? static_cast<int>(number) : -1;
        } else if (found->is_string()) {
            layer = engine->GetPhysics().LayerFromName(found->get_ref<const std::string&>());
        }
        if (layer < 0) {
            Fail(location, "layer: expected a layer number 0 to 31 or a layer name");
        }
        node.SetLayer(layer);
    }
    Transform& transform = node.GetTransform();
    bool ok = true;
    if (const auto found = description.find("position"); found != description.end()) {
        // The value is set before ok is checked. That does no lasting harm, since Fail throws and
        // Build then removes the node; it also means ok is still true when the next field is read.
        transform.SetLocalPosition(PropertyReader::ReadVec3(*found, false, ok));
        if (!ok) {
            Fail(location, "position: expected 3 numbers");
        }
    }
    if (const auto found = description.find("rotation"); found != description.end()) {
        transform.SetLocalEuler(PropertyReader::ReadVec3(*found, false, ok));
        if (!ok) {
            Fail(location, "rotation: expected 3 numbers (Euler degrees)");
        }
    }
    if (const auto found = description.find("scale"); found != description.end()) {
        // The second argument is true only here, where a single number is accepted as well as
        // three.
        transform.SetLocalScale(PropertyReader::ReadVec3(*found, true, ok));
        if (!ok) {
            Fail(location, "scale: expected 3 numbers or one");
        }
    }
    // At "children[1]" the first component becomes "children[1].components[0]"; at the root it is
    // just "components[0]".
    const std::string prefix = location.empty() ? std::string() : location + ".";
    if (const auto found = description.find("components"); found != description.end()) {
        if (!found->is_array()) {
            Fail(location, "components: expected a list");
        }
        for (std::size_t i = 0; i < found->size(); ++i) {
            const auto& entry = (*found)[i];
            const std::string where = prefix + "components[" + std::to_string(i) + "]";
            if (!entry.is_object()) {
                Fail(where, "a component must be a JSON object");
            }
            // Only queued: creating it now would hide the nodes not yet built from it. Its type is
            // checked later, in Build.
            pending.push_back(PendingComponent{&node, &entry, where});
        }
    }
    if (const auto found = description.find("children"); found != description.end()) {
        if (!found->is_array()) {
            Fail(location, "children: expected a list");
        }
        for (std::size_t i = 0; i < found->size(); ++i) {
            // Comes after this node's own components are queued, so a parent's components are
            // created before those of its children.
            BuildNode((*found)[i], prefix + "children[" + std::to_string(i) + "]", "Node", &node, pending,
                rootActive, root);
        }
    }
    return node;
}

} // namespace platform
