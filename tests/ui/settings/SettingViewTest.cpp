// The settings screen on the real game scene: links open only when safe and reach the opener
// unchanged, the switches are stored before a tap returns and survive a restart, an unreadable
// preferences file is kept aside, and sign-out goes to the session's hook when there is one.

#include "ui/settings/SettingView.h"
#include "platform/LogCapture.h"
#include "platform/PosixFileSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/app/Prefs.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "platform/engine/audio/SoundSource.h"
#include "platform/engine/input/InputSimulator.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiSystem.h"
#include "profile/PlayerData.h"
#include "services/AccountServices.h"
#include "services/RedeemCoordinator.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/GameScene.h"
#include "session/LocalAccount.h"
#include "session/UIManager.h"
#include "ui/feedback/GameFeedback.h"
#include "ui/home/HomeScreens.h"
#include "ui/settings/RateView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo {
namespace {

using TarvoIntegration::AccountServices;
using TarvoIntegration::PlayerData;

// A file that cannot be opened gives an empty string instead of an error. Binary mode keeps the
// bytes as stored, so a comparison with the text written earlier is exact.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One run of the game on a data directory: the scene up to home, the settings view found, toasts
// and opened addresses recorded.
class Game {
public:
    // The engine, UI and input simulator already exist when the body runs, because their member
    // initialisers come first. The body then installs the observer, the address opener and the
    // startup hook before it loads the scene, so that nothing during startup goes unrecorded. The
    // two frames let the scene start before its views are looked up.
    explicit Game(const std::filesystem::path& dataDir)
        : data(dataDir)
    {
        PlayerData::ResetStatics();
        GameFeedback::Install(engine.get());
        GameFeedback::SetObserver(
            {.toast = [this](const GameFeedback::QueuedToast& toast) { toasts.push_back(toast.Display()); },
                .dialog = {}});
        // The address is recorded before the result is returned, so a refused start still shows up
        // in opened. The flag is read on each call, which lets a test change the outcome halfway
        // through.
        engine->GetApp().SetAddressOpener([this](std::string_view address) {
            opened.emplace_back(address);
            return openerStarts;
        });
        GameManager::SetStartupHook([this](GameManager& gm) { LocalAccount::Start(gm, data, "tester"); });
        HomeScreens::Install();
        GameScene::Register(*engine);
        engine->LoadScene(GameScene::Name);
        Frames(2);
        view = engine->FindComponent<SettingView>(true);
        rate = engine->FindComponent<RateView>(true);
    }
    // The observer and the startup hook are static and capture this object, so they are cleared
    // before the members go. The UI system was built on the engine and is therefore released
    // first. The last reset leaves no profile state for the next Game in the same process.
    ~Game()
    {
        GameFeedback::SetObserver({});
        GameFeedback::Install(nullptr);
        GameManager::SetStartupHook({});
        HomeScreens::Uninstall();
        ui.reset();
        engine.reset();
        PlayerData::ResetStatics();
    }
    // The installed callbacks hold the address of this object, so a copy would record its toasts
    // and addresses into the original.
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine->Step(1.0 / 60.0);
        }
    }
    // Twelve frames at 60 per second are 0.2 s, which outlasts the 0.1 s fade of a view. Taps made
    // earlier would not reach the buttons.
    void Open()
    {
        GameManager::Existing()->uiManager->settingView.ShowView();
        Frames(12);
    }
    // Presses the middle of a button on the settings card: an area at x 100 with width 40 is
    // touched at x 120. Press and release each get a frame of their own. A missing button fails
    // the test, but the assertion leaves just this helper and the caller carries on.
    void Tap(const std::string& name)
    {
        platform::Node* node = view->GetNode().FindChild("Card/" + name);
        ASSERT_NE(node, nullptr) << name;
        const platform::ScreenRect area = platform::UiRect::Nearest(*node)->ScreenArea();
        const glm::vec2 at{area.x + area.width / 2, area.y + area.height / 2};
        input.PointerDown(at);
        Frames(1);
        input.PointerUp(at);
        Frames(1);
    }
    // Both pictures of a switch must exist and exactly one may be active, so a switch showing both
    // or neither fails for either state.
    [[nodiscard]] bool Looks(
        const platform::Ref<platform::Node>& on, const platform::Ref<platform::Node>& off, bool state) const
    {
        return on && off && on->ActiveSelf() == state && off->ActiveSelf() == !state;
    }
    // Opens the preferences file afresh on each call, so the answer comes from the disk and not
    // from values the running game holds in memory. The default of -1 tells a missing key apart
    // from a stored 0 or 1.
    [[nodiscard]] int Stored(std::string_view key) const
    {
        platform::PosixFileSystem files;
        return platform::Prefs(files, (data / "prefs.json").string()).GetInt(key, -1);
    }

    // Declaration order matters from here on: the engine's initialiser uses the data path and the
    // audio device, and the UI system and input simulator are built from the engine.
    std::filesystem::path data;
    platform::NullAudioDevice audio;
    std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>(platform::EngineOptions{
        .renderer = nullptr, .audio = &audio, .assetsRoot = TARVO_ASSETS_DIR, .dataPath = data});
    std::unique_ptr<platform::UiSystem> ui = std::make_unique<platform::UiSystem>(*engine);
    platform::InputSimulator input{engine->GetInput()};
    std::vector<std::string> toasts;
    std::vector<std::string> opened;
    bool openerStarts = true;
    SettingView* view = nullptr;
    RateView* rate = nullptr;
};

class SettingViewTest : public ::testing::Test {
protected:
    // Runs once per test, as each test gets a new fixture object, so stored switches cannot leak
    // from one test into another. Tests that need a restart build two Games on this one directory.
    std::filesystem::path data = [] {
        std::random_device seed;
        auto path = std::filesystem::temp_directory_path()
            / ("tarvo-settings-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path);
        return path;
    }();

    // The links are static and outlive a test, so the ones in force are remembered here and put
    // back in TearDown.
    void SetUp() override { saved = SettingView::CurrentLinks(); }
    // A Game is local to the test body and is gone by now, so the directory is removed after its
    // engine has shut down. With the error code, a failed removal does not throw.
    void TearDown() override
    {
        SettingView::SetLinks(saved);
        AccountServices::Logout = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }

private:
    SettingView::Links saved;
};

TEST_F(SettingViewTest, OnlySafeLinksReachTheOpenerExactlyAndTheOthersSayUnavailable)
{
    Game game(data);
    ASSERT_NE(game.view, nullptr);
    game.Open();
    struct Case {
        std::string address;
        bool opens;
    };
    // The fourth row shows that a dollar sign, brackets and a semicolon are accepted in a web
    // address. The refused rows cover a plain http or capitalised scheme, a scheme with nothing
    // after it, a relative path, and a space inside or in front.
    const std::vector<Case> cases = {
        {"https://tarvo.example/legal/terms", true},
        {"mailto:support@tarvo.example", true},
        {"https://tarvo.example/?q=$(touch%20x)&r=`id`", false},
        {"https://tarvo.example/?q=$(id);r", true},
        {"http://tarvo.example/legal/terms", false},
        {"", false},
        {"legal/terms", false},
        {"HTTPS://tarvo.example/legal/terms", false},
        {"https://", false},
        {"mailto:", false},
        {"javascript:alert(1)", false},
        {"https://tarvo.example/legal terms", false},
        {" mailto:support@tarvo.example", false},
    };
    // Every link button goes through the same check.
    const char* buttons[] = {"ContactUs", "Rate", "Term", "Policy"};
    int index = 0;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.address);
        // The cases take the four buttons in turn: row 0 uses ContactUs, row 3 Policy, and row 4
        // starts again with ContactUs.
        const std::string button = buttons[index++ % 4];
        // The other three links stay empty, so a button wired to the wrong link would fail on a
        // row that should open. The conditional below yields the chosen member itself, which is
        // why it can be assigned to.
        SettingView::Links links;
        (button == "ContactUs"     ? links.contactUrl
                : button == "Rate" ? links.androidGameUrl
                : button == "Term" ? links.termUrl
                                   : links.privacyUrl)
            = item.address;
        SettingView::SetLinks(links);
        game.opened.clear();
        game.toasts.clear();
        game.Tap(button);
        // Comparing the whole list catches an address that was altered or opened twice, as well as
        // one that was not opened.
        EXPECT_EQ(
            game.opened, item.opens ? std::vector<std::string>{item.address} : std::vector<std::string>{});
        EXPECT_EQ(game.toasts,
            item.opens ? std::vector<std::string>{}
                       : std::vector<std::string>{std::string(SettingView::LinkUnavailable)});
    }

    // An opener that cannot start shows the same message.
    game.openerStarts = false;
    // This address has the same form as one that opened above, so the message can be put down to
    // the opener's refusal and not to the address check.
    SettingView::SetLinks(
        {.androidGameUrl = {}, .termUrl = {}, .privacyUrl = {}, .contactUrl = "mailto:a@b.example"});
    game.toasts.clear();
    game.Tap("ContactUs");
    EXPECT_EQ(game.toasts, std::vector<std::string>{std::string(SettingView::LinkUnavailable)});
}

TEST_F(SettingViewTest, TheShippedSupportLinkIsAMailAddressAndEveryShippedLinkOpens)
{
    const std::string config
        = ReadText(std::filesystem::path(TARVO_ASSETS_DIR) / "config" / "tarvo_host_config.json");
    EXPECT_NE(config.find("\"supportUrl\": \"mailto:"), std::string::npos);
    for (const char* key : {"storeUrl", "termsUrl", "privacyUrl", "supportUrl"}) {
        // The config is searched as plain text, so each key must be written with exactly one space
        // between the colon and the opening quote.
        const std::size_t at = config.find(std::string("\"") + key + "\": \"");
        ASSERT_NE(at, std::string::npos) << key;
        // The three characters skipped are the colon, the space and the quote. For "storeUrl": "x"
        // with the key at 0, the colon is at 10 and the link starts at 13.
        const std::size_t start = config.find(": \"", at) + 3;
        const std::string link = config.substr(start, config.find('"', start) - start);
        EXPECT_TRUE(platform::AppInfo::IsOpenableAddress(link)) << link;
    }
}

TEST_F(SettingViewTest, ASwitchIsStoredBeforeTheTapReturnsAndTwoTapsPutEverythingBack)
{
    Game game(data);
    game.Open();
    ASSERT_TRUE(game.Looks(game.view->musicOn, game.view->musicOff, true));
    // The file is read straight after the tap, with no frames beyond the two inside Tap, so a
    // delayed save would fail here.
    game.Tap("ToggleMusic");
    EXPECT_TRUE(game.Looks(game.view->musicOn, game.view->musicOff, false));
    EXPECT_EQ(AudioManager::Instance()->musicState, 0);
    EXPECT_EQ(game.Stored(AudioManager::MusicKey), 0);
    EXPECT_EQ(AudioManager::Instance()->backgroundMusic->Volume(), 0.0f);
    game.Tap("ToggleMusic");
    EXPECT_TRUE(game.Looks(game.view->musicOn, game.view->musicOff, true));
    EXPECT_EQ(game.Stored(AudioManager::MusicKey), 1);

    game.Tap("ToggleSound");
    game.Tap("ToggleHaptics");
    EXPECT_TRUE(game.Looks(game.view->soundOn, game.view->soundOff, false));
    EXPECT_TRUE(game.Looks(game.view->vibrationOn, game.view->vibrationOff, false));
    EXPECT_EQ(game.Stored(AudioManager::SoundKey), 0);
    EXPECT_EQ(game.Stored(AudioManager::HapticKey), 0);
    // Storing the other two switches must leave the music value in the file as it was.
    EXPECT_EQ(game.Stored(AudioManager::MusicKey), 1);
}

TEST_F(SettingViewTest, SwitchesSurviveARestartOnTheSameDataDirectory)
{
    {
        // The inner block destroys the first Game, and its statics with it, before the second is
        // built. What the second one knows can then come from the data directory alone.
        Game first(data);
        first.Open();
        first.Tap("ToggleMusic");
        first.Tap("ToggleHaptics");
    }
    Game second(data);
    ASSERT_NE(AudioManager::Instance(), nullptr);
    // Checked before the settings view is opened, so the values must have been loaded at startup.
    // Sound was left untouched in the first run and shows that an unchanged switch keeps its
    // default of 1.
    EXPECT_EQ(AudioManager::Instance()->musicState, 0);
    EXPECT_EQ(AudioManager::Instance()->soundState, 1);
    EXPECT_EQ(AudioManager::Instance()->hapticState, 0);
    second.Open();
    EXPECT_TRUE(second.Looks(second.view->musicOn, second.view->musicOff, false));
    EXPECT_TRUE(second.Looks(second.view->soundOn, second.view->soundOff, true));
    EXPECT_TRUE(second.Looks(second.view->vibrationOn, second.view->vibrationOff, false));
    ASSERT_TRUE(second.view->versionTxt);
    EXPECT_EQ(second.view->versionTxt->Text(), "version " + second.engine->GetApp().Version());
}

TEST_F(SettingViewTest, ATornPreferencesFileGivesTheDefaultsAndIsKeptAside)
{
    // The text breaks off inside the second key. Its music value of 0 is still legible, yet the
    // test expects 1 below, so nothing may be salvaged from a damaged file.
    const std::string torn = R"({"Music":0,"Sou)";
    {
        // The block closes the stream, which flushes the text to disk before the game reads it.
        std::ofstream out(data / "prefs.json", std::ios::binary);
        out << torn;
    }
    // The capture has to exist before the Game, because the warning is logged while the game
    // starts.
    platform::LogCapture capture;
    Game game(data);
    EXPECT_TRUE(capture.ContainsPart(platform::LogLevel::Warning, "prefs.json.bad"));
    EXPECT_EQ(AudioManager::Instance()->musicState, 1);
    EXPECT_EQ(AudioManager::Instance()->soundState, 1);
    EXPECT_EQ(AudioManager::Instance()->hapticState, 1);
    EXPECT_EQ(ReadText(data / "prefs.json.bad"), torn);
    // A result of 1 and not -1 means that a new preferences file holding the defaults has taken
    // the place of the damaged one.
    EXPECT_EQ(game.Stored(AudioManager::MusicKey), 1);
}

TEST_F(SettingViewTest, SignOutRunsTheSessionHookOrSaysServicesAreNotReady)
{
    Game game(data);
    game.Open();
    game.Tap("Logout");
    EXPECT_EQ(
        game.toasts, std::vector<std::string>{std::string(TarvoIntegration::RedeemCoordinator::NotReady)});

    int signedOut = 0;
    // The hook is looked up at the moment of the tap, so setting it after the view has opened is
    // enough. TearDown clears it, since it refers to a local of this test.
    AccountServices::Logout = [&signedOut] { ++signedOut; };
    game.toasts.clear();
    game.Tap("Logout");
    EXPECT_EQ(signedOut, 1);
    EXPECT_TRUE(game.toasts.empty());
}

TEST_F(SettingViewTest, RestoreOnlyExplainsQuitEndsTheGameAndTheRatingPromptCloses)
{
    Game game(data);
    game.Open();
    // The profile's revision is compared before and after the tap to show that Restore leaves the
    // stored profile alone.
    const std::int64_t revision = PlayerData::Store()->Snapshot().at("revision").get<std::int64_t>();
    game.Tap("Restore");
    EXPECT_EQ(game.toasts, std::vector<std::string>{std::string(SettingView::RestoreNote)});
    EXPECT_EQ(PlayerData::Store()->Snapshot().at("revision").get<std::int64_t>(), revision);
    EXPECT_FALSE(game.engine->GetApp().QuitRequested());
    // Quitting raises a request and does not stop the engine from stepping, so the rating prompt
    // can still be tested afterwards.
    game.Tap("QuitGame");
    EXPECT_TRUE(game.engine->GetApp().QuitRequested());
    EXPECT_EQ(game.engine->GetApp().ExitCode(), 0);

    ASSERT_NE(game.rate, nullptr);
    // Both answers must close the prompt, so each round shows it again and waits 0.2 s on either
    // side of the answer for the fade to finish.
    for (void (RateView::*answer)() : {&RateView::Rate, &RateView::No}) {
        GameManager::Existing()->uiManager->rateView.ShowView();
        game.Frames(12);
        EXPECT_TRUE(game.rate->isShow);
        (game.rate->*answer)();
        game.Frames(12);
        EXPECT_FALSE(game.rate->isShow);
    }
    GameManager::Existing()->uiManager->settingView.HideView();
    game.Frames(12);
    EXPECT_FALSE(game.view->isShow);
}

} // namespace
} // namespace tarvo
