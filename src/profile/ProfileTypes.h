#pragma once

// Small shared types of the profile document and its ledgers.

#include <functional>
#include <string_view>
#include <unordered_set>

namespace TarvoIntegration {

// Receives the short snake_case warning codes of the reward readers ("bonus_item_skipped", ...).
// An empty callback means nobody listens.
using WarningCallback = std::function<void(std::string_view code)>;

// The keys of "appliedTransactions", viewing the strings of the document they were read from.
// Valid only while that document is alive and unchanged.
using TransactionKeySet = std::unordered_set<std::string_view>;

} // namespace TarvoIntegration
