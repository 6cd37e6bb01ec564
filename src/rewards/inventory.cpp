#include "rewards/inventory.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "rewards/inventory_item.h"
#include "rewards/scroll_followers.h"
#include "shell/popup.h"
#include "state/data_manager.h"

void Inventory::Awake() {
    if (!instance)
        instance = this;
}

void Inventory::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void Inventory::Start() {
    Bind();
    // One slot per saved item, in list order.
    for (const Item& item : *items)
        CreateInventoryItem(item);
    Layout();
}

void Inventory::Bind() {
    if (items)
        return;
    items = &DataManager::Instance()->database.item;
    Repair();
}

void Inventory::Repair() {
    // A save edited by hand or written by an older build may hold what no running game makes. A
    // count below one would show "Left: 0" and go negative on use; two entries of one kind would
    // leave one of them without a slot. Each is logged and brought back to what the game makes.
    auto warn = [](const std::string& what) {
        platform::LogLine(platform::LogLevel::Warning, "Inventory: " + what);
    };
    std::vector<Item> kept;
    for (const Item& it : *items) {
        const std::string kind =
            "x" + std::to_string(it.effective) + " for " + std::to_string(it.duration) + " s";
        if (it.itemCount < 1) {
            warn("an item " + kind + " with a count of " + std::to_string(it.itemCount) + " is dropped");
            continue;
        }
        auto same = std::find_if(kept.begin(), kept.end(), [&](const Item& k) {
            return k.effective == it.effective && k.duration == it.duration;
        });
        if (same != kept.end()) {
            warn("two entries of the item " + kind + " are merged into one");
            same->itemCount += it.itemCount;
        } else {
            kept.push_back(it);
        }
    }
    *items = std::move(kept);
}

Item* Inventory::Find(int effective, int duration) const {
    if (!items)
        return nullptr;
    auto it = std::find_if(items->begin(), items->end(),
                           [&](const Item& i) { return i.effective == effective && i.duration == duration; });
    return it == items->end() ? nullptr : &*it;
}

void Inventory::Add(Item item) {
    Bind();
    if (Item* same = Find(item.effective, item.duration)) {
        same->itemCount += item.itemCount;
        onChange.Raise();
        return;
    }
    items->push_back(item);
    CreateInventoryItem(items->back());
    Layout();
}

void Inventory::Remove(const Item& item) {
    Bind();
    const int effective = item.effective, duration = item.duration; // item may be the saved entry
    std::erase_if(*items, [&](const Item& i) { return i.effective == effective && i.duration == duration; });
    auto slot = std::find_if(slots.begin(), slots.end(), [&](const InventoryItem* s) {
        return s->effective == effective && s->duration == duration;
    });
    if (slot != slots.end()) {
        InventoryItem* gone = *slot;
        slots.erase(slot);
        if (slotRows)
            slotRows->Forget(&gone->gameObject());
        engine().Destroy(&gone->gameObject());
    }
    Layout();
}

InventoryItem* Inventory::CreateInventoryItem(const Item& item) {
    if (!itemContent || !itemSlot.build)
        return nullptr;
    platform::GameObject* object = engine().Instantiate(itemSlot, itemContent);
    auto* slot = object->GetComponent<InventoryItem>();
    if (!slot) {
        platform::LogLine(platform::LogLevel::Error, "Inventory: the slot template has no InventoryItem");
        engine().Destroy(object);
        return nullptr;
    }
    slot->inventory = this;
    slot->Init(item);
    slots.push_back(slot);
    return slot;
}

const ItemSprite* Inventory::GetItemSprite(int effective) const {
    auto it = std::find_if(itemSprite.begin(), itemSprite.end(),
                           [effective](const ItemSprite& s) { return s.effective == effective; });
    return it == itemSprite.end() ? nullptr : &*it;
}

void Inventory::Show(bool value) {
    Popup::Show(popup, value, "InventoryPopup");
}

void Inventory::Layout() {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        platform::GameObject& o = slots[i]->gameObject();
        o.name = "Slot_" + std::to_string(i);
        // Placed from the list's top-left corner as if nothing were scrolled; the rows helper then
        // moves it by the offset.
        o.Place(0, static_cast<float>(i) * slotHeight, o.size.x, o.size.y);
        if (slotRows)
            slotRows->Follow(&o, o.localPosition.y);
    }
    if (slotRows)
        slotRows->SetExtent(static_cast<float>(slots.size()) * slotHeight);
    if (emptyHint)
        emptyHint->SetActive(slots.empty());
}
