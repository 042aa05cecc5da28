/*
 * Builds and animates a demonstration scene: a 3D shelf with turning shapes and sparks, and a
 * canvas over it with a header, a bar, a ring and a button. The registered callback creates one
 * motion component and hands it to both builders, which leave in it pointers to whatever has to
 * move. From then on its Tick drives the shapes, both fills and the sparks from a single clock.
 * Both builders must have run before the first Tick, because the bar and ring pointers are used
 * without a null test.
 */
#include "app/tarvo/DemoScene.h"

#include "platform/engine/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshVisual.h"
#include "platform/engine/render/ParticleBurst.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"
#include "session/RoundedBox.h"

#include <array>
#include <cmath>
#include <memory>

namespace tarvo {

namespace {

using platform::Color;
using platform::Engine;
using platform::Node;

// Turns the wares slowly and runs the bar and the ring, so frames differ and fills get drawn
// at many amounts.
class DemoMotion final : public platform::Component {
public:
    // Borrowed pointers to the ware nodes that BuildShelf creates. A node removed while this
    // component still ticks must be taken out of the list first, or Tick would follow a dangling
    // pointer.
    std::vector<Node*> spinning;
    // Set by BuildInterface, like the ring; Tick dereferences both on every frame.
    platform::UiImage* bar = nullptr;
    platform::UiImage* ring = nullptr;
    // May stay null: Tick then leaves out the sparks.
    platform::ParticleBurst* burst = nullptr;
    int taps = 0;

private:
    void Tick(float dt) override
    {
        time += dt;
        for (Node* shape : spinning) {
            // The angle is worked out from the total time, not added up per frame, so the shapes
            // stay in step however uneven the frames are. At time 2 each one has 80 about its
            // upright axis.
            shape->GetTransform().SetLocalEuler({0.0f, time * 40.0f, 0.0f});
        }
        // A sawtooth that climbs from 0 to 1 in four seconds and then drops back. At time 5 the
        // quotient is 1.25, so cycle is 0.25, the bar stands at 0.5125 and the ring at 0.7.
        const float cycle = std::fmod(time / 4.0f, 1.0f);
        // Start part-filled so the first frames already show both fills.
        bar->SetFillAmount(0.35f + 0.65f * cycle);
        ring->SetFillAmount(0.6f + 0.4f * cycle);
        // True on the frame in which time passes a multiple of 1.5. With dt 0.1, going from 1.45
        // to 1.55 leaves 0.05, which is below dt, so it emits; the next frame leaves 0.15 and does
        // not. The first frame leaves exactly dt and emits nothing, which is why BuildShelf emits
        // the opening burst itself.
        if (burst != nullptr && std::fmod(time, 1.5f) < dt) {
            burst->Emit(24);
        }
    }

    float time = 0.0f;
};

// The position is relative to the parent. The mesh is taken by value and moved into shared const
// storage, so callers can pass a temporary; the returned node lets them add it to the spinning
// list.
Node& Shape(Engine& engine, Node& parent, const std::string& name, platform::Mesh mesh, glm::vec3 position,
    Color color)
{
    Node& node = engine.CreateNode(name, &parent);
    node.GetTransform().SetLocalPosition(position);
    node.AddComponent<platform::MeshVisual>(std::make_shared<const platform::Mesh>(std::move(mesh)), color);
    return node;
}

// Makes a rectangle that follows its parent's size: the anchors are fractions of the parent and
// the zero offsets add no margin. Anchors from 0.1 to 0.9 across thus cover the middle 80 percent
// of the width.
platform::UiRect& Place(
    Engine& engine, Node& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax)
{
    Node& node = engine.CreateNode(name, &parent);
    platform::UiRect& rect = platform::UiRect::On(node);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetOffsets({0, 0}, {0, 0});
    return rect;
}

// The text is centred both ways inside the anchored area, so callers place a label by choosing its
// area alone.
platform::UiLabel& Label(Engine& engine, Node& parent, const std::string& name, glm::vec2 anchorMin,
    glm::vec2 anchorMax, const std::string& text, float size, platform::FontFace face, Color color)
{
    platform::UiRect& rect = Place(engine, parent, name, anchorMin, anchorMax);
    auto& label = rect.GetNode().AddComponent<platform::UiLabel>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetFace(face);
    label.SetColor(color);
    label.SetAlign(platform::UiTextAlign::Center);
    label.SetVerticalAlign(platform::UiVerticalAlign::Middle);
    // Text must not take taps: the button's caption covers the whole button, and the tap has to
    // reach the button beneath.
    label.SetTapTarget(false);
    return label;
}

// Sets up the camera and the 3D half of the scene, and fills the motion's spinning list and burst
// pointer.
void BuildShelf(Engine& engine, DemoMotion& motion)
{
    Node& cameraNode = engine.CreateNode("Main Camera");
    cameraNode.GetTransform().SetLocalPosition({0.0f, 0.9f, 5.2f});
    cameraNode.GetTransform().SetLocalEuler({-8.0f, 0.0f, 0.0f});
    auto& camera = cameraNode.AddComponent<platform::Camera>();
    camera.SetFieldOfView(60.0f);
    camera.SetMain(true);

    Node& shelf = engine.CreateNode("Shelf");
    const Color wood{0.62f, 0.44f, 0.28f, 1};
    // The plank is 0.14 thick and centred at -0.07, which puts its upper face at height 0. The
    // wares' heights below rely on that.
    Shape(engine, shelf, "Plank", platform::Mesh::Box({3.3f, 0.14f, 1.1f}), {0.0f, -0.07f, 0.0f}, wood);
    Shape(engine, shelf, "Back", platform::Mesh::Box({3.3f, 1.5f, 0.08f}), {0.0f, 0.68f, -0.55f},
        Color{0.78f, 0.66f, 0.52f, 1});
    // The posts end flush with the plank: 1.6 plus half their width of 0.1 gives 1.65, half of the
    // plank's 3.3.
    Shape(engine, shelf, "Left post", platform::Mesh::Box({0.1f, 1.5f, 1.1f}), {-1.6f, 0.68f, 0.0f}, wood);
    Shape(engine, shelf, "Right post", platform::Mesh::Box({0.1f, 1.5f, 1.1f}), {1.6f, 0.68f, 0.0f}, wood);

    // Each ware is raised by half its own height so that it stands on the plank: 0.275 for the
    // 0.55 box, 0.4 for the 0.8 cylinder, the radius for the sphere. Change a size and its height
    // must change too.
    motion.spinning.push_back(&Shape(engine, shelf, "Box", platform::Mesh::Box({0.55f, 0.55f, 0.55f}),
        {-1.1f, 0.275f, 0.1f}, Color{0.86f, 0.27f, 0.25f, 1}));
    motion.spinning.push_back(&Shape(engine, shelf, "Cylinder", platform::Mesh::Cylinder(0.27f, 0.8f),
        {-0.37f, 0.4f, 0.1f}, Color{0.25f, 0.62f, 0.86f, 1}));
    motion.spinning.push_back(&Shape(engine, shelf, "Sphere", platform::Mesh::Sphere(0.3f),
        {0.37f, 0.3f, 0.1f}, Color{0.96f, 0.78f, 0.2f, 1}));
    motion.spinning.push_back(&Shape(engine, shelf, "Cone", platform::Mesh::Cone(0.3f, 0.75f),
        {1.1f, 0.375f, 0.1f}, Color{0.35f, 0.75f, 0.4f, 1}));
    // A faded copy in front shows the see-through pass.
    Shape(engine, shelf, "Ghost", platform::Mesh::Sphere(0.22f), {0.0f, 1.05f, 0.3f},
        Color{1.0f, 1.0f, 1.0f, 0.45f});

    Node& sparks = engine.CreateNode("Sparks", &shelf);
    // Straight above the sphere, whose top is at 0.6, and a little nearer the camera.
    sparks.GetTransform().SetLocalPosition({0.37f, 0.7f, 0.2f});
    platform::ParticleBurst::Settings settings;
    settings.color = Color{1.0f, 0.85f, 0.3f, 1};
    settings.size = 0.07f;
    settings.minSpeed = 0.8f;
    settings.maxSpeed = 1.6f;
    settings.spreadDegrees = 50.0f;
    settings.gravity = {0.0f, -2.0f, 0.0f};
    auto& burst = sparks.AddComponent<platform::ParticleBurst>(settings);
    // The fixed seed has to come before the first Emit, so that the opening burst starts from the
    // same random state on each run.
    burst.SetSeed(7);
    burst.Emit(24);
    motion.burst = &burst;
}

// Builds the flat half of the scene and sets the motion's bar and ring pointers.
void BuildInterface(Engine& engine, DemoMotion& motion)
{
    Node& canvasNode = engine.CreateNode("Canvas");
    canvasNode.AddComponent<platform::UiCanvas>();
    canvasNode.AddComponent<platform::UiScaler>();

    const Color white{1, 1, 1, 1};
    platform::UiRect& header = Place(engine, canvasNode, "Header",
        {DemoLayout::headerLeft, DemoLayout::headerBottom}, {DemoLayout::headerRight, DemoLayout::headerTop});
    auto& box = header.GetNode().AddComponent<RoundedBox>();
    box.SetColor(Color{DemoLayout::headerRed, DemoLayout::headerGreen, DemoLayout::headerBlue, 1});
    box.SetRadius(22.0f);
    Label(engine, header.GetNode(), "Title", {0.05f, 0.5f}, {0.95f, 0.95f}, "Tarvo shelf sort", 58.0f,
        platform::FontFace::Bold, white);
    Label(engine, header.GetNode(), "Subtitle", {0.05f, 0.22f}, {0.95f, 0.5f},
        "Three of a kind clear the row", 30.0f, platform::FontFace::Regular, Color{0.85f, 0.92f, 1.0f, 1});
    Label(engine, header.GetNode(), "Note", {0.05f, 0.04f}, {0.95f, 0.22f}, "desktop front end demo", 20.0f,
        platform::FontFace::Regular, Color{0.7f, 0.8f, 0.9f, 1});

    platform::UiRect& barBack = Place(engine, canvasNode, "Bar", {0.1f, 0.755f}, {0.9f, 0.775f});
    auto& back = barBack.GetNode().AddComponent<platform::UiImage>();
    back.SetColor(Color{0.3f, 0.26f, 0.22f, 0.35f});
    // The fill spans the whole track; progress shows through the fill amount, not through the
    // rectangle's width.
    platform::UiRect& barFill = Place(engine, barBack.GetNode(), "Fill", {0, 0}, {1, 1});
    auto& bar = barFill.GetNode().AddComponent<platform::UiImage>();
    bar.SetColor(Color{0.98f, 0.7f, 0.15f, 1});
    bar.SetFill(platform::UiFill::Horizontal);
    motion.bar = &bar;

    platform::UiRect& ringRect = Place(engine, canvasNode, "Ring", {0.82f, 0.2f}, {0.82f, 0.2f});
    // Both anchors are the same point, so the rectangle has no size of its own. The extra size
    // alone makes it 90 by 90, which keeps the ring round on a screen of any shape.
    ringRect.SetExtraSize({90.0f, 90.0f});
    auto& ring = ringRect.GetNode().AddComponent<platform::UiImage>();
    ring.SetColor(Color{0.2f, 0.6f, 0.85f, 0.9f});
    ring.SetFill(platform::UiFill::Radial360);
    ring.SetFillOrigin(2);
    motion.ring = &ring;

    platform::UiRect& buttonRect = Place(engine, canvasNode, "Button", {0.2f, 0.05f}, {0.8f, 0.12f});
    auto& face = buttonRect.GetNode().AddComponent<RoundedBox>();
    face.SetRadius(30.0f);
    // Static, so the listener can read it without a capture long after this function has returned.
    static constexpr std::array<Color, 4> palette{Color{0.2f, 0.6f, 0.35f, 1}, Color{0.85f, 0.45f, 0.2f, 1},
        Color{0.55f, 0.3f, 0.75f, 1}, Color{0.2f, 0.5f, 0.8f, 1}};
    face.SetColor(palette[0]);
    auto& button = buttonRect.GetNode().AddComponent<platform::UiButton>();
    auto& caption = Label(engine, buttonRect.GetNode(), "Caption", {0, 0}, {1, 1}, "Tap me", 38.0f,
        platform::FontFace::Bold, white);
    // The count lives in the scene, not in the listener: a button may run a copy of its
    // listeners, and a copy's count would start from zero every tap.
    button.AddClickListener([&face, &caption, &motion] {
        // The captured references name components held by scene nodes, not locals of this
        // function, so they outlast it for as long as those nodes exist.
        const int count = ++motion.taps;
        caption.SetText("Tapped " + std::to_string(count) + (count == 1 ? " time" : " times"));
        // The first tap shows palette[1], as the button starts with palette[0]; the fourth tap
        // wraps round to palette[0].
        face.SetColor(palette[static_cast<std::size_t>(count) % palette.size()]);
        face.SetMeshDirty();
    });
}

} // namespace

std::string RegisterDemoScene(Engine& engine)
{
    static const std::string name = "Demo";
    // Only stores the builder. It captures nothing and works on the engine it is given, so it does
    // not depend on this call's locals.
    engine.RegisterScene(name, [](Engine& scene) {
        Node& root = scene.CreateNode("Demo");
        // Created before the builders run, since both write into it.
        auto& motion = root.AddComponent<DemoMotion>();
        BuildShelf(scene, motion);
        BuildInterface(scene, motion);
    });
    return name;
}

} // namespace tarvo
