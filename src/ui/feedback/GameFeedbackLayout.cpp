// The toast box: building it once, and laying the active toast out inside the safe area with the
// text cut to its lines.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "services/ui/UiFactory.h"
#include "ui/feedback/GameFeedback.h"
#include "ui/feedback/RoundedToastGraphic.h"

namespace tarvo {

namespace {

using TarvoIntegration::UiFactory;

constexpr std::string_view kEllipsis = "\u2026";

// A text seen as UTF-16 code units, the way its length is counted for the cut: prefix lengths
// in code units map to UTF-8 byte offsets, and a length that ends between the two halves of a
// surrogate pair is recognised.
class Utf16Index {
public:
    explicit Utf16Index(std::string_view text)
        : source(text)
    {
        std::size_t offset = 0;
        while (offset < text.size()) {
            const platform::Utf8CodePoint point = platform::DecodeUtf8(text, offset);
            points.push_back(Point{offset, units});
            units += point.value > 0xFFFF ? 2 : 1;
            offset += point.length;
        }
    }

    [[nodiscard]] std::size_t Length() const noexcept { return units; }

    // The whole code points within the first n units (half a pair is left out).
    [[nodiscard]] std::string_view Prefix(std::size_t n) const noexcept
    {
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (points[i].unitsBefore + Width(i) > n) {
                return source.substr(0, points[i].byteOffset);
            }
        }
        return source;
    }

    // The unit at n - 1 is the first half of a surrogate pair.
    [[nodiscard]] bool EndsInHighSurrogate(std::size_t n) const noexcept
    {
        if (n == 0) {
            return false;
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (points[i].unitsBefore == n - 1) {
                return Width(i) == 2;
            }
        }
        return false;
    }

private:
    [[nodiscard]] std::size_t Width(std::size_t i) const noexcept
    {
        return (i + 1 == points.size() ? units : points[i + 1].unitsBefore) - points[i].unitsBefore;
    }

    struct Point {
        std::size_t byteOffset;
        std::size_t unitsBefore;
    };
    std::string_view source;
    std::vector<Point> points;
    std::size_t units = 0;
};

std::string WithEllipsis(std::string_view prefix)
{
    std::string text(prefix);
    text += kEllipsis;
    return text;
}

} // namespace

void GameFeedback::BuildToast()
{
    platform::UiRect& box = UiFactory::Rect(safeRoot->GetNode(), {.name = "Toast"});
    platform::Node& boxNode = box.GetNode();
    auto& graphic = boxNode.AddComponent<RoundedToastGraphic>();
    graphic.SetTapTarget(false);
    // Its own layer above the dialog, so a toast about the dialog's outcome stays readable.
    auto& canvas = boxNode.AddComponent<platform::UiCanvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(ToastOrder);
    auto& group = boxNode.AddComponent<platform::OpacityGroup>();
    group.SetBlocksTaps(false);
    group.SetInteractable(false);

    platform::UiLabel& label
        = UiFactory::Label(boxNode, {.name = "Message", .text = "", .size = 26, .color = {1, 1, 1, 1}});

    toastBox = &box;
    toastGraphic = &graphic;
    toastGroup = &group;
    toast = &label;
    boxNode.SetActive(false);
}

void GameFeedback::LayoutToast()
{
    platform::UiLabel* label = toast.Get();
    platform::UiRect* box = toastBox.Get();
    if (!active || label == nullptr || box == nullptr || !safeRoot) {
        return;
    }
    const glm::vec2 area = safeRoot->Size();
    const float W = area.x;
    const float H = area.y;
    if (!(W > 0) || !(H > 0)) {
        return;
    }
    previousArea = area;
    dirty = false;

    const ToastOptions& options = active->Options;
    label->SetFontSize(static_cast<float>(std::clamp(options.FontSize, 12, 72)));
    label->SetLineSpacing(std::clamp(options.LineSpacing, 0.5f, 2.0f));
    label->SetColor(options.TextColor);
    const std::string display = active->Display();
    label->SetText(display);

    const float p = std::clamp(options.Padding, 0.0f, 0.1f * std::min(W, H));
    const float maxW = W * std::clamp(options.MaxWidthRatio, 0.1f, 0.8f);
    const float pw = label->MeasureText(display, 0).width;
    const float bw = pw < 1 ? 2 * p + 1 : std::min(2 * p + pw, maxW);

    const float textWidth = std::max(bw - 2 * p, 1.0f);
    const float lineH = label->MeasureText("Ag", textWidth).height;
    std::string probe = "Ag";
    const int lines = std::clamp(options.MaxLines, 1, 12);
    for (int i = 1; i < lines; ++i) {
        probe += "\nAg";
    }
    const float probeH = label->MeasureText(probe, textWidth).height;
    const float limit = std::max(std::min(H - 2 * p, probeH), 1.0f);

    std::string shown = display;
    if (label->MeasureText(display, textWidth).height > limit) {
        const Utf16Index index(display);
        std::size_t low = 0;
        std::size_t high = index.Length();
        // The longest prefix that still fits with the ellipsis: a logarithmic number of measures.
        while (low < high) {
            const std::size_t middle = low + (high - low + 1) / 2;
            if (label->MeasureText(WithEllipsis(index.Prefix(middle)), textWidth).height <= limit) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        std::size_t n = low;
        if (index.EndsInHighSurrogate(n)) {
            --n;
        }
        shown = WithEllipsis(platform::TrimEnd(index.Prefix(n)));
        label->SetText(shown);
    }

    const float textH = label->MeasureText(shown, textWidth).height;
    const float bh = std::min(H, 2 * p + std::max(std::max(lineH, 1.0f), textH));

    box->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    box->SetPivot({0.5f, 0.5f});
    box->SetExtraSize({bw, bh});
    glm::vec2 position = (options.Anchor - glm::vec2(0.5f)) * area + options.Offset;
    const glm::vec2 size{bw, bh};
    for (int axis = 0; axis < 2; ++axis) {
        const float lowest = (size[axis] - area[axis]) / 2;
        const float highest = (area[axis] - size[axis]) / 2;
        // A box larger than the area sits at the lower limit.
        position[axis] = std::max(lowest, std::min(position[axis], highest));
    }
    box->SetPivotPosition(position);

    UiFactory::Stretch(label->Rect(), p);
    if (RoundedToastGraphic* graphic = toastGraphic.Get()) {
        graphic->SetColor(options.Background);
        graphic->Radius = options.CornerRadius;
        graphic->SetMeshDirty();
    }
}

} // namespace tarvo
