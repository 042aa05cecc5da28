// The UI's per-frame cost and the toast's text cut. Run the pairs side by side and compare:
//   StorePanelFrame vs StorePanelFrameChangingText: what the label layout cache saves when the
//   cards stand still (the usual frame);
//   ToastCutBinarySearch vs ToastCutLinear: the logarithmic cut against shortening one letter
//   at a time.

#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"
#include "platform/engine/ui/UiScrollView.h"
#include "platform/engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace platform;

// The store panel with its cards: a scrolled content of 60 cards, each a panel with a value
// label, a price label and a buy button.
struct StoreScene {
    Engine engine;
    UiSystem ui{engine};
    // Two labels for each card, in the order they are made: the value text at even indices, the
    // price at odd ones. StorePanelFrameChangingText relies on this order.
    std::vector<UiLabel*> labels;

    StoreScene()
    {
        engine.GetDisplay().SetSize(1080, 2400);
        Node& root = engine.CreateNode("Canvas");
        root.AddComponent<UiCanvas>();
        root.AddComponent<UiScaler>();
        Node& viewportNode = engine.CreateNode("Viewport", &root);
        UiRect& viewport = UiRect::On(viewportNode);
        // With zero offsets the anchors alone give the size: 95% of the canvas width and 88% of
        // its height.
        viewport.SetAnchors({0.025f, 0.02f}, {0.975f, 0.9f});
        viewport.SetOffsets({0, 0}, {0, 0});
        viewportNode.AddComponent<UiImage>().SetColor({1, 1, 1, 0.02f});
        auto& scroll = viewportNode.AddComponent<UiScrollView>();
        Node& contentNode = engine.CreateNode("Content", &viewportNode);
        UiRect& content = UiRect::On(contentNode);
        // Both anchors lie on the top edge and the pivot is at the top, so the extra height is the
        // full height and extends downward: 60 cards of 216 units, 12960 in all.
        content.SetAnchors({0, 1}, {1, 1});
        content.SetPivot({0.5f, 1});
        content.SetExtraSize({0, 60 * 216.0f});
        scroll.SetContent(&content);
        for (int i = 0; i < 60; ++i) {
            Node& card = engine.CreateNode("Card", &contentNode);
            UiRect& rect = UiRect::On(card);
            rect.SetAnchors({0, 1}, {1, 1});
            rect.SetPivot({0.5f, 1});
            rect.SetExtraSize({-32, 200});
            // Each step of 216 is a card of 200 and a gap of 16. Card 0 has its top at -16, card
            // 59 at -12760, so the last one ends at -12960, exactly the content's height. A change
            // to the card height or count must be carried through all of these numbers.
            rect.SetPivotPosition({0, -16 - 216.0f * static_cast<float>(i)});
            card.AddComponent<UiImage>().SetColor({0.12f, 0.17f, 0.30f, 1});
            for (const char* text : {"500 Coins\n2 Hints", "$4.99"}) {
                Node& labelNode = engine.CreateNode("Label", &card);
                UiRect::On(labelNode).Stretch(10);
                auto& label = labelNode.AddComponent<UiLabel>();
                label.SetText(text);
                label.SetWrap(true);
                label.SetAlign(UiTextAlign::Center);
                label.SetVerticalAlign(UiVerticalAlign::Middle);
                labels.push_back(&label);
            }
            Node& buy = engine.CreateNode("Buy", &card);
            UiRect& buyRect = UiRect::On(buy);
            buyRect.SetAnchors({0.6f, 0.1f}, {0.95f, 0.4f});
            buyRect.SetOffsets({0, 0}, {0, 0});
            buy.AddComponent<UiImage>();
            buy.AddComponent<UiButton>();
        }
        // The benchmarks below call Collect or HitTest directly and never step the engine, so this
        // one frame is what prepares the scene for them.
        engine.Step(1.0 / 60.0);
    }
};

void StorePanelFrame(benchmark::State& state)
{
    StoreScene scene;
    FrameDrawList frame;
    for (auto _ : state) {
        // The list is reused between passes and emptied first, so the command count reported after
        // the loop is that of a single frame.
        frame.ui.clear();
        scene.ui.Collect(frame);
        benchmark::DoNotOptimize(frame.ui.data());
    }
    state.counters["commands"] = static_cast<double>(frame.ui.size());
}
BENCHMARK(StorePanelFrame);

// The same collection as StorePanelFrame, but all 60 prices get a new text before each pass. The
// time also includes formatting the price and the SetText calls.
void StorePanelFrameChangingText(benchmark::State& state)
{
    StoreScene scene;
    FrameDrawList frame;
    int counter = 0;
    for (auto _ : state) {
        // The counter goes up before the remainder is taken, so the prices run $1.99, $2.99 up to
        // $99.99, then $0.99. Two passes in a row never share a text, so each SetText is a real
        // change.
        const std::string price = fmt::format("${}.99", ++counter % 100);
        // Starting at 1 in steps of 2 reaches the price labels only; the value labels keep their
        // text.
        for (std::size_t i = 1; i < scene.labels.size(); i += 2) {
            scene.labels[i]->SetText(price);
        }
        frame.ui.clear();
        scene.ui.Collect(frame);
        benchmark::DoNotOptimize(frame.ui.data());
    }
}
BENCHMARK(StorePanelFrameChangingText);

void StorePanelHitTest(benchmark::State& state)
{
    StoreScene scene;
    for (auto _ : state) {
        // The point is half of the 1080 by 2400 display size set in StoreScene.
        benchmark::DoNotOptimize(scene.ui.HitTest({540, 1200}));
    }
}
BENCHMARK(StorePanelHitTest);

// The longest prefix of a long message that, followed by an ellipsis, fits four lines.
struct ToastScene {
    Engine engine;
    UiSystem ui{engine};
    UiLabel* label = nullptr;
    std::string message;
    float limit = 0;
    static constexpr float width = 540;

    ToastScene()
    {
        Node& root = engine.CreateNode("Canvas");
        root.AddComponent<UiCanvas>();
        root.AddComponent<UiScaler>();
        Node& node = engine.CreateNode("Message", &root);
        label = &node.AddComponent<UiLabel>();
        label->SetWrap(true);
        for (int i = 0; i < 40; ++i) {
            // 45 bytes repeated 40 times make 1800. The text is plain ASCII, so a cut at any byte
            // falls between letters; with other text a cut could split a UTF-8 character.
            message += "Your purchase is being verified, please wait ";
        }
        // Four forced lines, measured by the same label at the same width as the probes, so both
        // heights come from the same font settings.
        limit = label->MeasureText("Ag\nAg\nAg\nAg", width).height;
    }
    bool Fits(std::size_t length)
    {
        // The three escaped bytes are the ellipsis in UTF-8. It is measured together with the
        // prefix, so the accepted cut already leaves room for it.
        const std::string probe = fmt::format("{}\xe2\x80\xa6", std::string_view(message).substr(0, length));
        return label->MeasureText(probe, width).height <= limit;
    }
};

// Keeps the answer between low and high: a length that fits raises low to it, one that does not
// puts high just below it. This needs fitting to be monotonic, with no longer prefix fitting once
// a shorter one fails. For 1800 bytes it takes at most 11 measurements.
void ToastCutBinarySearch(benchmark::State& state)
{
    ToastScene scene;
    for (auto _ : state) {
        std::size_t low = 0;
        std::size_t high = scene.message.size();
        while (low < high) {
            // Rounds up so that the range shrinks on every pass. With low = 4 and high = 5,
            // rounding down would try 4 again and, if it fits, loop forever.
            const std::size_t middle = (low + high + 1) / 2;
            if (scene.Fits(middle)) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        benchmark::DoNotOptimize(low);
    }
}
BENCHMARK(ToastCutBinarySearch);

// Measures the full message first and then once more for each letter dropped, so the cost grows
// with the number of letters cut away.
void ToastCutLinear(benchmark::State& state)
{
    ToastScene scene;
    for (auto _ : state) {
        std::size_t length = scene.message.size();
        // The zero check comes first and ends the loop even if nothing fits; without it the
        // unsigned length would wrap around to a huge value.
        while (length > 0 && !scene.Fits(length)) {
            --length;
        }
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(ToastCutLinear);

} // namespace
