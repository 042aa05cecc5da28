/*
 * Links a component to its node and engine: removal and tasks are handed to the engine, which does
 * the work.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/tasks/TaskScheduler.h"

#include <utility>

namespace platform {

Component::Component()
    : life(std::make_shared<Liveness>())
{
}

Component::~Component()
{
    // The flag is shared, so holders of the life token can still read it after the component is
    // gone.
    life->alive = false;
}

Transform& Component::GetTransform() const noexcept
{
    return node->GetTransform();
}

Engine& Component::GetEngine() const noexcept
{
    return node->GetEngine();
}

bool Component::IsActive() const noexcept
{
    return !removing && node != nullptr && node->ActiveInTree();
}

void Component::Remove()
{
    if (removing || node == nullptr) {
        return;
    }
    // Set before the request, so a second call returns early.
    removing = true;
    node->GetEngine().RequestRemoval(*this);
}

TaskHandle Component::StartTask(Task task)
{
    return GetEngine().GetTasks().Start(*this, std::move(task));
}

void Component::StopAllTasks()
{
    GetEngine().GetTasks().StopAll(*this);
}

} // namespace platform
