#pragma once

// One offer of the accepted server store catalog.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TarvoIntegration {

struct StoreOffer {
    // The store product id.
    std::string ProductId;
    // The price exactly as the server wrote it ("4.99").
    std::string PriceUsd;
    // Reward item id ("1", "101", "102", "103") to a positive quantity, in response order.
    std::vector<std::pair<std::string, std::int32_t>> Rewards;
};

} // namespace TarvoIntegration
