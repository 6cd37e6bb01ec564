#pragma once
// A wrapper of one layout element that keeps its rectangle, its object and its node in the tree
// (one scene object here, three looks at it). Building one shows the element.
#include "platform/game_object.h"

class BaseCell {
public:
    explicit BaseCell(platform::GameObject* element);
    virtual ~BaseCell() = default;
    BaseCell(const BaseCell&) = delete;
    BaseCell& operator=(const BaseCell&) = delete;

    platform::ObjectRef rtf;
    platform::ObjectRef obj;
    platform::ObjectRef node;

    platform::GameObject* Object() const { return obj.get(); }
    void SetActive(bool on) const;
};
