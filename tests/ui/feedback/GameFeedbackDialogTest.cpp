// The modal dialog: built over the whole screen, one at a time, dismissed by "OK"; and the
// rounded toast box's mesh.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FeedbackScene.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiImage.h"
#include "ui/feedback/RoundedToastGraphic.h"

namespace tarvo::testing {
namespace {

// Drives the modal dialog on a headless engine, then checks the toast box's mesh without the
// presenter. The dialog tests raise dialogs through the static calls and find the parts by child
// path under Presenter().Modal(); where a test presses something, the fixture's tap also steps two
// frames. LiveModals() searches the whole engine, so a second dialog left behind is noticed
// although Modal() returns just one. The mesh test uses an engine of its own and calls
// RebuildMesh() directly, so it steps no frame.
class FeedbackDialog : public FeedbackScene {
protected:
    platform::UiRect& Ok()
    {
        platform::Node* ok = Presenter().Modal()->FindChild("Card/OK");
        // A fatal ASSERT_ needs a function that returns void, so a missing button can only be
        // recorded as a failure here.
        EXPECT_NE(ok, nullptr);
        return *platform::UiRect::Nearest(*ok);
    }

    int LiveModals()
    {
        int count = 0;
        for (platform::Node* node : engine.Nodes()) {
            // The engine's list can still hold a node marked for removal, so such a node is left
            // out and the count also holds before the next frame.
            count += node->Name() == "Modal" && !node->IsRemoving() ? 1 : 0;
        }
        return count;
    }
};

TEST_F(FeedbackDialog, ADialogCoversTheScreenAndOkClosesItOnce)
{
    int closed = 0;
    GameFeedback::Dialog("Purchase", "Your coins have arrived.", [&] { ++closed; });
    platform::Node* modal = Presenter().Modal();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->Parent(), &Presenter().GetNode());
    const platform::ScreenRect dim = platform::UiRect::Nearest(*modal)->ScreenArea();
    EXPECT_FLOAT_EQ(dim.width, 720);
    EXPECT_FLOAT_EQ(dim.height, 1280);
    EXPECT_FLOAT_EQ(modal->GetComponent<platform::UiImage>()->GetColor().a, 0.65f);

    const platform::Node* title = modal->FindChild("Card/Title");
    const platform::Node* message = modal->FindChild("Card/Message");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(title->GetComponent<platform::UiLabel>()->Text(), "Purchase");
    EXPECT_EQ(title->GetComponent<platform::UiLabel>()->FontSize(), 30);
    EXPECT_EQ(message->GetComponent<platform::UiLabel>()->Text(), "Your coins have arrived.");
    // The card is placed by fractions of the 720 by 1280 screen: its left edge is at 0.12 * 720 =
    // 86.4 and its width is 0.76 * 720 = 547.2, which leaves 86.4 on the right as well. Its top is
    // at 0.32 * 1280 = 409.6.
    const platform::ScreenRect card = platform::UiRect::Nearest(*modal->FindChild("Card"))->ScreenArea();
    EXPECT_NEAR(card.x, 0.12f * 720, 0.01f);
    EXPECT_NEAR(card.width, 0.76f * 720, 0.01f);
    EXPECT_NEAR(card.y, 0.32f * 1280, 0.01f);

    Tap(Ok());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Presenter().Modal(), nullptr);
    EXPECT_EQ(LiveModals(), 0);
}

TEST_F(FeedbackDialog, TheNewestDialogWinsAndTheReplacedOneNeverReports)
{
    std::vector<std::string> closed;
    GameFeedback::Dialog("First", "one", [&] { closed.push_back("first"); });
    GameFeedback::Dialog("Second", "two", [&] { closed.push_back("second"); });
    Advance(1.0 / 60);
    EXPECT_EQ(LiveModals(), 1);
    EXPECT_EQ(
        Presenter().Modal()->FindChild("Card/Title")->GetComponent<platform::UiLabel>()->Text(), "Second");
    Tap(Ok());
    // Comparing the whole list shows that "second" ran once and that "first" stayed silent, both
    // when it was replaced and when OK was tapped.
    EXPECT_EQ(closed, std::vector<std::string>{"second"});
}

TEST_F(FeedbackDialog, HideAllRemovesTheDialogAndTheToastsWithoutCallbacks)
{
    int closed = 0;
    GameFeedback::Dialog("Signed out", "Bye", [&] { ++closed; });
    // The first text goes on screen and the second waits, so HideAll has a dialog, a shown toast
    // and a queue to clear.
    GameFeedback::Enqueue("one");
    GameFeedback::Enqueue("two");
    GameFeedback::HideAll();
    Advance(1.0 / 60);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(Presenter().Modal(), nullptr);
    EXPECT_EQ(LiveModals(), 0);
    EXPECT_EQ(Presenter().Active(), nullptr);
    EXPECT_TRUE(Presenter().Waiting().empty());
}

TEST_F(FeedbackDialog, ADialogWithoutACallbackClosesAndTapsBehindItAreStopped)
{
    int behind = 0;
    platform::Node& screen = engine.CreateNode("Screen");
    screen.AddComponent<platform::UiCanvas>();
    auto& image = platform::UiRect::On(engine.CreateNode("Play", &screen))
                      .GetNode()
                      .AddComponent<platform::UiImage>();
    auto& play = image.GetNode().AddComponent<platform::UiButton>();
    play.AddClickListener([&] { ++behind; });
    // Corner-to-corner anchors without offsets stretch the button over its whole canvas, so a
    // point tapped on the dialog lies over the button too.
    image.Rect().SetAnchors({0, 0}, {1, 1});
    image.Rect().SetOffsets({0, 0}, {0, 0});

    GameFeedback::Dialog("Offline", "No connection.", {});
    Tap(*platform::UiRect::Nearest(*Presenter().Modal()->FindChild("Card/Title")));
    EXPECT_EQ(behind, 0);
    Tap(Ok());
    EXPECT_EQ(Presenter().Modal(), nullptr);
    // The same button does count a tap once the dialog is gone, which proves that the earlier zero
    // came from the dialog and not from a button that could not be hit.
    Tap(image.Rect());
    EXPECT_EQ(behind, 1);
}

TEST_F(FeedbackDialog, ToastsDrawAboveTheDialog)
{
    GameFeedback::Dialog("Title", "Message", {});
    GameFeedback::Show("On top", ToastOptions{});
    // Half a second is well past the 0.15 s fade-in, so the toast is drawn at full opacity.
    Advance(0.5);
    const std::vector<platform::UiDrawCommand>& commands = engine.LastFrame().ui;
    // The list's size stands for "not found": it is no valid index, and the two ASSERT_LT checks
    // below reject it.
    std::size_t card = commands.size();
    std::size_t box = commands.size();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const platform::UiDrawCommand& command = commands[i];
        // The card is recognised by its colour, a quad with full blue and red above 0.9. The last
        // match is kept, as it is for the mesh, so the final comparison is between the last of
        // each in drawing order.
        if (command.kind == platform::UiDrawCommand::Kind::Quad && command.color.b == 1
            && command.color.r > 0.9f) {
            card = i;
        }
        if (command.kind == platform::UiDrawCommand::Kind::Mesh) {
            box = i;
        }
    }
    ASSERT_LT(card, commands.size());
    ASSERT_LT(box, commands.size());
    EXPECT_GT(box, card);
}

// The mesh is centred on the origin, so a 200 by 60 box reaches from -100 to 100 and from -30 to
// 30. Its 37 vertices are the centre plus nine for each corner, and the corners start at indices
// 1, 10, 19 and 28. With radius 12 the top-right arc runs from (100, 18) to (88, 30).
TEST(RoundedToastMesh, AFanOfFourQuarterCirclesAroundTheCentre)
{
    platform::Engine engine;
    platform::Node& root = engine.CreateNode("Canvas");
    root.AddComponent<platform::UiCanvas>();
    platform::UiRect& rect = platform::UiRect::On(engine.CreateNode("Box", &root));
    rect.SetExtraSize({200, 60});
    auto& graphic = rect.GetNode().AddComponent<RoundedToastGraphic>();
    graphic.SetColor({0.1f, 0.2f, 0.3f, 0.85f});

    struct Case {
        float radius;
        float expected;
    };
    // The radius is clamped between zero and half the shorter side: 100 becomes 60 / 2 = 30 and -5
    // becomes 0. At 0 each corner's nine vertices fall on one point, yet the vertex and index
    // counts stay the same.
    for (const Case c : {Case{12, 12}, Case{100, 30}, Case{-5, 0}}) {
        SCOPED_TRACE(c.radius);
        graphic.Radius = c.radius;
        graphic.RebuildMesh();
        const std::vector<platform::UiVertex>& v = graphic.MeshVertices();
        const std::vector<std::uint32_t>& indices = graphic.MeshIndices();
        ASSERT_EQ(v.size(), 37u);
        ASSERT_EQ(indices.size(), 108u);
        EXPECT_FLOAT_EQ(v[0].x, 0);
        EXPECT_FLOAT_EQ(v[0].y, 0);
        const float r = c.expected;
        // Top-right from 0 to 90 degrees, then top-left, bottom-left, bottom-right.
        EXPECT_NEAR(v[1].x, 100, 1e-4);
        EXPECT_NEAR(v[1].y, 30 - r, 1e-4);
        EXPECT_NEAR(v[9].x, 100 - r, 1e-4);
        EXPECT_NEAR(v[9].y, 30, 1e-4);
        EXPECT_NEAR(v[10].x, -100 + r, 1e-4);
        EXPECT_NEAR(v[10].y, 30, 1e-4);
        EXPECT_NEAR(v[19].x, -100, 1e-4);
        EXPECT_NEAR(v[19].y, -30 + r, 1e-4);
        EXPECT_NEAR(v[28].x, 100 - r, 1e-4);
        EXPECT_NEAR(v[28].y, -30, 1e-4);
        EXPECT_NEAR(v[36].x, 100, 1e-4);
        EXPECT_NEAR(v[36].y, -30 + r, 1e-4);
        // Vertex 5 of the top-right corner sits at 45 degrees.
        EXPECT_NEAR(v[5].x, 100 - r + r * std::cos(0.7853982f), 1e-4);
        for (const platform::UiVertex& vertex : v) {
            EXPECT_EQ(vertex.color.b, 0.3f);
            EXPECT_EQ(vertex.u, 0);
            EXPECT_EQ(vertex.v, 0);
        }
        // Triangle k joins the centre to rim vertices k and k + 1. The 36th would need vertex 37,
        // which does not exist, so it goes back to vertex 1 and closes the rim.
        for (std::uint32_t k = 1; k <= 35; ++k) {
            EXPECT_EQ(indices[3 * (k - 1)], 0u);
            EXPECT_EQ(indices[3 * (k - 1) + 1], k);
            EXPECT_EQ(indices[3 * (k - 1) + 2], k + 1);
        }
        EXPECT_EQ(indices[105], 0u);
        EXPECT_EQ(indices[106], 36u);
        EXPECT_EQ(indices[107], 1u);
    }
}

} // namespace
} // namespace tarvo::testing
