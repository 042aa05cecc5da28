/*
 * Turns a bonus of uncertain shape into a flat object of reward id to count and adds it to a main
 * reward. ParseBonus takes text or inline JSON and hands it to Collect, which walks arrays and
 * container objects down to single items. Add checks an item, then AddChecked sums the counts of a
 * repeated id. Unreadable pieces give a warning code and are left out, while an overflowing sum is
 * thrown to the caller.
 */
#include "profile/PaymentRewards.h"

#include <cstdint>
#include <limits>
#include <string>

#include "platform/Errors.h"
#include "platform/Text.h"
#include "profile/PlayerProfile.h"
#include "profile/StoreCatalog.h"

namespace TarvoIntegration {

namespace {

using platform::Json;

// A bonus string is read one nesting level at a time by the reader, but no further than this.
constexpr std::size_t kBonusTextDepth = 32;
// Levels of arrays and container members that Collect follows; the outermost value is level 1.
constexpr int kMaxCollectDepth = 8;
// Held in 64 bits so that the sum of two 32-bit counts can be compared with the limit before it is
// stored.
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

constexpr std::array<std::string_view, 4> kContainerMembers{"rewards", "item_map", "itemMap", "items"};

void Warn(const WarningCallback& warn, std::string_view code)
{
    if (warn) {
        warn(code);
    }
}

// result[id] += n; a sum past 2147483647 fails the whole grant.
void AddChecked(Json& result, std::string_view id, std::int64_t n)
{
    Json* current = PlayerProfile::Member(result, id);
    const std::int64_t sum = (current == nullptr ? 0 : current->get<std::int64_t>()) + n;
    if (sum > kMaxCount) {
        throw platform::OverflowError();
    }
    if (current == nullptr) {
        result[std::string(id)] = sum;
    } else {
        *current = sum;
    }
}

} // namespace

Json PaymentRewards::ParseBonus(const Json* raw, const WarningCallback& warn)
{
    Json result = Json::object();
    if (raw == nullptr || raw->is_null()) {
        return result;
    }
    if (!raw->is_string()) {
        Collect(raw, result, warn, 0);
        return result;
    }
    const std::string& text = raw->get_ref<const std::string&>();
    if (platform::Trim(text).empty()) {
        return result;
    }
    Json parsed;
    try {
        platform::JsonReadResult read = platform::ReadJson(text, {.maxDepth = kBonusTextDepth});
        // Text with anything after its first JSON value is dropped whole, with the same warning as
        // a syntax error.
        if (read.trailing) {
            throw platform::FormatError("Trailing bonus content.");
        }
        parsed = std::move(read.value);
    } catch (const platform::JsonSyntaxError&) {
        Warn(warn, "bonus_json_skipped");
        return result;
    } catch (const platform::FormatError&) {
        Warn(warn, "bonus_json_skipped");
        return result;
    }
    // Stands outside the try, so an overflow while collecting leaves as an exception. Text that
    // decodes to another string is not decoded again; Collect reports its shape.
    Collect(&parsed, result, warn, 0);
    return result;
}

Json PaymentRewards::Combine(const Json& main, const Json* bonus, const WarningCallback& warn)
{
    PlayerProfile::ValidateRewards(main);
    // The copy leaves the caller's object unchanged: {"1":20} plus a bonus of {"1":5,"102":1}
    // gives {"1":25,"102":1}.
    Json sum = platform::DeepCopy(main);
    const Json extra = ParseBonus(bonus, warn);
    for (const auto& [id, n] : extra.get_ref<const Json::object_t&>()) {
        AddChecked(sum, id, n.get<std::int64_t>());
    }
    return sum;
}

void PaymentRewards::Collect(const Json* raw, Json& result, const WarningCallback& warn, int depth)
{
    // A container member hands its value back to the top of the loop, one level deeper.
    while (true) {
        if (raw == nullptr || raw->is_null()) {
            return;
        }
        if (depth > kMaxCollectDepth) {
            Warn(warn, "bonus_depth_skipped");
            return;
        }
        ++depth;
        if (raw->is_array()) {
            for (const Json& element : *raw) {
                Collect(&element, result, warn, depth);
            }
            return;
        }
        if (!raw->is_object()) {
            Warn(warn, "bonus_shape_skipped");
            return;
        }
        if (raw->empty()) {
            return;
        }
        const Json* itemId = PlayerProfile::Member(*raw, "item_id");
        const Json* itemCount = PlayerProfile::Member(*raw, "item_count");
        // Either member marks a single item, so one with its id or count missing still goes to Add
        // and is not taken for a map. A numeric id 101 becomes the text "101".
        if (itemId != nullptr || itemCount != nullptr) {
            std::string id;
            if (itemId != nullptr && itemId->is_string()) {
                id = itemId->get<std::string>();
            } else if (itemId != nullptr && platform::IsIntegerToken(*itemId)) {
                id = platform::WriteCompact(*itemId);
            }
            Add(result, id, itemCount, warn);
            return;
        }
        const Json* container = nullptr;
        int containers = 0;
        for (const std::string_view name : kContainerMembers) {
            if (const Json* member = PlayerProfile::Member(*raw, name)) {
                container = member;
                ++containers;
            }
        }
        // Nothing here ranks one container above another, so an object with two of them
        // contributes nothing.
        if (containers > 1) {
            Warn(warn, "bonus_ambiguous_container_skipped");
            return;
        }
        // Without a container the object itself is the map, as in {"1":20,"102":1}; a bad entry
        // does not stop the others.
        if (containers == 0) {
            for (const auto& [name, value] : raw->get_ref<const Json::object_t&>()) {
                Add(result, name, &value, warn);
            }
            return;
        }
        raw = container;
    }
}

void PaymentRewards::Add(Json& result, std::string_view id, const Json* value, const WarningCallback& warn)
{
    std::int32_t n = 0;
    try {
        static_cast<void>(PlayerProfile::RewardField(id));
        n = StoreCatalog::Integer(value);
        if (n < 1) {
            throw platform::FormatError("Non-positive bonus.");
        }
    } catch (const platform::FormatError&) {
        Warn(warn, "bonus_item_skipped");
        return;
    } catch (const platform::OverflowError&) {
        Warn(warn, "bonus_item_skipped");
        return;
    } catch (const platform::TypeConversionError&) {
        Warn(warn, "bonus_item_skipped");
        return;
    }
    // Outside the try, so an overflowing sum is not skipped as a bad item.
    AddChecked(result, id, n);
}

} // namespace TarvoIntegration
