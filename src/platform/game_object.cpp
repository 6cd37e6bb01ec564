/*
 * Keeps a tree in which each object owns its children and components, works out world positions
 * and scales on demand by walking up the parents, and runs behaviour callbacks as objects become
 * active or inactive. A change of activity has two passes: RefreshActive first settles the cached
 * flags of the whole subtree, then PropagateActive calls the behaviours, so a callback sees the
 * new state throughout. Attach runs the same Awake and OnEnable steps for a component added to an
 * active object.
 */
#include "platform/game_object.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/engine.h"

namespace platform {

Component::~Component() = default;

// Needs the owner, which Attach sets, so a component's constructor cannot call it.
Engine& Component::engine() const {
    return owner->engine();
}

GameObject::GameObject(Engine& engine, std::string objectName) : name(std::move(objectName)), eng(&engine) {}

GameObject::~GameObject() {
    // Children go first, then our components; the engine already called their OnDestroy.
    children.clear();
    // Cleared in the body, while the other members still exist: a component's destructor may reach
    // the engine through its owner, as Figure's does.
    components.clear();
}

Vec3 GameObject::WorldScale() const {
    Vec3 s = localScale;
    for (const GameObject* p = parent; p; p = p->parent) {
        s.x *= p->localScale.x;
        s.y *= p->localScale.y;
        s.z *= p->localScale.z;
    }
    return s;
}

// The local offset is scaled by the ancestors, not by the object's own scale: a parent at 100 with
// scale 2 and a local 10 give 120.
Vec3 GameObject::WorldPosition() const {
    if (!parent)
        return localPosition;
    Vec3 base = parent->WorldPosition();
    Vec3 s = parent->WorldScale();
    return {base.x + localPosition.x * s.x, base.y + localPosition.y * s.y, base.z + localPosition.z * s.z};
}

void GameObject::SetWorldPosition(Vec3 p) {
    if (!parent) {
        localPosition = p;
        return;
    }
    Vec3 base = parent->WorldPosition();
    Vec3 s = parent->WorldScale();
    // An axis whose ancestors scale to zero cannot be inverted, so its local coordinate becomes 0.
    // Otherwise this undoes WorldPosition: (120 - 100) / 2 = 10.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    localPosition = {div(p.x - base.x, s.x), div(p.y - base.y, s.y), div(p.z - base.z, s.z)};
}

Rect GameObject::WorldRect() const {
    Vec3 p = WorldPosition();
    Vec3 s = WorldScale();
    float w = size.x * s.x, h = size.y * s.y;
    return {p.x - pivot.x * w, p.y - pivot.y * h, w, h};
}

// Takes x and y from the parent's corner, in unscaled units, and converts them to a pivot-to-pivot
// offset. With both pivots at 0.5, a parent 400 wide and a child 100 wide at x = 10 give 10 + 50 -
// 200 = -140. Later changes of size or pivot are not followed, so set those first.
void GameObject::Place(float x, float y, float w, float h) {
    size = {w, h};
    Vec2 parentSize = parent ? parent->size : Vec2{};
    Vec2 parentPivot = parent ? parent->pivot : Vec2{};
    localPosition.x = x + pivot.x * w - parentPivot.x * parentSize.x;
    localPosition.y = y + pivot.y * h - parentPivot.y * parentSize.y;
}

void GameObject::RefreshActive() {
    // Reads the parent's cached flag, so a parent must be refreshed before its children.
    const bool now = activeSelf && !destroyed && (!parent || parent->activeInHierarchy);
    if (now == activeInHierarchy)
        return; // the flags below already agree with this one
    activeInHierarchy = now;
    for (auto& ch : children)
        ch->RefreshActive();
}

void GameObject::SetActive(bool on) {
    if (activeSelf == on || destroyed)
        return;
    bool parentActive = !parent || parent->ActiveInHierarchy();
    activeSelf = on;
    RefreshActive();
    // Under an inactive parent only activeSelf changes; the callbacks wait until the parent
    // becomes active.
    if (parentActive)
        PropagateActive(on);
}

void GameObject::PropagateActive(bool nowActive) {
    // Callbacks may reshape the tree; work on a snapshot (objects are freed only between frames).
    std::vector<Behaviour*> behaviours;
    for (auto& c : components)
        if (c->behaviour)
            behaviours.push_back(c->behaviour);
    for (Behaviour* b : behaviours) {
        if (destroyed)
            return;
        if (nowActive) {
            // Awake runs once, and also for a disabled behaviour. The enabled state is read after
            // it, because Awake may change it or deactivate the object.
            if (!b->awoken) {
                b->awoken = true;
                b->Awake();
            }
            if (b->isEnabled && !b->enabledCalled && ActiveInHierarchy()) {
                eng->NoteEnabled(b);
                // Set before the call, so a nested activation from inside OnEnable cannot run it
                // twice. It also pairs each OnDisable with an earlier OnEnable.
                b->enabledCalled = true;
                b->OnEnable();
            }
        } else {
            eng->StopTasksOf(b);
            if (b->enabledCalled) {
                b->enabledCalled = false;
                b->OnDisable();
            }
        }
    }
    std::vector<GameObject*> snapshot;
    snapshot.reserve(children.size());
    for (auto& ch : children)
        snapshot.push_back(ch.get());
    for (GameObject* ch : snapshot) {
        // A child switched off by itself was inactive before and stays so, and its subtree gets no
        // callbacks.
        if (ch->destroyed || ch->parent != this || !ch->activeSelf)
            continue;
        if (nowActive != ch->ActiveInHierarchy())
            continue; // a callback changed it meanwhile
        ch->PropagateActive(nowActive);
    }
}

GameObject* GameObject::CreateChild(std::string childName) {
    return eng->CreateObject(std::move(childName), this);
}

// Hands ownership to the caller; dropping the result frees the whole subtree. The active flags are
// left as they were, for the caller to refresh.
std::unique_ptr<GameObject> GameObject::Detach() {
    if (!parent)
        return nullptr;
    auto& sib = parent->children;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& p) { return p.get() == this; });
    // Moved out before the erase, which would otherwise destroy this object.
    std::unique_ptr<GameObject> self = std::move(*it);
    sib.erase(it);
    parent = nullptr;
    return self;
}

// Keeps the local position, so the world position follows the new parent. The index counts after
// removal: moving A in A, B, C to index 1 of the same parent gives B, A, C. A negative or too
// large index appends.
void GameObject::SetParent(GameObject* newParent, int index) {
    if (!newParent || destroyed)
        return;
    for (GameObject* p = newParent; p; p = p->parent)
        if (p == this)
            return; // would make a cycle
    bool wasActive = ActiveInHierarchy();
    std::unique_ptr<GameObject> self = Detach();
    if (!self)
        return; // roots are owned by the engine and never move
    parent = newParent;
    auto& sib = newParent->children;
    std::size_t at =
        index < 0 ? sib.size() : std::min<std::size_t>(static_cast<std::size_t>(index), sib.size());
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
    RefreshActive();
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive && activeSelf)
        PropagateActive(nowActive);
}

// Destroyed siblings that are still in the list count too.
int GameObject::GetSiblingIndex() const {
    if (!parent)
        return 0;
    const auto& sib = parent->children;
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this)
            return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent)
        return;
    auto& sib = parent->children;
    int from = GetSiblingIndex();
    // The list holds at least this object, so the upper bound is never below 0. The target is the
    // final index: moving A in A, B, C, D to 2 gives B, C, A, D.
    int to = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (from == to)
        return;
    std::unique_ptr<GameObject> self = std::move(sib[static_cast<std::size_t>(from)]);
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + to, std::move(self));
}

// Finds inactive objects too. Only the first live child of each name is followed, with no
// backtracking: "a/b" fails if the first "a" has no "b", even if a second one does. An empty path
// gives this object.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& ch : cur->children)
            if (!ch->destroyed && ch->name == part) {
                next = ch.get();
                break;
            }
        if (!next)
            return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    std::string p = name;
    // Stops short of the topmost object, so Counter in Shop under the scene root gives
    // "Shop/Counter".
    for (const GameObject* o = parent; o && o->parent; o = o->parent)
        p = o->name + "/" + p;
    return p;
}

void GameObject::Attach(std::unique_ptr<Component> c, const void* typeId) {
    c->owner = this;
    c->typeId = typeId;
    c->behaviour = dynamic_cast<Behaviour*>(c.get());
    Component* raw = c.get();
    // Stored before any callback, so Awake already finds the component on its object.
    components.push_back(std::move(c));
    if (auto* b = raw->behaviour) {
        eng->Register(b);
        // On an inactive object Awake waits for the first activation, in PropagateActive.
        if (ActiveInHierarchy()) {
            b->awoken = true;
            b->Awake();
            // Everything is checked again because Awake may have disabled the behaviour,
            // deactivated or destroyed the object, or already caused OnEnable.
            if (b->isEnabled && !b->enabledCalled && ActiveInHierarchy() && !destroyed) {
                eng->NoteEnabled(b);
                b->enabledCalled = true;
                b->OnEnable();
            }
        }
    }
}

} // namespace platform
