#pragma once

// A set of keys of one document (its applied transaction keys, its receipts' or intents' names), for the
// validation that runs before every write. A long-lived account holds a great many keys, and every write
// checks each of them, so this is a flat open-addressing table of views into the document instead of a node
// per key. Valid only while the document it was filled from is alive and unchanged.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace TarvoIntegration {

class TransactionKeySet {
public:
    void Reserve(std::size_t count);
    // False (and nothing added) when the key is already in the set.
    bool Insert(std::string_view key);
    [[nodiscard]] bool Contains(std::string_view key) const noexcept;
    // Position of the key in Keys(), or npos.
    [[nodiscard]] std::size_t IndexOf(std::string_view key) const noexcept;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    [[nodiscard]] std::size_t Size() const noexcept { return keys.size(); }
    // The keys in the order they were inserted.
    [[nodiscard]] const std::vector<std::string_view>& Keys() const noexcept { return keys; }

private:
    struct Slot {
        std::uint32_t index = 0; // position in keys + 1; 0 for an empty slot
        std::uint32_t tag = 0; // upper hash bits, to skip most string comparisons
    };

    void Grow(std::size_t capacity);
    [[nodiscard]] std::size_t Find(std::string_view key, std::uint64_t hash) const noexcept;

    std::vector<std::string_view> keys;
    std::vector<Slot> slots;
    std::size_t mask = 0;
};

} // namespace TarvoIntegration
