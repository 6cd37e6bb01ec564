#pragma once
// The scene tree. A GameObject has a name, an active flag, a parent and ordered children, a
// transform and a screen rectangle, and components attached by type.
//
// Coordinates are screen pixels, x to the right and y downward. An object's position is where its
// pivot sits, relative to its parent's pivot, scaled by the parent's scale. Its rectangle is
// `size` around that point, placed by `pivot` (0,0 top-left, 0.5,0.5 centre, 1,1 bottom-right).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace platform {

class Engine;
class GameObject;
class Behaviour;

// One address per component type, so a look-up compares pointers instead of casting.
template <class T> const void* ComponentTypeId() {
    static const char id = 0;
    return &id;
}

class Component {
public:
    virtual ~Component();
    GameObject& gameObject() const { return *owner; }
    Engine& engine() const;
    // A token that expires when the component goes away; see Ref.
    std::weak_ptr<const void> LifeToken() const { return life; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner = nullptr;
    const void* typeId = nullptr;   // the type it was added as
    Behaviour* behaviour = nullptr; // itself, when it is a behaviour
    std::shared_ptr<const void> life = std::make_shared<int>(0);
};

// A non-owning reference that knows when its target is gone (destroyed objects count as gone).
template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* p) : ptr(p), token(p ? p->LifeToken() : std::weak_ptr<const void>{}) {}
    T* get() const;
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* ptr = nullptr;
    std::weak_ptr<const void> token;
};

class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;

    // Transform and rectangle.
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float rotation = 0; // degrees, clockwise
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};

    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);
    Vec3 WorldScale() const;
    Rect WorldRect() const;
    // Places the rectangle at (x, y, w, h) measured from the parent's top-left corner.
    void Place(float x, float y, float w, float h);

    // Activity.
    bool ActiveSelf() const { return activeSelf; }
    // Kept up to date by SetActive, re-parenting and Destroy, so asking costs nothing.
    bool ActiveInHierarchy() const { return activeInHierarchy && !destroyed; }
    void SetActive(bool on);
    bool IsDestroyed() const { return destroyed; }

    // Hierarchy.
    GameObject* Parent() const { return parent; }
    std::size_t ChildCount() const { return children.size(); }
    GameObject* Child(std::size_t i) const { return children[i].get(); }
    GameObject* CreateChild(std::string childName);
    // Moves this object under newParent (at index, or last when index < 0).
    void SetParent(GameObject* newParent, int index = -1);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent ? parent->children.size() : 0)); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // Resolves "A/B/C" below this object (whatever their active state); null when absent.
    GameObject* Find(std::string_view path) const;
    // "Root/A/B": the names from the top of the tree, for messages.
    std::string Path() const;

    // Components.
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), ComponentTypeId<T>());
        return raw;
    }
    // A type nothing derives from (final) is found by its type id alone; others by a cast.
    template <class T> T* GetComponent() const {
        if constexpr (std::is_final_v<T>) {
            const void* id = ComponentTypeId<T>();
            for (const auto& c : components)
                if (c->typeId == id)
                    return static_cast<T*>(c.get());
        } else {
            for (const auto& c : components)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        }
        return nullptr;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>())
            return t;
        for (const auto& ch : children)
            if (includeInactive || ch->activeSelf)
                if (auto* t = ch->GetComponentInChildren<T>(includeInactive))
                    return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& c : components) {
            if constexpr (std::is_final_v<T>) {
                if (c->typeId == ComponentTypeId<T>())
                    out.push_back(static_cast<T*>(c.get()));
            } else if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        for (const auto& ch : children)
            if (includeInactive || ch->activeSelf)
                ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    Engine& engine() const { return *eng; }
    std::weak_ptr<const void> LifeToken() const { return life; }

private:
    friend class Engine;
    std::shared_ptr<const void> life = std::make_shared<int>(0);
    void Attach(std::unique_ptr<Component> c, const void* typeId);
    void PropagateActive(bool nowActive);
    // Recomputes activeInHierarchy here and below, after activeSelf or the parent changed.
    void RefreshActive();
    std::unique_ptr<GameObject> Detach();

    Engine* eng;
    GameObject* parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelf = true;
    bool activeInHierarchy = true; // activeSelf here and on every ancestor
    bool destroyed = false;
};

template <class T> T* Ref<T>::get() const {
    if (token.expired() || !ptr)
        return nullptr;
    if (ptr->gameObject().IsDestroyed())
        return nullptr;
    return ptr;
}

// A non-owning reference to an object that knows when it has gone.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* o) : ptr(o), token(o ? o->LifeToken() : std::weak_ptr<const void>{}) {}
    GameObject* get() const { return token.expired() || !ptr || ptr->IsDestroyed() ? nullptr : ptr; }
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    GameObject* ptr = nullptr;
    std::weak_ptr<const void> token;
};

// A view template: a name and a function that builds the subtree of one copy. Instantiate makes
// an object named "<name>(Clone)" under a parent and runs the builder on it.
struct Prefab {
    std::string name;
    std::function<void(GameObject&)> build;
    bool startActive = true;
};

} // namespace platform
