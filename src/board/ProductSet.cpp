/*
 * Reads the product sets in one pass, keeping sets and product ids in the order of the asset.
 * ReadId checks each number, and the first entry of the wrong shape ends the reading with a
 * FormatError.
 */
#include "board/ProductSet.h"

#include "platform/Errors.h"

namespace tarvo {

namespace {

// Serves both set IDs and product ids, so its messages do not tell which of the two was wrong.
std::int32_t ReadId(const platform::Json& value)
{
    if (!platform::IsIntegerToken(value)) {
        throw platform::FormatError("A product set id is not an integer.");
    }
    const auto number = platform::Int32Value(value);
    if (!number) {
        throw platform::FormatError("A product set id is outside the 32-bit range.");
    }
    return *number;
}

} // namespace

ProductSet ProductSet::FromJson(const platform::Json& value)
{
    if (!value.is_object() || !value.contains("productSetList") || !value["productSetList"].is_array()) {
        throw platform::FormatError("The product set asset has no set list.");
    }
    ProductSet result;
    for (const platform::Json& set : value["productSetList"]) {
        if (!set.is_object() || !set.contains("ID")) {
            throw platform::FormatError("A product set has no ID.");
        }
        ProductItem item;
        // IDs are not compared with each other: two sets with the same ID both stay in the list.
        item.ID = ReadId(set["ID"]);
        // A set without a list is kept: generation refuses it only if a level picks it.
        if (set.contains("productList")) {
            if (!set["productList"].is_array()) {
                throw platform::FormatError("A product list is not an array.");
            }
            for (const platform::Json& id : set["productList"]) {
                item.productList.push_back(ReadId(id));
            }
        }
        result.productSetList.push_back(std::move(item));
    }
    return result;
}

} // namespace tarvo
