/*
 * Registers a box collider with Physics for as long as the component lives, and caches the inverse
 * world matrix that ray casts use.
 */
#include "platform/engine/physics/BoxShape.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/physics/Physics.h"

namespace platform {

const glm::mat4& BoxShape::WorldToLocal() const
{
    const Transform& transform = GetNode().GetTransform();
    const std::uint64_t version = transform.WorldVersion();
    // Center and size are not part of the matrix, so changing them needs no refresh.
    if (version != cachedVersion) {
        worldToLocal = glm::inverse(transform.WorldMatrix());
        cachedVersion = version;
    }
    return worldToLocal;
}

std::unique_ptr<Component> BoxShape::MakeCopy() const
{
    auto copy = std::make_unique<BoxShape>(size, center);
    copy->enabled = enabled;
    return copy;
}

void BoxShape::OnCreate()
{
    GetEngine().GetPhysics().Add(*this);
}

void BoxShape::OnRemove()
{
    // Physics holds a plain pointer to this box, so it has to go before the box does.
    GetEngine().GetPhysics().Remove(*this);
}

} // namespace platform
