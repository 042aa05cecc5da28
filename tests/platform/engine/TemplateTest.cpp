/*
 * Builds node trees from JSON templates and copies live trees, then compares the results field by
 * field. A test writes a template into a scratch folder, the engine's assets read it from there,
 * and the component registry turns each type name into an object through the factories set up by
 * the fixture. Recorder components append their hook calls to one shared log, which is how the
 * tests see the order of creation and activation. The remaining tests feed in bad templates, trees
 * that cannot be copied and bad paths, and check the error raised; for failed builds and copies
 * they also check that no nodes are left behind.
 */
#include "EngineTestSupport.h"
#include "HookRecorder.h"

#include "platform/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/physics/BoxShape.h"
#include "platform/engine/render/ContactShadow.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshVisual.h"

#include <glm/gtc/quaternion.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::HookRecorder;
using testing::Near;
using testing::ScratchFolder;

// A game-side component as a template would name it.
class Marker : public Component {
public:
    int row = 0;
    std::string label;
    // Filled from a node path during the build, so it can point at a node that the template lists
    // later than this component's own node.
    Ref<Node> target;
};

// Covers the forms a template can take: a layer given by name, one number as the scale of all
// axes, nested children, an inactive node and a mesh made of two parts. Slot0's marker points at
// Slot1, which comes after it in the text, so the build passes only if nodes exist before
// component properties are read. The layer name resolves only because SetUp names layer 8 first.
constexpr const char* ShelfTemplate = R"({
  "name": "Shelf",
  "layer": "Shelves",
  "position": [1, 2, 3],
  "rotation": [0, 90, 0],
  "scale": 2,
  "components": [
    {"type": "BoxShape", "center": [0, 0.5, 0], "size": [3, 1, 1]},
    {"type": "Recorder", "name": "shelf"}
  ],
  "children": [
    {"name": "Slots", "children": [
      {"name": "Slot0", "position": [-1, 0, 0],
       "components": [{"type": "Marker", "row": 2, "label": "front", "target": "Slots/Slot1"},
                      {"type": "Recorder", "name": "slot0"}]},
      {"name": "Slot1", "position": [1, 0, 0], "active": false,
       "components": [{"type": "Recorder", "name": "slot1"}]}
    ]},
    {"name": "Body", "components": [
      {"type": "MeshVisual", "color": "#FF800080",
       "mesh": {"parts": [{"shape": "Box", "size": [3, 0.1, 1]},
                          {"shape": "Cylinder", "radius": 0.1, "height": 1, "position": [1.4, 0.5, 0]}]}}
    ]}
  ]
})";

// A recorder that can be copied, so copies can be checked to run their hooks like a build.
class CopyableRecorder final : public HookRecorder {
public:
    // The base is initialised before the members, so label must be passed to it as a copy and may
    // be moved from only afterwards, into name.
    CopyableRecorder(std::string label, std::vector<std::string>& sharedLog)
        : HookRecorder(label, sharedLog)
        , name(std::move(label))
        , log(&sharedLog)
    {
    }
    // CreateCopy gets a component's duplicate through this hook. Marker does not override it,
    // which is what makes a tree with a marker fail to copy.
    [[nodiscard]] std::unique_ptr<Component> MakeCopy() const override
    {
        // The added apostrophe keeps the copy's log lines apart from the source's: copying "root"
        // logs "root':OnCreate". Both write to the same log.
        return std::make_unique<CopyableRecorder>(name + "'", *log);
    }

private:
    std::string name;
    // Not owned; the vector must outlive the component, because hooks still write to it on
    // removal.
    std::vector<std::string>* log;
};

// Stricter than ==, since 0.0 and -0.0 differ here while compare equal as floats. It suits only
// plain types without padding bytes, such as the float vectors and quaternions passed to it.
template <class T> bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every node of copy matches source: name, flags, layer, local transform bit for bit, and the
// components in the same order with the same settings (meshes and materials shared).
void ExpectSameTree(const Node& source, const Node& copy, const std::string& where)
{
    // EXPECT lets the remaining fields be compared after a mismatch, so one run reports all
    // differing fields of the node.
    EXPECT_EQ(copy.Name(), source.Name()) << where;
    EXPECT_EQ(copy.ActiveSelf(), source.ActiveSelf()) << where;
    EXPECT_EQ(copy.Layer(), source.Layer()) << where;
    const Transform& a = source.GetTransform();
    const Transform& b = copy.GetTransform();
    EXPECT_TRUE(SameBits(a.LocalPosition(), b.LocalPosition())) << where;
    EXPECT_TRUE(SameBits(a.LocalRotation(), b.LocalRotation())) << where;
    // The Euler angles are compared as well as the rotation, because different angles can give the
    // same rotation: 0 and 720 degrees do.
    EXPECT_TRUE(SameBits(a.LocalEuler(), b.LocalEuler())) << where;
    EXPECT_TRUE(SameBits(a.LocalScale(), b.LocalScale())) << where;
    // Must be fatal: the loop below indexes both lists by the source's count. A fatal failure
    // leaves only this call, so a parent's loop still goes on to its next child.
    ASSERT_EQ(copy.Components().size(), source.Components().size()) << where;
    for (std::size_t i = 0; i < source.Components().size(); ++i) {
        const Component& from = *source.Components()[i];
        const Component& to = *copy.Components()[i];
        // Also fatal, because the static_casts below rely on both components having the same type.
        ASSERT_EQ(to.GetTypeId(), from.GetTypeId()) << where << " component " << i;
        // Settings are compared for the three types named in this chain. Other components are
        // matched by type alone, which CopyableRecorder needs, as its copy has a different name on
        // purpose.
        if (const auto* visual = dynamic_cast<const MeshVisual*>(&from)) {
            const auto& other = static_cast<const MeshVisual&>(to);
            // Compares which mesh object is used, not its contents, so an equal but separate mesh
            // would fail.
            EXPECT_EQ(other.GetMesh(), visual->GetMesh()) << where;
            EXPECT_EQ(other.GetMaterial(), visual->GetMaterial()) << where;
            EXPECT_EQ(other.GetColor(), visual->GetColor()) << where;
            EXPECT_EQ(other.GetColor("_Glow"), visual->GetColor("_Glow")) << where;
            EXPECT_EQ(other.Enabled(), visual->Enabled()) << where;
        } else if (const auto* box = dynamic_cast<const BoxShape*>(&from)) {
            const auto& other = static_cast<const BoxShape&>(to);
            EXPECT_TRUE(SameBits(other.Center(), box->Center())) << where;
            EXPECT_TRUE(SameBits(other.Size(), box->Size())) << where;
            EXPECT_EQ(other.Enabled(), box->Enabled()) << where;
        } else if (const auto* patch = dynamic_cast<const ContactShadow*>(&from)) {
            const auto& other = static_cast<const ContactShadow&>(to);
            EXPECT_TRUE(SameBits(other.Size(), patch->Size())) << where;
            EXPECT_EQ(other.Strength(), patch->Strength()) << where;
            EXPECT_EQ(other.Lift(), patch->Lift()) << where;
        }
    }
    // Fatal for the same reason as the component count: the children are paired by index.
    ASSERT_EQ(copy.ChildCount(), source.ChildCount()) << where;
    for (std::size_t i = 0; i < source.ChildCount(); ++i) {
        // The path grows with each level, so a failure deep in the tree is reported as, for
        // example, "3/Model/Cap".
        ExpectSameTree(source.Child(i), copy.Child(i), where + "/" + source.Child(i).Name());
    }
}

// Gives each test a new engine whose assets come from an empty scratch folder and whose registry
// knows the test components by name.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.GetAssets().SetRoot(folder.Path());
        // Lets templates write "layer": "Shelves" and get layer 8. A name that was not set, such
        // as "Clouds", is an error.
        engine.GetPhysics().SetLayerName(8, "Shelves");
        auto& registry = engine.GetComponentRegistry();
        // The properties are read in the order row, label, target, so a faulty row is reported
        // before the target is looked up. NodeAt throws when the path matches no node, which stops
        // the build.
        registry.Register<Marker>("Marker", [](const PropertyReader& p) {
            auto marker = std::make_unique<Marker>();
            marker->row = p.Int("row", 0);
            marker->label = p.String("label");
            marker->target = &p.NodeAt("target");
            return marker;
        });
        registry.Register<HookRecorder>("Recorder", [this](const PropertyReader& p) {
            // The recorder gets the fixture's own log, so hooks from all trees in a test land in
            // one sequence.
            return std::make_unique<HookRecorder>(p.String("name"), log);
        });
        registry.Register<CopyableRecorder>("CopyableRecorder", [this](const PropertyReader& p) {
            return std::make_unique<CopyableRecorder>(p.String("name"), log);
        });
    }

    // Members are destroyed in reverse order, so the folder is still there while the engine shuts
    // down.
    ScratchFolder folder;
    // Before the engine: its removal hooks still write here while it shuts down.
    std::vector<std::string> log;
    Engine engine;
};

// Builds the shelf under a parent and checks that each template field arrived, then builds it
// again to see what two builds share.
TEST_F(TemplateTest, ATemplateBuildsANewTreeWithItsComponentsAndProperties)
{
    // The file has the .json ending, but the template is asked for without it; the engine adds the
    // ending itself.
    folder.Write("Shelves/1/Scene1.json", ShelfTemplate);
    Node& parent = engine.CreateNode("Board");
    Node& shelf = engine.CreateFromTemplate("Shelves/1/Scene1", &parent);

    EXPECT_EQ(shelf.Name(), "Shelf");
    EXPECT_EQ(shelf.Parent(), &parent);
    EXPECT_EQ(shelf.Layer(), 8);
    EXPECT_TRUE(Near(shelf.GetTransform().LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(shelf.GetTransform().LocalEuler(), {0, 90, 0}));
    // The template's single number 2 stands for (2, 2, 2).
    EXPECT_TRUE(Near(shelf.GetTransform().LocalScale(), glm::vec3(2.0f)));

    const BoxShape* box = shelf.GetComponent<BoxShape>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Near(box->Center(), {0, 0.5f, 0}));
    EXPECT_TRUE(Near(box->Size(), {3, 1, 1}));

    // FindChild takes a path relative to the node it is called on, so the shelf's own name is not
    // part of it.
    Node* slot0 = shelf.FindChild("Slots/Slot0");
    Node* slot1 = shelf.FindChild("Slots/Slot1");
    ASSERT_NE(slot0, nullptr);
    ASSERT_NE(slot1, nullptr);
    const Marker* marker = slot0->GetComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->row, 2);
    EXPECT_EQ(marker->label, "front");
    // The path "Slots/Slot1" is resolved from the template's root, not from Slot0, which holds the
    // marker.
    EXPECT_EQ(marker->target.Get(), slot1);
    // The shelf and Slots are active, so this comes from the slot's own "active": false.
    EXPECT_FALSE(slot1->ActiveInTree());

    const MeshVisual* body = shelf.FindChild("Body")->GetComponent<MeshVisual>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetMesh(), nullptr);
    EXPECT_FALSE(body->GetMesh()->Indices().empty());
    // "#FF800080" is read as red, green, blue, alpha in pairs of hex digits. Green and alpha are
    // both 80, which is 128 of 255, or about 0.502.
    EXPECT_NEAR(body->GetColor().g, 128.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(body->GetColor().a, 128.0f / 255.0f, 1e-4f);

    // Every component was created before any was activated; the inactive slot waits.
    EXPECT_THAT(log,
        ElementsAre(
            "shelf:OnCreate", "slot0:OnCreate", "slot1:OnCreate", "shelf:OnActivate", "slot0:OnActivate"));

    // A second copy is a new tree that shares the described mesh.
    Node& again = engine.CreateFromTemplate("Shelves/1/Scene1");
    EXPECT_NE(&again, &shelf);
    EXPECT_EQ(again.FindChild("Body")->GetComponent<MeshVisual>()->GetMesh(), body->GetMesh());
}

// The name is the last part of the path without the file ending.
TEST_F(TemplateTest, ARootWithoutANameTakesTheFileName)
{
    folder.Write("Wares/7/7.json", R"({"components": [{"type": "BoxShape"}]})");
    EXPECT_EQ(engine.CreateFromTemplate("Wares/7/7").Name(), "7");
}

// Runs a list of bad templates through one engine and checks that the message leads to the exact
// field.
TEST_F(TemplateTest, MalformedTemplatesNameTheFileAndTheFault)
{
    struct Case {
        const char* text;
        // Only has to occur somewhere in the message, so a case can check the file name, the field
        // path or both.
        const char* fault;
    };
    // Indices in a field path count from zero: the unknown target sits in the second child's first
    // component, so it is reported at children[1].components[0].target. Faults in the root node's
    // own fields are reported under "root". A repeated key counts as a fault too, as does an
    // unknown field, so misspellings are not silently dropped.
    const Case cases[] = {
        {R"({"name": })", "Bad.json"},
        {R"({"name": "a", "name": "b"})", "Bad.json"},
        {R"([1, 2])", "Bad.json: a template must be a JSON object"},
        {R"({"components": [{"type": "Teleporter"}]})",
            "Bad.json: components[0].type: unknown component type \"Teleporter\""},
        {R"({"components": [{"size": [1, 1, 1]}]})", "components[0].type: a component needs its type name"},
        {R"({"children": [{"components": [{"type": "BoxShape", "size": "big"}]}]})",
            "Bad.json: children[0].components[0].size: expected 3 numbers"},
        {R"({"children": [{}, {"components": [{"type": "Marker", "target": "Nowhere"}]}]})",
            "children[1].components[0].target: no node \"Nowhere\" in this template"},
        {R"({"layer": "Clouds"})", "Bad.json: root: layer: expected a layer number 0 to 31 or a layer name"},
        {R"({"position": [1, 2]})", "root: position: expected 3 numbers"},
        {R"({"children": {"name": "x"}})", "root: children: expected a list"},
        {R"({"colour": "red"})", "root: unknown node field \"colour\""},
        {R"({"components": [{"type": "MeshVisual", "mesh": {"shape": "Teapot"}}]})",
            "components[0].mesh.shape: unknown shape \"Teapot\""},
        {R"({"components": [{"type": "MeshVisual", "mesh": {"shape": "Sphere", "segments": 100000}}]})",
            "components[0].mesh.segments"},
        {R"({"components": [{"type": "Marker", "row": 1.5, "target": ""}]})",
            "components[0].row: expected an integer"},
    };
    for (const Case& c : cases) {
        folder.Write("Bad.json", c.text);
        // All cases reuse one file name, so the cache is emptied to have the new text read each
        // time.
        engine.GetAssets().ClearCache();
        try {
            (void)engine.CreateFromTemplate("Bad");
            // Not fatal, so the cases after a wrongly accepted one still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.fault)) << c.text;
            // Text that is not valid JSON and valid JSON that is no proper template raise
            // different error types; either is accepted here.
            EXPECT_TRUE(error.TypeName() == "FormatError" || error.TypeName() == "JsonSyntaxError");
        }
        // The test creates no nodes of its own, so the list must be empty again after each case,
        // even where the fault lies in a child's component.
        EXPECT_TRUE(engine.Nodes().empty()) << "nothing of a failed build stays: " << c.text;
    }
}

// Copies a model kept under an inactive node, then holds the copy against both its source and a
// second build from the same file.
TEST_F(TemplateTest, ACopyOfABuiltTreeIsTheTreeTheTemplateBuildsAndSharesItsMeshes)
{
    // Has disabled components, an inactive node and a node without components, which a careless
    // copy could lose. Numbers such as 33.3 and 0.21 have no exact float, so values recomputed
    // instead of copied may differ in the bit comparison.
    folder.Write("Wares/3/3.json", R"({
      "name": "3", "layer": "Shelves",
      "components": [{"type": "BoxShape", "center": [0, 0.21, 0], "size": [0.5, 0.42, 0.3], "enabled": false},
                     {"type": "CopyableRecorder", "name": "root"}],
      "children": [
        {"name": "Model", "position": [0.1, 0, -0.05], "rotation": [0, 33.3, 7], "scale": [1, 1.1, 0.9],
         "components": [
           {"type": "MeshVisual", "color": [0.2, 0.4, 0.6], "mesh": {"shape": "Lathe", "profile": [[0, 0], [0.2, 0], [0.2, 0.3], [0, 0.3]]},
            "material": {"specular": 0.7, "roughness": 0.2, "metal": true}},
           {"type": "ContactShadow", "size": [0.6, 0.4], "strength": 0.4},
           {"type": "CopyableRecorder", "name": "model"}],
         "children": [
           {"name": "Cap", "active": false, "position": [0, 0.3, 0],
            "components": [{"type": "MeshVisual", "color": "#C02020", "enabled": false, "mesh": {"shape": "Cylinder", "radius": 0.1, "height": 0.05}},
                           {"type": "CopyableRecorder", "name": "cap"}]},
           {"name": "Label", "components": [{"type": "MeshVisual", "mesh": {"shape": "Box", "size": [0.3, 0.1, 0.01]}}]}
         ]},
        {"name": "Tag", "scale": 0.5}
      ]
    })");
    Node& holder = engine.CreateNode("Models");
    // Done before the model is built beneath it, so the model's components are created but not
    // activated.
    holder.SetActive(false);
    Node& model = engine.CreateFromTemplate("Wares/3/3", &holder);
    // These two values are not in the template, so the copy can have them only by reading the live
    // components, not by building the file again.
    model.FindChild("Model")->GetComponent<MeshVisual>()->SetColor("_Glow", Color{0.1f, 0.2f, 0.3f, 1.0f});
    model.FindChild("Model")->GetComponent<ContactShadow>()->SetLift(0.25f);
    EXPECT_FALSE(model.ActiveInTree());
    // Kept out of the scene: nothing of the model woke up.
    EXPECT_THAT(log, ElementsAre("root:OnCreate", "model:OnCreate", "cap:OnCreate"));
    // Leaves the log empty, so the next check sees only what the copy does.
    log.clear();

    Node& parent = engine.CreateNode("Shelf");
    Node& copy = engine.CreateCopy(model, &parent);
    ExpectSameTree(model, copy, "3");
    EXPECT_EQ(copy.Parent(), &parent);
    // The model slept only because of its holder. The copy hangs under an active node, and its own
    // flag was active all along.
    EXPECT_TRUE(copy.ActiveInTree());
    // Cap stays asleep through its own flag, which the copy takes over. That is why "cap'" has no
    // OnActivate below.
    EXPECT_FALSE(copy.FindChild("Model/Cap")->ActiveInTree());
    // Nodes are made first, then the components depth-first, all created before any wakes up,
    // as a template build does.
    EXPECT_THAT(log,
        ElementsAre(
            "root':OnCreate", "model':OnCreate", "cap':OnCreate", "root':OnActivate", "model':OnActivate"));
    // Built from the file to serve as the reference for the order in which the engine lists the
    // nodes.
    Node& built = engine.CreateFromTemplate("Wares/3/3", &parent);
    std::vector<std::string> order;
    for (const Node* node : engine.Nodes()) {
        // Picks the root, its children and its grandchildren, which is the whole tree, as it is
        // three levels deep. The parent is tested for null first, because top-level nodes such as
        // the holder have none.
        if (node == &copy || node->Parent() == &copy
            || (node->Parent() && node->Parent()->Parent() == &copy)) {
            order.push_back(node->Name());
        }
    }
    std::vector<std::string> builtOrder;
    for (const Node* node : engine.Nodes()) {
        if (node == &built || node->Parent() == &built
            || (node->Parent() && node->Parent()->Parent() == &built)) {
            builtOrder.push_back(node->Name());
        }
    }
    // Names are compared, since the two trees consist of different nodes.
    EXPECT_EQ(order, builtOrder);

    // A copy is its own: changing it leaves the model alone.
    copy.FindChild("Model")->GetComponent<MeshVisual>()->SetColor(Color{1, 0, 0, 1});
    // The boxes of the model and of the built tree stay disabled, so from here on only the copy's
    // can be hit.
    copy.GetComponent<BoxShape>()->SetEnabled(true);
    // A colour given as three numbers gets an alpha of 1.
    EXPECT_EQ(
        model.FindChild("Model")->GetComponent<MeshVisual>()->GetColor(), (Color{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_FALSE(model.GetComponent<BoxShape>()->Enabled());
    // The copy's collider takes part in ray casts where it stands, as its own.
    EXPECT_TRUE(engine.GetPhysics().CastRay({{0, 0.2f, 5}, {0, 0, -1}}, 10.0f, ~0u).has_value());
    copy.GetComponent<BoxShape>()->SetEnabled(false);
    // The same ray now misses, which shows that the hit came from the copy's box. No engine step
    // is needed in between.
    EXPECT_FALSE(engine.GetPhysics().CastRay({{0, 0.2f, 5}, {0, 0, -1}}, 10.0f, ~0u).has_value());
}

// The marker sits on a child, so the copy has to be refused as a whole for the sake of one
// component further down.
TEST_F(TemplateTest, ATreeWithAComponentThatCannotBeCopiedIsNotCopied)
{
    Node& source = engine.CreateNode("Shelf");
    Node& slot = engine.CreateNode("Slot", &source);
    source.AddComponent<BoxShape>();
    slot.AddComponent<Marker>();
    const std::size_t before = engine.Nodes().size();
    try {
        (void)engine.CreateCopy(source);
        ADD_FAILURE() << "a tree with a marker was copied";
    } catch (const InvalidOperationError& error) {
        // The message names the node that holds the component, not the root that was to be copied.
        EXPECT_THAT(error.what(), HasSubstr("\"Slot\""));
    }
    EXPECT_EQ(engine.Nodes().size(), before) << "nothing of a failed copy stays";
    // The box itself can be copied, so a count of 1 shows that no duplicate of it was left
    // registered.
    EXPECT_EQ(engine.FindComponents<BoxShape>(true).size(), 1u);
}

// A missing file and a forbidden path are different errors: the first is an IoError that names the
// file, the second an ArgumentError about the path itself.
TEST_F(TemplateTest, MissingAssetsAndPathsOutsideTheFolderAreRefused)
{
    try {
        (void)engine.CreateFromTemplate("Wares/404/404");
        ADD_FAILURE() << "a missing template was built";
    } catch (const IoError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Wares/404/404.json"));
    }
    // Both ways out of the root folder are tried: climbing with ".." and an absolute path.
    EXPECT_THROW((void)engine.GetAssets().LoadRecord("../outside"), ArgumentError);
    EXPECT_THROW((void)engine.GetAssets().LoadRecord("/etc/passwd"), ArgumentError);
    // Exists answers false for the path that makes LoadRecord throw.
    EXPECT_FALSE(engine.GetAssets().Exists("../outside"));
}

} // namespace
} // namespace platform
