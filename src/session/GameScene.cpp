/*
 * Builds the play session's node tree in code and wires its components to each other by reference.
 * Build makes the board first, then the effects, the canvases with their views, and last the
 * manager, which is handed references to what came before. The two settings records are read
 * through helpers that turn a failed read into a SettingsFault, and one of those faults is passed
 * on to the board. The decorator and home builder are static hooks read during Build, so they must
 * be set before it runs to have an effect.
 */
#include "session/GameScene.h"

#include "board/BoardComponents.h"
#include "board/BoardGenerator.h"
#include "board/BoardInput.h"
#include "board/ClearVfx.h"
#include "board/GamePlaySetting.h"
#include "board/ProductSet.h"
#include "board/WareLift.h"
#include "level/EngineLevelSource.h"
#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/render/ParticleBurst.h"
#include "platform/engine/render/SpriteVisual.h"
#include "platform/engine/ui/UiCanvas.h"
#include "session/AudioManager.h"
#include "session/BuyBoostView.h"
#include "session/FailView.h"
#include "session/GameLoadingView.h"
#include "session/GameManager.h"
#include "session/GameView.h"
#include "session/LivesComponent.h"
#include "session/OpenLoading.h"
#include "session/PauseView.h"
#include "session/PlayHomeView.h"
#include "session/Theme.h"
#include "session/UIManager.h"
#include "session/WinView.h"

#include <exception>
#include <optional>
#include <string>

namespace tarvo {

namespace {

// A settings file that cannot be read leaves the defaults in place for the screens, and its
// error in fault: no level is played on made-up tuning.
struct SettingsFault {
    // Path with its extension, for the report; the loader itself is given the record name without
    // it.
    std::string file;
    // Null as long as nothing has failed; Build tests this field to choose which fault to pass on.
    std::exception_ptr error;
};

// On success fault is left untouched. Only exceptions derived from std::exception are caught;
// anything else passes through to the caller of Build.
GamePlaySetting LoadSetting(platform::Engine& engine, SettingsFault& fault)
{
    try {
        return GamePlaySetting::FromJson(*engine.GetAssets().LoadRecord("settings/GamePlaySetting"));
    } catch (const std::exception& error) {
        platform::Log::Error("Tuning record unreadable: {}", error.what());
        // current_exception has to be taken inside the handler; the pointer then keeps the
        // exception alive after the catch ends, so the board can hold it.
        fault = {"settings/GamePlaySetting.json", std::current_exception()};
        return {};
    }
}

// Works like LoadSetting, but there is no default to fall back on: a failed read gives an empty
// optional.
std::optional<ProductSet> LoadProducts(platform::Engine& engine, SettingsFault& fault)
{
    try {
        return ProductSet::FromJson(*engine.GetAssets().LoadRecord("settings/ProductSet"));
    } catch (const std::exception& error) {
        platform::Log::Error("Product sets unreadable: {}", error.what());
        fault = {"settings/ProductSet.json", std::current_exception()};
        return std::nullopt;
    }
}

// Puts the burst on a new child node of its own, so a caller can move or switch off one effect
// through GetNode without touching the others.
platform::ParticleBurst& Burst(platform::Engine& engine, platform::Node& parent, const char* name,
    const platform::ParticleBurst::Settings& settings)
{
    return engine.CreateNode(name, &parent).AddComponent<platform::ParticleBurst>(settings);
}

} // namespace

// Replaces the hook set before. An empty function turns it off, because Build tests it before the
// call.
void GameScene::SetDecorator(Decorator newDecorator)
{
    decorator = std::move(newDecorator);
}

void GameScene::SetHomeBuilder(HomeBuilder builder)
{
    homeBuilder = std::move(builder);
}

void GameScene::Register(platform::Engine& engine)
{
    RegisterBoardComponents(engine);
    // The callback builds into the engine it is given and drops the manager reference that Build
    // returns.
    engine.RegisterScene(std::string(Name), [](platform::Engine& built) { Build(built); });
}

GameManager& GameScene::Build(platform::Engine& engine)
{
    EngineLevelSource::InstallIfNone(engine.GetAssets());
    AudioManager::Create(engine);

    platform::Node& boardNode = engine.CreateNode("Board");
    auto& board = boardNode.AddComponent<BoardGenerator>();
    // Drawn only: the lift of a held ware and the squash of one that lands.
    boardNode.AddComponent<WareLift>();
    boardNode.AddComponent<BoardInput>();
    SettingsFault productFault;
    // A failure is kept in productFault until the tuning record has been read too, since the board
    // takes one fault for both.
    board.productSetData = LoadProducts(engine, productFault);
    board.shelfLayerMask = ShelfLayerMask();
    board.waresLayerMask = WaresLayerMask();

    platform::Node& effects = engine.CreateNode("Effects");
    platform::ParticleBurst::Settings combo;
    combo.minSpeed = 2.0f;
    combo.maxSpeed = 5.0f;
    combo.lifetime = 0.6f;
    combo.size = 0.12f;
    combo.color = {1.0f, 0.85f, 0.3f, 1.0f};
    auto& comboVfx = Burst(engine, effects, "ComboVfx", combo);
    platform::ParticleBurst::Settings fireworks;
    fireworks.minSpeed = 4.0f;
    fireworks.maxSpeed = 9.0f;
    fireworks.spreadDegrees = 50.0f;
    fireworks.gravity = {0.0f, -4.0f, 0.0f};
    fireworks.lifetime = 1.6f;
    fireworks.size = 0.16f;
    fireworks.color = {1.0f, 0.45f, 0.6f, 1.0f};
    auto& winVfx = Burst(engine, effects, "WinVfx", fireworks);
    winVfx.GetNode().GetTransform().SetPosition({0.0f, 2.0f, 2.0f});
    // Starts inactive, so the fireworks stay off until their node is switched on.
    winVfx.GetNode().SetActive(false);
    platform::Node& flashNode = engine.CreateNode("ClearVfx", &effects);
    auto& flashSprite = flashNode.AddComponent<platform::SpriteVisual>();
    flashSprite.SetSize({1.6f, 1.6f});
    // Alpha 0 keeps the flash sprite invisible until its colour is changed.
    flashSprite.SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    auto& clearVfx = flashNode.AddComponent<ClearVfx>();
    clearVfx.spriteArr = {"Effects/burst.png", "Effects/burst2.png"};
    platform::ParticleBurst::Settings sparks;
    sparks.minSpeed = 1.5f;
    sparks.maxSpeed = 3.5f;
    sparks.gravity = {0.0f, -3.0f, 0.0f};
    sparks.lifetime = 0.55f;
    sparks.size = 0.09f;
    sparks.color = {1.0f, 0.92f, 0.55f, 1.0f};
    sparks.count = 14;
    // The sparks hang under the flash node, not directly under Effects, so they move with it. They
    // are also the only burst here that sets count; the other two keep the default.
    Burst(engine, flashNode, "Sparks", sparks);

    // The registry must exist before the views, because the home screen's builder takes it as an
    // argument.
    auto& ui = engine.CreateNode("UIManager").AddComponent<UIManager>();
    platform::UiCanvas& gameCanvas
        = Theme::Canvas(engine, {.name = "GameCanvas", .sortingOrder = Theme::GameOrder});
    platform::UiCanvas& homeCanvas
        = Theme::Canvas(engine, {.name = "HomeCanvas", .sortingOrder = Theme::HomeOrder});
    platform::UiCanvas& popupCanvas
        = Theme::Canvas(engine, {.name = "PopupCanvas", .sortingOrder = Theme::PopupOrder});
    platform::UiCanvas& curtainCanvas
        = Theme::Canvas(engine, {.name = "CurtainCanvas", .sortingOrder = Theme::CurtainOrder});
    GameView& gameView = GameView::Create(engine, gameCanvas.GetNode());
    ui.gameView = &gameView;
    // With a home builder installed the plain home view is not created at all, so the builder has
    // to register what it makes in ui itself.
    if (homeBuilder) {
        homeBuilder(engine, homeCanvas.GetNode(), ui);
    } else {
        PlayHomeView::Create(engine, homeCanvas.GetNode(), ui);
    }
    ui.pauseView = &PauseView::Create(engine, popupCanvas.GetNode());
    ui.failView = &FailView::Create(engine, popupCanvas.GetNode());
    ui.winView = &WinView::Create(engine, popupCanvas.GetNode());
    ui.buyBoostView = &BuyBoostView::Create(engine, popupCanvas.GetNode());
    ui.gameLoadingView = &GameLoadingView::Create(engine, curtainCanvas.GetNode());
    OpenLoading::Create(engine);

    GameManager& manager = GameManager::Instance(engine);
    SettingsFault settingFault;
    manager.gamePlaySetting = LoadSetting(engine, settingFault);
    // The tuning fault wins: if both records fail, the board is told only of GamePlaySetting.json.
    // If just the products fail, it gets ProductSet.json. If neither fails, productFault is still
    // empty, so the board receives an empty name and a null error.
    const SettingsFault& fault = settingFault.error ? settingFault : productFault;
    board.contentFaultFile = fault.file;
    board.contentFault = fault.error;
    manager.comboVfx = &comboVfx;
    manager.winVfx = &winVfx;
    manager.clearVfx = &clearVfx;
    manager.gameBoard = &board;
    manager.uiManager = &ui;
    manager.livesManager = &engine.CreateNode("Lives").AddComponent<LivesComponent>();
    // Runs last, once the manager's references to the board, views, effects and lives are set, so
    // the decorator can use them.
    if (decorator) {
        decorator(engine, manager, gameCanvas.GetNode(), gameView.starTarget.Get());
    }
    return manager;
}

} // namespace tarvo
