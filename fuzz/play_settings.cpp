// Feeds arbitrary bytes to the two settings readers of the game scene: the tuning record
// (settings/GamePlaySetting.json) and the product sets (settings/ProductSet.json). Each either
// reads the text or refuses it with a format error; nothing else may escape, and what the
// product reader returns is what the text held.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "board/GamePlaySetting.h"
#include "board/ProductSet.h"
#include "platform/Errors.h"
#include "platform/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::Json value;
    try {
        const platform::JsonReadResult read = platform::ReadJson(text);
        if (read.trailing) {
            return 0;
        }
        value = read.value;
    } catch (const platform::JsonSyntaxError&) {
        return 0;
    }
    try {
        const tarvo::GamePlaySetting setting = tarvo::GamePlaySetting::FromJson(value);
        for (const auto* list : {&setting.openChestReward, &setting.unlockStampReward,
                 &setting.rewardPackage1, &setting.rewardPackage2, &setting.rewardPackage3}) {
            for (const auto& reward : *list) {
                const auto type = static_cast<int>(reward.rewardType);
                if (type < 0 || type > 3) {
                    std::fprintf(stderr, "a reward of an unknown type was read\n");
                    std::abort();
                }
            }
        }
    } catch (const platform::FormatError&) {
    }
    try {
        const tarvo::ProductSet sets = tarvo::ProductSet::FromJson(value);
        if (sets.productSetList.size() != value["productSetList"].size()) {
            std::fprintf(stderr, "product sets were lost or made up\n");
            std::abort();
        }
    } catch (const platform::FormatError&) {
    }
    return 0;
}
