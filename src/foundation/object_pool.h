#pragma once
// Spare copies of view templates, kept by name, so the frequent floating labels and coins are
// reused instead of made and destroyed each time. First given back, first handed out again.
#include <deque>
#include <string>
#include <unordered_map>

#include "foundation/singleton.h"
#include "platform/game_object.h"

class ObjectPool : public Singleton<ObjectPool> {
public:
    // A copy of the template at a world position, under parent (the scene root when null).
    static platform::GameObject* Spawn(const platform::Prefab& prefab, platform::Vec3 position,
                                       float rotation, platform::GameObject* parent = nullptr);
    static void Despawn(platform::GameObject* object);
    static void Prespawn(const platform::Prefab& prefab, int count, platform::GameObject* parent = nullptr);

    std::unordered_map<std::string, std::deque<platform::ObjectRef>> pools;
};
