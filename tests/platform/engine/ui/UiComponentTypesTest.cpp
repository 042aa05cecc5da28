/*
 * Builds node trees from JSON templates and checks that the UI components come out with the listed
 * values and work together. One large template covers the good case: it is built, stepped once,
 * then read back through child paths and finally through the draw list. Small broken templates
 * cover the other side, where building has to fail with a FormatError that helps the template's
 * writer.
 */
#include "UiTestScene.h"

#include "platform/Errors.h"
#include "platform/engine/assets/TemplateBuilder.h"
#include "platform/engine/ui/UiScrollView.h"
#include "platform/engine/ui/UiTextField.h"

namespace platform::testing {
namespace {

// Node paths in the components run from the template's root, so the scroll view on Viewport still
// writes "Viewport/Content". The referenced nodes are children of the component's own node. The
// code field's text is longer than its maxLength, and its label has no text of its own.
constexpr const char* StoreTemplate = R"({
  "name": "Store",
  "components": [
    {"type": "UiCanvas", "sortingOrder": 5},
    {"type": "UiScaler", "match": 0.5},
    {"type": "OpacityGroup", "opacity": 0.5, "blocksTaps": false}
  ],
  "children": [
    {"name": "Viewport", "components": [
      {"type": "UiImage", "color": [1, 1, 1, 0.02]},
      {"type": "UiRect", "lowerAnchor": [0.025, 0.02], "upperAnchor": [0.975, 0.9], "lowerOffset": [0, 0],
       "upperOffset": [0, 0]},
      {"type": "UiScrollView", "content": "Viewport/Content", "clamped": true}
    ], "children": [
      {"name": "Content", "components": [
        {"type": "UiRect", "lowerAnchor": [0, 1], "upperAnchor": [1, 1], "pivot": [0.5, 1], "extraSize": [0, 900]}
      ], "children": [
        {"name": "Card", "components": [
          {"type": "UiRect", "lowerAnchor": [0, 1], "upperAnchor": [0, 1], "pivot": [0, 1], "extraSize": [200, 260],
           "pivotPosition": [16, -16]},
          {"type": "UiImage", "sprite": "store/card.png", "fill": "Horizontal", "fillAmount": 0.5},
          {"type": "UiButton"}
        ], "children": [
          {"name": "Value", "components": [
            {"type": "UiLabel", "text": "500 Coins", "face": "Bold", "fontSize": 30, "align": "Center",
             "verticalAlign": "Middle", "wrap": true, "overflow": "Ellipsis", "shrinkToFit": true, "minFontSize": 16}
          ]}
        ]}
      ]}
    ]},
    {"name": "Code", "components": [
      {"type": "UiRect", "lowerAnchor": [0.1, 0.92], "upperAnchor": [0.9, 0.98], "lowerOffset": [0, 0], "upperOffset": [0, 0]},
      {"type": "UiImage"},
      {"type": "UiTextField", "text": "ABCDEFGH", "maxLength": 4, "textLabel": "Code/Text"}
    ], "children": [
      {"name": "Text", "components": [{"type": "UiLabel"}]}
    ]}
  ]
})";

class UiComponentTypesTest : public UiScene {
protected:
    // Parses and builds anew on each call. The builder is a temporary, but the nodes it makes in
    // the engine outlive it, so the returned reference stays usable.
    Node& Build(const std::string& text)
    {
        return TemplateBuilder(engine, engine.GetComponentRegistry())
            .Build(Json::parse(text), "Store.json", "Store", nullptr);
    }
};

TEST_F(UiComponentTypesTest, TemplatesBuildTheUi)
{
    Node& store = Build(StoreTemplate);
    Step();
    const auto* canvas = store.GetComponent<UiCanvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->SortingOrder(), 5);
    EXPECT_FLOAT_EQ(store.GetComponent<OpacityGroup>()->Opacity(), 0.5f);
    EXPECT_FALSE(store.GetComponent<OpacityGroup>()->BlocksTaps());

    // The viewport's image made its rectangle first; the listed one handed over its placement.
    Node& viewport = *store.FindChild("Viewport");
    EXPECT_EQ(viewport.GetComponents<UiRect>().size(), 1u);
    EXPECT_EQ(UiRect::On(viewport).LowerAnchor(), glm::vec2(0.025f, 0.02f));
    // The template never asks for clipping; it comes with the scroll view.
    EXPECT_TRUE(UiRect::On(viewport).ClipsChildren());
    const auto* scroll = viewport.GetComponent<UiScrollView>();
    ASSERT_NE(scroll, nullptr);
    Node& content = *store.FindChild("Viewport/Content");
    EXPECT_EQ(scroll->Content(), &UiRect::On(content));
    EXPECT_EQ(UiRect::On(content).ExtraSize(), glm::vec2(0, 900));

    Node& card = *store.FindChild("Viewport/Content/Card");
    EXPECT_EQ(UiRect::On(card).PivotPosition(), glm::vec2(16, -16));
    const auto* image = card.GetComponent<UiImage>();
    EXPECT_EQ(image->Sprite(), "store/card.png");
    EXPECT_EQ(image->Fill(), UiFill::Horizontal);
    EXPECT_NE(card.GetComponent<UiButton>(), nullptr);
    const auto* value = store.FindChild("Viewport/Content/Card/Value")->GetComponent<UiLabel>();
    EXPECT_EQ(value->Text(), "500 Coins");
    EXPECT_EQ(value->Face(), FontFace::Bold);
    EXPECT_EQ(value->Overflow(), UiTextOverflow::Ellipsis);
    EXPECT_TRUE(value->ShrinkToFit());

    const auto* field = store.FindChild("Code")->GetComponent<UiTextField>();
    // The eight letters are cut to the maxLength of 4, and the label below shows the cut text.
    EXPECT_EQ(field->Text(), "ABCD");
    EXPECT_EQ(store.FindChild("Code/Text")->GetComponent<UiLabel>()->Text(), "ABCD")
        << "shown once the label exists";

    // And it draws: the viewport, the card, its label and the code field.
    const auto& list = DrawList();
    EXPECT_GE(list.size(), 4u);
    // The viewport's image is the first graphic in the tree, so it is command 0: its alpha 0.02
    // times the root group's opacity 0.5 gives 0.01.
    EXPECT_FLOAT_EQ(list[0].color.a, 0.01f) << "the group's opacity is applied";
}

TEST_F(UiComponentTypesTest, BadValuesNameTheProperty)
{
    // One case for each kind of bad value: a word outside the allowed set, a number out of range
    // and a path that leads to no node.
    const char* bad[] = {
        R"({"components": [{"type": "UiImage", "fill": "Vertical"}]})",
        R"({"components": [{"type": "UiLabel", "fontSize": 0}]})",
        R"({"components": [{"type": "UiScrollView", "content": "Missing"}]})",
    };
    for (const char* text : bad) {
        EXPECT_THROW(Build(text), FormatError) << text;
    }
    try {
        // "Middle" is accepted for verticalAlign in the template above but not for align, so the
        // message has to name the right property and list its own allowed words.
        Build(R"({"components": [{"type": "UiLabel", "align": "Middle"}]})");
        FAIL();
    } catch (const FormatError& error) {
        EXPECT_NE(std::string(error.what()).find("align"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("Left, Center, Right"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace platform::testing
