/*
 * Keeps one tree of objects alive and steps it frame by frame. Objects hang under a scene root or
 * a persistent root; their behaviours enter flat lists that the frame walks, so a pass need not
 * descend the tree. Callbacks may create, destroy, start or stop things in the middle of a pass,
 * so removal blanks a slot or sets a flag, and lists are compacted later, once no loop is indexing
 * them. Destroyed objects likewise sit in a graveyard until the frame's end. Tasks run their first
 * stretch inside StartTask and later ones in RunTasks, after the updates.
 */
#include "platform/engine.h"

#include <algorithm>
#include <exception>

#include "platform/log.h"

namespace platform {

static Engine* g_current = nullptr;

Engine* Engine::Current() {
    return g_current;
}

// The clock is held by reference and must outlive the engine. Both roots receive the engine while
// it is still being built.
Engine::Engine(Clock& clock)
    : clk(clock), sceneRoot(std::make_unique<GameObject>(*this, "Scene")),
      persistentRoot(std::make_unique<GameObject>(*this, "DontDestroyOnLoad")) {
    SetActiveClock(&clk);
    g_current = this;
}

Engine::~Engine() {
    // Objects go first, while the task list and both roots still exist, because each OnDestroy may
    // still call into the engine. The loop ends because Destroy detaches the child it is given.
    for (GameObject* root : {sceneRoot.get(), persistentRoot.get()})
        while (root->ChildCount() > 0)
            Destroy(root->Child(root->ChildCount() - 1));
    // Tasks started without an owner are not stopped by destroying objects, so their coroutine
    // frames are freed here.
    for (auto& r : tasks)
        if (r.root)
            r.root.destroy();
    tasks.clear();
    graveyard.clear();
    // An engine made later may have installed its own clock and pointer; those are left alone.
    if (&ActiveClock() == &clk)
        SetActiveClock(nullptr);
    if (g_current == this)
        g_current = nullptr;
}

// The parent owns the new object and the caller gets a borrowed pointer. A null parent means the
// scene root. The active state is taken from the parent, so an object made under an inactive one
// starts inactive in the hierarchy.
GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    GameObject* p = parent ? parent : sceneRoot.get();
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    raw->parent = p;
    raw->activeInHierarchy = p->activeInHierarchy;
    p->children.push_back(std::move(obj));
    return raw;
}

GameObject* Engine::Instantiate(const Prefab& prefab, GameObject* parent) {
    GameObject* obj = CreateObject(prefab.name + "(Clone)", parent);
    // Built inactive, so behaviours wake once the whole copy exists.
    obj->activeSelf = false;
    obj->RefreshActive();
    if (prefab.build)
        prefab.build(*obj);
    if (prefab.startActive)
        obj->SetActive(true);
    return obj;
}

// Works from the deepest objects up, last child first. A behaviour's tasks stop before its
// OnDestroy, which is called only if it was awoken. Nothing is freed here; the destroyed mark
// makes a repeated Destroy return early.
void Engine::DestroyRecursive(GameObject* object) {
    for (std::size_t i = object->children.size(); i-- > 0;)
        DestroyRecursive(object->children[i].get());
    for (auto& c : object->components) {
        if (Behaviour* b = c->behaviour) {
            StopTasksOf(b);
            if (b->awoken)
                b->OnDestroy();
            Unregister(b);
        }
    }
    object->destroyed = true;
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyed || object == sceneRoot.get() || object == persistentRoot.get())
        return;
    if (object->ActiveInHierarchy()) {
        object->activeSelf = false; // it is going away; everything below sees itself inactive
        object->RefreshActive();
        object->PropagateActive(false);
    }
    DestroyRecursive(object);
    // The graveyard takes ownership, so a behaviour that destroys its own object can finish the
    // call it is in; the memory goes at the next FlushDestroyed.
    if (auto self = object->Detach())
        graveyard.push_back(std::move(self));
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    // Only whole top-level objects outlive a scene: an object inside a canvas stays with its
    // scene, so a screen never drags the canvas (and the rest of the scene) along with it.
    if (!object || object->parent != sceneRoot.get())
        return;
    object->SetParent(persistentRoot.get());
}

GameObject* Engine::Find(std::string_view path) const {
    if (GameObject* o = sceneRoot->Find(path))
        return o;
    return persistentRoot->Find(path);
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes[name] = std::move(builder);
}

// An unknown name leaves the present scene standing. Objects under the persistent root are
// untouched.
void Engine::LoadScene(const std::string& name) {
    auto it = scenes.find(name);
    if (it == scenes.end()) {
        LogLine(LogLevel::Error, "LoadScene: no scene named \"" + name + "\"");
        return;
    }
    while (sceneRoot->ChildCount() > 0)
        Destroy(sceneRoot->Child(sceneRoot->ChildCount() - 1));
    // Set before the builder runs, so code called from it already sees the new scene's name.
    activeScene = name;
    it->second(*this, *sceneRoot);
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->scene = name;
    loads.push_back(load);
    return load;
}

// Only the oldest load advances. One held at 0.9 by allowSceneActivation also holds back those
// queued behind it.
void Engine::ProcessSceneLoads(double dt) {
    if (loads.empty())
        return;
    auto load = loads.front();
    // With a dt of 0.1 and sceneLoadSeconds of 0.5 the step is 0.18, so about five frames reach
    // 0.9. A load time of zero gets there in one step.
    float step = sceneLoadSeconds > 0 ? static_cast<float>(dt / sceneLoadSeconds) * 0.9f : 0.9f;
    load->progress = std::min(0.9f, load->progress + step);
    if (load->progress >= 0.9f && load->allowSceneActivation) {
        // Taken off the queue before the scene is built, since the builder may queue another load;
        // the local shared pointer keeps this one alive.
        loads.erase(loads.begin());
        LoadScene(load->scene);
        load->progress = 1.0f;
        load->isDone = true;
    }
}

void Engine::AddPoller(const void* owner, std::function<void()> poll) {
    hooks.push_back(Hook{owner, std::move(poll), nullptr});
}

void Engine::AddLateUpdate(const void* owner, std::function<void(float)> hook) {
    hooks.push_back(Hook{owner, nullptr, std::move(hook)});
}

// Blanks the entries instead of erasing them, because RunFrame may be walking the list by index;
// it erases the empty ones after the late hooks.
void Engine::RemoveHooks(const void* owner) {
    for (Hook& h : hooks)
        if (h.owner == owner)
            h.owner = nullptr, h.poll = nullptr, h.late = nullptr;
}

// Each behaviour remembers its slot in both lists, so it can be taken out without a search.
void Engine::Register(Behaviour* b) {
    b->registryIndex = behaviours.size();
    behaviours.push_back(b);
    ++liveBehaviours;
    if (!typesWithoutUpdate.contains(b->typeId)) {
        b->updateIndex = updaters.size();
        updaters.push_back(b);
    }
}

void Engine::DropFromUpdates(Behaviour* b) {
    // This affects later registrations only; behaviours of the type already listed stay until they
    // are dropped themselves.
    typesWithoutUpdate.insert(b->typeId);
    if (b->updateIndex < updaters.size() && updaters[b->updateIndex] == b) {
        updaters[b->updateIndex] = nullptr;
        updatersDirty = true;
    }
    // An index past any list size, so Unregister passes over the updaters list for this behaviour.
    b->updateIndex = static_cast<std::size_t>(-1);
}

// A slot is cleared only if it still holds this behaviour, so a second call changes nothing and
// the live count stays right.
void Engine::Unregister(Behaviour* b) {
    if (b->registryIndex < behaviours.size() && behaviours[b->registryIndex] == b) {
        behaviours[b->registryIndex] = nullptr;
        b->registryIndex = static_cast<std::size_t>(-1);
        --liveBehaviours;
        behavioursDirty = true;
    }
    if (b->updateIndex < updaters.size() && updaters[b->updateIndex] == b) {
        updaters[b->updateIndex] = nullptr;
        b->updateIndex = static_cast<std::size_t>(-1);
        updatersDirty = true;
    }
}

// Returns 0 when nothing was started; real ids begin at 1.
TaskId Engine::StartTask(Behaviour* owner, Task task) {
    if (!task.Valid())
        return 0;
    if (owner && !owner->IsActiveAndEnabled()) {
        LogLine(LogLevel::Warning,
                "StartCoroutine on inactive object \"" + owner->gameObject().Path() + "\" ignored");
        return 0;
    }
    TaskId id = nextTaskId++;
    tasks.push_back(TaskRecord{id, owner, task.Release()});
    // Runs the task up to its first wait before returning, so it may already have ended when the
    // caller receives the id.
    ResumeTask(tasks.size() - 1);
    return id;
}

// The record stays in place with an empty root, so indexes held by RunTasks and ResumeTask remain
// valid until RunTasks compacts the list.
void Engine::DestroyRecord(TaskRecord& r) {
    if (r.root)
        r.root.destroy();
    r.root = {};
    r.owner = nullptr;
    tasksDirty = true;
}

void Engine::StopTask(TaskId id) {
    for (auto& r : tasks) {
        if (r.id == id && r.root) {
            if (r.running)
                r.stopRequested = true; // it is on the stack; end it when it yields
            else
                DestroyRecord(r);
            return;
        }
    }
}

// A null owner stops the tasks that were started without one.
void Engine::StopTasksOf(const Behaviour* owner) {
    for (auto& r : tasks) {
        if (r.owner == owner && r.root) {
            if (r.running)
                r.stopRequested = true;
            else
                DestroyRecord(r);
        }
    }
}

std::size_t Engine::RunningTasks() const {
    std::size_t n = 0;
    for (const auto& r : tasks)
        n += (r.root && !r.stopRequested) ? 1 : 0;
    return n;
}

void Engine::ResumeTask(std::size_t index) {
    // Resume the innermost awaited task; its end resumes the one that awaited it.
    Task::promise_type* leaf = &tasks[index].root.promise();
    // If the root awaits A and A awaits B, this walk ends at B, the only one that can be resumed.
    while (leaf->wait == Task::WaitKind::Child && leaf->child)
        leaf = leaf->child;
    leaf->wait = Task::WaitKind::None;
    leaf->predicate = nullptr;
    tasks[index].running = true;
    Task::Handle::from_promise(*leaf).resume();
    TaskRecord& r = tasks[index]; // the vector may have grown meanwhile
    r.running = false;
    if (r.root.done()) {
        if (auto err = r.root.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                LogLine(LogLevel::Error, std::string("A task ended with an error: ") + e.what());
            } catch (...) {
                LogLine(LogLevel::Error, "A task ended with an unknown error");
            }
        }
        DestroyRecord(r);
    } else if (r.stopRequested) {
        DestroyRecord(r);
    } else {
        // Walked afresh, since the resume may have ended a child or begun a new one. The predicate
        // is not copied, so RunTasks walks the chain again for an Until wait.
        const Task::promise_type* waiting = &r.root.promise();
        while (waiting->wait == Task::WaitKind::Child && waiting->child)
            waiting = waiting->child;
        r.wait = waiting->wait;
        r.until = waiting->until;
        r.frame = waiting->frame;
    }
}

void Engine::RunTasks() {
    // Tasks started during this pass have already had their first run and are first checked in the
    // next frame.
    const std::size_t n = tasks.size();
    const double now = clk.GameTime();
    const std::int64_t frame = clk.FrameCount();
    for (std::size_t i = 0; i < n; ++i) {
        TaskRecord& r = tasks[i];
        if (!r.root || r.running)
            continue;
        bool due = false;
        switch (r.wait) {
        case Task::WaitKind::None:
            due = true;
            break;
        // Frame lengths summed in floating point land a hair short of a whole second; without the
        // slack every one-second timer would take one frame too many.
        case Task::WaitKind::Seconds:
            // With until at 10, a clock reading 9.9999995 counts as due. The frame recorded with
            // the wait must have come as well.
            due = now >= r.until - 1e-6 && frame >= r.frame;
            break;
        case Task::WaitKind::Frame:
            due = frame >= r.frame;
            break;
        case Task::WaitKind::Until: {
            const Task::promise_type* leaf = &r.root.promise();
            while (leaf->wait == Task::WaitKind::Child && leaf->child)
                leaf = leaf->child;
            due = !leaf->predicate || leaf->predicate();
            break;
        }
        case Task::WaitKind::Child:
            due = false;
            break;
        }
        // Looked up again by index: the predicate may have stopped this very task or started
        // others, which can move the records.
        if (due && tasks[i].root)
            ResumeTask(i);
    }
    if (tasksDirty) {
        std::erase_if(tasks, [](const TaskRecord& t) { return !t.root; });
        tasksDirty = false;
    }
}

// The count is fixed at the start, so behaviours registered by a callback are not visited; slots
// cleared meanwhile are skipped.
template <class F> void Engine::ForEachBehaviour(F&& f) {
    const std::size_t n = behaviours.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours[i];
        if (b && b->enabledCalled && b->IsActiveAndEnabled())
            f(b);
    }
}

void Engine::RunFrame(double dt) {
    inFrame = true;
    clk.Advance(dt);
    const float fdt = static_cast<float>(clk.DeltaTime());

    // The size is read again each round, so a poller added by another poller still runs this
    // frame.
    for (std::size_t i = 0; i < hooks.size(); ++i)
        if (hooks[i].poll)
            hooks[i].poll();

    ProcessSceneLoads(dt);

    // Most frames start nobody: the pass over every behaviour is only made when one was enabled
    // since. One enabled but not (or no longer) active and enabled keeps the pass coming.
    if (startPending) {
        // Cleared before the pass, so a behaviour first enabled from within a Start asks for
        // another pass next frame.
        startPending = false;
        bool waiting = false;
        const std::size_t n = behaviours.size();
        for (std::size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours[i];
            if (!b || b->started || !b->enabledCalled)
                continue;
            if (!b->IsActiveAndEnabled()) {
                waiting = true;
                continue;
            }
            // Set before the call, so a Start that disables and re-enables its own behaviour does
            // not request another pass.
            b->started = true;
            b->Start();
        }
        if (waiting)
            startPending = true;
    }
    // Index loop over the pass's own list: behaviours added meanwhile wait for the next frame.
    const std::size_t n = updaters.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = updaters[i];
        if (b && b->started && b->enabledCalled && b->IsActiveAndEnabled())
            b->Update(fdt);
    }

    RunTasks();

    for (std::size_t i = 0; i < hooks.size(); ++i)
        if (hooks[i].late)
            hooks[i].late(fdt);
    std::erase_if(hooks, [](const Hook& h) { return !h.poll && !h.late; });

    // Comes after the last hooks, so pointers to objects destroyed this frame stay valid through
    // all the steps above, and the render hook runs with them gone.
    FlushDestroyed();
    inFrame = false;
    if (renderHook)
        renderHook();
}

void Engine::FlushDestroyed() {
    graveyard.clear();
    if (behavioursDirty) {
        // Closing the gaps shifts the later entries, so every stored index is rewritten to match
        // its new slot.
        std::erase(behaviours, nullptr);
        for (std::size_t i = 0; i < behaviours.size(); ++i)
            behaviours[i]->registryIndex = i;
        behavioursDirty = false;
    }
    if (updatersDirty) {
        std::erase(updaters, nullptr);
        for (std::size_t i = 0; i < updaters.size(); ++i)
            updaters[i]->updateIndex = i;
        updatersDirty = false;
    }
}

void Engine::NotifyPause(bool paused) {
    if (pauseHook)
        pauseHook(paused);
    ForEachBehaviour([paused](Behaviour* b) { b->OnApplicationPause(paused); });
}

void Engine::NotifyQuit() {
    ForEachBehaviour([](Behaviour* b) { b->OnApplicationQuit(); });
}

void Engine::NoteCover(const GameObject* object, bool shown) {
    // Erasing first avoids duplicates and moves an object shown again to the end: with A, B
    // listed, showing A gives B, A.
    std::erase(covers, object);
    if (shown)
        covers.push_back(object);
}

} // namespace platform
