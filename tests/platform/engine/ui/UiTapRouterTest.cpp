/*
 * Checks which element receives a tap when canvases, siblings and opacity groups overlap, and what
 * a button does between press and release. The fixture puts a full-screen overlay canvas above a
 * home canvas with one button; the fixture's tests after the first switch the overlay off, since
 * its image would take the taps. Buttons append their name to `clicks`, so the entries and their
 * order show who was hit. A final test builds its own engine to check that the UI stays connected
 * when one of two systems on it is destroyed.
 */
#include "UiTestScene.h"

#include "platform/LogCapture.h"

#include <stdexcept>

namespace platform::testing {
namespace {

class UiTapRouterTest : public UiScene {
protected:
    // A home screen with a play button, and above it (sorting order 10) an overlay panel
    // covering the whole screen inside an opacity group.
    void SetUp() override
    {
        home = &Canvas("Home", 0);
        play = &Button("Play", home->GetNode(), {0.3f, 0.4f}, {0.7f, 0.5f});
        UiCanvas& top = Canvas("Overlay", 10);
        overlayRect = &Rect("Panel", top);
        group = &overlayRect->GetNode().AddComponent<OpacityGroup>();
        auto& image = overlayRect->GetNode().AddComponent<UiImage>();
        image.SetColor({0, 0, 0, 0.65f});
        Step();
    }

    glm::vec2 PlayCenter() const { return CenterOf(UiRect::On(play->GetNode())); }

    UiCanvas* home = nullptr;
    UiButton* play = nullptr;
    UiRect* overlayRect = nullptr;
    OpacityGroup* group = nullptr;
};

TEST_F(UiTapRouterTest, OverlayGroupsDecideWhetherTapsPassThrough)
{
    struct Case {
        const char* what;
        float opacity;
        bool blocksTaps;
        bool overlayActive;
        bool reachesPlay;
    };
    const Case cases[] = {
        {"an opaque panel stops the tap", 1.0f, true, true, false},
        {"a panel at opacity 0 still stops it", 0.0f, true, true, false},
        {"a group that does not block lets it through", 1.0f, false, true, true},
        {"a faded, non-blocking view lets it through", 0.0f, false, true, true},
        {"an inactive overlay takes nothing", 1.0f, true, false, true},
    };
    // The cases share one scene, so the clicks are cleared and all three settings are written
    // every time. Opacity has no influence on the result: what counts is whether the group blocks
    // taps and whether the overlay is active.
    for (const Case& c : cases) {
        clicks.clear();
        group->SetOpacity(c.opacity);
        group->SetBlocksTaps(c.blocksTaps);
        overlayRect->GetNode().SetActive(c.overlayActive);
        Tap(PlayCenter());
        EXPECT_EQ(clicks.size(), c.reachesPlay ? 1u : 0u) << c.what;
        // A tap that passes the overlay lands on Play, so the press is over UI in the cases that
        // let it through as well.
        EXPECT_TRUE(engine.GetInput().PressOverUi()) << c.what << ": the press landed on some UI";
    }
}

TEST_F(UiTapRouterTest, SortingOrderBeatsTreeOrderAndTreeOrderBreaksTies)
{
    overlayRect->GetNode().SetActive(false);
    // Created after the home canvas but drawn below it.
    UiCanvas& below = Canvas("Below", -5);
    Button("Hidden", below.GetNode(), {0, 0}, {1, 1});
    // Same order as the home canvas and later in the tree: drawn above it.
    UiCanvas& sibling = Canvas("Sibling", 0);
    // In screen rows Play spans 640 to 768 and this button 640 to 704, so the two share their top
    // edge.
    UiButton& cover = Button("Cover", sibling.GetNode(), {0.3f, 0.45f}, {0.7f, 0.5f});
    // Inside the home canvas, a later sibling covers the lower half of Play.
    Button("Later", home->GetNode(), {0.3f, 0.4f}, {0.7f, 0.42f});
    Step();

    const ScreenRect playArea = UiRect::On(play->GetNode()).ScreenArea();
    Tap({playArea.x + 5, playArea.y + 5}); // top part: the sibling canvas's button
    // Row 766 is below Cover and inside Later, which spans about 742 to 768.
    Tap({playArea.x + 5, playArea.y + playArea.height - 2}); // bottom edge: "Later" inside Home
    const ScreenRect coverArea = UiRect::On(cover.GetNode()).ScreenArea();
    EXPECT_EQ(coverArea.y, playArea.y);
    Tap({10, 10}); // nothing of Home or Sibling there: the low canvas
    EXPECT_EQ(clicks, (std::vector<std::string>{"Cover", "Later", "Hidden"}));
}

TEST_F(UiTapRouterTest, NestedCanvasThatOverridesSortingTakesTapsAtItsOrder)
{
    overlayRect->GetNode().SetActive(false);
    // A dialog canvas at 20 and, inside the home canvas, a toast layer at 30 above it.
    UiCanvas& dialog = Canvas("Dialog", 20);
    Button("DialogOk", dialog.GetNode(), {0, 0}, {1, 1});
    UiRect& toastRoot = Rect("ToastLayer", play->GetNode());
    auto& toastCanvas = toastRoot.GetNode().AddComponent<UiCanvas>();
    // The layer is a child of Play, so without an order of its own it would rank with the home
    // canvas at 0 and lose to the dialog.
    toastCanvas.SetOverrideSorting(true);
    toastCanvas.SetSortingOrder(30);
    Button("ToastButton", toastRoot.GetNode(), {0, 0}, {1, 1});
    Step();

    Tap(PlayCenter());
    // No separate frame is run for the change; the next tap must already be routed by the new
    // order, where the dialog's 20 beats 0.
    toastCanvas.SetOverrideSorting(false); // back to the home canvas's order, below the dialog
    Tap(PlayCenter());
    EXPECT_EQ(clicks, (std::vector<std::string>{"ToastButton", "DialogOk"}));
}

TEST_F(UiTapRouterTest, NonInteractableGroupsKeepTheTapButBlockTheirButtons)
{
    overlayRect->GetNode().SetActive(false);
    // Sits on the button's own node, so the group governs the button without touching its own
    // interactable flag.
    auto& playGroup = play->GetNode().AddComponent<OpacityGroup>();
    playGroup.SetInteractable(false);
    // A full-screen button behind Play, drawn first.
    UiCanvas& back = Canvas("Back", -1);
    Button("Behind", back.GetNode(), {0, 0}, {1, 1});
    Step();

    // Play still takes the hit although it cannot be clicked. The search ends there, so the tap
    // does not fall through to Behind.
    Tap(PlayCenter());
    EXPECT_TRUE(clicks.empty()) << "neither the disabled button nor the one behind it";
    EXPECT_FALSE(play->IsInteractable());
    const Color tint = UiRect::On(play->GetNode()).Parts().graphic->Tint();
    EXPECT_LT(tint.a, 1.0f) << "a disabled button looks disabled";

    // Either switch alone disables the button: now the group allows it and the button's own flag
    // refuses. The last tap has both on.
    playGroup.SetInteractable(true);
    play->SetInteractable(false);
    Tap(PlayCenter());
    EXPECT_TRUE(clicks.empty());

    play->SetInteractable(true);
    Tap(PlayCenter());
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(UiTapRouterTest, GraphicsThatAreNotTapTargetsLetTapsThrough)
{
    overlayRect->GetNode().SetActive(false);
    UiRect& caption = Rect("Label", play->GetNode());
    // The tap setting is left at its default, so this also checks that a label does not catch taps
    // unless told to.
    auto& label = caption.GetNode().AddComponent<UiLabel>();
    label.SetText("Play");
    UiCanvas& top = Canvas("Decor", 50);
    // An image catches taps by default, as the overlay panel does, so a full-screen decoration has
    // to opt out.
    UiImage& sparkle = Panel("Sparkle", top.GetNode());
    sparkle.SetTapTarget(false);
    Step();

    Tap(PlayCenter());
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"}) << "through a label and a decoration";
    // The label is a child of Play; the hit test settles that the rectangle found is Play's own
    // and not the label's.
    EXPECT_EQ(ui.HitTest(PlayCenter()), &UiRect::On(play->GetNode()));
}

TEST_F(UiTapRouterTest, AClickNeedsThePressAndTheReleaseOnTheButton)
{
    overlayRect->GetNode().SetActive(false);
    Step();
    const glm::vec2 center = PlayCenter();

    input.PointerDown(center);
    Step();
    EXPECT_TRUE(play->IsPressed());
    // The button's image has a red of 0.2, so 0.78 shows that the tint is held apart from the
    // colour.
    EXPECT_EQ(UiRect::On(play->GetNode()).Parts().graphic->Tint().r, 0.78f) << "pressed tint";
    // Nothing is drawn at this corner while the overlay is off, so the release hits no element.
    input.PointerUp({5, 5});
    Step();
    EXPECT_FALSE(play->IsPressed());
    EXPECT_TRUE(clicks.empty()) << "released away from the button";

    // Press, move and release all arrive within one frame, and the place of the press still
    // decides.
    input.PointerDown({5, 5});
    input.PointerMove(center);
    input.PointerUp(center);
    Step();
    EXPECT_TRUE(clicks.empty()) << "pressed elsewhere, released on it";
    EXPECT_FALSE(engine.GetInput().PressOverUi()) << "the press missed every UI element";

    Tap(center);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(UiTapRouterTest, AThrowingListenerIsLoggedAndTheOthersStillRun)
{
    overlayRect->GetNode().SetActive(false);
    const LogCapture log;
    // Added between the listener from Button() that records the name and the counter below, so the
    // two counts show that the exception cost neither of them its call.
    play->AddClickListener([] { throw std::runtime_error("shop closed"); });
    int after = 0;
    const int id = play->AddClickListener([&after] { ++after; });
    Step();
    Tap(PlayCenter());
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(after, 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.ContainsPart(LogLevel::Error, "shop closed"));

    play->RemoveClickListener(id);
    // Also drops the listener that records the name, whose id was not kept. Both counts therefore
    // stay at 1 after the second tap.
    play->ClearClickListeners();
    Tap(PlayCenter());
    EXPECT_EQ(after, 1);
    EXPECT_EQ(clicks.size(), 1u) << "a button without listeners does nothing";
}

TEST_F(UiTapRouterTest, ARemovedButtonBetweenPressAndReleaseIsForgotten)
{
    overlayRect->GetNode().SetActive(false);
    Step();
    const glm::vec2 center = PlayCenter();
    input.PointerDown(center);
    Step();
    // The press is still held here. The router has to let go of the rectangle with its node, or
    // the release would be matched against something that no longer exists.
    play->GetNode().Remove();
    Step();
    input.PointerUp(center);
    Step();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(ui.PressedRect(), nullptr);
}

} // namespace
} // namespace platform::testing

namespace platform::testing {
namespace {

// Both systems attach to the same engine, the newer one last. The older one's destructor must not
// detach what the newer one has installed, which is checked through the lookup, the input and the
// drawn frame.
TEST(UiSystemTest, ANewerSystemKeepsTheEngineWhenAnOlderOneGoes)
{
    Engine engine;
    auto older = std::make_unique<UiSystem>(engine);
    UiSystem newer(engine);
    older.reset();
    EXPECT_EQ(UiSystem::For(engine), &newer);

    Node& root = engine.CreateNode("Canvas");
    root.AddComponent<UiCanvas>();
    Node& panel = engine.CreateNode("Panel", &root);
    UiRect::On(panel).Stretch();
    panel.AddComponent<UiImage>();
    // The simulator is a temporary; the press it makes stays in the engine's input until the step
    // handles it.
    InputSimulator(engine.GetInput()).PointerDown({10, 10});
    engine.Step(1.0 / 60.0);
    EXPECT_TRUE(engine.GetInput().PressOverUi()) << "the input hook is still installed";
    // The canvas itself has no graphic, so the panel's image is the one command in the list.
    EXPECT_EQ(engine.LastFrame().ui.size(), 1u) << "and so is the draw-list collector";
}

} // namespace
} // namespace platform::testing
