/*
 * Spreads active state down the node tree, finds nodes by path, takes ownership of components and
 * flags subtrees for removal. The hierarchy itself lives in Transform: parent and child calls go
 * through it, and Transform::SetParent calls back into RefreshActive once a node has moved.
 * Activation calls and the removal itself are handed to the Engine.
 */
#include "platform/engine/Node.h"

#include "platform/Errors.h"
#include "platform/engine/Engine.h"

#include <utility>

namespace platform {

Node::Node(Engine& owner, std::string nodeName)
    : engine(&owner)
    , name(std::move(nodeName))
    , transform(*this)
    , life(std::make_shared<Liveness>())
{
}

Node::~Node()
{
    // Refs share this token, which may outlive the node, so they read as null from here on.
    life->alive = false;
}

void Node::SetActive(bool active)
{
    if (activeSelf == active) {
        return;
    }
    activeSelf = active;
    RefreshActive();
}

void Node::RefreshActive()
{
    const Transform* parentTransform = transform.Parent();
    const bool parentActive = parentTransform == nullptr || parentTransform->GetNode().ActiveInTree();
    const bool now = activeSelf && parentActive;
    // An unchanged result ends the walk: a node switched off itself stays off when its parent
    // comes on, and its subtree needs no visit.
    if (now == activeInTree) {
        return;
    }
    // Stored before the engine is called, so hooks and the children's own refresh read the new
    // state.
    activeInTree = now;
    // By index: a hook may add components, which then get their own OnActivate when attached.
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = *components[i];
        if (component.removing) {
            continue;
        }
        if (now) {
            engine->Activated(component);
        } else {
            engine->Deactivated(component);
        }
    }
    // A copy, because hooks run further down may change this node's list of children.
    const std::vector<Transform*> children = transform.Children();
    for (Transform* child : children) {
        child->GetNode().RefreshActive();
    }
}

Node* Node::Parent() const noexcept
{
    const Transform* parentTransform = transform.Parent();
    return parentTransform != nullptr ? &parentTransform->GetNode() : nullptr;
}

void Node::SetParent(Node* newParent, bool keepWorld)
{
    transform.SetParent(newParent != nullptr ? &newParent->transform : nullptr, keepWorld);
}

Node& Node::Child(std::size_t index) const
{
    return transform.Child(index).GetNode();
}

Node* Node::FindChild(std::string_view path) const
{
    const Node* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        // For "A/B" the first pass takes "A" and leaves "B"; the second finds no slash and leaves
        // nothing, which ends the loop. Empty steps are skipped, so "A//B" equals "A/B", and an
        // empty path gives this node.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (step.empty()) {
            continue;
        }
        const Node* next = nullptr;
        for (const Transform* child : current->transform.Children()) {
            if (!child->GetNode().removing && child->GetNode().name == step) {
                next = &child->GetNode();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Node*>(current);
}

Component& Node::Attach(std::unique_ptr<Component> component, TypeId typeId)
{
    if (component == nullptr) {
        throw ArgumentError("A node cannot take an empty component.");
    }
    component->node = this;
    component->typeId = typeId;
    Component& added = *component;
    components.push_back(std::move(component));
    engine->Attached(added);
    return added;
}

void Node::Remove()
{
    if (removing) {
        return;
    }
    MarkRemoving();
    engine->RequestRemoval(*this);
}

// Flags the whole subtree at once, so FindChild and RefreshActive pass over it already, while the
// engine is asked to remove the top node only.
void Node::MarkRemoving()
{
    removing = true;
    for (const auto& component : components) {
        component->removing = true;
    }
    for (const Transform* child : transform.Children()) {
        child->GetNode().MarkRemoving();
    }
}

void Node::StopAllTasks()
{
    for (const auto& component : components) {
        component->StopAllTasks();
    }
}

} // namespace platform
