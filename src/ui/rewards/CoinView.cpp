/*
 * Draws a coin counter in the top right corner and three coins that fly to it. OnStart records
 * where the coins rest, and UpdateCoinPanelVfx moves each one from there to the target after its
 * own delay. The arrival of the last coin rewrites the counter from the game manager's coin count.
 * InitView sets the same number at once, without a flight.
 */
#include "ui/rewards/CoinView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiLabel.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "ui/views/ViewBuild.h"

#include <string>

namespace tarvo {

CoinView& CoinView::Create(platform::Engine& engine)
{
    platform::UiCanvas& canvas
        = Theme::Canvas(engine, {.name = "CoinCanvas", .sortingOrder = Theme::CoinOrder});
    auto& view = MakeView<CoinView>(canvas.GetNode(), "CoinView");
    platform::Node& root = view.GetNode();
    platform::Node& pill = Theme::Panel(root,
        {.name = "Counter",
            .anchor = Theme::TopRight,
            .pos = {-150, -70},
            .size = {240, 84},
            .color = Theme::Bar,
            .radius = 42.0f})
                               .GetNode();
    Theme::Icon(pill,
        {.name = "Icon", .pos = {-78, 0}, .size = {64, 64}, .shape = IconShape::Coin, .color = Theme::Coin});
    // Where the coins land: the counter's icon, in the coins' own frame (the top right corner).
    view.targetTrs = &Theme::Rect(
        root, {.name = "Target", .anchor = Theme::TopRight, .pos = {-228, -70}, .size = {64, 64}})
                          .GetNode();
    view.coinTxt = &Theme::Label(pill,
        {.name = "Value", .pos = {28, 0}, .size = {140, 64}, .text = "0", .fontSize = Theme::HeadingSize});
    // Pointers to the three fields let the loop below store each coin in its own member.
    platform::Ref<platform::Node>* coins[3] = {&view.coinVfx1, &view.coinVfx2, &view.coinVfx3};
    for (int i = 0; i < 3; ++i) {
        // The coins rest side by side, 70 apart, at x -430, -360 and -290.
        platform::Node& coin = Theme::Icon(root,
            {.name = "Coin" + std::to_string(i + 1),
                .anchor = Theme::TopRight,
                .pos = {-360.0f + static_cast<float>(i - 1) * 70.0f, -640.0f},
                .size = {72, 72},
                .shape = IconShape::Coin,
                .color = Theme::Coin})
                                   .GetNode();
        coin.SetActive(false);
        *coins[i] = &coin;
    }
    return view;
}

void CoinView::OnStart()
{
    // Each flight starts from these places. They are zero until this has run, so the effect must
    // not be started earlier.
    localPos1 = Theme::PlaceOf(coinVfx1);
    localPos2 = Theme::PlaceOf(coinVfx2);
    localPos3 = Theme::PlaceOf(coinVfx3);
}

void CoinView::InitView()
{
    UpdateCoinPanel();
}

void CoinView::UpdateCoinPanel()
{
    // Without a game manager the counter keeps its present text.
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && coinTxt) {
        coinTxt->SetText(std::to_string(gm->currentCoin));
    }
}

void CoinView::UpdateCoinPanelVfx()
{
    if (AudioManager* audio = AudioManager::Instance()) {
        AudioManager::Play(audio->moreCoinSound);
    }
    if (!targetTrs) {
        return;
    }
    const glm::vec3 target = Theme::PlaceOf(targetTrs);
    // The completion callback runs later, when the view or a coin may be gone, so it holds Refs
    // and tests them first.
    const platform::Ref<CoinView> self(this);
    const platform::Ref<platform::Node> coins[3] = {coinVfx1, coinVfx2, coinVfx3};
    const glm::vec3 starts[3] = {localPos1, localPos2, localPos3};
    // With a flight of 0.5 s, the coins land after 0.5, 0.75 and 1.0 s.
    const float delays[3] = {0.0f, SecondDelay, ThirdDelay};
    for (int i = 0; i < 3; ++i) {
        const platform::Ref<platform::Node> coin = coins[i];
        if (!coin) {
            continue;
        }
        const glm::vec3 start = starts[i];
        const bool last = i == 2;
        // An earlier flight may have left the coin elsewhere. It is visible from here on, so it
        // waits out its delay at its resting place.
        Theme::SetPlace(coin, start);
        coin->SetActive(true);
        // The tween runs a share from 0 to 1 rather than a position; a share of 0.5 puts the coin
        // midway between start and target.
        GetEngine()
            .GetTweens()
            .Float(
                0.0f, 1.0f, FlightSeconds,
                [coin, start, target](
                    float share) { Theme::SetPlace(coin, start + (target - start) * share); },
                platform::TweenTarget::Of(*coin))
            .SetDelay(delays[i])
            .OnComplete([self, coin, start, last] {
                if (coin) {
                    coin->SetActive(false);
                    Theme::SetPlace(coin, start);
                }
                // The third coin has the longest delay, so the number changes once, after the
                // other two have landed.
                if (self && last) {
                    self->UpdateCoinPanel();
                }
            });
    }
}

} // namespace tarvo
