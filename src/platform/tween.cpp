/*
 * Runs timed changes of an object's position, scale or rotation, and plain delays, as records in
 * one Runner per engine. The Tween functions read the start value and hand it to Start, which ends
 * a rival tween and appends a Record; the engine's late-update hook then calls Advance, which
 * eases the value and runs the callback at the end. Callbacks may start or kill tweens while the
 * records are being walked, so ended records are only marked dead and are erased once the
 * outermost walk is over. Calls with an object look up that object's engine, while calls with an
 * id or without arguments use the current engine.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine.h"

namespace platform {

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kBack = 1.70158f;
    constexpr float kPi = 3.14159265358979f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InOutQuad:
        // Two half parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        float u = 1 - t;
        return 1 - u * u * u;
    }
    case Ease::InBack:
        // Dips below 0 before it rises: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088, so
        // the value first backs away from its target.
        return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
        float u = t - 1;
        // InBack mirrored, with u running from -1 to 0: t = 0.5 gives about 1.088, past the
        // target, before settling at 1.
        return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case Ease::InOutSine:
        return 0.5f * (1 - std::cos(kPi * t));
    }
    return t;
}

namespace {

enum class Kind : std::uint8_t { MoveWorld, MoveLocal, Scale, Rotate, Delay };

constexpr float kSlack = 1e-5f; // seconds

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

// One tween or delay. A dead record stays in the list until Sweep, so every search has to skip it.
struct Record {
    Tween::Id id = 0;
    ObjectRef target;
    const GameObject* raw = nullptr; // identity only, for Kill after the object has gone
    Kind kind = Kind::Delay;
    Vec3 from, to;
    float duration = 0;
    float elapsed = 0;
    Ease ease = Ease::Linear;
    Tween::Callback onComplete;
    bool dead = false;
};

void Apply(Record& r, GameObject& o, float t) {
    const float e = EaseValue(r.ease, t);
    switch (r.kind) {
    case Kind::MoveWorld:
        o.SetWorldPosition(Lerp(r.from, r.to, e));
        break;
    case Kind::MoveLocal:
        o.localPosition = Lerp(r.from, r.to, e);
        break;
    case Kind::Scale:
        o.localScale = Lerp(r.from, r.to, e);
        break;
    case Kind::Rotate:
        // Angles travel in the x of from and to and are blended as plain numbers, with no wrap at
        // 360: from 350 to 10 the halfway value is 180.
        o.rotation = r.from.x + (r.to.x - r.from.x) * e;
        break;
    case Kind::Delay:
        break;
    }
}

// The tweens of one engine. Its late-update hook holds it, so it goes when the engine goes.
struct Runner {
    std::vector<Record> records;
    // Depth of the Advance and KillWhere walks now running. It is a count because a callback
    // inside one walk can start another through Start or Kill.
    int advancing = 0;

    void Advance(float dt) {
        ++advancing;
        const std::size_t n = records.size(); // tweens made by callbacks start next frame
        // Walks by index because a callback may append and so reallocate the vector; since nothing
        // is erased during the walk, i keeps naming the same record.
        for (std::size_t i = 0; i < n; ++i) {
            if (records[i].dead)
                continue;
            GameObject* o = records[i].target.get();
            if (!o) {
                records[i].dead = true; // its object is gone: end without calling back
                continue;
            }
            Record& r = records[i];
            // A duration of 0 passes the due test below on the first advance, so the division
            // never sees a zero divisor.
            r.elapsed += dt;
            // Frame times never add up exactly; a tween due within a few microseconds is due.
            const float t = r.elapsed >= r.duration - kSlack ? 1.0f : r.elapsed / r.duration;
            Apply(r, *o, t);
            // The callback in Finish may reallocate records, which leaves r dangling, so r must
            // not be used after this point.
            if (t >= 1.0f)
                Finish(i);
        }
        --advancing;
        Sweep();
    }

    // Marks record i ended and runs its callback (which may make or kill tweens).
    void Finish(std::size_t i) {
        // Marked before the callback runs, so that a Kill made from inside it skips this record
        // instead of completing it twice.
        records[i].dead = true;
        // Moved to a local because the callback may grow the vector, which would otherwise
        // relocate the function object while it is running.
        Tween::Callback cb = std::move(records[i].onComplete);
        records[i].onComplete = nullptr;
        if (cb)
            cb();
    }

    // An inner walk leaves the erasing to the outermost one; erasing earlier would shift the
    // records under the indexes still in use.
    void Sweep() {
        if (advancing == 0)
            std::erase_if(records, [](const Record& r) { return r.dead; });
    }

    // Ends the live records that match and returns their number. Callbacks run only with complete,
    // after the end value has been applied; otherwise the value stays where it is.
    int KillWhere(const auto& match, bool complete) {
        ++advancing;
        int ended = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (records[i].dead)
                continue;
            if (!records[i].target) {
                records[i].dead = true; // its object went earlier; it is not one of the caller's
                continue;
            }
            if (!match(records[i]))
                continue;
            ++ended;
            if (complete) {
                if (GameObject* o = records[i].target.get()) {
                    Apply(records[i], *o, 1.0f);
                    Finish(i);
                    continue;
                }
            }
            records[i].dead = true;
        }
        --advancing;
        Sweep();
        return ended;
    }
};

// Ties an engine to its runner without owning it, so this static list doesn't keep a runner alive
// after its engine's hook has gone.
struct EngineRunner {
    const Engine* engine;
    std::weak_ptr<Runner> runner;
};

std::vector<EngineRunner>& Runners() {
    static std::vector<EngineRunner> runners;
    return runners;
}

std::shared_ptr<Runner> RunnerOf(const Engine* engine, bool create) {
    auto& all = Runners();
    // Expired entries go first, so a new engine that happens to get the address of an old one
    // doesn't match a stale entry.
    std::erase_if(all, [](const EngineRunner& e) { return e.runner.expired(); });
    for (const EngineRunner& e : all)
        if (e.engine == engine)
            return e.runner.lock();
    if (!create || !engine)
        return nullptr;
    auto runner = std::make_shared<Runner>();
    // The copy of runner captured by the hook is the lasting owner; the list below keeps only a
    // weak reference.
    const_cast<Engine*>(engine)->AddLateUpdate(runner.get(), [runner](float dt) {
        std::shared_ptr<Runner> keep = runner; // the hook list may move while tweens call back
        keep->Advance(dt);
    });
    all.push_back({engine, runner});
    return runner;
}

// One counter serves all engines, so ids don't repeat between them. It starts at 1 because 0 means
// that no tween was made.
Tween::Id g_nextId = 1;

Tween::Id Start(GameObject* object, Kind kind, Vec3 from, Vec3 to, float seconds, Ease ease,
                Tween::Callback onComplete) {
    if (!object || object->IsDestroyed())
        return 0;
    std::shared_ptr<Runner> runner = RunnerOf(&object->engine(), true);
    // One tween per kind and object: the newer one takes over from where the value is now.
    const Kind family = kind == Kind::MoveLocal ? Kind::MoveWorld : kind;
    // World and local moves count as one family since both write the object's position. Delays
    // write nothing, so an object may have several pending. The replaced tween ends without its
    // callback and without a jump, so the start value the caller has just read still holds.
    if (kind != Kind::Delay)
        runner->KillWhere(
            [&](const Record& r) {
                Kind k = r.kind == Kind::MoveLocal ? Kind::MoveWorld : r.kind;
                return r.raw == object && k == family;
            },
            false);
    Record r;
    r.id = g_nextId++;
    r.target = ObjectRef(object);
    r.raw = object;
    r.kind = kind;
    r.from = from;
    r.to = to;
    // A negative time becomes 0, and the tween then arrives on its first advance, not inside this
    // call.
    r.duration = std::max(0.0f, seconds);
    r.ease = ease;
    r.onComplete = std::move(onComplete);
    runner->records.push_back(std::move(r));
    return runner->records.back().id;
}

} // namespace

Tween::Id Tween::Move(GameObject* object, Vec3 to, float seconds, Ease ease, Callback onComplete) {
    if (!object)
        return 0;
    return Start(object, Kind::MoveWorld, object->WorldPosition(), to, seconds, ease, std::move(onComplete));
}

Tween::Id Tween::MoveLocal(GameObject* object, Vec3 to, float seconds, Ease ease, Callback onComplete) {
    if (!object)
        return 0;
    return Start(object, Kind::MoveLocal, object->localPosition, to, seconds, ease, std::move(onComplete));
}

Tween::Id Tween::Scale(GameObject* object, Vec3 to, float seconds, Ease ease, Callback onComplete) {
    if (!object)
        return 0;
    return Start(object, Kind::Scale, object->localScale, to, seconds, ease, std::move(onComplete));
}

Tween::Id Tween::Rotate(GameObject* object, float degrees, float seconds, Ease ease, Callback onComplete) {
    if (!object)
        return 0;
    return Start(object, Kind::Rotate, {object->rotation, 0, 0}, {degrees, 0, 0}, seconds, ease,
                 std::move(onComplete));
}

Tween::Id Tween::Delay(GameObject* object, float seconds, Callback onComplete) {
    // A null object needs no check here because nothing is read from it before Start, which
    // returns 0 for it.
    return Start(object, Kind::Delay, {}, {}, seconds, Ease::Linear, std::move(onComplete));
}

int Tween::Kill(GameObject* object, bool complete) {
    if (!object)
        return 0;
    auto runner = RunnerOf(&object->engine(), false);
    if (!runner)
        return 0;
    return runner->KillWhere([object](const Record& r) { return r.raw == object; }, complete);
}

bool Tween::Kill(Id id, bool complete) {
    // An id doesn't tell its engine, so only the current one is searched; a tween of another
    // engine isn't found.
    auto runner = RunnerOf(Engine::Current(), false);
    if (!runner || id == 0)
        return false;
    return runner->KillWhere([id](const Record& r) { return r.id == id; }, complete) > 0;
}

bool Tween::IsTweening(const GameObject* object) {
    if (!object)
        return false;
    auto runner = RunnerOf(&object->engine(), false);
    if (!runner)
        return false;
    // The target is tested too because the record of a destroyed object isn't marked dead until
    // the next walk reaches it. A pending Delay also counts as tweening.
    return std::any_of(runner->records.begin(), runner->records.end(),
                       [object](const Record& r) { return !r.dead && r.raw == object && r.target; });
}

bool Tween::IsActive(Id id) {
    auto runner = RunnerOf(Engine::Current(), false);
    if (!runner)
        return false;
    return std::any_of(runner->records.begin(), runner->records.end(),
                       [id](const Record& r) { return !r.dead && r.id == id && r.target; });
}

std::size_t Tween::ActiveCount() {
    auto runner = RunnerOf(Engine::Current(), false);
    if (!runner)
        return 0;
    return static_cast<std::size_t>(std::count_if(runner->records.begin(), runner->records.end(),
                                                  [](const Record& r) { return !r.dead && r.target; }));
}

} // namespace platform
