#pragma once

// The fixed offers the store page shows: gift packages (a picture, a name, a price and an amount
// per gift slot), coin packages and lives packages. Plain records, set by the game's authors in
// "settings/StorePage.json" together with the pictures the cards use. They only show what the
// store sells; buying always goes through the store panel.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"

namespace platform {
class Assets;
} // namespace platform

namespace tarvo {

struct GiftPackageItem {
    std::string packageName;
    // Shown as written.
    std::string packagePrice;
    // Index of the package picture.
    std::int32_t packID = 0;
    // One amount per gift slot.
    std::vector<std::int32_t> itemValueList;
};

struct CoinPackageItem {
    std::string packageValue;
    std::string packagePrice;
    std::int32_t packID = 0;
};

struct LifePackageItem {
    // Minutes of lives.
    std::string packageValue;
    std::string packagePrice;
    std::int32_t packID = 0;
};

struct StorePageContent {
    static constexpr std::string_view File = "settings/StorePage.json";

    // Gift package pictures by packID, and one picture per gift slot.
    std::vector<std::string> packageSprList;
    std::vector<std::string> itemSprList;
    // Coin and lives card pictures by packID.
    std::vector<std::string> coinSprList;
    std::vector<std::string> lifeSprList;
    std::vector<GiftPackageItem> giftPackages;
    std::vector<CoinPackageItem> coinPackages;
    std::vector<LifePackageItem> lifePackages;

    // FormatError naming the file when a list or a field has the wrong kind. Empty texts and
    // pictures that do not exist are accepted here: the cards skip them one by one.
    [[nodiscard]] static StorePageContent Read(const platform::Json& value, std::string_view file);
};

// The picture at index in pictures, or null when the index is outside the list or the entry is
// empty.
[[nodiscard]] const std::string* PictureAt(const std::vector<std::string>& pictures, std::int32_t index);

// The picture of a coin or lives package (by its packID) when it has a value and that picture is
// in the assets; otherwise null, with a warning naming the package ("coin package \"500 Coins\"
// (packID 4) skipped: no picture").
[[nodiscard]] const std::string* PackagePicture(std::string_view kind, const std::string& value,
    std::int32_t packID, const std::vector<std::string>& pictures, const platform::Assets& assets);

} // namespace tarvo
