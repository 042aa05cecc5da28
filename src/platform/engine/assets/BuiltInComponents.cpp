/*
 * Registers one factory per built-in component under the type name that templates use. A factory
 * reads its properties through the PropertyReader, falls back to a default for what is absent,
 * checks ranges and returns the finished component to the registry. The factories do not return
 * after calling Fail, so they depend on it raising to keep a bad value from going further. They
 * share no state except the registry itself, which the mesh factory uses to obtain meshes and
 * materials.
 */
#include "platform/engine/assets/BuiltInComponents.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/assets/ComponentRegistry.h"
#include "platform/engine/audio/SoundSource.h"
#include "platform/engine/physics/BoxShape.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/CameraFraming.h"
#include "platform/engine/render/ContactShadow.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshVisual.h"
#include "platform/engine/render/ParticleBurst.h"
#include "platform/engine/render/SpriteVisual.h"

#include <memory>
#include <string>

namespace platform {

void RegisterBuiltInComponents(ComponentRegistry& registry)
{
    // The mesh factory copies this pointer and keeps it after the function returns, so the
    // registry must stay alive at the same address for as long as that factory can run.
    ComponentRegistry* shared = &registry;
    registry.Register<MeshVisual>("MeshVisual", [shared](const PropertyReader& p) {
        auto renderer = std::make_unique<MeshVisual>();
        // Mesh and material are both optional. When either property is absent its setter is not
        // called, and the component keeps what it was constructed with.
        if (const auto* mesh = p.Raw("mesh")) {
            renderer->SetMesh(shared->SharedMesh(*mesh, p));
        }
        renderer->SetColor(p.ColorValue("color", Color{}));
        renderer->SetEnabled(p.Bool("enabled", true));
        if (const auto* material = p.Raw("material")) {
            renderer->SetMaterial(shared->SharedMaterial(*material, p));
        }
        return renderer;
    });
    registry.Register<CameraFraming>("CameraFraming", [](const PropertyReader& p) {
        CameraFraming::Settings settings;
        // Each property takes the current member as its fallback, so the defaults are defined
        // once, in Settings, and a change there reaches templates that leave the property out.
        settings.pitchDegrees = p.Float("pitch", settings.pitchDegrees);
        settings.topInset = p.Float("top", settings.topInset);
        settings.bottomInset = p.Float("bottom", settings.bottomInset);
        settings.sideInset = p.Float("side", settings.sideInset);
        // The ends themselves are allowed: 89 passes and 89.5 is refused.
        if (settings.pitchDegrees < -89.0f || settings.pitchDegrees > 89.0f) {
            p.Fail("pitch", "the pitch lies between -89 and 89 degrees");
        }
        // An absent or empty name skips the lookup and leaves the default of Settings in place. A
        // given name is turned into a layer number once, while the component is built, so the
        // layer must already be known to the physics by then; a negative number means that it is
        // not.
        if (const std::string layer = p.String("ignoreLayer"); !layer.empty()) {
            settings.ignoredLayer = p.GetNode().GetEngine().GetPhysics().LayerFromName(layer);
            if (settings.ignoredLayer < 0) {
                p.Fail("ignoreLayer", "no layer is called \"" + layer + "\"");
            }
        }
        return std::make_unique<CameraFraming>(p.NodeAt("target"), settings);
    });
    registry.Register<ContactShadow>("ContactShadow", [](const PropertyReader& p) {
        const glm::vec2 size = p.Vec2("size", glm::vec2(0.5f));
        const float strength = p.Float("strength", 0.55f);
        // A side of exactly 0 is refused, while a strength of exactly 0 or 1 is accepted.
        if (size.x <= 0.0f || size.y <= 0.0f || strength < 0.0f || strength > 1.0f) {
            p.Fail("size", "a contact shadow has a positive size and a strength from 0 to 1");
        }
        return std::make_unique<ContactShadow>(size, strength);
    });
    registry.Register<SpriteVisual>("SpriteVisual", [](const PropertyReader& p) {
        auto renderer = std::make_unique<SpriteVisual>(p.String("sprite"), p.ColorValue("color", Color{}));
        renderer->SetSize(p.Vec2("size", glm::vec2(1.0f)));
        renderer->SetEnabled(p.Bool("enabled", true));
        return renderer;
    });
    registry.Register<BoxShape>("BoxShape", [](const PropertyReader& p) {
        // With no properties this gives a box of size 1 on each axis with its center at zero.
        auto box
            = std::make_unique<BoxShape>(p.Vec3("size", glm::vec3(1.0f)), p.Vec3("center", glm::vec3(0.0f)));
        box->SetEnabled(p.Bool("enabled", true));
        return box;
    });
    registry.Register<Camera>("Camera", [](const PropertyReader& p) {
        auto camera = std::make_unique<Camera>();
        camera->SetFieldOfView(p.Float("fieldOfView", 60.0f));
        camera->SetNearClip(p.Float("near", 0.3f));
        camera->SetFarClip(p.Float("far", 1000.0f));
        // A camera is the main one unless its template says otherwise, so a secondary camera has
        // to set "main" to false.
        camera->SetMain(p.Bool("main", true));
        // The planes are checked together, after both are set, because a single given value can
        // clash with the default of the other: "near" of 2000 alone fails against the default far
        // of 1000. Equal planes are refused too.
        if (camera->NearClip() <= 0.0f || camera->FarClip() <= camera->NearClip()) {
            p.Fail("near", "a camera needs 0 < near < far");
        }
        // Both ends are excluded, so 0 and 180 are refused.
        if (camera->FieldOfView() <= 0.0f || camera->FieldOfView() >= 180.0f) {
            p.Fail("fieldOfView", "the field of view must lie between 0 and 180 degrees");
        }
        return camera;
    });
    registry.Register<SoundSource>("SoundSource", [](const PropertyReader& p) {
        // The source is built at full volume, and the property replaces that only after its range
        // check; 0 and 1 are both valid.
        auto source = std::make_unique<SoundSource>(p.String("clip"), 1.0f, p.Bool("loop", false));
        const float volume = p.Float("volume", 1.0f);
        if (volume < 0.0f || volume > 1.0f) {
            p.Fail("volume", "the volume must lie between 0 and 1");
        }
        source->SetVolume(volume);
        return source;
    });
    registry.Register<ParticleBurst>("ParticleBurst", [](const PropertyReader& p) {
        ParticleBurst::Settings settings;
        // As with the camera framing, the members of Settings serve as the fallbacks. The checks
        // come after all the reads, so they also cover a default that was left in place.
        settings.minSpeed = p.Float("minSpeed", settings.minSpeed);
        settings.maxSpeed = p.Float("maxSpeed", settings.maxSpeed);
        settings.direction = p.Vec3("direction", settings.direction);
        settings.spreadDegrees = p.Float("spread", settings.spreadDegrees);
        settings.gravity = p.Vec3("gravity", settings.gravity);
        settings.lifetime = p.Float("lifetime", settings.lifetime);
        settings.size = p.Float("size", settings.size);
        settings.color = p.ColorValue("color", settings.color);
        settings.fade = p.Bool("fade", settings.fade);
        settings.count = p.Int("count", settings.count);
        settings.playOnActivate = p.Bool("playOnActivate", settings.playOnActivate);
        // A count of 0 is valid and 10000 is the last one accepted; 10001 is refused.
        if (settings.count < 0 || settings.count > 10000) {
            p.Fail("count", "a burst has 0 to 10000 particles");
        }
        // Zero is refused along with negative values.
        if (settings.lifetime <= 0.0f) {
            p.Fail("lifetime", "a particle lives for a positive time");
        }
        return std::make_unique<ParticleBurst>(settings);
    });
}

} // namespace platform
