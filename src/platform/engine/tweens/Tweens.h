#pragma once

// Animations of presentation: positions, rotations, scales, colours and plain values moved over
// time with an ease. A tween reads its start value when it begins (after its delay), moves every
// frame after the tasks, and calls its completion callback in the frame it arrives; tweens that
// arrive in the same frame complete in the order they were made. A tween whose target was
// removed ends silently. Tweens never change game state by themselves, only what is drawn.
// The default ease is OutQuad; UI tweens can run on unscaled time.

#include "platform/engine/Ref.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/tweens/Ease.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class MeshVisual;
class Node;
class SpriteVisual;

namespace detail {

struct TweenState {
    std::shared_ptr<const Liveness> targetLife;
    const void* key = nullptr;
    float duration = 0.0f;
    float delay = 0.0f;
    float delayLeft = 0.0f;
    float elapsed = 0.0f;
    Ease ease = Ease::OutQuad;
    int loops = 1; // -1: for ever
    int loopsDone = 0;
    bool unscaled = false;
    bool started = false;
    bool finished = false;
    // Called once when the tween begins: reads the start values and returns the step, which
    // takes the eased progress 0..1.
    std::function<std::function<void(float)>()> begin;
    std::function<void(float)> step;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
};

} // namespace detail

// Who a tween animates: its liveness (the tween ends silently once it is gone) and a key for
// killing all tweens of one target.
struct TweenTarget {
    std::shared_ptr<const Liveness> life;
    const void* key = nullptr;

    template <class T> [[nodiscard]] static TweenTarget Of(const T& target)
    {
        return TweenTarget{target.LifeToken(), &target};
    }
};

// A weak handle to a tween: setters return the handle for chaining; all of it does nothing once
// the tween has completed or been killed.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<detail::TweenState> tween)
        : state(std::move(tween))
    {
    }

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetUnscaled(bool unscaled = true);
    // Plays the tween this many times from its start (-1: until killed).
    TweenHandle& SetLoops(int count);
    TweenHandle& OnComplete(std::function<void()> callback);
    // Called after every step.
    TweenHandle& OnUpdate(std::function<void()> callback);

    [[nodiscard]] bool IsActive() const noexcept;
    // Back to the start values, and plays again from the beginning (delay included).
    void Restart();
    // Stops it; with complete it first jumps to the end and calls its completion callback.
    void Kill(bool complete = false);

private:
    std::weak_ptr<detail::TweenState> state;
};

enum class PathMode { Linear, CatmullRom };

class Tweens {
public:
    Tweens() = default;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    TweenHandle Move(Node& node, glm::vec3 worldTarget, float duration);
    TweenHandle LocalMove(Node& node, glm::vec3 localTarget, float duration);
    // Relative moves along one axis, by an offset from where the node is when the tween begins.
    TweenHandle MoveX(Node& node, float offset, float duration);
    TweenHandle MoveY(Node& node, float offset, float duration);
    TweenHandle MoveZ(Node& node, float offset, float duration);
    TweenHandle LocalMoveX(Node& node, float offset, float duration);
    TweenHandle LocalMoveY(Node& node, float offset, float duration);
    TweenHandle LocalMoveZ(Node& node, float offset, float duration);
    TweenHandle Scale(Node& node, glm::vec3 localTarget, float duration);
    // Rotations interpolate Euler angles (degrees), so 720 turns twice instead of not at all.
    TweenHandle Rotate(Node& node, glm::vec3 worldEulerTarget, float duration);
    TweenHandle LocalRotate(Node& node, glm::vec3 localEulerTarget, float duration);
    TweenHandle RotateBy(Node& node, glm::vec3 localEulerOffset, float duration);
    // Along the points (world, or local to the parent), starting from where the node is.
    // CatmullRom bends through the points, sampled resolution times per segment; the speed is
    // even along the whole path.
    TweenHandle Path(Node& node, std::vector<glm::vec3> points, float duration,
        PathMode mode = PathMode::CatmullRom, int resolution = 10, bool local = false);

    TweenHandle ColorTo(SpriteVisual& sprite, Color target, float duration);
    TweenHandle Fade(SpriteVisual& sprite, float alpha, float duration);
    TweenHandle ColorTo(MeshVisual& renderer, Color target, float duration);
    TweenHandle Fade(MeshVisual& renderer, float alpha, float duration);

    // A value from one number to another, handed to onValue at every step.
    TweenHandle Float(
        float from, float to, float duration, std::function<void(float)> onValue, TweenTarget target = {});
    // A value read through get when the tween begins and written through set.
    TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
        TweenTarget target = {});
    // Calls back once the delay has passed.
    TweenHandle DelayedCall(
        float seconds, std::function<void()> call, bool unscaled = false, TweenTarget target = {});

    void KillAll(bool complete = false);
    // Kills the tweens of one target (a node, a renderer, or any TweenTarget key).
    void Kill(const void* key, bool complete = false);
    // Some tween of the target is still running (or waiting out its delay).
    [[nodiscard]] bool IsAnimating(const void* key) const noexcept;
    [[nodiscard]] std::size_t ActiveCount() const noexcept;

    // The frame loop: one step of every tween.
    void Update(float deltaTime, float unscaledDeltaTime);

private:
    TweenHandle Add(TweenTarget target, float duration, std::function<std::function<void(float)>()> begin);
    TweenHandle NodeTween(Node& node, float duration, std::function<std::function<void(float)>()> begin);

    std::vector<std::shared_ptr<detail::TweenState>> tweens;
    bool updating = false;
};

} // namespace platform
