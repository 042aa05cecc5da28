/*
 * Teaches a component registry to build the UI components from template properties. Each factory
 * creates a component, fills it through its setters while it is not yet attached to a node, and
 * returns ownership of it. Missing optional properties fall back to defaults, often the
 * component's own current value, and values that make no sense are reported through the reader's
 * Fail together with the property's key. Register is the only entry point and adds the layout,
 * graphic and control types in that order.
 */
#include "platform/engine/ui/UiComponentTypes.h"

#include "platform/engine/Node.h"
#include "platform/engine/assets/ComponentRegistry.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"
#include "platform/engine/ui/UiScrollView.h"
#include "platform/engine/ui/UiTextField.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace platform {

namespace {

// An enumeration written as one of its names.
template <class Enum, std::size_t Count>
Enum Named(const PropertyReader& p, std::string_view key, Enum fallback,
    const std::array<std::pair<std::string_view, Enum>, Count>& names)
{
    // Only a missing key gives the fallback; a key that is present must match one of the names.
    if (!p.Has(key)) {
        return fallback;
    }
    const std::string value = p.String(key);
    // The comparison is exact, case included: "left" is refused where "Left" is listed.
    for (const auto& [name, entry] : names) {
        if (name == value) {
            return entry;
        }
    }
    // Built only for the failure message, for example "expected one of Left, Center, Right".
    std::string expected;
    for (const auto& [name, entry] : names) {
        expected += (expected.empty() ? "" : ", ") + std::string(name);
    }
    // No value is returned after this, so Fail must not come back to the caller.
    p.Fail(key, "expected one of " + expected);
}

// The factories here and in the two functions below capture nothing, so the registry can keep them
// after the call returns.
void RegisterLayout(ComponentRegistry& registry)
{
    registry.Register<UiRect>("UiRect", [](const PropertyReader& p) {
        auto rect = std::make_unique<UiRect>();
        // The current anchors, pivot and offsets of the new rectangle serve as fallbacks, so a
        // template can give one corner and leave the other as it was.
        rect->SetAnchors(
            p.Vec2("lowerAnchor", rect->LowerAnchor()), p.Vec2("upperAnchor", rect->UpperAnchor()));
        rect->SetPivot(p.Vec2("pivot", rect->Pivot()));
        rect->SetOffsets(
            p.Vec2("lowerOffset", rect->LowerOffset()), p.Vec2("upperOffset", rect->UpperOffset()));
        // This setter and the next are called only when their key is present, after the offsets
        // are in place. A template that gives offsets alone therefore never has a zero size or
        // position passed in, and the {} fallbacks go unused.
        if (p.Has("extraSize")) {
            rect->SetExtraSize(p.Vec2("extraSize", {}));
        }
        if (p.Has("pivotPosition")) {
            rect->SetPivotPosition(p.Vec2("pivotPosition", {}));
        }
        rect->SetClipsChildren(p.Bool("clipsChildren", false));
        return rect;
    });
    registry.Register<UiCanvas>("UiCanvas", [](const PropertyReader& p) {
        auto canvas = std::make_unique<UiCanvas>();
        canvas->SetSortingOrder(p.Int("sortingOrder", 0));
        canvas->SetOverrideSorting(p.Bool("overrideSorting", false));
        return canvas;
    });
    registry.Register<UiScaler>("UiScaler", [](const PropertyReader& p) {
        auto scaler = std::make_unique<UiScaler>();
        scaler->SetMode(Named(p, "mode", UiScaler::Mode::FollowScreen,
            std::array{std::pair{std::string_view("FollowScreen"), UiScaler::Mode::FollowScreen},
                std::pair{std::string_view("Fixed"), UiScaler::Mode::Fixed}}));
        scaler->SetReferenceSize(p.Vec2("referenceSize", scaler->ReferenceSize()));
        scaler->SetMatch(p.Float("match", scaler->Match()));
        scaler->SetFixedScale(p.Float("fixedScale", scaler->FixedScale()));
        // Tests the stored value, so the scaler's own default is checked as well when the key is
        // missing. The test applies in both modes: a size of 1920 by 0 fails even with a Fixed
        // scale.
        if (scaler->ReferenceSize().x <= 0 || scaler->ReferenceSize().y <= 0) {
            p.Fail("referenceSize", "both sides must be positive");
        }
        return scaler;
    });
    registry.Register<OpacityGroup>("OpacityGroup", [](const PropertyReader& p) {
        auto group = std::make_unique<OpacityGroup>();
        // A value out of range is not an error here, since SetOpacity clamps it: 1.5 becomes 1.
        group->SetOpacity(p.Float("opacity", 1.0f));
        group->SetInteractable(p.Bool("interactable", true));
        group->SetBlocksTaps(p.Bool("blocksTaps", true));
        return group;
    });
}

void RegisterGraphics(ComponentRegistry& registry)
{
    registry.Register<UiImage>("UiImage", [](const PropertyReader& p) {
        auto image = std::make_unique<UiImage>();
        image->SetColor(p.ColorValue("color", Color{}));
        image->SetSprite(p.String("sprite"));
        // With the defaults below, an image that names no fill gets None and a full amount of 1.
        image->SetFill(Named(p, "fill", UiFill::None,
            std::array{std::pair{std::string_view("None"), UiFill::None},
                std::pair{std::string_view("Horizontal"), UiFill::Horizontal},
                std::pair{std::string_view("Radial360"), UiFill::Radial360}}));
        image->SetFillAmount(p.Float("fillAmount", 1.0f));
        image->SetFillOrigin(p.Int("fillOrigin", 0));
        image->SetFillClockwise(p.Bool("fillClockwise", true));
        image->SetTapTarget(p.Bool("tapTarget", true));
        return image;
    });
    registry.Register<UiLabel>("UiLabel", [](const PropertyReader& p) {
        auto label = std::make_unique<UiLabel>();
        label->SetText(p.String("text"));
        label->SetFace(Named(p, "face", FontFace::Regular,
            std::array{std::pair{std::string_view("Regular"), FontFace::Regular},
                std::pair{std::string_view("Bold"), FontFace::Bold}}));
        // Falls back to the label's built-in size; the check at the end of this factory covers
        // both cases.
        label->SetFontSize(p.Float("fontSize", label->FontSize()));
        label->SetColor(p.ColorValue("color", Color{}));
        label->SetAlign(Named(p, "align", UiTextAlign::Left,
            std::array{std::pair{std::string_view("Left"), UiTextAlign::Left},
                std::pair{std::string_view("Center"), UiTextAlign::Center},
                std::pair{std::string_view("Right"), UiTextAlign::Right}}));
        label->SetVerticalAlign(Named(p, "verticalAlign", UiVerticalAlign::Top,
            std::array{std::pair{std::string_view("Top"), UiVerticalAlign::Top},
                std::pair{std::string_view("Middle"), UiVerticalAlign::Middle},
                std::pair{std::string_view("Bottom"), UiVerticalAlign::Bottom}}));
        label->SetWrap(p.Bool("wrap", false));
        label->SetOverflow(Named(p, "overflow", UiTextOverflow::Overflow,
            std::array{std::pair{std::string_view("Overflow"), UiTextOverflow::Overflow},
                std::pair{std::string_view("Truncate"), UiTextOverflow::Truncate},
                std::pair{std::string_view("Ellipsis"), UiTextOverflow::Ellipsis}}));
        label->SetLineSpacing(p.Float("lineSpacing", 1.0f));
        // The minimum goes in together with the switch, so 16 is passed when the template gives
        // none, even with shrinking off.
        label->SetShrinkToFit(p.Bool("shrinkToFit", false), p.Float("minFontSize", 16.0f));
        // The opposite default from UiImage: a label is a tap target only when the template asks
        // for it.
        label->SetTapTarget(p.Bool("tapTarget", false));
        // Zero and negative sizes are refused here, before the label is handed over.
        if (label->FontSize() <= 0) {
            p.Fail("fontSize", "the size must be positive");
        }
        return label;
    });
}

void RegisterControls(ComponentRegistry& registry)
{
    registry.Register<UiButton>("UiButton", [](const PropertyReader& p) {
        auto button = std::make_unique<UiButton>();
        // Only the flag comes from the template. Click listeners are added by code, and the tints
        // keep the values the class starts with. The button has no graphic yet, so its tint first
        // shows once it is attached.
        button->SetInteractable(p.Bool("interactable", true));
        return button;
    });
    registry.Register<UiTextField>("UiTextField", [](const PropertyReader& p) {
        auto field = std::make_unique<UiTextField>();
        // The limit is set before the text, so SetText already runs with it in place.
        field->SetMaxLength(p.Int("maxLength", 0));
        field->SetText(p.String("text"));
        field->SetInteractable(p.Bool("interactable", true));
        // NodeAt returns a reference and has no way to say "none", so both links are asked for
        // only when the template names them.
        if (p.Has("textLabel")) {
            field->SetTextLabelNode(&p.NodeAt("textLabel"));
        }
        if (p.Has("placeholder")) {
            field->SetPlaceholderNode(&p.NodeAt("placeholder"));
        }
        return field;
    });
    registry.Register<UiScrollView>("UiScrollView", [](const PropertyReader& p) {
        auto scroll = std::make_unique<UiScrollView>();
        // The named nodes exist already; their rectangles are made here when the template lists
        // them later (the later UiRect then takes over the placement).
        if (p.Has("content")) {
            scroll->SetContent(&UiRect::On(p.NodeAt("content")));
        }
        if (p.Has("viewport")) {
            scroll->SetViewport(&UiRect::On(p.NodeAt("viewport")));
        }
        // Without these keys the view scrolls vertically only, clamped and with gliding on.
        scroll->SetVertical(p.Bool("vertical", true));
        scroll->SetHorizontal(p.Bool("horizontal", false));
        scroll->SetClamped(p.Bool("clamped", true));
        scroll->SetGlides(p.Bool("glides", true));
        scroll->SetGlideDecay(p.Float("glideDecay", 0.135f));
        return scroll;
    });
}

} // namespace

void UiComponentTypes::Register(ComponentRegistry& registry)
{
    // UiRect is the first name registered below, so finding it means an earlier call has been here
    // and a repeated call does nothing. The other names are not checked one by one, so registering
    // UiRect elsewhere beforehand would leave them all out.
    if (registry.Has("UiRect")) {
        return;
    }
    RegisterLayout(registry);
    RegisterGraphics(registry);
    RegisterControls(registry);
}

} // namespace platform
