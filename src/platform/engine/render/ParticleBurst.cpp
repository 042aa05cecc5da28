/*
 * Throws out short-lived particles, moves them and hands them over for drawing. Emit appends to
 * whatever is still in flight, Tick advances it through Simulate, and RenderWorld collects the
 * survivors through AppendDraws. Once emitted, a particle no longer follows the node.
 */
#include "platform/engine/render/ParticleBurst.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/render/RenderWorld.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

// A state of 0 would yield 0 forever, which is why SetSeed turns a seed of 0 into 1.
float ParticleBurst::Random01() noexcept
{
    // xorshift32: effects need no more, and their own stream keeps the game's random draws
    // the same whether or not an effect played.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and below 1.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

void ParticleBurst::Emit(int count)
{
    const glm::vec3 origin = GetNode().GetTransform().Position();
    // A zero direction cannot be normalized, so +y stands in for it.
    const glm::vec3 axis = glm::length(settings.direction) > 0.0f ? glm::normalize(settings.direction)
                                                                  : glm::vec3(0.0f, 1.0f, 0.0f);
    // A rotation that takes +y to the spread's axis.
    const glm::quat toAxis = glm::rotation(glm::vec3(0.0f, 1.0f, 0.0f), axis);
    // At 180 degrees cosAngle below ranges from -1 to 1, the whole sphere; at 90 from 0 to 1, the
    // half facing the axis.
    const float maxAngle = glm::radians(std::clamp(settings.spreadDegrees, 0.0f, 180.0f));
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap of the cone.
        const float cosAngle = 1.0f - Random01() * (1.0f - std::cos(maxAngle));
        const float sinAngle = std::sqrt(std::max(0.0f, 1.0f - cosAngle * cosAngle));
        const float around = 2.0f * std::numbers::pi_v<float> * Random01();
        const glm::vec3 local(sinAngle * std::cos(around), cosAngle, sinAngle * std::sin(around));
        const float speed = settings.minSpeed + (settings.maxSpeed - settings.minSpeed) * Random01();
        particles.push_back(Particle{origin, toAxis * local * speed, 0.0f});
    }
}

void ParticleBurst::Simulate(float dt)
{
    for (Particle& particle : particles) {
        // The updated velocity moves the particle: from rest with gravity -9.81 and dt 0.1, y
        // velocity becomes -0.981 and y changes by -0.0981.
        particle.velocity += settings.gravity * dt;
        particle.position += particle.velocity * dt;
        particle.age += dt;
    }
    std::erase_if(particles, [this](const Particle& particle) { return particle.age >= settings.lifetime; });
}

void ParticleBurst::AppendDraws(std::vector<ParticleDraw>& draws) const
{
    for (const Particle& particle : particles) {
        Color color = settings.color;
        // With lifetime 2 and age 0.5, alpha is scaled by 0.75. The lifetime check avoids a
        // division by zero.
        if (settings.fade && settings.lifetime > 0.0f) {
            color.a *= std::clamp(1.0f - particle.age / settings.lifetime, 0.0f, 1.0f);
        }
        draws.push_back(ParticleDraw{particle.position, settings.size, color});
    }
}

void ParticleBurst::OnCreate()
{
    GetEngine().GetRenderWorld().Add(*this);
}

void ParticleBurst::OnActivate()
{
    if (settings.playOnActivate) {
        Play();
    }
}

void ParticleBurst::Tick(float dt)
{
    if (!particles.empty()) {
        Simulate(dt);
    }
}

void ParticleBurst::OnRemove()
{
    GetEngine().GetRenderWorld().Remove(*this);
}

} // namespace platform
