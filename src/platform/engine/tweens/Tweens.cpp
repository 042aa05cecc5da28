/*
 * Creates tweens, steps them once per Update and ends them. Each factory wraps its work in a begin
 * function, which reads the start values and returns the step that writes the eased ones; Add puts
 * it in the shared list and returns a weak handle. Update runs down the delay, calls begin once,
 * then steps, loops or completes the tween. Ending a tween only sets its finished flag; the list
 * is swept at the end of Update, or by KillAll outside it. User callbacks can reenter this class,
 * so flags are set before they run and loops over the list tolerate additions.
 */
#include "platform/engine/tweens/Tweens.h"

#include "platform/engine/Guarded.h"
#include "platform/engine/Node.h"
#include "platform/engine/render/MeshVisual.h"
#include "platform/engine/render/SpriteVisual.h"
#include "platform/engine/tweens/TweenPath.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

using Begin = std::function<std::function<void(float)>()>;

Color Mix(Color a, Color b, float t) noexcept
{
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

TweenHandle& TweenHandle::SetEase(Ease ease)
{
    if (const auto tween = state.lock()) {
        tween->ease = ease;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds)
{
    // Ignored once the tween has begun, since its delay has already been used up. The full delay
    // is kept beside the remaining one so that Restart can refill it.
    if (const auto tween = state.lock(); tween && !tween->started) {
        tween->delay = std::max(0.0f, seconds);
        tween->delayLeft = tween->delay;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled)
{
    if (const auto tween = state.lock()) {
        tween->unscaled = unscaled;
    }
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int count)
{
    if (const auto tween = state.lock()) {
        // Any negative count means endless and 0 becomes 1, so a tween plays at least once.
        tween->loops = count < 0 ? -1 : std::max(1, count);
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback)
{
    if (const auto tween = state.lock()) {
        // Replaces an earlier callback; a tween keeps just one.
        tween->onComplete = std::move(callback);
    }
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback)
{
    if (const auto tween = state.lock()) {
        tween->onUpdate = std::move(callback);
    }
    return *this;
}

bool TweenHandle::IsActive() const noexcept
{
    const auto tween = state.lock();
    // The flag must be checked as well, because a finished tween stays in the list, and so can
    // still be locked, until the next sweep. A tween waiting out its delay counts as active.
    return tween != nullptr && !tween->finished;
}

void TweenHandle::Restart()
{
    const auto tween = state.lock();
    if (tween == nullptr || tween->finished) {
        return;
    }
    tween->elapsed = 0.0f;
    tween->delayLeft = tween->delay;
    tween->loopsDone = 0;
    // Puts the target back at its start at once, even if a delay follows. The started flag stays
    // set, so begin is not called again and the start values first read are kept. A tween that has
    // not begun has nothing to put back.
    if (tween->started && tween->step) {
        Guarded("Tween failed", tween->step, EaseValue(tween->ease, 0.0f));
    }
}

void TweenHandle::Kill(bool complete)
{
    const auto tween = state.lock();
    if (tween == nullptr || tween->finished) {
        return;
    }
    // Set before any callback runs, so a completion callback that kills or restarts the same tween
    // returns early instead of recursing.
    tween->finished = true;
    if (!complete) {
        return;
    }
    // With the target gone, neither the step nor the completion callback runs, even when
    // completion was asked for.
    if (tween->targetLife != nullptr && !tween->targetLife->alive) {
        return;
    }
    // A tween killed during its delay has no step yet; begin must make one before the jump to the
    // end.
    if (!tween->started) {
        tween->started = true;
        Guarded("Tween failed", [&tween] { tween->step = tween->begin(); });
    }
    if (tween->step) {
        // The end value goes in directly, without the ease, as every curve arrives at 1.
        Guarded("Tween failed", tween->step, 1.0f);
    }
    if (tween->onComplete) {
        Guarded("Tween completion failed", tween->onComplete);
    }
}

// The list owns the tween and the handle only observes it, so dropping the handle does not stop
// the animation. Begin is stored, not called: the start values are read in a later Update, after
// the caller has chained its settings. An empty life means that the tween is not tied to any
// target.
TweenHandle Tweens::Add(TweenTarget target, float duration, Begin begin)
{
    auto tween = std::make_shared<detail::TweenState>();
    tween->targetLife = std::move(target.life);
    tween->key = target.key;
    tween->duration = std::max(0.0f, duration);
    tween->begin = std::move(begin);
    tweens.push_back(tween);
    return TweenHandle(tween);
}

// The key becomes the address of the node, so Kill and IsAnimating find these tweens when given
// that address.
TweenHandle Tweens::NodeTween(Node& node, float duration, Begin begin)
{
    return Add(TweenTarget::Of(node), duration, std::move(begin));
}

TweenHandle Tweens::Move(Node& node, glm::vec3 worldTarget, float duration)
{
    Transform* transform = &node.GetTransform();
    return NodeTween(node, duration, [transform, worldTarget]() -> std::function<void(float)> {
        // Read when the tween begins, so a move queued behind a delay starts from wherever the
        // node is by then.
        const glm::vec3 start = transform->Position();
        return [transform, start, worldTarget](
                   float t) { transform->SetPosition(start + (worldTarget - start) * t); };
    });
}

TweenHandle Tweens::LocalMove(Node& node, glm::vec3 localTarget, float duration)
{
    Transform* transform = &node.GetTransform();
    return NodeTween(node, duration, [transform, localTarget]() -> std::function<void(float)> {
        const glm::vec3 start = transform->LocalPosition();
        return [transform, start, localTarget](
                   float t) { transform->SetLocalPosition(start + (localTarget - start) * t); };
    });
}

namespace {

glm::vec3 Axis(int axis, float offset) noexcept
{
    glm::vec3 result(0.0f);
    result[axis] = offset;
    return result;
}

} // namespace

// The relative moves touch only their own axis, so two of them on different axes of the same
// node run side by side without undoing each other.
#define TARVO_AXIS_MOVE(Name, axisIndex, Getter, Setter)                                                     \
    TweenHandle Tweens::Name(Node& node, float offset, float duration)                                       \
    {                                                                                                        \
        Transform* transform = &node.GetTransform();                                                         \
        return NodeTween(node, duration, [transform, offset]() -> std::function<void(float)> {               \
            const float start = transform->Getter()[axisIndex];                                              \
            auto previous = std::make_shared<float>(0.0f);                                                   \
            return [transform, start, offset, previous](float t) {                                           \
                (void)start;                                                                                 \
                const float moved = offset * t;                                                              \
                transform->Setter(transform->Getter() + Axis(axisIndex, moved - *previous));                 \
                *previous = moved;                                                                           \
            };                                                                                               \
        });                                                                                                  \
    }

// Each step adds just the change since the last one: for an offset of 10, going from t = 0.3 to t
// = 0.5 adds 5 - 3 = 2. Movement from elsewhere is therefore kept, and a step back to 0 on restart
// or loop takes away what was added. The amount applied so far sits behind a shared pointer, so
// copies of the step function agree on it.
TARVO_AXIS_MOVE(MoveX, 0, Position, SetPosition)
TARVO_AXIS_MOVE(MoveY, 1, Position, SetPosition)
TARVO_AXIS_MOVE(MoveZ, 2, Position, SetPosition)
TARVO_AXIS_MOVE(LocalMoveX, 0, LocalPosition, SetLocalPosition)
TARVO_AXIS_MOVE(LocalMoveY, 1, LocalPosition, SetLocalPosition)
TARVO_AXIS_MOVE(LocalMoveZ, 2, LocalPosition, SetLocalPosition)

#undef TARVO_AXIS_MOVE

TweenHandle Tweens::Scale(Node& node, glm::vec3 localTarget, float duration)
{
    Transform* transform = &node.GetTransform();
    return NodeTween(node, duration, [transform, localTarget]() -> std::function<void(float)> {
        const glm::vec3 start = transform->LocalScale();
        return [transform, start, localTarget](
                   float t) { transform->SetLocalScale(start + (localTarget - start) * t); };
    });
}

// Blends each angle as a plain number and does not look for the shortest turn: from 350 to 10 the
// node swings back through 180.
TweenHandle Tweens::Rotate(Node& node, glm::vec3 worldEulerTarget, float duration)
{
    Transform* transform = &node.GetTransform();
    return NodeTween(node, duration, [transform, worldEulerTarget]() -> std::function<void(float)> {
        const glm::vec3 start = transform->Euler();
        return [transform, start, worldEulerTarget](
                   float t) { transform->SetEuler(start + (worldEulerTarget - start) * t); };
    });
}

TweenHandle Tweens::LocalRotate(Node& node, glm::vec3 localEulerTarget, float duration)
{
    Transform* transform = &node.GetTransform();
    return NodeTween(node, duration, [transform, localEulerTarget]() -> std::function<void(float)> {
        const glm::vec3 start = transform->LocalEuler();
        return [transform, start, localEulerTarget](
                   float t) { transform->SetLocalEuler(start + (localEulerTarget - start) * t); };
    });
}

// The goal is relative to the rotation found at the start, but each step writes all three angles,
// so other changes to the local rotation are overwritten while it runs.
TweenHandle Tweens::RotateBy(Node& node, glm::vec3 localEulerOffset, float duration)
{
    Transform* transform = &node.GetTransform();
    return NodeTween(node, duration, [transform, localEulerOffset]() -> std::function<void(float)> {
        const glm::vec3 start = transform->LocalEuler();
        return [transform, start, localEulerOffset](
                   float t) { transform->SetLocalEuler(start + localEulerOffset * t); };
    });
}

TweenHandle Tweens::Path(
    Node& node, std::vector<glm::vec3> points, float duration, PathMode mode, int resolution, bool local)
{
    Transform* transform = &node.GetTransform();
    return NodeTween(node, duration,
        [transform, points = std::move(points), mode, resolution, local]() -> std::function<void(float)> {
            std::vector<glm::vec3> through;
            through.reserve(points.size() + 1);
            // The current position becomes the first point. With no points given, the path is that
            // single point and the node stays there.
            through.push_back(local ? transform->LocalPosition() : transform->Position());
            through.insert(through.end(), points.begin(), points.end());
            // Built once at the beginning and shared, so copying the step function does not copy
            // the samples.
            auto path = std::make_shared<TweenPath>(through, mode, resolution);
            return [transform, path, local](float t) {
                const glm::vec3 at = path->At(t);
                if (local) {
                    transform->SetLocalPosition(at);
                } else {
                    transform->SetPosition(at);
                }
            };
        });
}

TweenHandle Tweens::ColorTo(SpriteVisual& sprite, Color target, float duration)
{
    SpriteVisual* renderer = &sprite;
    return Add(TweenTarget::Of(sprite), duration, [renderer, target]() -> std::function<void(float)> {
        const Color start = renderer->GetColor();
        return [renderer, start, target](float t) { renderer->SetColor(Mix(start, target, t)); };
    });
}

TweenHandle Tweens::Fade(SpriteVisual& sprite, float alpha, float duration)
{
    SpriteVisual* renderer = &sprite;
    return Add(TweenTarget::Of(sprite), duration, [renderer, alpha]() -> std::function<void(float)> {
        const float start = renderer->GetColor().a;
        return [renderer, start, alpha](float t) {
            // The colour is read afresh at each step and only its alpha replaced, so changes to
            // red, green and blue made meanwhile survive. ColorTo, by contrast, writes all four
            // channels.
            Color color = renderer->GetColor();
            color.a = start + (alpha - start) * t;
            renderer->SetColor(color);
        };
    });
}

TweenHandle Tweens::ColorTo(MeshVisual& mesh, Color target, float duration)
{
    MeshVisual* renderer = &mesh;
    return Add(TweenTarget::Of(mesh), duration, [renderer, target]() -> std::function<void(float)> {
        const Color start = renderer->GetColor();
        return [renderer, start, target](float t) { renderer->SetColor(Mix(start, target, t)); };
    });
}

TweenHandle Tweens::Fade(MeshVisual& mesh, float alpha, float duration)
{
    MeshVisual* renderer = &mesh;
    return Add(TweenTarget::Of(mesh), duration, [renderer, alpha]() -> std::function<void(float)> {
        const float start = renderer->GetColor().a;
        // Same rule as for sprites: only alpha comes from this tween.
        return [renderer, start, alpha](float t) {
            Color color = renderer->GetColor();
            color.a = start + (alpha - start) * t;
            renderer->SetColor(color);
        };
    });
}

// With the default target there is no life and no key, so such a tween is stopped through its
// handle or KillAll, not by Kill with a key.
TweenHandle Tweens::Float(
    float from, float to, float duration, std::function<void(float)> onValue, TweenTarget target)
{
    return Add(std::move(target), duration,
        [from, to, onValue = std::move(onValue)]() -> std::function<void(float)> {
            return [from, to, onValue](float t) {
                if (onValue) {
                    onValue(from + (to - from) * t);
                }
            };
        });
}

TweenHandle Tweens::To(
    std::function<float()> get, std::function<void(float)> set, float to, float duration, TweenTarget target)
{
    return Add(std::move(target), duration,
        [get = std::move(get), set = std::move(set), to]() -> std::function<void(float)> {
            // Called once, when the delay is over; later changes to the value are overwritten by
            // the following steps.
            const float from = get();
            return [from, to, set](float t) { set(from + (to - from) * t); };
        });
}

// A tween of zero length whose step does nothing: once the delay runs out, the same Update takes
// it straight to completion, which makes the call. With a delay of 0 that is the next Update to
// reach it, never this call itself.
TweenHandle Tweens::DelayedCall(float seconds, std::function<void()> call, bool unscaled, TweenTarget target)
{
    TweenHandle handle
        = Add(std::move(target), 0.0f, []() -> std::function<void(float)> { return [](float) {}; });
    handle.SetDelay(seconds).SetUnscaled(unscaled).SetEase(Ease::Linear).OnComplete(std::move(call));
    return handle;
}

void Tweens::KillAll(bool complete)
{
    // A copy: a completion callback may start new tweens, which this call leaves running.
    const auto current = tweens;
    for (const auto& tween : current) {
        TweenHandle(tween).Kill(complete);
    }
    // Erasing during Update would shift the entries it is indexing; in that case its own sweep at
    // the end removes them.
    if (!updating) {
        std::erase_if(tweens, [](const auto& tween) { return tween->finished; });
    }
}

void Tweens::Kill(const void* key, bool complete)
{
    // Tweens without a target carry a null key, so a null argument would otherwise match all of
    // them.
    if (key == nullptr) {
        return;
    }
    // Copied because a completion callback may add tweens and reallocate the list during the loop.
    // The killed ones stay in the list until the next sweep.
    const auto current = tweens;
    for (const auto& tween : current) {
        if (tween->key == key) {
            TweenHandle(tween).Kill(complete);
        }
    }
}

bool Tweens::IsAnimating(const void* key) const noexcept
{
    return key != nullptr && std::any_of(tweens.begin(), tweens.end(), [key](const auto& tween) {
        // Finished tweens may still be in the list, so the key alone is not enough.
        return !tween->finished && tween->key == key;
    });
}

std::size_t Tweens::ActiveCount() const noexcept
{
    return static_cast<std::size_t>(
        std::count_if(tweens.begin(), tweens.end(), [](const auto& tween) { return !tween->finished; }));
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime)
{
    updating = true;
    // Fixed up front, so tweens added by callbacks in this pass get their first step in the next
    // Update.
    const std::size_t count = tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Held by value: a callback may add tweens and move the list.
        const std::shared_ptr<detail::TweenState> held = tweens[i];
        detail::TweenState& tween = *held;
        if (tween.finished) {
            continue;
        }
        // Checked before begin and step, because the functions for nodes and visuals hold raw
        // pointers to what they animate.
        if (tween.targetLife != nullptr && !tween.targetLife->alive) {
            tween.finished = true;
            continue;
        }
        float dt = tween.unscaled ? unscaledDeltaTime : deltaTime;
        if (tween.delayLeft > 0.0f) {
            tween.delayLeft -= dt;
            if (tween.delayLeft > 0.0f) {
                continue;
            }
            // Time left over from the delay goes into the animation: with 0.010 left and a frame
            // of 0.016, the tween moves on by 0.006 at once.
            dt = -tween.delayLeft;
            tween.delayLeft = 0.0f;
        }
        if (!tween.started) {
            tween.started = true;
            // If begin fails there is no usable step, so the tween ends without its completion
            // callback. A failing step below ends it the same way.
            if (!Guarded("Tween failed", [&tween] { tween.step = tween.begin(); })) {
                tween.finished = true;
                continue;
            }
        }
        tween.elapsed += dt;
        // A duration of zero goes straight to the end, which also avoids dividing by zero.
        const float progress = tween.duration > 0.0f ? std::min(tween.elapsed / tween.duration, 1.0f) : 1.0f;
        if (tween.step && !Guarded("Tween failed", tween.step, EaseValue(tween.ease, progress))) {
            tween.finished = true;
            continue;
        }
        if (tween.onUpdate) {
            Guarded("Tween update failed", tween.onUpdate);
        }
        // The finished flag is read again because the step or the update callback may have killed
        // this tween; it must then not loop or complete.
        if (progress < 1.0f || tween.finished) {
            continue;
        }
        ++tween.loopsDone;
        // The check on the duration makes a tween of zero length end after one pass, even when set
        // to loop for ever.
        if ((tween.loops < 0 || tween.loopsDone < tween.loops) && tween.duration > 0.0f) {
            // Carries the surplus into the next pass so loops keep time: 1.02 seconds into a
            // duration of 1 leaves 0.02. At most one pass is counted per Update.
            tween.elapsed = std::max(0.0f, tween.elapsed - tween.duration);
            continue;
        }
        // Already inactive when its completion callback runs, so Restart from there has no effect.
        tween.finished = true;
        if (tween.onComplete) {
            Guarded("Tween completion failed", tween.onComplete);
        }
    }
    updating = false;
    std::erase_if(tweens, [](const auto& tween) { return tween->finished; });
}

} // namespace platform
