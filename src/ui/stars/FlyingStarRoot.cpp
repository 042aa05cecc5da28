/*
 * Flies three reusable stars from a place in the world to a target on the canvas and credits the
 * combo when the third one lands. SpawnStar turns the spawn point into local coordinates, fills
 * arcPoint with a curved path and starts one delayed tween per star through Fly, which moves its
 * star with PointAlong. The level epoch taken at the spawn travels with the flight, so a landing
 * after a level change credits nothing. While a flight of the same level is under way, a further
 * combo is credited at once without stars of its own.
 */
#include "ui/stars/FlyingStarRoot.h"

#include "platform/engine/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiRect.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/GameView.h"
#include "session/IconGraphic.h"
#include "session/Theme.h"
#include "session/UIManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo {

namespace {

constexpr glm::vec2 kStarSize{44.0f, 44.0f};

} // namespace

// The template captures the engine by reference, so the engine has to outlive it. The target may
// be null; SpawnStar then uses the start as the end too.
FlyingStarRoot& FlyingStarRoot::Attach(
    platform::Engine& engine, GameManager& manager, platform::Node& canvas, platform::UiRect* target)
{
    platform::UiRect& rect = Theme::Fill(canvas, {.name = "FlyingStars"});
    auto& root = rect.GetNode().AddComponent<FlyingStarRoot>();
    root.targetRoot = target;
    root.uiCanvas = canvas.GetComponent<platform::UiCanvas>();
    root.starTemplate = [&engine](platform::Node& parent) -> platform::Node& {
        return Theme::Icon(
            parent, {.name = "Star", .size = kStarSize, .shape = IconShape::Star, .color = Theme::Gold})
            .GetNode();
    };
    // Both fields refer to the same component and have to be changed together.
    manager.starRoot = &root;
    manager.starRootOwner = platform::Ref<platform::Component>(static_cast<platform::Component*>(&root));
    return root;
}

void FlyingStarRoot::OnStart()
{
    MakeStars();
}

void FlyingStarRoot::MakeStars()
{
    // starObj1 doubles as the mark that the stars exist, so later calls return at once. SpawnStar
    // calls this too, which covers a spawn that comes before OnStart.
    if (starObj1 || !starTemplate) {
        return;
    }
    for (auto* slot : {&starObj1, &starObj2, &starObj3}) {
        platform::Node& star = starTemplate(GetNode());
        star.SetActive(true);
        star.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        *slot = &star;
    }
    for (const auto& star : {starObj1, starObj2, starObj3}) {
        star->SetActive(false);
    }
}

glm::vec3 FlyingStarRoot::LocalOf(const platform::Node& star) const
{
    const platform::UiRect* rect = star.GetComponent<platform::UiRect>();
    if (rect == nullptr) {
        return glm::vec3(0.0f);
    }
    const glm::vec2 at = rect->PivotPosition();
    return {at.x, at.y, 0.0f};
}

void FlyingStarRoot::SetLocal(platform::Node& star, glm::vec3 local) const
{
    if (platform::UiRect* rect = star.GetComponent<platform::UiRect>()) {
        rect->SetPivotPosition({local.x, local.y});
    }
}

// Takes a screen point whose y runs opposite to the frame's, hence the flip: with a display height
// of 1920, y = 200 becomes 1720. Without a UiRect on this node the result is the origin.
glm::vec3 FlyingStarRoot::ScreenToLocal(glm::vec2 screen) const
{
    const platform::UiRect* rect = GetNode().GetComponent<platform::UiRect>();
    if (rect == nullptr) {
        return glm::vec3(0.0f);
    }
    const float height = static_cast<float>(GetEngine().GetDisplay().Height());
    const platform::UiFrame frame = rect->Frame();
    const glm::vec2 local = frame.ToLocal({screen.x, height - screen.y});
    return {local.x, local.y, 0.0f};
}

glm::vec2 FlyingStarRoot::WorldToCanvasPosition(const platform::UiCanvas* /*canvas*/,
    const platform::UiRect* /*canvasRect*/, const platform::Camera& camera, glm::vec3 position)
{
    const glm::vec3 screen = camera.WorldToScreen(position);
    return {screen.x, screen.y};
}

glm::vec3 FlyingStarRoot::BetweenP(glm::vec3 start, glm::vec3 end, float percent)
{
    return start + (end - start) * percent;
}

glm::vec3 FlyingStarRoot::SampleParabola(glm::vec3 start, glm::vec3 end, float height, float t)
{
    const glm::vec3 travel = end - start;
    const glm::vec3 base = start + travel * t;
    // The lift follows half a sine wave: nothing at t = 0 and t = 1, the full height at t = 0.5. A
    // negative height bends the curve the other way.
    const float lift = std::sin(t * std::numbers::pi_v<float>) * height;
    // On a level line travel and level coincide and their cross product is zero, so no
    // perpendicular could be found. Such lines are lifted along y instead.
    if (std::abs(start.y - end.y) < 0.1f) {
        return base + glm::vec3(0.0f, lift, 0.0f);
    }
    const glm::vec3 level{travel.x, 0.0f, travel.z};
    const glm::vec3 right = glm::cross(travel, level);
    // Perpendicular to the travel and, after the flip, pointing towards positive y. Travel (100,
    // 100, 0) gives right (0, 0, -10000) and up (1000000, -1000000, 0); flipped and normalised,
    // that is about (-0.71, 0.71, 0).
    glm::vec3 up = glm::cross(right, travel);
    if (end.y > start.y) {
        up = -up;
    }
    const float length = glm::length(up);
    // A vertical line has a zero up vector. The check avoids dividing by zero and leaves the path
    // straight.
    up = length < 0.00001f ? glm::vec3(0.0f) : up / length;
    return base + up * lift;
}

// Walks by distance, not by index, so the speed stays even where the samples are unevenly spaced.
// For points (0, 0), (10, 0), (10, 30) and a share of 0.5, the total is 40 and 20 is left to walk;
// the first segment uses 10, and the other 10 of 30 give (10, 10).
glm::vec3 FlyingStarRoot::PointAlong(const std::vector<glm::vec3>& points, float share)
{
    if (points.empty()) {
        return glm::vec3(0.0f);
    }
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        total += glm::distance(points[i - 1], points[i]);
    }
    float left = std::clamp(share, 0.0f, 1.0f) * total;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float segment = glm::distance(points[i - 1], points[i]);
        // Repeated points make a segment of zero length, which is skipped to avoid dividing by
        // zero.
        if (left <= segment && segment > 0.0f) {
            return BetweenP(points[i - 1], points[i], left / segment);
        }
        left -= segment;
    }
    return points.back();
}

std::uint64_t FlyingStarRoot::LevelEpoch()
{
    const GameManager* gm = GameManager::Existing();
    return gm != nullptr ? gm->LevelEpoch() : 0;
}

void FlyingStarRoot::CreditStars(std::int32_t combo, std::uint64_t epoch)
{
    // Stars of a level that was replayed, replaced or left belong to no level on the screen.
    GameManager* gm = GameManager::Existing();
    if (gm != nullptr && gm->LevelEpoch() == epoch && gm->uiManager && gm->uiManager->gameView) {
        gm->uiManager->gameView->GetStarCombo(combo);
    }
}

// The star must not be empty, because it is dereferenced at once for the tween target. The path is
// copied so that refilling arcPoint for a later flight doesn't bend one already under way.
void FlyingStarRoot::Fly(const platform::Ref<platform::Node>& star, float delay, std::function<void()> landed)
{
    platform::Ref<FlyingStarRoot> self(this);
    const std::vector<glm::vec3> path = arcPoint;
    GetEngine()
        .GetTweens()
        .Float(
            0.0f, 1.0f, kFlightSeconds,
            [self, star, path](float share) {
                if (self && star) {
                    self->SetLocal(*star, PointAlong(path, share));
                }
            },
            platform::TweenTarget::Of(*star))
        .SetDelay(delay)
        .SetEase(platform::Ease::Linear)
        .OnComplete(std::move(landed));
}

void FlyingStarRoot::SpawnStar(glm::vec3 spawnPos, std::int32_t combo)
{
    MakeStars();
    const std::uint64_t epoch = LevelEpoch();
    if (starObj3 && starObj3->ActiveSelf() && flightEpoch != epoch) {
        // The flight under way is an ended level's: it lands nowhere, and this one takes over.
        for (const auto& star : {starObj1, starObj2, starObj3}) {
            if (star) {
                GetEngine().GetTweens().Kill(star.Get());
                star->SetActive(false);
            }
        }
    }
    // With stars missing or still flying for this level, the combo is credited right away and
    // pendingStars isn't touched, so it isn't lost.
    if (!starObj1 || !starObj2 || !starObj3 || starObj3->ActiveSelf()) {
        CreditStars(combo, epoch);
        return;
    }
    flightEpoch = epoch;
    for (const auto& star : {starObj1, starObj2, starObj3}) {
        star->SetActive(true);
    }
    const platform::Camera* camera = GetEngine().MainCamera();
    glm::vec3 start(0.0f);
    if (camera != nullptr) {
        const glm::vec3 p = spawnPos - camera->GetTransform().Forward();
        start = ScreenToLocal(WorldToCanvasPosition(uiCanvas.Get(), nullptr, *camera, p));
    }
    for (const auto& star : {starObj1, starObj2, starObj3}) {
        SetLocal(*star, start);
    }

    arcPoint.clear();
    const glm::vec3 a = LocalOf(*starObj1);
    glm::vec3 b = a;
    if (targetRoot) {
        const platform::UiArea area = targetRoot->WorldArea();
        const float height = static_cast<float>(GetEngine().GetDisplay().Height());
        // ScreenToLocal flips y, so it is flipped beforehand and the two cancel out.
        b = ScreenToLocal({area.Center().x, height - area.Center().y});
    }
    // Two arcs of opposite height meet at the midpoint, so the path swings to one side and then to
    // the other. Index 9 gives t = 1, which ties the divisor to kArcSamples.
    midlePoint = a + (b - a) * 0.5f;
    for (int i = 0; i < kArcSamples; ++i) {
        arcPoint.push_back(SampleParabola(a, midlePoint, -kArcHeight, static_cast<float>(i) / 9.0f));
    }
    for (int i = 0; i < kArcSamples; ++i) {
        arcPoint.push_back(SampleParabola(midlePoint, b, kArcHeight, static_cast<float>(i) / 9.0f));
    }

    platform::Ref<platform::Node> first = starObj1;
    platform::Ref<platform::Node> second = starObj2;
    platform::Ref<platform::Node> third = starObj3;
    Fly(first, 0.0f, [first] {
        if (first) {
            first->SetActive(false);
        }
    });
    Fly(second, kSecondDelay, [second] {
        if (second) {
            second->SetActive(false);
        }
    });
    // Counted before the flight and taken off when the third star lands. The first two landings
    // only hide their stars; the third one credits the whole combo.
    pendingStars += combo;
    platform::Ref<FlyingStarRoot> self(this);
    Fly(third, kThirdDelay, [self, third, combo, epoch] {
        if (AudioManager* audio = AudioManager::Instance()) {
            AudioManager::Play(audio->fireworkSound);
        }
        if (third) {
            third->SetActive(false);
        }
        // The level that started meanwhile set its own count of stars in flight.
        if (self && LevelEpoch() == epoch) {
            // The floor of 0 holds if the count was lowered meanwhile: 2 pending and a combo of 3
            // give 0, not -1.
            self->pendingStars = std::max(0, self->pendingStars - combo);
        }
        CreditStars(combo, epoch);
    });
}

} // namespace tarvo
