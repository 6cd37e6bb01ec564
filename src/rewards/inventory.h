#pragma once
// The inventory: the boost items the player owns, one slot per kind of item (multiplier and
// length), each used one at a time to feed the income boost. The owned items are the save's own
// list; the slots are rebuilt from it at every start.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "state/database.h"

class InventoryItem;
class ScrollFollowers;

// The icon of an item multiplier, with the size it is shown at.
struct ItemSprite {
    int effective = 0;
    std::string sprite;
    platform::Vec2 size{64, 64};
};

class Inventory : public platform::Behaviour {
public:
    // The live inventory, if one is built.
    static inline Inventory* instance = nullptr;

    std::vector<Item>* items = nullptr; // the save's list; bound at start
    platform::Event<> onChange;         // item counts changed
    platform::GameObject* popup = nullptr;
    platform::Prefab itemSlot;
    platform::GameObject* itemContent = nullptr; // the list area; slots are its children
    ScrollFollowers* slotRows = nullptr;         // scrolls the slots; may be missing
    platform::GameObject* emptyHint = nullptr;   // shown while nothing is owned
    std::vector<ItemSprite> itemSprite;
    float slotHeight = 112; // from one slot's top to the next one's

    // An item of a kind already owned adds to its count (every slot refreshes); a new kind is
    // appended to the saved list and gets a slot.
    void Add(Item item);
    // Takes the item's kind out of the saved list and its slot off the screen.
    void Remove(const Item& item);
    void Show(bool value);
    InventoryItem* CreateInventoryItem(const Item& item);
    const ItemSprite* GetItemSprite(int effective) const;
    // The owned item of this kind; null when none is owned.
    Item* Find(int effective, int duration) const;
    const std::vector<InventoryItem*>& Slots() const { return slots; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Bind();
    void Repair();
    // Names the slots Slot_0, Slot_1, ... in list order and stacks them.
    void Layout();
    std::vector<InventoryItem*> slots;
};
