// The gift-code screen: it opens only for a ready account, stays locked while a code is in
// flight, and takes an answer only for the opening and the account it was asked in.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/engine/Engine.h"
#include "platform/engine/input/InputSimulator.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiScaler.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/engine/ui/UiTextField.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerData.h"
#include "services/IRedeemRuntime.h"
#include "services/RedeemCoordinator.h"
#include "ui/giftcode/GiftCodeView.h"

namespace tarvo {
namespace {

using TarvoIntegration::AccountProfileStore;
using TarvoIntegration::PlayerData;
using TarvoIntegration::RedeemCoordinator;

class Runtime final : public TarvoIntegration::IRedeemRuntime {
public:
    std::vector<std::string> codes;
    std::string UserId() override { return "player-g"; }
    void Redeem(std::string_view code) override { codes.emplace_back(code); }
    void Finish(std::string_view) override { }
};

// The callbacks given to the coordinator and the view capture this fixture and read its fields
// when called, so a test changes the clock, the trust flag or the service by assigning the field.
// Toasts from both sources land in one list, which lets a test check their order and that nothing
// extra was said.
class GiftCodeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel test processes apart. Tests within one process share the
        // path, so leftovers are removed before the directory is created.
        directory
            = std::filesystem::temp_directory_path() / ("tarvo-gift-view-" + std::to_string(::getpid()));
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        // PlayerData is static and outlives the fixture, so the previous test's store has to go
        // before this one is bound and made ready.
        PlayerData::ResetStatics();
        store = std::make_shared<AccountProfileStore>(directory.string(), "player-g");
        PlayerData::Bind(store);
        PlayerData::Ready();
        engine.GetDisplay().SetSize(720, 1280);
        canvas.AddComponent<platform::UiCanvas>();
        canvas.AddComponent<platform::UiScaler>();
        RedeemCoordinator::Hooks hooks;
        hooks.ready = [] { return PlayerData::IsReady(); };
        hooks.account = [this] { return store; };
        hooks.time = [this] { return now; };
        hooks.notify = [this](std::string_view message) { toasts.emplace_back(message); };
        service = std::make_shared<RedeemCoordinator>(runtime, hooks);
        GiftCodeView::SetServices({.redeem = [this] { return service; },
            .trusted = [this] { return trusted; },
            .toast = [this](std::string_view message) { toasts.emplace_back(message); }});
        view = &GiftCodeView::Create(engine, canvas);
        Frames();
    }
    void TearDown() override
    {
        // The view's services are static too and hold lambdas that capture this fixture. They are
        // emptied here so that none can be called after the fixture is gone.
        GiftCodeView::SetServices({});
        PlayerData::ResetStatics();
        std::filesystem::remove_all(directory);
    }

    // Steps the engine only. The coordinator reads its time from `now`, so no number of frames
    // brings a request nearer to its timeout.
    void Frames(int count = 2)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(1.0 / 60);
        }
    }

    // Builds a successful answer: for "r1" the requestId is r1 and the transactionKey is
    // redeem:r1, with 200 of reward "1". The id is pasted in unescaped, so it must not contain
    // quotes or backslashes.
    static std::string Success(const std::string& requestId)
    {
        return R"({"requestId":")" + requestId
            + R"(","ok":true,"source":"redeem","authorityMode":"DIRECT_GAMECENTER","transactionKey":"redeem:)"
            + requestId + R"(","rewardJson":{"1":200}})";
    }

    std::filesystem::path directory;
    std::shared_ptr<AccountProfileStore> store;
    platform::Engine engine;
    // Members are built in this order and destroyed in reverse: the UI system and the canvas need
    // the engine to exist first, and the UI system is gone before the engine is.
    platform::UiSystem ui{engine};
    platform::Node& canvas = engine.CreateNode("PopupCanvas");
    std::shared_ptr<Runtime> runtime = std::make_shared<Runtime>();
    std::shared_ptr<RedeemCoordinator> service;
    GiftCodeView* view = nullptr;
    double now = 0;
    bool trusted = true;
    std::vector<std::string> toasts;
};

TEST_F(GiftCodeViewTest, StaysLockedWhileACodeIsInFlightAndClearsOnSuccess)
{
    view->ShowView();
    Frames();
    ASSERT_TRUE(view->Shown());
    EXPECT_TRUE(view->input->IsFocused());
    EXPECT_TRUE(view->claim->Interactable());
    // The spaces around the code must not reach the runtime, which is expected to receive exactly
    // "WELCOME".
    view->input->SetText(" WELCOME ");
    view->Submit();
    EXPECT_EQ(runtime->codes, std::vector<std::string>{"WELCOME"});
    Frames();
    EXPECT_FALSE(view->claim->Interactable());
    EXPECT_FALSE(view->close->Interactable());
    EXPECT_FALSE(view->input->Interactable());
    // Hiding is refused while the answer is outstanding, so the view must still be shown after
    // this call.
    view->HideView();
    EXPECT_TRUE(view->Shown());

    // Redeem is handed only the code, so the test supplies the request id itself: r1 for the first
    // request of a coordinator built afresh in SetUp.
    service->Handle("RedeemResult", Success("r1"));
    Frames();
    EXPECT_EQ(view->input->Text(), "");
    EXPECT_TRUE(view->close->Interactable());
    EXPECT_EQ(toasts, std::vector<std::string>{"Redeemed successfully"});
    view->HideView();
    EXPECT_FALSE(view->Shown());
    EXPECT_FALSE(view->GetNode().ActiveSelf());
}

TEST_F(GiftCodeViewTest, AnAnswerAfterTheViewClosedChangesNothingThere)
{
    view->ShowView();
    view->input->SetText("WELCOME");
    view->Submit();
    // Timed out: the view may close while the request stays in flight.
    now = 61;
    // The coordinator notices the timeout in Tick, not when the clock is changed. The frames after
    // it let the view unlock its buttons.
    service->Tick();
    Frames();
    EXPECT_TRUE(view->close->Interactable());
    // The page number has to rise when the view hides. It tells one opening from the next, so an
    // answer asked for on an earlier page can be recognised as late.
    const auto page = view->Page();
    view->HideView();
    EXPECT_GT(view->Page(), page);
    view->ShowView();
    view->input->SetText("typed again");
    service->Handle("RedeemResult", Success("r1"));
    Frames();
    // The late answer was granted silently and left this opening's field alone.
    EXPECT_EQ(view->input->Text(), "typed again");
    // Exactly one toast: the failure reported at the timeout. The late success adds no second
    // message.
    EXPECT_EQ(toasts, std::vector<std::string>{"Redeem failed. Please try again later"});
}

TEST_F(GiftCodeViewTest, OpensOnlyForAReadyAccountAndWarnsWhenResultsAreNotTrusted)
{
    // A refused opening is also silent: the list checked further down holds just the restart
    // message from the second attempt.
    PlayerData::Suspend();
    view->ShowView();
    EXPECT_FALSE(view->Shown());
    PlayerData::Ready();
    // Untrusted results lead to a warning but do not keep the view from opening.
    trusted = false;
    view->ShowView();
    EXPECT_TRUE(view->Shown());
    EXPECT_EQ(toasts, std::vector<std::string>{"Please restart the game to redeem a gift code."});

    // SetServices replaces the whole set, so redeem and trusted are now empty functions while
    // toasts are still recorded. Submit has to notice the absent service instead of calling it.
    GiftCodeView::SetServices({.redeem = {}, .trusted = {}, .toast = [this](std::string_view message) {
                                   toasts.emplace_back(message);
                               }});
    view->HideView();
    view->ShowView();
    view->Submit();
    EXPECT_EQ(toasts.back(), "Online services are not ready. Please try again shortly.");
    EXPECT_FALSE(view->claim->Interactable());
}

TEST_F(GiftCodeViewTest, EscapeHidesTheView)
{
    view->ShowView();
    Frames();
    platform::InputSimulator input(engine.GetInput());
    input.PressKey(platform::Key::Escape);
    Frames();
    EXPECT_FALSE(view->Shown());
}

} // namespace
} // namespace tarvo
