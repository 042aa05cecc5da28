#pragma once

// A scene object: a name, its own active flag and the derived active-in-tree state, a physics
// layer, a Transform (which also holds the parent and children), and its components. Nodes are
// created and owned by the Engine; game code keeps them as Ref<Node>.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Engine;

class Node {
public:
    Node(Engine& owner, std::string nodeName);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    [[nodiscard]] Engine& GetEngine() const noexcept { return *engine; }
    [[nodiscard]] Transform& GetTransform() noexcept { return transform; }
    [[nodiscard]] const Transform& GetTransform() const noexcept { return transform; }

    [[nodiscard]] const std::string& Name() const noexcept { return name; }
    void SetName(std::string newName) { name = std::move(newName); }

    [[nodiscard]] bool ActiveSelf() const noexcept { return activeSelf; }
    [[nodiscard]] bool ActiveInTree() const noexcept { return activeInTree; }
    void SetActive(bool active);

    [[nodiscard]] int Layer() const noexcept { return layer; }
    void SetLayer(int newLayer) noexcept { layer = newLayer; }

    // Hierarchy shortcuts over the Transform.
    [[nodiscard]] Node* Parent() const noexcept;
    void SetParent(Node* newParent, bool keepWorld = true);
    [[nodiscard]] std::size_t ChildCount() const noexcept { return transform.ChildCount(); }
    [[nodiscard]] Node& Child(std::size_t index) const;
    // "A/B/C": a path of child names below this node; null when any step is missing.
    [[nodiscard]] Node* FindChild(std::string_view path) const;

    // Components
    template <class T, class... Args> T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component), TypeIdOf<T>());
        return added;
    }
    // Adds a component made elsewhere (the template builder); typeId names its concrete type.
    Component& Attach(std::unique_ptr<Component> component, TypeId typeId);

    template <class T> [[nodiscard]] T* GetComponent() const noexcept
    {
        for (const auto& component : components) {
            if (T* found = detail::ComponentAs<T>(component.get())) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T> [[nodiscard]] std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& component : components) {
            if (T* match = detail::ComponentAs<T>(component.get())) {
                found.push_back(match);
            }
        }
        return found;
    }
    // This node first, then its subtree depth-first; inactive nodes only when asked.
    template <class T> [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const
    {
        T* found = nullptr;
        VisitTree(includeInactive, [&found](const Node& visited) {
            found = visited.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        VisitTree(includeInactive, [&found](const Node& visited) {
            for (T* component : visited.GetComponents<T>()) {
                found.push_back(component);
            }
            return true;
        });
        return found;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const noexcept
    {
        return components;
    }

    // Removes this node, its subtree and their components at the end of the frame.
    void Remove();
    [[nodiscard]] bool IsRemoving() const noexcept { return removing; }

    // A root node marked to be kept survives scene loads (with its subtree).
    void SetKeepAcrossLoads(bool keep) noexcept { keepAcrossLoads = keep; }
    [[nodiscard]] bool KeepAcrossLoads() const noexcept { return keepAcrossLoads; }

    // Stops the tasks of every component on this node.
    void StopAllTasks();

    [[nodiscard]] std::uint64_t CreationOrder() const noexcept { return order; }
    [[nodiscard]] const std::shared_ptr<Liveness>& LifeToken() const noexcept { return life; }

private:
    friend class Engine;
    friend class Transform;

    template <class Visit> bool VisitTree(bool includeInactive, Visit&& visit) const
    {
        if (!includeInactive && !activeInTree) {
            return true;
        }
        if (!visit(*this)) {
            return false;
        }
        for (const Transform* child : transform.Children()) {
            if (!child->GetNode().VisitTree(includeInactive, visit)) {
                return false;
            }
        }
        return true;
    }

    // Recomputes active-in-tree for this subtree and runs OnActivate/OnDeactivate where it changed.
    void RefreshActive();
    void MarkRemoving();

    Engine* engine;
    std::string name;
    Transform transform;
    std::vector<std::unique_ptr<Component>> components;
    std::shared_ptr<Liveness> life;
    std::uint64_t order = 0;
    int layer = 0;
    bool activeSelf = true;
    bool activeInTree = true;
    bool removing = false;
    bool keepAcrossLoads = false;
};

} // namespace platform
