/*
 * Checks how a text field gains and loses focus, takes typed text and reports what happened. A tap
 * focuses the field, and typed text and keys reach it when the next frame runs, which also updates
 * its label and placeholder. The fixture writes the changed, return and end notifications into one
 * list, so the tests can compare their order as well as their text.
 */
#include "UiTestScene.h"

#include "platform/engine/ui/UiTextField.h"

namespace platform::testing {
namespace {

// The gift-code screen's shape: a field with its text and placeholder labels, and a button.
class UiTextFieldTest : public UiScene {
protected:
    void SetUp() override
    {
        UiCanvas& canvas = Canvas("Canvas");
        UiImage& box = Panel("CodeField", canvas.GetNode(), {0.1f, 0.6f}, {0.9f, 0.7f});
        field = &box.GetNode().AddComponent<UiTextField>();
        label = &Rect("Text", box.GetNode()).GetNode().AddComponent<UiLabel>();
        hint = &Rect("Placeholder", box.GetNode()).GetNode().AddComponent<UiLabel>();
        hint->SetText("Enter code");
        field->SetTextLabel(label);
        field->SetPlaceholder(hint);
        Button("Redeem", canvas.GetNode(), {0.3f, 0.3f}, {0.7f, 0.4f});
        field->AddTextChangedListener(
            [this](const std::string& text) { events.push_back("changed:" + text); });
        field->AddReturnListener([this](const std::string& text) { events.push_back("return:" + text); });
        field->AddEditEndedListener([this](const std::string& text) { events.push_back("end:" + text); });
        Step();
    }

    glm::vec2 FieldCenter() const { return CenterOf(UiRect::On(field->GetNode())); }

    UiTextField* field = nullptr;
    UiLabel* label = nullptr;
    UiLabel* hint = nullptr;
    std::vector<std::string> events;
};

TEST_F(UiTextFieldTest, TapFocusesTypingEditsAndReturnSubmits)
{
    input.TypeText("ignored");
    Step();
    EXPECT_EQ(field->Text(), "") << "no focus, no typing";

    Tap(FieldCenter());
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(ui.Focused(), field);
    input.TypeText("GIFT");
    // Two pieces typed in one frame are reported as two changes, not merged into one.
    input.TypeText("-2024");
    Step();
    EXPECT_EQ(field->Text(), "GIFT-2024");
    EXPECT_EQ(label->Text(), "GIFT-2024");
    EXPECT_FALSE(hint->GetNode().ActiveSelf()) << "the placeholder hides while there is text";

    // Return reports the text first and then ends the editing; it adds no line break to the text.
    input.PressKey(Key::Return);
    Step();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ui.Focused(), nullptr);
    EXPECT_EQ(events,
        (std::vector<std::string>{"changed:GIFT", "changed:GIFT-2024", "return:GIFT-2024", "end:GIFT-2024"}));
    EXPECT_TRUE(engine.GetInput().KeyPressedThisFrame(Key::Return)) << "the game still sees Return";
}

TEST_F(UiTextFieldTest, TappingElsewhereOrEscapeEndsEditingWithoutSubmitting)
{
    Tap(FieldCenter());
    // No frame runs between the typing and the tap elsewhere, so one frame handles both. The text
    // still reaches the field before the focus goes.
    input.TypeText("AB");
    Tap({360, 1270}); // empty screen
    EXPECT_FALSE(field->IsFocused());
    Tap(FieldCenter());
    input.PressKey(Key::Escape);
    Step();
    EXPECT_FALSE(field->IsFocused());
    Tap(FieldCenter());
    Tap(CenterOf(UiRect::On(*engine.FindNode("Redeem"))));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(clicks, std::vector<std::string>{"Redeem"});
    // Each loss of focus reports one end, three in all. The text stays AB while the field is
    // focused again, so there is no second change.
    EXPECT_EQ(events, (std::vector<std::string>{"changed:AB", "end:AB", "end:AB", "end:AB"}));
}

TEST_F(UiTextFieldTest, FiltersControlCharactersDeletesAndHonoursTheMaximumLength)
{
    field->SetMaxLength(6);
    Tap(FieldCenter());
    struct Case {
        const char* typed;
        const char* expected;
    };
    // Each case goes on from the text the last one left. With room for 6 characters, abcd accepts
    // two of the three é. One backspace then removes a whole é, though it is two bytes; three more
    // leave ab before the x arrives. The last four meet only three characters, and the spare one
    // does nothing.
    const Case cases[] = {
        {"ab\ncd\t", "abcd"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", "abcd\xc3\xa9\xc3\xa9"}, // letters, not bytes, count
        {"\b", "abcd\xc3\xa9"},
        {"\b\b\bx", "abx"},
        {"\b\b\b\b", ""},
    };
    for (const Case& c : cases) {
        input.TypeText(c.typed);
        Step();
        EXPECT_EQ(field->Text(), c.expected) << c.typed;
    }
    EXPECT_TRUE(hint->GetNode().ActiveSelf());

    field->SetText("0123456789");
    EXPECT_EQ(field->Text(), "012345") << "set text is cut too";
    // Lowering the limit cuts the text already in the field at once, from 012345 to 012.
    field->SetMaxLength(3);
    EXPECT_EQ(field->Text(), "012");
}

TEST_F(UiTextFieldTest, NonInteractableFieldsTakeNoFocus)
{
    field->SetInteractable(false);
    Tap(FieldCenter());
    EXPECT_FALSE(field->IsFocused());

    field->SetInteractable(true);
    // The field's own flag is on again, so the group on its node is what refuses the focus now.
    UiRect::On(field->GetNode()).GetNode().AddComponent<OpacityGroup>().SetInteractable(false);
    Tap(FieldCenter());
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(UiTextFieldTest, OneFieldHasTheFocusAtATime)
{
    UiImage& other
        = Panel("Name", UiRect::On(field->GetNode()).ParentRect()->GetNode(), {0.1f, 0.8f}, {0.9f, 0.9f});
    // This field is given no label or placeholder and has to accept text without them.
    auto& second = other.GetNode().AddComponent<UiTextField>();
    Tap(FieldCenter());
    Tap(CenterOf(other.Rect()));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_TRUE(second.IsFocused());
    input.TypeText("Ann");
    Step();
    EXPECT_EQ(second.Text(), "Ann");
    EXPECT_EQ(field->Text(), "");

    // A focused field that goes away leaves no focus behind and tells nobody.
    second.AddEditEndedListener([this](const std::string&) { events.push_back("second ended"); });
    // The focus is dropped within this call, with no frame in between. The one "end:" in the list
    // comes from the first field, which was still empty when the second took the focus from it.
    other.GetNode().SetActive(false);
    EXPECT_EQ(ui.Focused(), nullptr);
    EXPECT_FALSE(second.IsFocused());
    EXPECT_EQ(events, std::vector<std::string>{"end:"});
}

} // namespace
} // namespace platform::testing
