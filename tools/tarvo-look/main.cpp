// Pictures of how the game looks, for whoever works on its look: levels in play, a clear at the
// height of its burst, a ware being dragged, the pause and buy-booster views and the tutorial
// hand part-way along its path, each at a phone size, rendered offscreen by the game's own
// renderer from a scratch profile. Nothing is played for real: every picture starts a fresh
// game scene, sets the profile's level and stocks, and drives the screens through simulated
// input, as the tests do.
//   tarvo-look --out DIR [--assets-dir assets] [--size WxH] [--safe-area TOP,BOTTOM] [--gles]
//              [--levels 1,10,20,45]
#include "board/BoardGenerator.h"
#include "board/ShelfController.h"
#include "board/ShelfSlot.h"
#include "board/WaresController.h"
#include "platform/LogCapture.h"
#include "platform/Random.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/PngWriter.h"
#include "platform/engine/Display.h"
#include "platform/engine/Engine.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "platform/engine/input/InputSimulator.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiSystem.h"
#include "profile/PlayerData.h"
#include "profile/ProfileFields.h"
#include "session/GameManager.h"
#include "session/GameScene.h"
#include "session/GameView.h"
#include "session/LocalAccount.h"
#include "session/TutorialHandPath.h"
#include "session/UIManager.h"
#include "ui/stars/FlyingStarRoot.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TarvoIntegration::PlayerData;

struct Settings {
    fs::path out;
    fs::path assets = "assets";
    glm::ivec2 size{720, 1280};
    std::optional<glm::ivec2> insets;
    bool gles = false;
    std::vector<int> levels{1, 10, 20, 45};
};

// One fresh game scene on the offscreen renderer, with its own scratch profile.
class Session {
public:
    Session(const Settings& settings, platform::GlRenderer& glRenderer)
        : renderer(&glRenderer)
        , data(fs::temp_directory_path() / ("tarvo-look-" + std::to_string(std::random_device{}())))
    {
        fs::create_directories(data);
        PlayerData::ResetStatics();
        platform::Random::Seed(7);
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{
            .renderer = renderer, .audio = &audio, .assetsRoot = settings.assets, .dataPath = data});
        engine->GetDisplay().SetSize(settings.size.x, settings.size.y);
        if (settings.insets) {
            platform::DesktopApp::ApplyInsets(engine->GetDisplay(), *settings.insets);
        }
        ui = std::make_unique<platform::UiSystem>(*engine);
        input = std::make_unique<platform::InputSimulator>(engine->GetInput());
        const fs::path dataDir = data;
        tarvo::GameManager::SetStartupHook(
            [dataDir](tarvo::GameManager& gm) { tarvo::LocalAccount::Start(gm, dataDir, "look"); });
        tarvo::GameScene::SetDecorator([](platform::Engine& built, tarvo::GameManager& gm,
                                           platform::Node& canvas, platform::UiRect* starTarget) {
            tarvo::FlyingStarRoot::Attach(built, gm, canvas, starTarget);
        });
        tarvo::GameScene::Register(*engine);
        engine->LoadScene(tarvo::GameScene::Name);
        Seconds(0.3);
        manager = tarvo::GameManager::Existing();
    }
    ~Session()
    {
        tarvo::GameManager::SetStartupHook({});
        tarvo::GameScene::SetDecorator({});
        input.reset();
        ui.reset();
        engine.reset();
        PlayerData::ResetStatics();
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs game time without drawing it (the software rasteriser is slow), then draws one frame.
    void Seconds(double seconds)
    {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        engine->SetRenderer(nullptr);
        for (int i = 0; i < frames; ++i) {
            engine->Step(1.0 / 60.0);
        }
        engine->SetRenderer(renderer);
    }
    void Draw() { engine->Step(1.0 / 60.0); }
    // True when the profile took the value (it takes none before the account is open).
    bool SetCounter(const char* key, std::int32_t value)
    {
        const bool set = PlayerData::Update(
            "look",
            [key, value](platform::Json& working) {
                TarvoIntegration::ProfileFields::SetInteger(working, key, value);
            },
            false, true);
        if (!set) {
            std::cerr << "tarvo-look: the profile did not take " << key << " " << value << "\n";
        }
        return set;
    }
    bool Tap(const std::string& path)
    {
        platform::Node* node = Find(path);
        if (node == nullptr) {
            std::cerr << "tarvo-look: no " << path << " on screen\n";
            return false;
        }
        const platform::ScreenRect area = platform::UiRect::Nearest(*node)->ScreenArea();
        const glm::vec2 at{area.x + area.width / 2, area.y + area.height / 2};
        input->PointerDown(at);
        Seconds(1.0 / 60.0);
        input->PointerUp(at);
        Seconds(1.0 / 60.0);
        return true;
    }
    platform::Node* Find(const std::string& path) const
    {
        const auto slash = path.find('/');
        platform::Node* root = engine->FindNode(path.substr(0, slash));
        return root == nullptr || slash == std::string::npos ? root : root->FindChild(path.substr(slash + 1));
    }
    // Into the given level from the home view, curtain gone, with the given stocks set once the
    // account is open.
    bool Play(std::int32_t level, std::initializer_list<std::pair<const char*, std::int32_t>> stocks = {})
    {
        // The account opens on its own thread: run frames until home takes a tap, within 20 s of
        // the wall clock however busy the machine is.
        using State = tarvo::GameManager::GAME_STATE;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!PlayerData::IsReady() || manager == nullptr || manager->currentState != State::IN_HOME) {
            if (std::chrono::steady_clock::now() > until) {
                std::cerr << "tarvo-look: home did not open within 20 s\n";
                return false;
            }
            Seconds(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            manager = tarvo::GameManager::Existing();
        }
        if (!SetCounter("Level", level)) {
            return false;
        }
        for (const auto& [key, value] : stocks) {
            if (!SetCounter(key, value)) {
                return false;
            }
        }
        Seconds(0.2);
        if (!Tap("HomeView/Play")) {
            return false;
        }
        Seconds(1.8);
        if (manager->currentState == State::IN_HOME) {
            std::cerr << "tarvo-look: level " << level << " did not start\n";
            return false;
        }
        return true;
    }
    [[nodiscard]] glm::vec2 Screen(glm::vec3 world) const
    {
        const glm::vec3 at = engine->MainCamera()->WorldToScreen(world);
        return {at.x, at.y};
    }

    platform::GlRenderer* renderer;
    fs::path data;
    platform::NullAudioDevice audio;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::UiSystem> ui;
    std::unique_ptr<platform::InputSimulator> input;
    tarvo::GameManager* manager = nullptr;
};

bool Write(Session& session, const platform::GlRenderer& renderer, const fs::path& file)
{
    try {
        session.Draw();
        platform::PngWriter::Write(file, renderer.ReadFrame());
        std::cout << file.string() << "\n";
        return true;
    } catch (const std::exception& error) {
        std::cerr << "tarvo-look: " << error.what() << "\n";
        return false;
    }
}

int Run(const Settings& settings)
{
    platform::LogCapture quiet;
    platform::DesktopWindow window(platform::WindowSettings{
        "look", settings.size, platform::WindowMode::Offscreen, false, settings.gles});
    platform::GlRendererSettings rendererSettings;
    auto pictures = std::make_shared<platform::Assets>(settings.assets);
    rendererSettings.pictures = [pictures](const std::string& path) -> std::optional<platform::RgbaImage> {
        const auto picture = pictures->LoadPicture(path);
        if (!picture) {
            return std::nullopt;
        }
        return platform::RgbaImage{picture->width, picture->height, picture->rgba};
    };
    platform::GlRenderer renderer(std::move(rendererSettings));
    renderer.SetLayout(platform::ViewportLayout::Fit(settings.size, settings.size));
    fs::create_directories(settings.out);
    const std::string size = std::to_string(settings.size.x) + "x" + std::to_string(settings.size.y);
    bool ok = true;

    for (const int level : settings.levels) {
        Session session(settings, renderer);
        if (!session.Play(level)) {
            // No picture that could pass for the level.
            ok = false;
            continue;
        }
        session.Seconds(0.5);
        ok = Write(session, renderer, settings.out / ("level" + std::to_string(level) + "-" + size + ".png"))
            && ok;
    }
    if (Session session(settings, renderer); session.Play(1)) {
        // The tutorial hand part-way along its drag, in the first level.
        session.Seconds(0.9);
        ok = Write(session, renderer, settings.out / ("tutorial-" + size + ".png")) && ok;
    } else {
        ok = false;
    }
    if (Session session(settings, renderer); session.Play(1)) {
        // A ware held up over the board, then the clear it makes at the height of its burst: in
        // the first level, whose deal offers a set in one move, once the tutorial hand has gone.
        session.Seconds(6.5);
        const auto move = tarvo::TutorialHandPath::FindSetMove(*session.manager->gameBoard);
        if (!move) {
            std::cerr << "tarvo-look: the first level offers no set in one move\n";
            return 1;
        }
        const glm::vec2 from = session.Screen(move->ware->GetTransform().Position() + glm::vec3(0, 0.4f, 0));
        const glm::vec2 to = session.Screen(move->place->GetTransform().Position() + glm::vec3(0, 0.6f, 0));
        session.input->PointerDown(from);
        session.Seconds(1.0 / 60.0);
        for (int i = 1; i <= 20; ++i) {
            session.input->PointerMove(glm::mix(from, to, static_cast<float>(i) / 30.0f));
            session.Seconds(1.0 / 60.0);
        }
        ok = Write(session, renderer, settings.out / ("drag-" + size + ".png")) && ok;
        for (int i = 21; i <= 30; ++i) {
            session.input->PointerMove(glm::mix(from, to, static_cast<float>(i) / 30.0f));
            session.Seconds(1.0 / 60.0);
        }
        session.input->PointerUp(to);
        session.Seconds(0.5);
        ok = Write(session, renderer, settings.out / ("clear-" + size + ".png")) && ok;
    } else {
        ok = false;
    }
    if (Session session(settings, renderer); session.Play(5, {{"Hint", 0}})) {
        // The pause view, and the buy card of a booster with no stock left.
        ok = session.Tap("GameView/TopBar/Pause") && ok;
        session.Seconds(0.3);
        ok = Write(session, renderer, settings.out / ("pause-" + size + ".png")) && ok;
        ok = session.Tap("PauseView/Card/Continue") && ok;
        session.Seconds(0.3);
        ok = session.Tap("GameView/Hint") && ok;
        session.Seconds(0.3);
        ok = Write(session, renderer, settings.out / ("buy-" + size + ".png")) && ok;
    } else {
        ok = false;
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (flag == "--gles") {
            settings.gles = true;
        } else if (flag == "--out" && hasValue) {
            settings.out = arguments[++i];
        } else if (flag == "--assets-dir" && hasValue) {
            settings.assets = arguments[++i];
        } else if (flag == "--size" && hasValue) {
            const auto size = platform::DesktopOptionsParser::ParseSize(arguments[++i]);
            if (!size) {
                std::cerr << "tarvo-look: --size takes WxH\n";
                return 2;
            }
            settings.size = *size;
        } else if (flag == "--safe-area" && hasValue) {
            settings.insets = platform::DesktopOptionsParser::ParseInsets(arguments[++i]);
            if (!settings.insets) {
                std::cerr << "tarvo-look: --safe-area takes TOP,BOTTOM\n";
                return 2;
            }
        } else if (flag == "--levels" && hasValue) {
            settings.levels.clear();
            std::stringstream list(arguments[++i]);
            for (std::string item; std::getline(list, item, ',');) {
                int level = 0;
                const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), level);
                if (error != std::errc() || end != item.data() + item.size() || level < 1) {
                    std::cerr << "tarvo-look: --levels takes numbers such as 1,10,20\n";
                    return 2;
                }
                settings.levels.push_back(level);
            }
        } else {
            std::cerr << "usage: tarvo-look --out DIR [--size WxH] [--safe-area TOP,BOTTOM] [--gles] "
                         "[--levels 1,10]\n";
            return 2;
        }
    }
    if (settings.out.empty()) {
        std::cerr << "tarvo-look: --out DIR is needed\n";
        return 2;
    }
    try {
        return Run(settings);
    } catch (const std::exception& error) {
        std::cerr << "tarvo-look: " << error.what() << "\n";
        return 1;
    }
}
