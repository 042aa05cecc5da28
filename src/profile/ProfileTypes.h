#pragma once

// Small shared types of the profile document and its ledgers.

#include <functional>
#include <string_view>

namespace TarvoIntegration {

// Receives the short snake_case warning codes of the reward readers ("bonus_item_skipped", ...).
// An empty callback means nobody listens.
using WarningCallback = std::function<void(std::string_view code)>;

} // namespace TarvoIntegration
