/*
 * Shows one kind of owned item and spends it on the income boost. The slot keeps only the
 * multiplier and length and looks the saved item up through its inventory whenever it needs the
 * count. Inventory sets the owner before calling Init, whose subscription then refreshes the count
 * on each change event.
 */
#include "rewards/inventory_item.h"

#include "foundation/game_utilities.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "rewards/boost_manager.h"
#include "rewards/inventory.h"
#include "shell/tracking.h"

// Looked up anew each time because the saved list is a vector: adding or removing a kind can move
// its entries and leave a stored pointer dangling.
Item* InventoryItem::item() const {
    const Inventory* owner = inventory.get();
    return owner ? owner->Find(effective, duration) : nullptr;
}

void InventoryItem::Init(const Item& source) {
    effective = source.effective;
    duration = source.duration;
    // The flag keeps a repeated Init from subscribing twice.
    if (Inventory* owner = inventory.get(); owner && !onChange) {
        platform::Ref<InventoryItem> self(this);
        owner->onChange.Subscribe(this, [self] {
            if (InventoryItem* slot = self.get())
                slot->UpdateItemCount();
        });
        onChange = true;
    }
    Display();
}

void InventoryItem::Display() {
    if (itemValue)
        GameUtilities::String::ToText(*itemValue, GameUtilities::DateTime::Convert(duration));
    if (itemTimes)
        GameUtilities::String::ToText(*itemTimes, "x" + std::to_string(effective));
    if (itemIcon) {
        const Inventory* owner = inventory.get();
        const ItemSprite* picture = owner ? owner->GetItemSprite(effective) : nullptr;
        itemIcon->sprite = picture ? picture->sprite : std::string();
        // A multiplier without a picture makes the icon fully transparent instead of leaving an
        // earlier one visible.
        itemIcon->color.a = picture ? 1.0f : 0.0f;
        if (picture)
            itemIcon->gameObject().size = picture->size;
    }
    UpdateItemCount();
}

void InventoryItem::UpdateItemCount() {
    if (!itemCount)
        return;
    const Item* held = item();
    GameUtilities::String::ToText(*itemCount,
                                  held ? "Left: " + std::to_string(held->itemCount) : std::string());
}

void InventoryItem::Use() {
    Item* held = item();
    if (!held)
        return;
    BoostManager* boosts = BoostManager::instance;
    if (!boosts || !boosts->boostData) {
        // The item stays owned: nothing could take its boost.
        platform::LogLine(platform::LogLevel::Error, "Inventory: no income boost to use an item on");
        return;
    }
    Boost boost;
    boost.duration = held->duration;
    // A fresh boost starts with its whole length remaining; an item of 600 seconds gives 600 of
    // 600.
    boost.remaining = held->duration;
    boost.effective = held->effective;
    boosts->AddBoostItem(boost);
    if (held->itemCount <= 1) {
        // The last one: the slot goes with it (this object is gone after Remove).
        Unsubscribe();
        if (Inventory* owner = inventory.get())
            owner->Remove(*held);
    } else {
        // A count of 3 becomes 2 and the slot stays. Only this slot shows the kind, so its label
        // is refreshed directly without raising the inventory's event.
        --held->itemCount;
        UpdateItemCount();
    }
    Tracking::UI_Interaction("InventoryPopup", "UseBoostItem");
}

void InventoryItem::Unsubscribe() {
    // The inventory may be going away with the scene at the same time; its event goes with it.
    if (Inventory* owner = inventory.get(); owner && onChange)
        owner->onChange.Unsubscribe(this);
    // Use may already have unsubscribed when OnDestroy calls again; the cleared flag turns that
    // second call into a no-op.
    onChange = false;
}

void InventoryItem::OnDestroy() {
    Unsubscribe();
}
