#pragma once

// What every buy-like control of the store screens does: the button sound, then the store panel
// through the registry's store hook (the store catalog service). Nothing here buys anything.

#include <string_view>

namespace tarvo {

namespace StoreCalls {

inline constexpr std::string_view RestoreNote = "Purchases are restored automatically after sign-in.";
inline constexpr float RestoreSeconds = 2.5f;

// Button sound, then the store panel.
void OpenCatalog();
// The store panel without a sound (a view opened by another screen's tap).
void OpenCatalogQuietly();
// Button sound, then the toast saying when purchases come back.
void Restore();

} // namespace StoreCalls

} // namespace tarvo
