#include "profile/TransactionKeySet.h"

#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace TarvoIntegration {

namespace {

// The keys are short texts (a prefix and a number, mostly under 16 bytes) and the table is
// rebuilt at every validation, so the hash takes eight bytes at a time and mixes them with a
// multiply; the final steps spread every input bit over the whole word, which the probing (low
// bits) and the tags (high bits) both rely on.
std::uint64_t HashOf(std::string_view key) noexcept
{
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = key.size() * kOdd;
    std::size_t at = 0;
    for (; at + 8 <= key.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, key.data() + at, 8);
        hash = (hash ^ word) * kOdd;
        hash ^= hash >> 32;
    }
    if (at < key.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, key.data() + at, key.size() - at);
        hash = (hash ^ word) * kOdd;
        hash ^= hash >> 32;
    }
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ULL;
    hash ^= hash >> 32;
    return hash;
}

std::uint32_t TagOf(std::uint64_t hash) noexcept
{
    return static_cast<std::uint32_t>(hash >> 32);
}

} // namespace

void TransactionKeySet::Reserve(std::size_t count)
{
    keys.reserve(count);
    // At most half full, so a probe run stays short.
    const std::size_t wanted = std::bit_ceil(count * 2 + 16);
    if (wanted > slots.size()) {
        Grow(wanted);
    }
}

bool TransactionKeySet::Insert(std::string_view key)
{
    if ((keys.size() + 1) * 2 > slots.size()) {
        Grow(std::bit_ceil((keys.size() + 1) * 2 + 16));
    }
    const std::uint64_t hash = HashOf(key);
    const std::size_t slot = Find(key, hash);
    if (slots[slot].index != 0) {
        return false;
    }
    if (keys.size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
        throw std::length_error("Too many transaction keys.");
    }
    keys.push_back(key);
    slots[slot] = {static_cast<std::uint32_t>(keys.size()), TagOf(hash)};
    return true;
}

bool TransactionKeySet::Contains(std::string_view key) const noexcept
{
    if (slots.empty()) {
        return false;
    }
    return slots[Find(key, HashOf(key))].index != 0;
}

std::size_t TransactionKeySet::IndexOf(std::string_view key) const noexcept
{
    if (slots.empty()) {
        return npos;
    }
    const std::uint32_t index = slots[Find(key, HashOf(key))].index;
    return index == 0 ? npos : index - 1;
}

std::size_t TransactionKeySet::Find(std::string_view key, std::uint64_t hash) const noexcept
{
    const std::uint32_t tag = TagOf(hash);
    for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        const Slot& entry = slots[slot];
        if (entry.index == 0 || (entry.tag == tag && keys[entry.index - 1] == key)) {
            return slot;
        }
    }
}

void TransactionKeySet::Grow(std::size_t capacity)
{
    slots.assign(capacity, Slot{});
    mask = capacity - 1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::uint64_t hash = HashOf(keys[i]);
        std::size_t slot = static_cast<std::size_t>(hash) & mask;
        while (slots[slot].index != 0) {
            slot = (slot + 1) & mask;
        }
        slots[slot] = {static_cast<std::uint32_t>(i + 1), TagOf(hash)};
    }
}

} // namespace TarvoIntegration
