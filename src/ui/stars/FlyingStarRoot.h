#pragma once

// The flying combo stars: when a cleared set continues a combo, three star images rise from the
// set and fly along a double arc to the level's star counter; when the third lands the combo's
// stars are added to the level (GameView.GetStarCombo). Stars in flight are counted in
// PendingStars, so a level that ends meanwhile still settles them. A combo that comes while a
// flight is still under way is credited at once.

#include "session/StarRoot.h"

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
class Camera;
class Engine;
class Node;
class UiCanvas;
class UiRect;
} // namespace platform

namespace tarvo {

class GameManager;

class FlyingStarRoot final : public platform::Component, public StarRoot {
public:
    static constexpr float kFlightSeconds = 1.0f;
    static constexpr float kSecondDelay = 0.1f;
    static constexpr float kThirdDelay = 0.2f;
    static constexpr float kArcHeight = 100.0f;
    static constexpr int kArcSamples = 10;

    // Makes the effect on a node covering the in-level canvas and hands it to the game manager.
    static FlyingStarRoot& Attach(
        platform::Engine& engine, GameManager& manager, platform::Node& canvas, platform::UiRect* target);

    // Builds one star image under a parent (the star template).
    std::function<platform::Node&(platform::Node& parent)> starTemplate;
    platform::Ref<platform::UiRect> targetRoot;
    platform::Ref<platform::UiCanvas> uiCanvas;
    platform::Ref<platform::Node> starObj1;
    platform::Ref<platform::Node> starObj2;
    platform::Ref<platform::Node> starObj3;
    std::vector<glm::vec3> arcPoint;
    glm::vec3 midlePoint{0.0f};

    [[nodiscard]] std::int32_t PendingStars() const override { return pendingStars; }
    void SetPendingStars(std::int32_t stars) override { pendingStars = stars; }
    void SpawnStar(glm::vec3 spawnPos, std::int32_t combo) override;
    void ClearPending() { pendingStars = 0; }

    [[nodiscard]] static glm::vec3 SampleParabola(glm::vec3 start, glm::vec3 end, float height, float t);
    [[nodiscard]] static glm::vec3 BetweenP(glm::vec3 start, glm::vec3 end, float percent);
    // The screen point of a world position seen by the camera (the canvas arguments are unused).
    [[nodiscard]] static glm::vec2 WorldToCanvasPosition(const platform::UiCanvas* canvas,
        const platform::UiRect* canvasRect, const platform::Camera& camera, glm::vec3 position);
    // A point at a share of the way along a polyline, by length.
    [[nodiscard]] static glm::vec3 PointAlong(const std::vector<glm::vec3>& points, float share);

private:
    void OnStart() override;
    void MakeStars();
    [[nodiscard]] glm::vec3 LocalOf(const platform::Node& star) const;
    void SetLocal(platform::Node& star, glm::vec3 local) const;
    [[nodiscard]] glm::vec3 ScreenToLocal(glm::vec2 screen) const;
    void Fly(const platform::Ref<platform::Node>& star, float delay, std::function<void()> landed);
    static void CreditStars(std::int32_t combo, std::uint64_t epoch);
    [[nodiscard]] static std::uint64_t LevelEpoch();

    std::int32_t pendingStars = 0;
    // The level the flight under way belongs to.
    std::uint64_t flightEpoch = 0;
};

} // namespace tarvo
