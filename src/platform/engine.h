#pragma once
// The engine: owns the scene tree and the clock, runs the frame loop, resumes tasks, loads
// scenes and passes on the application's pause and quit notices.
//
// One frame (RunFrame): advance the clock; pollers deliver platform completions (HTTP, web view,
// adverts); pending scene loads move on; Start then Update for every active behaviour; due tasks
// resume; late hooks run (tweens); objects destroyed during the frame are freed; the render hook
// draws.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/behaviour.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/task.h"

namespace platform {

// A scene loading in the background; activation waits for allowSceneActivation.
struct SceneLoad {
    std::string scene;
    float progress = 0; // 0 to 0.9 while loading, 1 when active
    bool allowSceneActivation = true;
    bool isDone = false;
};

class Engine {
public:
    explicit Engine(Clock& clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this run (the last one made that is still alive).
    static Engine* Current();

    Clock& clock() const { return clk; }
    int targetFrameRate = 60; // game steps per second
    // How many frames a second the window may draw (the player's frame-rate setting); the game
    // still steps at targetFrameRate. 0: as many as targetFrameRate.
    int displayFrameRate = 0;
    // How much larger than their own size labels are drawn (the player's large-text setting); a
    // label that would no longer fit its box is drawn smaller again, down to its own size. 1: as
    // they are.
    float textScale = 1.0f;

    // Scene tree. The scene root holds the objects of the active scene; the persistent root
    // holds those that outlive a scene change.
    GameObject& SceneRoot() const { return *sceneRoot; }
    GameObject& PersistentRoot() const { return *persistentRoot; }
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, GameObject* parent);
    void Destroy(GameObject* object);
    // Moves a top-level object of the scene to the persistent root; objects inside others stay.
    void DontDestroyOnLoad(GameObject* object);
    // Resolves a path whose first name is a top-level object of the scene (then persistent) root.
    GameObject* Find(std::string_view path) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* root : {sceneRoot.get(), persistentRoot.get()})
            if (T* t = root->GetComponentInChildren<T>(includeInactive))
                if (includeInactive || t->gameObject().ActiveInHierarchy())
                    return t;
        return nullptr;
    }

    // Scenes.
    using SceneBuilder = std::function<void(Engine&, GameObject& root)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    void LoadScene(const std::string& name);
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene; }
    double sceneLoadSeconds = 0.5; // how long the background part of a load takes

    // The frame.
    void RunFrame(double dt);
    void AddPoller(const void* owner, std::function<void()> poll);
    void AddLateUpdate(const void* owner, std::function<void(float)> hook);
    void RemoveHooks(const void* owner);
    void SetRenderHook(std::function<void()> render) { renderHook = std::move(render); }
    // The window's painter looks over the scene before each frame it might draw, and counts its
    // looks here. A figure it did not see in the latest look is off screen and holds its
    // animation until seen. With no such painter (headless, PNGs) the count stays 0 and every
    // figure animates.
    std::uint64_t SceneLooks() const { return sceneLooks; }
    void NoteSceneLook() const { ++sceneLooks; }
    bool InFrame() const { return inFrame; }
    // The objects whose Cover is enabled and active, in the order they were shown (see Cover).
    const std::vector<const GameObject*>& Covers() const { return covers; }
    void NoteCover(const GameObject* object, bool shown);

    // Application notices.
    void NotifyPause(bool paused);
    // Hears each pause notice before the scene does (a session recorder moves its clock on by the
    // time spent away there, so the scene comes back to the time it will be replayed at).
    void SetPauseHook(std::function<void(bool paused)> hook) { pauseHook = std::move(hook); }
    void NotifyQuit();
    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    // Tasks.
    TaskId StartTask(Behaviour* owner, Task task);
    void StopTask(TaskId id);
    void StopTasksOf(const Behaviour* owner);
    std::size_t RunningTasks() const;

    // Behaviours register themselves when attached.
    void Register(Behaviour* b);
    void Unregister(Behaviour* b);
    std::size_t BehaviourCount() const { return liveBehaviours; }

    // Frees objects destroyed so far (the frame does this at its end).
    void FlushDestroyed();

private:
    friend class GameObject;
    friend class Behaviour;
    struct TaskRecord {
        TaskId id;
        Behaviour* owner;
        Task::Handle root;
        bool running = false;
        bool stopRequested = false;
        // What the innermost awaited task waits for, copied when it last yielded (only a resume
        // changes it), so the frame's pass over thousands of tasks does not visit each one's
        // coroutine frame to find out that it is not due.
        Task::WaitKind wait = Task::WaitKind::None;
        double until = 0;
        std::int64_t frame = 0;
    };
    void ResumeTask(std::size_t index);
    void RunTasks();
    void DestroyRecord(TaskRecord& r);
    void DestroyRecursive(GameObject* object);
    void ProcessSceneLoads(double dt);
    template <class F> void ForEachBehaviour(F&& f);
    // Called by a behaviour whose type has no Update of its own: neither it nor any behaviour of
    // its type registered later is visited by the per-frame pass again.
    void DropFromUpdates(Behaviour* b);
    // A behaviour's OnEnable is about to run.
    void NoteEnabled(const Behaviour* b) {
        if (!b->started)
            startPending = true;
    }

    Clock& clk;
    std::unique_ptr<GameObject> sceneRoot;
    std::unique_ptr<GameObject> persistentRoot;
    std::vector<std::unique_ptr<GameObject>> graveyard;

    std::vector<Behaviour*> behaviours;
    std::size_t liveBehaviours = 0;
    // Some behaviour was enabled and has not started yet: the Start pass over every behaviour
    // runs only then (many never start, sitting on screens that are not open).
    bool startPending = false;
    bool behavioursDirty = false;
    // The behaviours the per-frame pass visits, in registration order (a subsequence of
    // behaviours): all but those of the types known to have no Update.
    std::vector<Behaviour*> updaters;
    std::unordered_set<const void*> typesWithoutUpdate;
    bool updatersDirty = false;

    std::vector<TaskRecord> tasks;
    TaskId nextTaskId = 1;
    bool tasksDirty = false;

    struct Hook {
        const void* owner;
        std::function<void()> poll;
        std::function<void(float)> late;
    };
    std::vector<Hook> hooks;
    std::function<void()> renderHook;
    std::function<void(bool)> pauseHook;

    std::unordered_map<std::string, SceneBuilder> scenes;
    std::string activeScene;
    std::vector<std::shared_ptr<SceneLoad>> loads;

    bool inFrame = false;
    bool quitRequested = false;
    mutable std::uint64_t sceneLooks = 0;
    std::vector<const GameObject*> covers;
};

} // namespace platform
