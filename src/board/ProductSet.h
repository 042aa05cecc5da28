#pragma once

// The product sets a level picks its wares from (the asset "settings/ProductSet").

#include <cstdint>
#include <vector>

#include "platform/Json.h"

namespace tarvo {

struct ProductItem {
    std::int32_t ID = 0;
    // Product ids in set order; the ware template of id n is "Wares/<n>/<n>".
    std::vector<std::int32_t> productList;
};

struct ProductSet {
    std::vector<ProductItem> productSetList;

    // The asset: {"productSetList": [{"ID": 1, "productList": [1, 2, 3]}, ...]}. Raises
    // FormatError when it does not have that shape.
    [[nodiscard]] static ProductSet FromJson(const platform::Json& value);
};

} // namespace tarvo
