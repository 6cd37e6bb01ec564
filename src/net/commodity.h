#pragma once
// A chargeable store item: the diamond packs of the shop and the items of the game server's mall.
#include <map>
#include <optional>
#include <string>

namespace NetWork {

struct Commodity {
    int id = 0;
    int type = 0;
    double amount = 0;                         // the price
    std::map<std::string, double> extra_items; // rewards and attributes
    int posision = 0;                          // position in the list (the server's spelling)
    std::optional<int> first_buy;
    int extra_recommend = 0;

    bool IsFirstBuy() const { return first_buy && *first_buy > 0; }
    int UseChannelRecommend() const { return extra_recommend > 0 ? 1 : 0; }
    double RewardCash() const { return Item("1"); }
    double RewardDiamond() const { return Item("2"); }
    double StartTime() const { return Item("start_time"); }
    int PackId() const { return Truncated(Item("pack_id")); }
    int CardNum() const { return Truncated(Item("card_number")); }

    template <class V> void VisitFields(V& v) {
        v("id", id);
        v("type", type);
        v("amount", amount);
        v("extra_items", extra_items);
        v("posision", posision);
        v("first_buy", first_buy);
        v("extra_recommend", extra_recommend);
    }

private:
    double Item(const char* key) const {
        const auto it = extra_items.find(key);
        return it == extra_items.end() ? 0.0 : it->second;
    }
    // Toward zero, kept within the 32-bit range (a value outside it, or not a number, gives the
    // nearest bound, or 0).
    static int Truncated(double value);
};

} // namespace NetWork
