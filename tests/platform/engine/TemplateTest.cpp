#include "EngineTestSupport.h"
#include "HookRecorder.h"

#include "platform/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/physics/BoxShape.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshVisual.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    Ref<Node> target;
};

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

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.GetAssets().SetRoot(folder.Path());
        engine.GetPhysics().SetLayerName(8, "Shelves");
        auto& registry = engine.GetComponentRegistry();
        registry.Register<Marker>("Marker", [](const PropertyReader& p) {
            auto marker = std::make_unique<Marker>();
            marker->row = p.Int("row", 0);
            marker->label = p.String("label");
            marker->target = &p.NodeAt("target");
            return marker;
        });
        registry.Register<HookRecorder>("Recorder", [this](const PropertyReader& p) {
            return std::make_unique<HookRecorder>(p.String("name"), log);
        });
    }

    ScratchFolder folder;
    // Before the engine: its removal hooks still write here while it shuts down.
    std::vector<std::string> log;
    Engine engine;
};

TEST_F(TemplateTest, ATemplateBuildsANewTreeWithItsComponentsAndProperties)
{
    folder.Write("Shelves/1/Scene1.json", ShelfTemplate);
    Node& parent = engine.CreateNode("Board");
    Node& shelf = engine.CreateFromTemplate("Shelves/1/Scene1", &parent);

    EXPECT_EQ(shelf.Name(), "Shelf");
    EXPECT_EQ(shelf.Parent(), &parent);
    EXPECT_EQ(shelf.Layer(), 8);
    EXPECT_TRUE(Near(shelf.GetTransform().LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(shelf.GetTransform().LocalEuler(), {0, 90, 0}));
    EXPECT_TRUE(Near(shelf.GetTransform().LocalScale(), glm::vec3(2.0f)));

    const BoxShape* box = shelf.GetComponent<BoxShape>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Near(box->Center(), {0, 0.5f, 0}));
    EXPECT_TRUE(Near(box->Size(), {3, 1, 1}));

    Node* slot0 = shelf.FindChild("Slots/Slot0");
    Node* slot1 = shelf.FindChild("Slots/Slot1");
    ASSERT_NE(slot0, nullptr);
    ASSERT_NE(slot1, nullptr);
    const Marker* marker = slot0->GetComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->row, 2);
    EXPECT_EQ(marker->label, "front");
    EXPECT_EQ(marker->target.Get(), slot1);
    EXPECT_FALSE(slot1->ActiveInTree());

    const MeshVisual* body = shelf.FindChild("Body")->GetComponent<MeshVisual>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetMesh(), nullptr);
    EXPECT_FALSE(body->GetMesh()->Indices().empty());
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

TEST_F(TemplateTest, ARootWithoutANameTakesTheFileName)
{
    folder.Write("Wares/7/7.json", R"({"components": [{"type": "BoxShape"}]})");
    EXPECT_EQ(engine.CreateFromTemplate("Wares/7/7").Name(), "7");
}

TEST_F(TemplateTest, MalformedTemplatesNameTheFileAndTheFault)
{
    struct Case {
        const char* text;
        const char* fault;
    };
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
        engine.GetAssets().ClearCache();
        try {
            (void)engine.CreateFromTemplate("Bad");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.fault)) << c.text;
            EXPECT_TRUE(error.TypeName() == "FormatError" || error.TypeName() == "JsonSyntaxError");
        }
        EXPECT_TRUE(engine.Nodes().empty()) << "nothing of a failed build stays: " << c.text;
    }
}

TEST_F(TemplateTest, MissingAssetsAndPathsOutsideTheFolderAreRefused)
{
    try {
        (void)engine.CreateFromTemplate("Wares/404/404");
        ADD_FAILURE() << "a missing template was built";
    } catch (const IoError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Wares/404/404.json"));
    }
    EXPECT_THROW((void)engine.GetAssets().LoadRecord("../outside"), ArgumentError);
    EXPECT_THROW((void)engine.GetAssets().LoadRecord("/etc/passwd"), ArgumentError);
    EXPECT_FALSE(engine.GetAssets().Exists("../outside"));
}

} // namespace
} // namespace platform
