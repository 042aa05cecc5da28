/*
 * Turns raised messages and coin gains into one toast at a time, on a single presenter created on
 * first use. The static entry points build the options and hand over to Add, which removes items
 * of other account epochs, merges by key, then shows, replaces, queues or discards the newcomer.
 * After that the frame tick drives it: Step refits the safe area, and TickToast derives the
 * opacity from the time since startedAt and moves on to the queue when a toast has run out.
 * Install has to come first, since without an engine there is no presenter and the message is
 * lost.
 */
#include "ui/feedback/GameFeedback.h"

#include <algorithm>
#include <utility>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"
#include "profile/PlayerData.h"

namespace tarvo {

namespace {

platform::Engine*& InstalledEngine() noexcept
{
    static platform::Engine* engine = nullptr;
    return engine;
}

GameFeedback*& LiveInstance() noexcept
{
    static GameFeedback* instance = nullptr;
    return instance;
}

std::int32_t CurrentEpoch() noexcept
{
    return TarvoIntegration::PlayerData::Epoch();
}

// Coin counts only ever grow by merging; a sum past the 64-bit range stays at its largest.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) noexcept
{
    std::int64_t sum = 0;
    // Overflow needs two operands of the same sign, so the sign of b alone tells which end of the
    // range was passed.
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? INT64_MAX : INT64_MIN;
    }
    return sum;
}

} // namespace

std::string GameFeedback::QueuedToast::Key() const
{
    if (!Options.MergeKey.empty()) {
        return Options.MergeKey;
    }
    // The prefix keeps plain messages apart from explicit keys: a text "coin" gets "text:coin" and
    // does not merge with coin gains. ClearByKey needs the prefixed form for such a toast.
    return "text:" + Message.value_or("");
}

std::string GameFeedback::QueuedToast::Display() const
{
    if (Coins > 0) {
        return "coin +" + platform::FormatInt(Coins);
    }
    return Message.value_or("");
}

void GameFeedback::Install(platform::Engine* engine)
{
    InstalledEngine() = engine;
    if (engine == nullptr) {
        TarvoIntegration::PlayerData::SetFeedback({});
        return;
    }
    // The hooks hold no presenter, so each call looks up the live one or creates it.
    TarvoIntegration::PlayerData::SetFeedback(TarvoIntegration::FeedbackHooks{
        .Show = [](std::string_view message, float seconds) { Show(message, seconds); },
        .CoinGain = [](std::int64_t coins) { CoinGain(coins); },
        .EnqueueCoinGain = [](std::int64_t coins) { EnqueueCoinGain(coins); },
    });
}

GameFeedback* GameFeedback::Existing() noexcept
{
    return LiveInstance();
}

GameFeedback* GameFeedback::Instance()
{
    if (GameFeedback* live = LiveInstance()) {
        return live;
    }
    platform::Engine* engine = InstalledEngine();
    if (engine == nullptr) {
        platform::Log::Warning("Feedback has no engine.");
        return nullptr;
    }
    platform::Node& node = engine->CreateNode("GameFeedback");
    // Adding the component runs OnCreate, which builds the canvas and registers the instance.
    node.AddComponent<GameFeedback>();
    return LiveInstance();
}

void GameFeedback::AddText(std::string_view message, const ToastOptions& options)
{
    // Trimming only decides whether the text is blank; the message is passed on with its spaces.
    // Blank text returns before Instance, so it does not create a presenter.
    if (platform::Trim(message).empty()) {
        return;
    }
    if (GameFeedback* presenter = Instance()) {
        presenter->Add(std::string(message), 0, options);
    }
}

void GameFeedback::Show(std::string_view message, const ToastOptions& options)
{
    AddText(message, options);
}

void GameFeedback::Show(std::string_view message, float duration)
{
    ToastOptions options;
    options.Duration = duration;
    AddText(message, options);
}

void GameFeedback::Enqueue(std::string_view message)
{
    AddText(message, ToastOptions{});
}

void GameFeedback::CoinGain(std::int64_t amount)
{
    if (amount <= 0) {
        return;
    }
    // The shared key makes quick gains add up: 5 and then 7 within half a second show as "coin
    // +12".
    ToastOptions options;
    options.MergeKey = "coin";
    options.MergeWindow = 0.5f;
    if (GameFeedback* presenter = Instance()) {
        presenter->Add(std::nullopt, amount, options);
    }
}

void GameFeedback::EnqueueCoinGain(std::int64_t amount)
{
    CoinGain(amount);
}

void GameFeedback::ClearByKey(std::string_view key)
{
    GameFeedback* presenter = Existing();
    if (presenter == nullptr) {
        return;
    }
    // The queue is purged before the active toast is stopped, so NextToast cannot bring up another
    // one with the same key.
    std::erase_if(presenter->queue, [key](const QueuedToast& item) { return item.Key() == key; });
    if (presenter->active && presenter->active->Key() == key) {
        presenter->StopToast();
        presenter->NextToast();
    }
}

void GameFeedback::HideAll()
{
    // Existing rather than Instance, so hiding does not create a presenter just to clear it.
    GameFeedback* presenter = Existing();
    if (presenter == nullptr) {
        return;
    }
    presenter->StopToast();
    presenter->queue.clear();
    presenter->CloseDialog();
}

void GameFeedback::Dialog(std::string_view title, std::string_view message, std::function<void()> closed)
{
    // Without an installed engine no dialog appears and closed is not called.
    if (GameFeedback* presenter = Instance()) {
        presenter->ShowDialog(title, message, std::move(closed));
    }
}

double GameFeedback::Now() const
{
    return GetEngine().GetClock().RealTime();
}

float GameFeedback::ToastOpacity() const
{
    const platform::OpacityGroup* group = toastGroup.Get();
    const platform::UiRect* box = toastBox.Get();
    // A stopped toast leaves its last opacity in the group, so a hidden box has to be reported as
    // 0 here.
    if (group == nullptr || box == nullptr || !box->GetNode().ActiveSelf()) {
        return 0.0f;
    }
    return group->Opacity();
}

void GameFeedback::OnCreate()
{
    LiveInstance() = this;
    platform::Node& root = GetNode();
    auto& canvas = root.AddComponent<platform::UiCanvas>();
    canvas.SetSortingOrder(CanvasOrder);
    auto& scaler = root.AddComponent<platform::UiScaler>();
    scaler.SetMode(platform::UiScaler::Mode::FollowScreen);
    scaler.SetReferenceSize({720.0f, 1280.0f});
    scaler.SetMatch(0.5f);
    // Taps reach the dialog through the engine's UI system, which serves every canvas: nothing
    // more to add for them.

    platform::Node& safeNode = GetEngine().CreateNode("SafeArea", &root);
    safeRoot = &platform::UiRect::On(safeNode);
    // Sets the safe area's anchors at once, because a toast may be added right after creation,
    // before the first tick.
    Step();
}

void GameFeedback::OnRemove()
{
    // A newer presenter may have registered itself already; removing an older one must not clear
    // that entry.
    if (LiveInstance() == this) {
        LiveInstance() = nullptr;
    }
}

void GameFeedback::Tick(float /*dt*/)
{
    Step();
}

void GameFeedback::Step()
{
    if (!safeRoot) {
        return;
    }
    const platform::Display& display = GetEngine().GetDisplay();
    // FollowSafeArea divides by both sizes, so nothing is laid out or timed until the display has
    // an area.
    if (display.Width() <= 0 || display.Height() <= 0) {
        return;
    }
    FollowSafeArea();
    TickToast();
}

void GameFeedback::FollowSafeArea()
{
    const platform::Display& display = GetEngine().GetDisplay();
    const auto width = static_cast<float>(display.Width());
    const auto height = static_cast<float>(display.Height());
    const platform::ScreenRect area = display.SafeArea();
    // The display measures from the top of the screen, anchors from the bottom.
    const float bottom = height - (area.y + area.height);
    // With a height of 2000 and an area at y 100 that is 1840 high, bottom is 60 and the vertical
    // anchors are 0.03 and 0.95.
    safeRoot->SetAnchors(
        {area.x / width, bottom / height}, {(area.x + area.width) / width, (bottom + area.height) / height});
    safeRoot->SetOffsets({0, 0}, {0, 0});
}

GameFeedback::Observer& GameFeedback::Observing()
{
    // Held outside the presenter, so an observer can be set before one exists and stays when it is
    // removed.
    static Observer observer;
    return observer;
}

void GameFeedback::SetObserver(Observer observer)
{
    Observing() = std::move(observer);
}

void GameFeedback::Add(std::optional<std::string> message, std::int64_t coins, const ToastOptions& options)
{
    QueuedToast item{
        .Message = std::move(message),
        .Coins = coins,
        .Epoch = CurrentEpoch(),
        .TouchedAt = Now(),
        .Options = options.Copy(),
    };
    if (Observing().toast) {
        Observing().toast(item);
    }

    // A toast of another account never shares the screen or the queue with this one.
    if (active && active->Epoch != item.Epoch) {
        StopToast();
    }
    std::erase_if(queue, [&item](const QueuedToast& waiting) { return waiting.Epoch != item.Epoch; });

    const std::string key = item.Key();
    QueuedToast* target = nullptr;
    if (active && active->Key() == key) {
        target = &*active;
    } else {
        const auto found = std::find_if(
            queue.begin(), queue.end(), [&key](const QueuedToast& w) { return w.Key() == key; });
        if (found != queue.end()) {
            target = &*found;
        }
    }
    // The newcomer's window is measured from the last touch, not the first raise. With 0.5 s,
    // raises at 10.0, 10.4 and 10.8 all merge. The target keeps its own options and its place in
    // the queue; only message, coins and time change.
    if (target != nullptr
        && item.TouchedAt - target->TouchedAt <= static_cast<double>(item.Options.EffectiveMergeWindow())) {
        target->Message = item.Message;
        target->Coins = SaturatingAdd(target->Coins, item.Coins);
        target->TouchedAt = item.TouchedAt;
        if (active && target == &*active) {
            // Back to full opacity, held again from now.
            startedAt = item.TouchedAt - static_cast<double>(active->Options.EffectiveFadeIn());
            LayoutToast();
        }
        return;
    }

    if (!active) {
        Begin(std::move(item));
        return;
    }
    if (item.Options.QueuePolicy == ToastQueuePolicy::DropIfBusy) {
        return;
    }
    // Equal priority is enough to replace, and the replaced toast is discarded, not queued again.
    // A Replace toast of lower priority waits like any other.
    if (item.Options.QueuePolicy == ToastQueuePolicy::Replace
        && item.Options.Priority >= active->Options.Priority) {
        Begin(std::move(item));
        return;
    }
    // Inserting before the first strictly lower priority keeps equal ones in order of arrival: a
    // new 1 among 2, 1, 1, 0 goes just before the 0.
    const std::int32_t priority = item.Options.Priority;
    const auto place = std::find_if(queue.begin(), queue.end(),
        [priority](const QueuedToast& waiting) { return waiting.Options.Priority < priority; });
    queue.insert(place, std::move(item));
    // The last entry has the lowest priority and came latest, so a full queue may drop the
    // newcomer itself.
    if (queue.size() > QueueLimit) {
        queue.pop_back();
    }
}

void GameFeedback::NextToast()
{
    // Items of an earlier epoch are thrown away until one can begin; Begin sets active, which ends
    // the loop.
    while (!active && !queue.empty()) {
        QueuedToast next = std::move(queue.front());
        queue.erase(queue.begin());
        if (next.Epoch == CurrentEpoch()) {
            Begin(std::move(next));
        }
    }
}

void GameFeedback::Begin(QueuedToast item)
{
    active = std::move(item);
    startedAt = Now();
    // LayoutToast returns early while the safe area has no size; the flag stays set then, and
    // TickToast tries again.
    dirty = true;
    if (!toastBox) {
        BuildToast();
    }
    toastBox->GetNode().SetActive(true);
    // The box is reused and may still carry the previous toast's opacity, so it is set before the
    // next tick.
    toastGroup->SetOpacity(active->Options.Immediate ? 1.0f : 0.0f);
    LayoutToast();
}

void GameFeedback::StopToast()
{
    // Only hides the box and leaves the queue alone; callers that want the next toast at once call
    // NextToast themselves.
    active.reset();
    if (toastBox) {
        toastBox->GetNode().SetActive(false);
    }
}

void GameFeedback::TickToast()
{
    // The account can change while a toast is up, with no new raise to trigger the check in Add.
    if (active && active->Epoch != CurrentEpoch()) {
        StopToast();
    }
    NextToast();
    if (!active) {
        return;
    }
    if (dirty || safeRoot->Size() != previousArea) {
        LayoutToast();
    }

    // Float arithmetic, like the options themselves, so the phases end where their sums say.
    const ToastOptions& options = active->Options;
    const float fadeIn = options.EffectiveFadeIn();
    const float hold = options.EffectiveHold();
    const float fadeOut = options.EffectiveFadeOut();
    const auto t = static_cast<float>(Now() - startedAt);
    // Testing the end first also protects the divisions below: with a zero fade-out, any t past
    // the hold returns here. With the defaults the sum is 2.85 s, and at t = 2.75 the opacity is 1
    // - 0.1 / 0.2 = 0.5.
    if (t >= fadeIn + hold + fadeOut) {
        StopToast();
        NextToast();
        return;
    }
    float opacity = 1.0f;
    if (t < fadeIn) {
        opacity = t / fadeIn;
    } else if (t > fadeIn + hold) {
        opacity = 1.0f - (t - fadeIn - hold) / fadeOut;
    }
    toastGroup->SetOpacity(opacity);
}

} // namespace tarvo
