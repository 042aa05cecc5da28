#pragma once

// Lets templates build UI: registers the UI components under their class names with the
// properties below (every one optional). Enumerations are written as their names.
//   UiRect       lowerAnchor, upperAnchor, pivot, lowerOffset, upperOffset ([x, y]); extraSize and
//                pivotPosition, applied after the offsets; clipsChildren
//   UiCanvas     sortingOrder, overrideSorting
//   UiScaler     mode ("FollowScreen", "Fixed"), referenceSize, match, fixedScale
//   OpacityGroup opacity, interactable, blocksTaps
//   UiImage      color, sprite, fill ("None", "Horizontal", "Radial360"), fillAmount, fillOrigin,
//                fillClockwise, tapTarget
//   UiLabel      text, face ("Regular", "Bold"), fontSize, color, align ("Left", "Center",
//                "Right"), verticalAlign ("Top", "Middle", "Bottom"), wrap, overflow ("Overflow",
//                "Truncate", "Ellipsis"), lineSpacing, shrinkToFit, minFontSize, tapTarget
//   UiButton     interactable
//   UiTextField  text, maxLength, interactable, textLabel, placeholder (node paths)
//   UiScrollView content, viewport (node paths), vertical, horizontal, clamped, glides, glideDecay

namespace platform {

class ComponentRegistry;

class UiComponentTypes {
public:
    // Does nothing when the registry has them already.
    static void Register(ComponentRegistry& registry);
};

} // namespace platform
