#include "platform/engine/render/CameraFraming.h"

#include "platform/engine/Display.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshVisual.h"
#include "platform/engine/ui/UiLayout.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

bool UnderIgnoredLayer(const Node& node, const Node& root, int layer)
{
    for (const Node* at = &node; at != nullptr && at != &root; at = at->Parent()) {
        if (at->Layer() == layer) {
            return true;
        }
    }
    return false;
}

} // namespace

void CameraFraming::OnStart()
{
    Frame();
}

void CameraFraming::LateTick(float /*dt*/)
{
    const Display& display = GetEngine().GetDisplay();
    if (framedSize != glm::ivec2(display.Width(), display.Height())
        || !(framedSafeArea == display.SafeArea())) {
        Frame();
    }
}

ScreenRect CameraFraming::Band() const
{
    const Display& display = GetEngine().GetDisplay();
    const auto width = static_cast<float>(display.Width());
    const auto height = static_cast<float>(display.Height());
    // The UI's own scale, so the band follows the bars it lies between.
    const float scale = UiLayout::CanvasScale({width, height}, {720.0f, 1280.0f}, 0.5f);
    const ScreenRect safe = display.SafeArea();
    const float top = safe.y + settings.topInset * scale;
    const float bottom = safe.y + safe.height - settings.bottomInset * scale;
    const float side = settings.sideInset * scale;
    return {safe.x + side, top, std::max(1.0f, safe.width - 2.0f * side), std::max(1.0f, bottom - top)};
}

std::optional<std::pair<glm::vec3, glm::vec3>> CameraFraming::BoardBounds() const
{
    const Node* root = target.Get();
    if (root == nullptr) {
        return std::nullopt;
    }
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(-std::numeric_limits<float>::max());
    bool any = false;
    for (const MeshVisual* visual : root->GetComponentsInChildren<MeshVisual>(true)) {
        const Mesh* mesh = visual->GetMesh().get();
        if (mesh == nullptr || mesh->Positions().empty()
            || (settings.ignoredLayer >= 0
                && UnderIgnoredLayer(visual->GetNode(), *root, settings.ignoredLayer))) {
            continue;
        }
        const glm::mat4 world = visual->GetNode().GetTransform().WorldMatrix();
        const glm::vec3 a = mesh->BoundsMin();
        const glm::vec3 b = mesh->BoundsMax();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local(
                (corner & 1) != 0 ? b.x : a.x, (corner & 2) != 0 ? b.y : a.y, (corner & 4) != 0 ? b.z : a.z);
            const glm::vec3 point(world * glm::vec4(local, 1.0f));
            low = glm::min(low, point);
            high = glm::max(high, point);
        }
        any = true;
    }
    if (!any) {
        return std::nullopt;
    }
    return std::make_pair(low, high);
}

void CameraFraming::Frame()
{
    const Display& display = GetEngine().GetDisplay();
    framedSize = {display.Width(), display.Height()};
    framedSafeArea = display.SafeArea();
    const Camera* camera = GetNode().GetComponent<Camera>();
    const auto bounds = BoardBounds();
    if (camera == nullptr || !bounds) {
        return;
    }
    const glm::quat rotation = glm::angleAxis(glm::radians(-settings.pitchDegrees), glm::vec3(1, 0, 0));
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    const glm::vec3 forward = rotation * glm::vec3(0, 0, -1);

    // The band's edges as tangents of the view angle: a point at depth z inside the band has
    // -left z <= x <= right z and -bottom z <= y <= top z in the camera's axes.
    const auto width = static_cast<float>(framedSize.x);
    const auto height = static_cast<float>(framedSize.y);
    const ScreenRect band = Band();
    const float tanV = std::tan(glm::radians(camera->FieldOfView()) * 0.5f);
    const float tanH = tanV * width / height;
    const float tanRight = (2.0f * (band.x + band.width) / width - 1.0f) * tanH;
    const float tanLeft = (1.0f - 2.0f * band.x / width) * tanH;
    const float tanTop = (1.0f - 2.0f * band.y / height) * tanV;
    const float tanBottom = (2.0f * (band.y + band.height) / height - 1.0f) * tanV;
    if (tanRight + tanLeft <= 0.0f || tanTop + tanBottom <= 0.0f) {
        return;
    }

    // Each edge is a plane through the camera; every corner must lie on its inner side. With
    // the camera at a right + b up + c forward, the planes bound a and b from both sides and c
    // from above: the nearest c where the box still fits, then a and b midway in what is left.
    const glm::vec3 planes[4] = {right - tanRight * forward, -right - tanLeft * forward,
        up - tanTop * forward, -up - tanBottom * forward};
    float most[4];
    for (int k = 0; k < 4; ++k) {
        most[k] = -std::numeric_limits<float>::max();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 point((corner & 1) != 0 ? bounds->second.x : bounds->first.x,
                (corner & 2) != 0 ? bounds->second.y : bounds->first.y,
                (corner & 4) != 0 ? bounds->second.z : bounds->first.z);
            most[k] = std::max(most[k], glm::dot(point, planes[k]));
        }
    }
    const float c
        = std::min(-(most[0] + most[1]) / (tanRight + tanLeft), -(most[2] + most[3]) / (tanTop + tanBottom));
    const float a = 0.5f * ((most[0] + tanRight * c) + (-most[1] - tanLeft * c));
    const float b = 0.5f * ((most[2] + tanTop * c) + (-most[3] - tanBottom * c));
    Transform& transform = GetNode().GetTransform();
    transform.SetPosition(a * right + b * up + c * forward);
    transform.SetRotation(rotation);
}

} // namespace platform
