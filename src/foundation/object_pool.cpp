/*
 * Hands out copies of templates, reusing given-back ones before instantiating more. The object's
 * name is the key that links the calls: Spawn and Prespawn stamp it with the template's name, and
 * Despawn files the object under it.
 */
#include "foundation/object_pool.h"

#include "platform/engine.h"

using platform::GameObject;

GameObject* ObjectPool::Spawn(const platform::Prefab& prefab, platform::Vec3 position, float rotation,
                              GameObject* parent) {
    ObjectPool* self = Instance();
    auto& queue = self->pools[prefab.name];
    GameObject* obj = nullptr;
    while (!queue.empty() && !obj) {
        obj = queue.front().get(); // a spare destroyed with its scene is skipped
        queue.pop_front();
    }
    if (obj) {
        if (parent && obj->Parent() != parent)
            obj->SetParent(parent);
        obj->SetActive(true);
    } else {
        obj = self->engine().Instantiate(prefab, parent);
    }
    obj->SetWorldPosition(position);
    obj->rotation = rotation;
    obj->name = prefab.name;
    return obj;
}

void ObjectPool::Despawn(GameObject* object) {
    if (!object)
        return;
    // An object renamed since Spawn would land in another template's queue.
    Instance()->pools[object->name].push_back(object);
    object->SetActive(false);
}

void ObjectPool::Prespawn(const platform::Prefab& prefab, int count, GameObject* parent) {
    ObjectPool* self = Instance();
    // An entry counts even when its queue is empty, so after a Spawn of this template nothing is
    // added here.
    if (self->pools.count(prefab.name))
        return;
    auto& queue = self->pools[prefab.name];
    for (int i = 0; i < count; ++i) {
        GameObject* obj = self->engine().Instantiate(prefab, parent);
        queue.push_back(obj);
        obj->name = prefab.name;
        obj->SetActive(false);
    }
}
