#pragma once

// The ranking page of the home slider: an all-time board and a monthly board from the ranking
// table that ships with the game, switched by two tabs, and the player's own line below them. The
// first rankingSize rows of the table are the all-time board, the next rankingSize the monthly
// one; a shorter table builds the rows it has and logs an error naming the asset.

#include "level/RankData.h"
#include "platform/engine/Ref.h"
#include "ui/views/SliderNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Node;
class OpacityGroup;
class UiLabel;
class UiRect;
} // namespace platform

namespace tarvo {

class RankItem;

class RankLayer final : public SliderNode {
public:
    static constexpr const char* RankAsset = "tables/RankData";
    static constexpr const char* SettingAsset = "settings/GamePlaySetting";

    // The page with the shipped table and board size (read from the assets; unreadable ones are
    // logged and leave the boards empty).
    static RankLayer& Create(platform::Node& parent);
    // The page with a table in hand; asset names it in the log.
    static RankLayer& Create(
        platform::Node& parent, RankData data, std::int32_t rankingSize, std::string asset = RankAsset);

    RankData rankingData;
    std::int32_t rankingSize = 0;
    std::string assetName;
    platform::Ref<platform::OpacityGroup> allTab;
    platform::Ref<platform::OpacityGroup> monthlyTab;
    platform::Ref<platform::UiRect> allTabRoot;
    platform::Ref<platform::UiRect> monthlyTabRoot;
    platform::Ref<platform::Node> allTabSelectObj;
    platform::Ref<platform::Node> monthlyTabSelectObj;
    platform::Ref<platform::UiLabel> myRankingTxt;
    platform::Ref<platform::UiLabel> myUserNameTxt;
    platform::Ref<platform::UiLabel> myScoreTxt;
    std::vector<platform::Ref<RankItem>> allRows;
    std::vector<platform::Ref<RankItem>> monthlyRows;
    bool loaded = false;

    void InitView() override;
    void LoadView();
    void ChooseAllTab();
    void ChooseMonthlyTab();

protected:
    void OnStart() override;

private:
    void ShowBoard(bool all);
};

} // namespace tarvo
