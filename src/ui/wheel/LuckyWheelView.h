#pragma once

// The lucky wheel: one spin for the first pending "spin:" reward. The reward was decided when the
// level settlement prepared it; the wheel turns six times round and stops on that reward's
// segment (segment k under the pointer after 60 x k degrees), then claims it once and shows it. A
// spin claims nothing when the account changed before or during the turn; a refused claim or
// nothing pending leaves the reward pending and shows the close button.

#include "platform/Json.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/tweens/Tweens.h"
#include "session/IconGraphic.h"
#include "ui/views/BaseView.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Node;
class UiButton;
class UiLabel;
} // namespace platform

namespace tarvo {

// The wheel's artwork node; no behaviour of its own.
class WheelView final : public platform::Component { };

class LuckyWheelView final : public BaseView {
public:
    static constexpr std::string_view NoExtraSpins = "No extra spins are available.";
    static constexpr float SpinSeconds = 5.0f;
    static constexpr float FullTurns = 2160.0f;
    static constexpr float SegmentDegrees = 60.0f;

    struct Segment {
        const char* caption;
        IconShape icon;
    };
    // In wheel order; the rewards are the settlement's table (LuckyWheelTable).
    static constexpr std::array<Segment, 6> Segments{{
        {"+1", IconShape::Bulb},
        {"+20", IconShape::Coin},
        {"+1", IconShape::Shuffle},
        {"+10", IconShape::Coin},
        {"+1", IconShape::Snowflake},
        {"+5", IconShape::Coin},
    }};

    // Builds the view under parent, hidden.
    static LuckyWheelView& Create(platform::Node& parent);

    // The segment a prepared reward object stops on (first match: hint, shuffle, freeze, then 20,
    // 10, else 5 coins).
    [[nodiscard]] static std::int32_t SegmentOf(const platform::Json& rewards);

    platform::Ref<platform::Node> rootItemTrans;
    platform::Ref<platform::Node> resultObject;
    platform::Ref<platform::UiLabel> rewardValueTxt;
    platform::Ref<IconGraphic> rewardIcon;
    IconShape coinSpr = IconShape::Coin;
    IconShape hintSpr = IconShape::Bulb;
    IconShape shuffleSpr = IconShape::Shuffle;
    IconShape freezeSpr = IconShape::Snowflake;
    std::int32_t randomRound = 0;
    std::vector<platform::Ref<platform::Node>> selectObjList;
    platform::Ref<platform::UiButton> freeBtn;
    platform::Ref<platform::UiButton> adsBtn;
    platform::Ref<platform::UiButton> closeBtn;
    platform::Ref<platform::UiButton> closeTextBtn;
    std::int32_t spinCount = 0;
    std::optional<std::string> pendingKey;
    std::int32_t accountEpoch = 0;
    bool spinning = false;

    void InitView() override;
    using BaseView::ShowView;
    void FreeSpin();
    void StartSpin();
    void ShowReward();
    void WatchAdsSpin();
    void Close();

    // The wheel's turn now, in degrees (for the artwork and tests).
    [[nodiscard]] float Angle() const;
    [[nodiscard]] bool Turning() const { return spin.IsActive(); }
    // The segment whose place is under the pointer now.
    [[nodiscard]] std::int32_t SegmentUnderPointer() const;

protected:
    void OnStart() override { }
    void Tick(float /*dt*/) override { }

private:
    void PlaceSegments();
    // Only the close icon button left: nothing (more) can be spun in this opening.
    void OnlyClose();
    static void SetShown(const platform::Ref<platform::UiButton>& button, bool shown);

    std::vector<platform::Ref<platform::Node>> segmentNodes;
    platform::TweenHandle spin;
    float wheelRadius = 0.0f;
    float angle = 0.0f;
};

} // namespace tarvo
