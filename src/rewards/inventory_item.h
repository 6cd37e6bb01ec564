#pragma once
// One slot of the inventory: the icon of its multiplier, the length of one item and how many are
// left, and the button that uses one.
#include "platform/behaviour.h"
#include "platform/game_object.h"

namespace platform {
class Image;
class Text;
} // namespace platform
class Inventory;
struct Item;

class InventoryItem : public platform::Behaviour {
public:
    // The kind of item the slot shows; the item itself is the saved one of this kind.
    int effective = 0;
    int duration = 0;
    platform::Ref<Inventory> inventory; // the inventory the slot belongs to
    bool onChange = false;              // subscribed to the inventory's change event
    platform::Text* itemCount = nullptr;
    platform::Text* itemValue = nullptr;
    platform::Text* itemTimes = nullptr; // "x2" over the icon; may be missing
    platform::Image* itemIcon = nullptr;

    // Shows the kind of item and follows the inventory's count changes.
    void Init(const Item& item);
    void Display();
    // Starts one item's boost; the last one takes the slot away.
    void Use();
    void UpdateItemCount();
    // The saved item of the slot's kind; null once it is gone.
    Item* item() const;

    void OnDestroy() override;

private:
    void Unsubscribe();
};
