#pragma once

// Small CPU particle bursts (the combo burst, fireworks): Emit(count) throws particles out from
// the node with a random speed and spread, gravity pulls them, and each fades out over its
// lifetime. Play() emits the configured count; with playOnActivate the burst plays each time its
// node becomes active (the fireworks object is switched on for the win). Simulated in Tick,
// drawn as points.

#include "platform/engine/Component.h"
#include "platform/engine/render/RenderTypes.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace platform {

class ParticleBurst final : public Component {
public:
    struct Settings {
        float minSpeed = 1.0f;
        float maxSpeed = 3.0f;
        glm::vec3 direction{0.0f, 1.0f, 0.0f}; // centre of the spread, world
        float spreadDegrees = 180.0f; // half-angle of the cone around direction
        glm::vec3 gravity{0.0f, -9.81f, 0.0f};
        float lifetime = 1.0f;
        float size = 0.1f;
        Color color;
        bool fade = true;
        int count = 30;
        bool playOnActivate = false;
    };
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
    };

    ParticleBurst() = default;
    explicit ParticleBurst(Settings burst)
        : settings(burst)
    {
    }

    [[nodiscard]] Settings& GetSettings() noexcept { return settings; }
    void Emit(int count);
    void Play() { Emit(settings.count); }
    void Clear() noexcept { particles.clear(); }
    void SetSeed(std::uint32_t seed) noexcept { state = seed != 0 ? seed : 1u; }
    [[nodiscard]] const std::vector<Particle>& Particles() const noexcept { return particles; }
    [[nodiscard]] bool IsPlaying() const noexcept { return !particles.empty(); }

    void AppendDraws(std::vector<ParticleDraw>& draws) const;
    // Advances the particles by dt; the frame loop does it through Tick.
    void Simulate(float dt);

private:
    void OnCreate() override;
    void OnActivate() override;
    void Tick(float dt) override;
    void OnRemove() override;
    [[nodiscard]] float Random01() noexcept;

    Settings settings;
    std::vector<Particle> particles;
    std::uint32_t state = 0x9E3779B9u;
};

} // namespace platform
