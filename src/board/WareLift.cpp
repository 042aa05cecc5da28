/*
 * Draws the lift and landing of wares by changing only their model children. Each late tick lists
 * the board's selected ware with its model's rest pose, advances the lift and squash of the listed
 * wares, writes the pose through Apply and drops finished entries. Poses are computed from the
 * stored rest pose, never from the current one, so nothing builds up from tick to tick.
 */
#include "board/WareLift.h"

#include "board/BoardGenerator.h"
#include "board/WaresController.h"
#include "platform/engine/Node.h"
#include "platform/engine/render/ContactShadow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo {

namespace {

// Lifting takes about a tenth of a second, coming down a little longer.
constexpr float kRiseRate = 10.0f;
constexpr float kFallRate = 7.0f;

} // namespace

float WareLift::LiftOf(const WaresController& ware) const
{
    for (const Tracked& t : tracked) {
        if (t.ware.Get() == &ware) {
            return t.lift;
        }
    }
    return 0.0f;
}

void WareLift::LateTick(float dt)
{
    const BoardGenerator* board = GetNode().GetComponent<BoardGenerator>();
    WaresController* held = board != nullptr ? board->currentSelectWares.Get() : nullptr;
    if (held != nullptr && held->modelTrans) {
        // A ware picked up again while still sinking keeps its old entry; a fresh capture would
        // take the raised, enlarged pose as its rest pose.
        const bool known = std::any_of(
            tracked.begin(), tracked.end(), [held](const Tracked& t) { return t.ware.Get() == held; });
        if (!known) {
            platform::Transform& model = held->modelTrans->GetTransform();
            tracked.push_back(Tracked{platform::Ref<WaresController>(held), model.LocalPosition(),
                model.LocalScale(), held->GetTransform().Position()});
        }
    }
    const float step = std::max(dt, 0.0f);
    for (Tracked& t : tracked) {
        WaresController* ware = t.ware.Get();
        if (ware == nullptr || !ware->modelTrans) {
            continue;
        }
        const glm::vec3 position = ware->GetTransform().Position();
        if (ware == held) {
            t.lift = std::min(1.0f, t.lift + kRiseRate * step);
            t.released = true;
            t.settle = -1.0f;
        } else {
            // Falling from full lift takes about 0.14 s, less than the 0.2 s slide of
            // WareMoves::MoveBack, so the position test below holds the squash back until the
            // slide ends.
            t.lift = std::max(0.0f, t.lift - kFallRate * step);
            // Landed: let go, down again, and no longer sliding to its place.
            if (t.released && t.lift <= 0.0f && glm::length(position - t.lastPosition) < 1e-5f) {
                t.released = false;
                t.settle = 0.0f;
            } else if (t.settle >= 0.0f) {
                t.settle += step;
            }
        }
        t.lastPosition = position;
        Apply(t);
    }
    // An entry whose squash ran out has already been drawn once past its end, which leaves the
    // model exactly at rest.
    std::erase_if(tracked, [held](const Tracked& t) {
        const bool done
            = t.ware.Get() != held && !t.released && (t.settle < 0.0f || t.settle >= kSettleSeconds);
        return !t.ware || done;
    });
}

void WareLift::Apply(Tracked& t)
{
    WaresController* ware = t.ware.Get();
    platform::Node* model = ware != nullptr ? ware->modelTrans.Get() : nullptr;
    if (model == nullptr) {
        return;
    }
    // A landing squash: flatter and wider for a moment, then back, like a soft drop.
    float squash = 0.0f;
    // The sine rises from 0 to 1 and returns: at 0.09 s squash is 1, giving 1.05 times the width
    // and 0.92 times the height.
    if (t.settle >= 0.0f && t.settle < kSettleSeconds) {
        squash = std::sin(t.settle / kSettleSeconds * std::numbers::pi_v<float>);
    }
    const float grow = 1.0f + kLiftGrowth * t.lift;
    const glm::vec3 shape(
        grow * (1.0f + 0.05f * squash), grow * (1.0f - 0.08f * squash), grow * (1.0f + 0.05f * squash));
    platform::Transform& transform = model->GetTransform();
    transform.SetLocalPosition(t.restPosition + glm::vec3(0.0f, kLiftHeight * t.lift, 0.0f));
    transform.SetLocalScale(t.restScale * shape);
    if (auto* patch = model->GetComponent<platform::ContactShadow>()) {
        patch->SetLift(t.lift);
    }
}

} // namespace tarvo
