/*
 * Owns the nodes and drives them frame by frame: clock and input first, then ticks, tasks, tweens,
 * late ticks, removals, a pending scene load and the draw. Nodes own their components, while
 * `components` holds plain pointers to them in the order they were attached. Removal therefore has
 * two steps: requests are queued, and RunRemovals later runs the hooks and erases the dead
 * entries. Hooks run under a guard, so one that throws is logged and the rest go on.
 */
#include "platform/engine/Engine.h"

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/engine/Guarded.h"
#include "platform/engine/app/Prefs.h"
#include "platform/engine/assets/TemplateBuilder.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/NullRenderer.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

template <class Callback> void Guard(std::string_view context, Callback&& callback) noexcept
{
    (void)Guarded(context, std::forward<Callback>(callback));
}

// A hook's failure names the hook and the node: "Tick failed on \"Board\": FormatError: ...".
template <class Callback>
void GuardHook(std::string_view hook, const Component& component, Callback&& callback) noexcept
{
    try {
        std::forward<Callback>(callback)();
    } catch (const std::exception& error) {
        Log::Error("{} failed on \"{}\": {}: {}", hook, component.GetNode().Name(), ErrorTypeName(error),
            error.what());
    } catch (...) {
        Log::Error("{} failed on \"{}\": unknown exception", hook, component.GetNode().Name());
    }
}

Engine* currentEngine = nullptr;

} // namespace

Engine* Engine::Current() noexcept
{
    return currentEngine;
}

Engine::Engine(const EngineOptions& options)
    : nullRenderer(std::make_unique<NullRenderer>())
    , nullAudio(std::make_unique<NullAudioDevice>())
    , assets(options.assetsRoot.empty() ? std::filesystem::path("assets") : options.assetsRoot)
{
    // The null devices exist even when real ones are given, so these pointers can fall back to
    // them here and in the setters and are never null.
    renderer = options.renderer != nullptr ? options.renderer : nullRenderer.get();
    audio = options.audio != nullptr ? options.audio : nullAudio.get();
    fileSystem = options.fileSystem != nullptr ? options.fileSystem : &DefaultFileSystem();
    if (!options.dataPath.empty()) {
        app.SetDataPath(options.dataPath);
    }
    // Engines nest: the newest becomes current, and its destructor puts the previous one back.
    previousCurrent = std::exchange(currentEngine, this);
}

Engine::~Engine()
{
    tasks.StopAll();
    tweens.KillAll(false);
    // Parents and children may both land in the queue; RemoveNodeNow skips a node whose life has
    // already ended.
    for (const auto& node : nodes) {
        if (!node->removing) {
            node->MarkRemoving();
            nodeRemovals.push_back(node.get());
        }
    }
    inFrame = false;
    RunRemovals();
    if (currentEngine == this) {
        currentEngine = previousCurrent;
    }
}

void Engine::SetRenderer(Renderer* newRenderer) noexcept
{
    renderer = newRenderer != nullptr ? newRenderer : nullRenderer.get();
}

void Engine::SetAudio(AudioDevice* device) noexcept
{
    audio = device != nullptr ? device : nullAudio.get();
}

Prefs& Engine::GetPrefs()
{
    // Built on the first call, so the data path must be set before then; a later change does not
    // move the file.
    if (prefs == nullptr) {
        prefs = std::make_unique<Prefs>(*fileSystem, (app.DataPath() / "prefs.json").string());
    }
    return *prefs;
}

Node& Engine::CreateFromTemplate(std::string_view path, Node* parent)
{
    const auto description = assets.LoadTemplate(path);
    const std::string label = Assets::Label(path, ".json");
    // The part after the last slash is the stem: "ui/Panel" gives "Panel", and a path without a
    // slash is used whole.
    const auto slash = path.find_last_of('/');
    const std::string_view stem = slash == std::string_view::npos ? path : path.substr(slash + 1);
    TemplateBuilder builder(*this, registry);
    return builder.Build(*description, label, stem, parent);
}

Node& Engine::CreateFromDescription(const Json& description, std::string_view fileLabel, Node* parent)
{
    TemplateBuilder builder(*this, registry);
    return builder.Build(description, fileLabel, "Node", parent);
}

Node& Engine::CreateCopy(const Node& source, Node* parent)
{
    // Declared outside the try so that a copy that fails halfway can be taken down again. Outside
    // a frame the half-built nodes go at once; inside one they wait for its removal step.
    Node* root = nullptr;
    try {
        root = &CreateNode(source.Name(), parent);
        CopyNodes(source, *root, true);
        // Every node exists before the first component, as in a template build.
        CopyComponents(source, *root);
    } catch (...) {
        if (root != nullptr) {
            root->Remove();
            FlushRemovals();
        }
        throw;
    }
    root->SetActive(source.ActiveSelf());
    return *root;
}

void Engine::CopyNodes(const Node& source, Node& node, bool top)
{
    // The top of the copy stays inactive while it is built; CreateCopy switches it on.
    node.SetActive(!top && source.ActiveSelf());
    node.SetLayer(source.Layer());
    const Transform& from = source.GetTransform();
    node.GetTransform().CopyLocal(from);
    for (const Transform* child : from.Children()) {
        if (!child->GetNode().IsRemoving()) {
            CopyNodes(child->GetNode(), CreateNode(child->GetNode().Name(), &node), false);
        }
    }
}

void Engine::CopyComponents(const Node& source, Node& copy)
{
    for (const auto& component : source.Components()) {
        if (component->IsRemoving()) {
            continue;
        }
        // A component that cannot be copied fails the whole copy, and CreateCopy then removes what
        // was built.
        std::unique_ptr<Component> made = component->MakeCopy();
        if (made == nullptr) {
            throw InvalidOperationError("A component of \"" + source.Name() + "\" cannot be copied.");
        }
        copy.Attach(std::move(made), component->GetTypeId());
    }
    // Counts only the children that CopyNodes copied. With children A, B and C where B is being
    // removed, the copy holds A and C, so C is paired with index 1.
    std::size_t index = 0;
    for (const Transform* child : source.GetTransform().Children()) {
        if (!child->GetNode().IsRemoving()) {
            CopyComponents(child->GetNode(), copy.Child(index++));
        }
    }
}

void Engine::Frame(double unscaledSeconds)
{
    if (inFrame) {
        // A hook that runs a frame inside a frame would walk the lists it is changing.
        Log::Error("A frame was started inside a frame; it was skipped.");
        return;
    }
    // Returns before the clock moves, so a pause adds nothing to game time or real time. Tasks,
    // queued removals and drawing wait as well.
    if (appPaused) {
        return;
    }
    inFrame = true;
    clock.BeginFrame(unscaledSeconds);
    input.BeginFrame();
    RunTicks(clock.DeltaTime());
    tasks.Run();
    tweens.Update(clock.DeltaTime(), clock.UnscaledDeltaTime());
    RunLateTicks(clock.DeltaTime());
    RunRemovals();
    if (sceneRequested) {
        // The request is cleared and its name taken before the load, so a scene asked for by the
        // build function itself is kept for the next frame.
        sceneRequested = false;
        const std::string name = std::exchange(pendingScene, {});
        Guard("Scene load failed", [this, &name] { DoLoadScene(name); });
    }
    // Still inside the frame: a scene load asked for while drawing waits for the next one.
    Render();
    inFrame = false;
}

void Engine::RunTicks(float dt)
{
    // Components added from here on join the next frame.
    const std::size_t count = components.size();
    // Goes by index because a hook may add components and make the vector reallocate. Nothing is
    // erased during the loop, as removals wait for RunRemovals.
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = *components[i];
        if (!Runs(component)) {
            continue;
        }
        if (!component.started) {
            // Set before the call, so an OnStart that throws is not run again; the component goes
            // on to tick.
            component.started = true;
            GuardHook("OnStart", component, [&component] { component.OnStart(); });
            // OnStart may have removed or deactivated its own component, which must then not tick.
            if (!component.IsActive()) {
                continue;
            }
        }
        GuardHook("Tick", component, [&component, dt] { component.Tick(dt); });
    }
}

void Engine::RunLateTicks(float dt)
{
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = *components[i];
        // A component added during this frame's ticks is already in the list but has not started,
        // so it gets no LateTick before its first Tick.
        if (component.started && Runs(component)) {
            GuardHook("LateTick", component, [&component, dt] { component.LateTick(dt); });
        }
    }
}

void Engine::SetAppPaused(bool paused)
{
    if (appPaused == paused) {
        return;
    }
    appPaused = paused;
    // Components that a hook adds during this loop are not told about the change.
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = *components[i];
        if (component.activated && !component.removing) {
            GuardHook("OnAppPause", component, [&component, paused] { component.OnAppPause(paused); });
        }
    }
}

Node& Engine::CreateNode(std::string name, Node* parent)
{
    nodes.push_back(std::make_unique<Node>(*this, std::move(name)));
    // The reference stays good when `nodes` grows, because the vector moves the owning pointers
    // and not the nodes.
    Node& node = *nodes.back();
    node.order = nextOrder++;
    if (parent != nullptr) {
        node.SetParent(parent, false);
    }
    return node;
}

std::vector<Node*> Engine::Nodes() const
{
    std::vector<Node*> live;
    live.reserve(nodes.size());
    for (const auto& node : nodes) {
        if (!node->removing) {
            live.push_back(node.get());
        }
    }
    return live;
}

std::vector<Node*> Engine::RootNodes() const
{
    std::vector<Node*> roots;
    for (const auto& node : nodes) {
        if (!node->removing && node->Parent() == nullptr) {
            roots.push_back(node.get());
        }
    }
    return roots;
}

Node* Engine::FindNode(std::string_view name) const
{
    for (const auto& node : nodes) {
        if (!node->removing && node->Name() == name) {
            return node.get();
        }
    }
    return nullptr;
}

void Engine::Attached(Component& component)
{
    // Listed before OnCreate runs, so a component that OnCreate attaches gets a later number and
    // ticks after this one.
    component.order = nextOrder++;
    components.push_back(&component);
    GuardHook("OnCreate", component, [&component] { component.OnCreate(); });
    // Checked after OnCreate, which may have removed the component or switched its node off.
    if (component.IsActive()) {
        Activated(component);
    }
}

void Engine::Activated(Component& component)
{
    if (component.activated) {
        return;
    }
    // The flag changes before the hook, here and in Deactivated, so a nested call returns early
    // and the two hooks stay paired.
    component.activated = true;
    GuardHook("OnActivate", component, [&component] { component.OnActivate(); });
}

void Engine::Deactivated(Component& component)
{
    if (!component.activated) {
        return;
    }
    component.activated = false;
    // Tasks stop first, so none of them resumes after OnDeactivate has let go of what they use.
    tasks.StopAll(component);
    GuardHook("OnDeactivate", component, [&component] { component.OnDeactivate(); });
}

void Engine::RequestRemoval(Node& node)
{
    nodeRemovals.push_back(&node);
}

void Engine::RequestRemoval(Component& component)
{
    componentRemovals.push_back(&component);
}

void Engine::FlushRemovals()
{
    // Inside a frame the queue must wait, because the tick loops still hold pointers to these
    // objects.
    if (!inFrame) {
        RunRemovals();
    }
}

void Engine::RemoveComponentNow(Component& component)
{
    // A component can be queued by itself and also reached through its node; this keeps OnRemove
    // to one call.
    if (!component.life->alive) {
        return;
    }
    component.removing = true;
    Deactivated(component);
    // Needed although Deactivated stops tasks too: it returns early for an inactive component, and
    // OnDeactivate may have started new ones.
    tasks.StopAll(component);
    GuardHook("OnRemove", component, [&component] { component.OnRemove(); });
    component.life->alive = false;
}

void Engine::RemoveNodeNow(Node& node)
{
    if (!node.life->alive) {
        return;
    }
    node.removing = true;
    // By size each time: an OnRemove that adds a component to this node removes it too.
    for (std::size_t i = 0; i < node.components.size(); ++i) {
        RemoveComponentNow(*node.components[i]);
    }
    // Ended before the children are visited, so that each child finds a dead parent below and
    // skips detaching.
    node.life->alive = false;
    // A copy, because OnRemove hooks of the children may change the list during the walk.
    const std::vector<Transform*> children = node.transform.Children();
    for (Transform* child : children) {
        RemoveNodeNow(child->GetNode());
    }
    // Only the top of a removed subtree leaves a live parent; the rest go together.
    Transform* parent = node.transform.Parent();
    if (parent != nullptr && parent->GetNode().life->alive) {
        node.transform.DetachFromParent();
    }
}

void Engine::RunRemovals()
{
    bool any = false;
    bool singleComponents = false;
    // OnRemove hooks may ask for more removals; they go in this same pass.
    while (!nodeRemovals.empty() || !componentRemovals.empty()) {
        any = true;
        // Swapped out so that requests made by hooks go into the emptied member list, for the next
        // round, and not into the vector being walked.
        std::vector<Node*> nodeBatch;
        nodeBatch.swap(nodeRemovals);
        for (Node* node : nodeBatch) {
            RemoveNodeNow(*node);
        }
        std::vector<Component*> componentBatch;
        componentBatch.swap(componentRemovals);
        for (Component* component : componentBatch) {
            singleComponents = true;
            RemoveComponentNow(*component);
        }
    }
    if (!any) {
        return;
    }
    // The plain pointers go first: this test reads the component, which is destroyed with its
    // owner in the steps below.
    std::erase_if(components, [](const Component* component) { return !component->life->alive; });
    // Components of a dead node go with it, so the live nodes are searched only when a component
    // was removed by itself.
    if (singleComponents) {
        for (const auto& node : nodes) {
            if (node->life->alive) {
                std::erase_if(
                    node->components, [](const auto& component) { return !component->life->alive; });
            }
        }
    }
    std::erase_if(nodes, [](const auto& node) { return !node->life->alive; });
}

void Engine::RegisterScene(std::string name, std::function<void(Engine&)> build)
{
    scenes[std::move(name)] = std::move(build);
}

void Engine::LoadScene(std::string_view name)
{
    // Checked at the call, so the caller gets the error even when the load itself waits for the
    // end of the frame.
    if (scenes.find(name) == scenes.end()) {
        throw ArgumentError("No scene is registered as \"" + std::string(name) + "\".");
    }
    if (inFrame) {
        // The last request wins: asking for A and then B in the same frame loads only B.
        pendingScene = std::string(name);
        sceneRequested = true;
        return;
    }
    DoLoadScene(std::string(name));
}

void Engine::ReloadScene()
{
    if (currentScene.empty()) {
        throw InvalidOperationError("No scene has been loaded yet.");
    }
    LoadScene(currentScene);
}

void Engine::DoLoadScene(const std::string& name)
{
    for (const auto& node : nodes) {
        // Only roots are tested, as their subtrees go with them; the keep flag on a child does not
        // save it from its root's removal.
        if (!node->removing && node->Parent() == nullptr && !node->keepAcrossLoads) {
            node->Remove();
        }
    }
    // Called directly, since FlushRemovals would do nothing inside a frame. The old nodes are gone
    // before the new scene is built.
    RunRemovals();
    currentScene = name;
    const auto found = scenes.find(name);
    if (found != scenes.end() && found->second) {
        found->second(*this);
    }
}

Camera* Engine::MainCamera() const
{
    // With several active main cameras, the one attached first is used; with none, BuildScene gets
    // null.
    for (Component* component : components) {
        if (component->GetTypeId() == TypeIdOf<Camera>() && component->IsActive()
            && static_cast<Camera*>(component)->IsMain()) {
            return static_cast<Camera*>(component);
        }
    }
    return nullptr;
}

void Engine::Render()
{
    renderWorld.BuildScene(frame, MainCamera());
    // Last frame's list stays alive in `previousUi` while the new one is collected, and the new
    // one reuses the room emptied a frame earlier.
    previousUi.swap(frame.ui);
    frame.ui.clear();
    if (uiCollector) {
        // If the collector throws, the frame is still drawn with whatever it had added by then.
        Guard("UI draw list failed", [this] { uiCollector(frame); });
    }
    // Emptied, keeping its room for the next frame's swap.
    previousUi.clear();
    Guard("Render failed", [this] { renderer->Render(frame); });
}

} // namespace platform
