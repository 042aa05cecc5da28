/*
 * Plays a list of store actions through the game's own screens with simulated pointer and key
 * input, and prints what happens. Each Tick feeds one queued input step, or counts down a settling
 * frame, or advances the phase. The phases run from WaitHome through Begin, Running and Closing,
 * then back for the next action until the queue is used up and Finishing quits the game. While
 * Running, the Step method for the current action keeps its place in step and returns true once
 * the action is over, whether or not it succeeded.
 */
#include "app/tarvo/StoreScript.h"

#include "bot/SignOutWatch.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "platform/Json.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/input/InputSimulator.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScrollView.h"
#include "platform/engine/ui/UiTextField.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerData.h"
#include "profile/PlayerProfile.h"
#include "profile/StoreCatalog.h"
#include "profile/StoreOffer.h"
#include "services/RedeemCoordinator.h"
#include "services/StoreCatalogService.h"
#include "services/sdk/NorvexSdk.h"
#include "services/ui/CoinPackageView.h"
#include "services/ui/DynamicStorePanel.h"
#include "session/GameManager.h"
#include "session/UIManager.h"
#include "ui/feedback/GameFeedback.h"
#include "ui/giftcode/GiftCodeView.h"

namespace tarvo {

namespace {

using TarvoIntegration::DynamicStorePanel;
using TarvoIntegration::PlayerData;
using TarvoIntegration::PlayerProfile;

// Frames an action waits after a tap before it looks at the result.
constexpr int kTapFrames = 3;
// Ticks in a row that must find home up before the next action begins; one that finds it down
// restarts the count.
constexpr int kHomeFrames = 30;
// How long the SDK must have sent no event before Idle can be true.
constexpr double kIdleSeconds = 1.5;
// How long StepRedeem waits for the claim button to become usable before it presses Return
// instead.
constexpr double kClaimWaitSeconds = 5.0;
// How long StepBuy waits for a new purchase intent before it takes the tap as refused.
constexpr double kRefusedSeconds = 2.0;
constexpr double kSettleSeconds = 6.0;
// Time after a tap on Shop, with neither the store nor a dialog showing, before it is tapped
// again.
constexpr double kRetrySeconds = 3.0;
// Limit on the drags spent on one button; after that it is tapped wherever it is.
constexpr int kMaxDrags = 12;

// Used to put a label of several lines on one: "500\n2 hints" with ", " for the line break gives
// "500, 2 hints".
std::string Replace(std::string text, char from, std::string_view to)
{
    std::string out;
    for (const char c : text) {
        if (c == from) {
            out += to;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// lastEvent starts at the present, so Idle first waits out kIdleSeconds even if no event ever
// comes. It is shared because the SDK handler keeps its own copy of the pointer.
StoreScript::StoreScript(Options given)
    : options(std::move(given))
    , lastEvent(std::make_shared<Clock::time_point>(Clock::now()))
{
    // A repeat below 1 still plays the list once. Actions A and B with a repeat of 3 give A B A B
    // A B.
    for (int round = 0; round < std::max(1, options.repeat); ++round) {
        queue.insert(queue.end(), options.actions.begin(), options.actions.end());
    }
}

StoreScript::~StoreScript()
{
    if (eventHandler != 0) {
        NorvexSDK::NorvexSdk::RemoveEventHandler(eventHandler);
    }
    // The toast and dialog observers capture this object, so they must be gone before it is.
    GameFeedback::SetObserver({});
}

void StoreScript::OnCreate()
{
    // The queue and the place in it have to survive a scene load, such as the rebuild after a
    // sign-out.
    GetNode().SetKeepAcrossLoads(true);
    input = std::make_unique<platform::InputSimulator>(GetEngine().GetInput());
    eventHandler = NorvexSDK::NorvexSdk::AddEventHandler(
        [last = lastEvent](const std::string&, const std::string&) { *last = Clock::now(); });
    GameFeedback::Observer observer;
    observer.toast = [this](const GameFeedback::QueuedToast& toast) { Print("toast: " + toast.Display()); };
    observer.dialog = [this](std::string_view title, std::string_view message) {
        // StepStore and StepBuy read this to learn that a tap on Shop brought up a dialog instead
        // of the store.
        dialogSeen = true;
        Print("dialog: " + std::string(title) + ": " + std::string(message));
    };
    GameFeedback::SetObserver(std::move(observer));
}

void StoreScript::Print(const std::string& line) const
{
    if (options.report) {
        options.report(line);
    }
}

double StoreScript::Since(Clock::time_point start) const
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool StoreScript::HomeUp() const
{
    return SignOutWatch::SessionOpen();
}

// Quiet means no recent SDK event and no redeem under way. A missing gift-code view or service
// counts as not busy, so a run without that screen can still finish.
bool StoreScript::Idle() const
{
    if (Since(*lastEvent) < kIdleSeconds) {
        return false;
    }
    const GiftCodeView* view = GetEngine().FindComponent<GiftCodeView>(true);
    return view == nullptr || view->Service() == nullptr || !view->Service()->Busy();
}

// Presses now and queues the release, so the two fall in separate ticks. With the press in tick 1,
// the release comes in tick 2, ticks 3 to 5 settle, and the phase code looks at the result in tick
// 6.
void StoreScript::Tap(const platform::UiRect& rect)
{
    const platform::ScreenRect area = rect.ScreenArea();
    const glm::vec2 at{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    input->PointerDown(at);
    steps.emplace_back([this, at] { input->PointerUp(at); });
    settleFrames = kTapFrames;
}

// True says that a tap was begun, not that the button reacted; callers check the outcome
// themselves.
bool StoreScript::TapNode(const char* name)
{
    // The first button of that name that a player can see (a stand-in screen may keep its own
    // hidden one).
    for (platform::Node* found : GetEngine().Nodes()) {
        if (found->Name() == name && found->ActiveInTree()
            && found->GetComponent<platform::UiButton>() != nullptr) {
            Tap(platform::UiRect::On(*found));
            return true;
        }
    }
    return false;
}

// True means a drag has begun and the caller must come back later; false means go ahead with the
// tap. False also covers a missing viewport and used-up drags, so it does not prove that the
// target is visible.
bool StoreScript::ScrollIntoView(const DynamicStorePanel& panel, const platform::UiRect& target)
{
    const platform::UiRect* window = panel.Viewport();
    if (window == nullptr) {
        return false;
    }
    const platform::ScreenRect view = window->ScreenArea();
    const platform::ScreenRect area = target.ScreenArea();
    const float centre = area.y + area.height * 0.5f;
    // The tap lands on the button's centre, which the window must show (with a little room).
    const float top = view.y + area.height * 0.5f;
    const float bottom = view.y + view.height - area.height * 0.5f;
    // With a window from 100 to 600 and a button 40 high, the centre must lie between 120 and 580.
    // A centre at 700 gives a drag of -120; one at 900 asks for -320, which is cut to -200, and
    // the next call does the rest.
    if ((centre >= top && centre <= bottom) || drags >= kMaxDrags) {
        drags = 0;
        return false;
    }
    ++drags;
    // Drag the list as a finger would, a part of the window at a time, then let it come to rest.
    const float distance
        = std::clamp(centre < top ? top - centre : bottom - centre, -view.height * 0.4f, view.height * 0.4f);
    const glm::vec2 from{view.x + view.width * 0.5f, view.y + view.height * 0.5f};
    input->PointerDown(from);
    constexpr int kMoves = 8;
    for (int i = 1; i <= kMoves; ++i) {
        const glm::vec2 at = from + glm::vec2(0.0f, distance * static_cast<float>(i) / kMoves);
        steps.emplace_back([this, at] { input->PointerMove(at); });
    }
    const glm::vec2 end = from + glm::vec2(0.0f, distance);
    // The eighth move already reaches end; this repeat holds the pointer still for a tick before
    // the release.
    steps.emplace_back([this, end] { input->PointerMove(end); });
    steps.emplace_back([this, end] { input->PointerUp(end); });
    settleFrames = 30;
    return true;
}

// Gives an empty set when there is no profile store or no intents object. StepBuy compares two of
// these sets to find the purchase its tap started.
std::set<std::string> StoreScript::IntentIds() const
{
    std::set<std::string> ids;
    if (const TarvoIntegration::AccountProfileStore* store = PlayerData::Store()) {
        const platform::Json* intents = PlayerProfile::Member(store->View(), "purchaseIntents");
        if (intents != nullptr && intents->is_object()) {
            for (const auto& [id, value] : intents->items()) {
                ids.insert(id);
            }
        }
    }
    return ids;
}

void StoreScript::PrintStore() const
{
    const auto catalog = TarvoIntegration::StoreCatalogService::Current();
    const DynamicStorePanel* panel = DynamicStorePanel::Instance();
    if (catalog == nullptr || panel == nullptr) {
        return;
    }
    Print("store: revision " + std::to_string(catalog->Revision) + " offers "
        + std::to_string(catalog->Offers.size()));
    int index = 1;
    for (const auto& card : panel->Cards()) {
        const auto* view = card ? card->GetNode().GetComponent<TarvoIntegration::CoinPackageView>() : nullptr;
        // Cards without a view or an offer are left out and use up no number, as index goes up
        // only when a card is printed.
        if (view == nullptr || view->Offer() == nullptr) {
            continue;
        }
        const std::string price = view->priceTxt ? view->priceTxt->Text() : "$" + view->Offer()->PriceUsd;
        const std::string value = view->valueTxt
            ? Replace(view->valueTxt->Text(), '\n', ", ")
            : TarvoIntegration::CoinPackageView::ValueText(*view->Offer());
        Print(
            "card " + std::to_string(index++) + ": " + view->Offer()->ProductId + " " + price + " " + value);
    }
}

void StoreScript::Tick(float /*dt*/)
{
    if (!steps.empty()) {
        // One step per tick keeps a press, its moves and its release apart. The step leaves the
        // queue before it runs, so it could add further steps.
        const std::function<void()> feed = std::move(steps.front());
        steps.pop_front();
        feed();
        return;
    }
    if (settleFrames > 0) {
        --settleFrames;
        return;
    }
    switch (phase) {
    case Phase::WaitHome:
        // Home must have stayed up for a moment: the screens that open with it (a reward on
        // offer, the curtain going) settle first.
        if (!HomeUp()) {
            homeFrames = 0;
        } else if (++homeFrames >= kHomeFrames) {
            phase = Phase::Begin;
        }
        return;
    case Phase::Begin:
        if (next >= queue.size()) {
            phase = Phase::Finishing;
            // From here stepAt times the closing wait of Finishing.
            stepAt = Clock::now();
            return;
        }
        Print("> " + queue[next].Text());
        started = Clock::now();
        stepAt = started;
        step = 0;
        phase = Phase::Running;
        return;
    case Phase::Running: {
        // Counted from Begin and checked before the home test, so an action stuck while home is
        // down ends too. A timeout marks the whole run as failed, yet the remaining actions still
        // play.
        if (Since(started) > ActionLimitSeconds) {
            std::cerr << "action did not end within 90 s: " << queue[next].Text() << "\n";
            failed = true;
            phase = Phase::Closing;
            return;
        }
        // Sign-out is the one action that has to go on while home is down; the others hold their
        // step until it is back.
        if (!HomeUp() && queue[next].kind != StoreAction::Kind::SignOut) {
            return;
        }
        bool ended = false;
        switch (queue[next].kind) {
        case StoreAction::Kind::Store:
            ended = StepStore();
            break;
        case StoreAction::Kind::Buy:
            ended = StepBuy();
            break;
        case StoreAction::Kind::Redeem:
            ended = StepRedeem();
            break;
        case StoreAction::Kind::SignOut:
            ended = StepSignOut();
            break;
        case StoreAction::Kind::Settle:
            ended = StepSettle();
            break;
        }
        if (ended) {
            phase = Phase::Closing;
        }
        return;
    }
    case Phase::Closing:
        // A dialog left open would keep the next action's taps off the screens.
        if (const GameFeedback* feedback = GameFeedback::Existing();
            feedback != nullptr && feedback->Modal() != nullptr) {
            // The phase stays Closing after this tap, so the next pass checks again and dismisses
            // a further dialog the same way. A dialog without a button does not hold up the
            // script.
            if (auto* ok = feedback->Modal()->GetComponentInChildren<platform::UiButton>()) {
                Tap(platform::UiRect::On(ok->GetNode()));
                return;
            }
        }
        ++next;
        // Home settles again before the next action (a sign-out rebuilds every screen).
        homeFrames = 0;
        phase = Phase::WaitHome;
        return;
    case Phase::Finishing:
        // Both the second and the quiet are needed, so late toasts and events still arrive before
        // the totals are printed.
        if (Since(stepAt) >= 1.0 && Idle()) {
            Finish();
        }
        return;
    }
}

// Closes an open store first, so the action shows it opening afresh. It ends when the store is up
// and listed, or when a dialog has come instead. A missing Shop button is looked for again on
// later ticks, up to the action limit.
bool StoreScript::StepStore()
{
    switch (step) {
    case 0:
        DynamicStorePanel::CloseIfOpen();
        dialogSeen = false;
        if (TapNode("Shop")) {
            stepAt = Clock::now();
            step = 1;
        }
        return false;
    default:
        if (DynamicStorePanel::IsOpen()) {
            PrintStore();
            return true;
        }
        if (!dialogSeen && Since(stepAt) > kRetrySeconds) {
            // The tap found no button that took it; tap again.
            step = 0;
        }
        return dialogSeen;
    }
}

// Steps 0 and 1 open the store unless it is open already, step 2 finds the card and taps its
// button, step 3 waits for a new purchase intent, and the last follows that intent's state in the
// profile.
bool StoreScript::StepBuy()
{
    const std::string& product = queue[next].value;
    switch (step) {
    case 0:
        if (DynamicStorePanel::IsOpen()) {
            step = 2;
            return false;
        }
        dialogSeen = false;
        if (TapNode("Shop")) {
            stepAt = Clock::now();
            step = 1;
        }
        return false;
    case 1:
        if (DynamicStorePanel::IsOpen()) {
            step = 2;
        } else if (!dialogSeen && Since(stepAt) > kRetrySeconds) {
            step = 0;
        }
        return dialogSeen;
    case 2: {
        const DynamicStorePanel* panel = DynamicStorePanel::Instance();
        // The store may have closed between ticks, for example while a drag settled, so start
        // again by opening it.
        if (panel == nullptr || !DynamicStorePanel::IsOpen()) {
            step = 0;
            return false;
        }
        for (const auto& card : panel->Cards()) {
            const auto* view
                = card ? card->GetNode().GetComponent<TarvoIntegration::CoinPackageView>() : nullptr;
            if (view == nullptr || view->Offer() == nullptr || view->Offer()->ProductId != product) {
                continue;
            }
            // The card is there but its button cannot be used yet; look again next tick, up to the
            // action limit.
            if (view->Buttons().empty() || !view->Buttons()[0] || !view->Buttons()[0]->IsInteractable()) {
                return false;
            }
            if (ScrollIntoView(*panel, platform::UiRect::On(view->Buttons()[0]->GetNode()))) {
                return false;
            }
            // Taken just before the tap, so intents left from earlier purchases are not mistaken
            // for this one.
            intentsBefore = IntentIds();
            intent.reset();
            Tap(platform::UiRect::On(view->Buttons()[0]->GetNode()));
            stepAt = Clock::now();
            step = 3;
            return false;
        }
        // Not for sale: refused.
        return true;
    }
    case 3:
        for (const std::string& id : IntentIds()) {
            if (!intentsBefore.contains(id)) {
                intent = id;
                step = 4;
                return false;
            }
        }
        return Since(stepAt) > kRefusedSeconds;
    default: {
        const TarvoIntegration::AccountProfileStore* store = PlayerData::Store();
        if (store == nullptr || !intent) {
            return true;
        }
        const platform::Json* intents = PlayerProfile::Member(store->View(), "purchaseIntents");
        const platform::Json* record
            = intents == nullptr ? nullptr : PlayerProfile::Member(*intents, *intent);
        const platform::Json* state = record == nullptr ? nullptr : PlayerProfile::Member(*record, "state");
        // With the record gone or its state unreadable there is nothing left to follow, so the
        // action ends.
        if (state == nullptr || !state->is_string()) {
            return true;
        }
        const std::string& text = state->get_ref<const std::string&>();
        // PENDING ends the action as well, because a payment may be set to clear long after the
        // action limit. A later settle action gives it time.
        return text == "GRANTED" || text == "CANCELED" || text == "FAILED" || text == "PENDING";
    }
    }
}

// Steps 0 to 2 open the screen, focus the field and type the code; step 3 claims it, steps 4 and 5
// follow the request, and the last closes the screen. The view is looked up afresh on each call
// instead of being kept between ticks.
bool StoreScript::StepRedeem()
{
    GiftCodeView* view = GetEngine().FindComponent<GiftCodeView>(true);
    switch (step) {
    case 0:
        DynamicStorePanel::CloseIfOpen();
        if (TapNode("GiftCode")) {
            step = 1;
        }
        return false;
    case 1:
        if (view != nullptr && view->Shown() && view->input) {
            Tap(platform::UiRect::On(view->input->GetNode()));
            step = 2;
        }
        return false;
    case 2:
        // The field keeps a code that failed; the engine's keys have no delete, so the runner
        // empties it the way a player would select the text and type over it.
        if (view != nullptr && view->input) {
            view->input->SetText("");
        }
        // The keys go to whichever field has the focus, which is why step 1 tapped this one first.
        input->TypeText(queue[next].value);
        stepAt = Clock::now();
        step = 3;
        return false;
    case 3:
        if (view == nullptr || !view->Shown()) {
            return true;
        }
        if (view->claim && view->claim->IsInteractable()) {
            Tap(platform::UiRect::On(view->claim->GetNode()));
            step = 4;
        } else if (Since(stepAt) >= kClaimWaitSeconds) {
            input->PressKey(platform::Key::Return);
            settleFrames = kTapFrames;
            step = 4;
        }
        return false;
    case 4:
        // Looked at once, after the tap has settled: a busy service means that a request is under
        // way.
        if (view != nullptr && view->Service() != nullptr && view->Service()->Busy()) {
            step = 5;
            return false;
        }
        // Refused without asking the host.
        step = 6;
        return false;
    case 5:
        // Waits until the view may be closed again, since the last step may tap its close button.
        if (view == nullptr || view->Service() == nullptr || !view->Service()->BlocksClose()) {
            step = 6;
        }
        return false;
    default:
        // Closed for the next action; the last one leaves it showing its result.
        if (view != nullptr && view->Shown() && view->close && next + 1 < queue.size()) {
            Tap(platform::UiRect::On(view->close->GetNode()));
        }
        // Ending right after the tap is fine: Tick feeds the queued release and the settling
        // frames before it acts on Closing.
        return true;
    }
}

bool StoreScript::StepSignOut()
{
    switch (step) {
    case 0:
        DynamicStorePanel::CloseIfOpen();
        // Armed before the tap, so the watch is in place when the session starts to end. It is
        // armed again on each try until the button is found.
        signOut.Arm();
        if (TapNode("SignOut")) {
            step = 1;
        }
        return false;
    default:
        // Poll gives no line while the sign-out is still going on; the line it returns at last is
        // the result to print.
        if (const std::optional<std::string> line = signOut.Poll()) {
            Print(*line);
            if (SignOutWatch::Restarted()) {
                // The game goes on in a new process; this one quits.
                GetEngine().GetApp().Quit(0);
            }
            return true;
        }
        return false;
    }
}

// Takes at least kSettleSeconds, and longer while events keep coming or a redeem is busy.
bool StoreScript::StepSettle()
{
    if (step == 0) {
        stepAt = Clock::now();
        step = 1;
        return false;
    }
    return Since(stepAt) >= kSettleSeconds && Idle();
}

void StoreScript::Finish()
{
    // A counter that cannot be read is printed as 0, so the closing line and the quit still
    // happen.
    const auto counter = [](const char* key) {
        try {
            return PlayerData::GetInt(key, 0);
        } catch (...) {
            return 0;
        }
    };
    Print("coins " + std::to_string(counter("Coin")) + " hints " + std::to_string(counter("Hint"))
        + " shuffles " + std::to_string(counter("Shuffle")) + " freezes "
        + std::to_string(counter("Freeze")));
    if (options.succeeded) {
        *options.succeeded = !failed;
    }
    GetEngine().GetApp().Quit();
    // Should another Tick follow the quit, it finds an empty queue at WaitHome and does not print
    // the totals again at once.
    phase = Phase::WaitHome;
    queue.clear();
    next = 0;
}

} // namespace tarvo
