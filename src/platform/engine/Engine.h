#pragma once

// The engine: owns the nodes of the loaded scenes and runs the frame loop.
//   Frame(dt): input, OnStart/Tick in creation order, tasks, tweens, LateTick, removals,
//              scene loads asked for during the frame, then the draw list and Render.
//   Step(dt):  the same frame, for headless tests (deterministic: real time is the sum of dt).
// Components added during a frame start ticking on the next one; nodes and components removed
// during a frame go at its end. Nothing changes the lists while they are being walked.

#include "platform/engine/Clock.h"
#include "platform/engine/Display.h"
#include "platform/engine/Node.h"
#include "platform/engine/app/AppInfo.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/assets/ComponentRegistry.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/render/RenderWorld.h"
#include "platform/engine/tasks/TaskScheduler.h"
#include "platform/engine/tweens/Tweens.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioDevice;
class Camera;
class FileSystem;
class NullAudioDevice;
class NullRenderer;
class Prefs;
class Renderer;

struct EngineOptions {
    // Borrowed; null: a NullRenderer / NullAudioDevice of the engine's own.
    Renderer* renderer = nullptr;
    AudioDevice* audio = nullptr;
    // Where Assets loads from; empty: "assets" in the working directory.
    std::filesystem::path assetsRoot;
    // Where prefs.json and the game's files go; empty: the platform default (AppInfo).
    std::filesystem::path dataPath;
    // Borrowed; null: the real disk.
    FileSystem* fileSystem = nullptr;
};

class Engine {
public:
    // The newest engine becomes the current one until it goes (the previous one is current
    // again then).
    explicit Engine(const EngineOptions& options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine static accessors of the game reach (one per process in the game; tests may
    // nest them). Null when there is none.
    [[nodiscard]] static Engine* Current() noexcept;

    // Frame loop
    void Frame(double unscaledSeconds);
    void Step(double unscaledSeconds) { Frame(unscaledSeconds); }
    [[nodiscard]] bool InFrame() const noexcept { return inFrame; }
    // The app goes to the background (true) or returns (false): OnAppPause to every active
    // component. Paused, Frame does nothing.
    void SetAppPaused(bool paused);
    [[nodiscard]] bool AppPaused() const noexcept { return appPaused; }

    // Nodes
    Node& CreateNode(std::string name, Node* parent = nullptr);
    // Every live node, in creation order.
    [[nodiscard]] std::vector<Node*> Nodes() const;
    [[nodiscard]] std::vector<Node*> RootNodes() const;
    // The first node with the name (active or not), in creation order.
    [[nodiscard]] Node* FindNode(std::string_view name) const;
    // Runs the removals asked for so far without waiting for the end of a frame (not inside a
    // frame). Scene set-up in tests uses it.
    void FlushRemovals();

    template <class T> [[nodiscard]] T* FindComponent(bool includeInactive = false) const
    {
        for (Component* component : components) {
            if (Visible(*component, includeInactive)) {
                if (T* found = detail::ComponentAs<T>(component)) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    template <class T> [[nodiscard]] std::vector<T*> FindComponents(bool includeInactive = false) const
    {
        std::vector<T*> found;
        for (Component* component : components) {
            if (Visible(*component, includeInactive)) {
                if (T* match = detail::ComponentAs<T>(component)) {
                    found.push_back(match);
                }
            }
        }
        return found;
    }

    // Templates: a new node tree from the template at path (Assets), under parent.
    Node& CreateFromTemplate(std::string_view path, Node* parent = nullptr);
    // The same from a description in hand; fileLabel names it in errors.
    Node& CreateFromDescription(const Json& description, std::string_view fileLabel, Node* parent = nullptr);
    // A copy of a node tree, under parent: names, active flags, layers, local transforms and a
    // copy of every component (Component::MakeCopy), made in the order a template build makes
    // them (every node first, then the components depth-first), so a tree built once from a
    // template and copied many times gives the same trees as building each from the template.
    // A component that cannot be copied raises InvalidOperationError and nothing is left behind.
    Node& CreateCopy(const Node& source, Node* parent = nullptr);

    // Scenes: a scene is a function that builds nodes (from code and templates).
    void RegisterScene(std::string name, std::function<void(Engine&)> build);
    // Removes every node not kept across loads, then builds the scene. Asked for during a
    // frame, it happens at the end of that frame.
    void LoadScene(std::string_view name);
    void ReloadScene();
    [[nodiscard]] const std::string& CurrentScene() const noexcept { return currentScene; }

    // Services
    [[nodiscard]] Clock& GetClock() noexcept { return clock; }
    [[nodiscard]] Input& GetInput() noexcept { return input; }
    [[nodiscard]] Display& GetDisplay() noexcept { return display; }
    [[nodiscard]] const Display& GetDisplay() const noexcept { return display; }
    [[nodiscard]] Physics& GetPhysics() noexcept { return physics; }
    [[nodiscard]] Tweens& GetTweens() noexcept { return tweens; }
    [[nodiscard]] TaskScheduler& GetTasks() noexcept { return tasks; }
    [[nodiscard]] RenderWorld& GetRenderWorld() noexcept { return renderWorld; }
    [[nodiscard]] Renderer& GetRenderer() noexcept { return *renderer; }
    void SetRenderer(Renderer* newRenderer) noexcept;
    [[nodiscard]] AudioDevice& GetAudio() noexcept { return *audio; }
    void SetAudio(AudioDevice* device) noexcept;
    [[nodiscard]] Assets& GetAssets() noexcept { return assets; }
    [[nodiscard]] ComponentRegistry& GetComponentRegistry() noexcept { return registry; }
    [[nodiscard]] AppInfo& GetApp() noexcept { return app; }
    // Opened on first use at DataPath()/prefs.json.
    [[nodiscard]] Prefs& GetPrefs();
    [[nodiscard]] FileSystem& GetFileSystem() noexcept { return *fileSystem; }

    // The first active camera marked main, or null.
    [[nodiscard]] Camera* MainCamera() const;

    // The UI system adds its part of each frame's draw list here (after the scene part).
    void SetUiCollector(std::function<void(FrameDrawList&)> collector) { uiCollector = std::move(collector); }
    // While the collector runs: the UI part of the frame before, whose commands' storage (texts,
    // glyphs, vertices) the new commands may take over instead of allocating their own. What is
    // left in it is dropped after the collector.
    [[nodiscard]] std::vector<UiDrawCommand>& PreviousUiCommands() noexcept { return previousUi; }
    // The list handed to the renderer in the last frame.
    [[nodiscard]] const FrameDrawList& LastFrame() const noexcept { return frame; }

private:
    friend class Component;
    friend class Node;

    // Hook calls from nodes and components, guarded: a hook that throws is logged and the
    // frame goes on.
    void Attached(Component& component);
    void Activated(Component& component);
    void Deactivated(Component& component);
    void RequestRemoval(Node& node);
    void RequestRemoval(Component& component);

    [[nodiscard]] static bool Visible(const Component& component, bool includeInactive) noexcept
    {
        return !component.IsRemoving() && (includeInactive || component.GetNode().ActiveInTree());
    }
    // IsActive, inline, and without reaching the node of a component that is asleep (most
    // inactive ones): one that was never woken, or was put to sleep, has activated false.
    [[nodiscard]] static bool Runs(const Component& component) noexcept
    {
        return component.activated && !component.removing && component.node->ActiveInTree();
    }
    void RunTicks(float dt);
    void RunLateTicks(float dt);
    void RunRemovals();
    void RemoveNodeNow(Node& node);
    void RemoveComponentNow(Component& component);
    void DoLoadScene(const std::string& name);
    // Flags, layer and transform of source onto node, and copies of source's children under it.
    void CopyNodes(const Node& source, Node& node, bool top);
    void CopyComponents(const Node& source, Node& copy);
    void Render();

    Clock clock;
    Input input;
    Display display;
    Physics physics;
    Tweens tweens;
    TaskScheduler tasks{clock};
    RenderWorld renderWorld;
    std::unique_ptr<NullRenderer> nullRenderer;
    Renderer* renderer = nullptr;
    std::unique_ptr<NullAudioDevice> nullAudio;
    AudioDevice* audio = nullptr;
    Assets assets;
    ComponentRegistry registry;
    AppInfo app;
    std::unique_ptr<Prefs> prefs;
    FileSystem* fileSystem = nullptr;

    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<Component*> components; // creation order
    std::vector<Node*> nodeRemovals;
    std::vector<Component*> componentRemovals;
    std::uint64_t nextOrder = 1;

    std::map<std::string, std::function<void(Engine&)>, std::less<>> scenes;
    std::string currentScene;
    std::string pendingScene;
    bool sceneRequested = false;

    std::function<void(FrameDrawList&)> uiCollector;
    FrameDrawList frame;
    std::vector<UiDrawCommand> previousUi;
    bool inFrame = false;
    bool appPaused = false;
    Engine* previousCurrent = nullptr;
};

} // namespace platform
