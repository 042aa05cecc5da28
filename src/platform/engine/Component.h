#pragma once

// Base of every behaviour attached to a node. The engine calls the hooks in a fixed order:
//   OnCreate      once, when the component is added
//   OnActivate    each time it becomes active in the tree (right after OnCreate when it already is)
//   OnStart       once, before its first Tick (the frame after it was added)
//   Tick(dt)      every frame while active, in creation order
//   LateTick(dt)  every frame after all ticks, tasks and tweens
//   OnAppPause    when the app goes to the background (true) and comes back (false)
//   OnDeactivate  each time it stops being active in the tree (and before OnRemove)
//   OnRemove      once, before it goes (removal waits for the end of the frame)
// A hook that throws is logged and the frame goes on.

#include "platform/engine/Ref.h"
#include "platform/engine/TypeId.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace platform {

class Engine;
class Node;
class Task;
class TaskHandle;
class Transform;

class Component;

namespace detail {
// The component as a T, or null. The exact type is matched by its id; a base type that is not
// final is also found through its derived types (one dynamic_cast, only for a miss).
template <class T> T* ComponentAs(Component* component) noexcept;
} // namespace detail

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    [[nodiscard]] Node& GetNode() const noexcept { return *node; }
    [[nodiscard]] Transform& GetTransform() const noexcept;
    [[nodiscard]] Engine& GetEngine() const noexcept;

    // Active in the tree and not being removed: the state in which it ticks and runs tasks.
    [[nodiscard]] bool IsActive() const noexcept;
    [[nodiscard]] bool IsRemoving() const noexcept { return removing; }
    [[nodiscard]] bool HasStarted() const noexcept { return started; }

    // Removes this component at the end of the frame (its node stays).
    void Remove();

    // Runs a task owned by this component: it runs at once up to its first wait, then resumes on
    // later frames. Deactivating or removing the component stops it.
    TaskHandle StartTask(Task task);
    void StopAllTasks();

    [[nodiscard]] TypeId GetTypeId() const noexcept { return typeId; }
    [[nodiscard]] const std::shared_ptr<Liveness>& LifeToken() const noexcept { return life; }

    // A new component with this one's settings, for a copy of its node (Engine::CreateCopy); not
    // attached yet. Shared resources (meshes, materials) stay shared; what belongs to a running
    // component (tasks, its place in the engine's lists) is not copied. Null: this type cannot
    // be copied.
    [[nodiscard]] virtual std::unique_ptr<Component> MakeCopy() const { return nullptr; }

protected:
    virtual void OnCreate() { }
    virtual void OnActivate() { }
    virtual void OnStart() { }
    virtual void Tick(float /*dt*/) { }
    virtual void LateTick(float /*dt*/) { }
    virtual void OnAppPause(bool /*paused*/) { }
    virtual void OnDeactivate() { }
    virtual void OnRemove() { }

private:
    friend class Node;
    friend class Engine;

    Node* node = nullptr;
    std::shared_ptr<Liveness> life;
    TypeId typeId = nullptr;
    std::uint64_t order = 0;
    bool activated = false;
    bool started = false;
    bool removing = false;
};

namespace detail {
template <class T> T* ComponentAs(Component* component) noexcept
{
    if (component == nullptr || component->IsRemoving()) {
        return nullptr;
    }
    if (component->GetTypeId() == TypeIdOf<T>()) {
        return static_cast<T*>(component);
    }
    if constexpr (std::is_same_v<T, Component>) {
        return component;
    } else if constexpr (std::is_final_v<T>) {
        return nullptr;
    } else {
        return dynamic_cast<T*>(component);
    }
}
} // namespace detail

} // namespace platform
