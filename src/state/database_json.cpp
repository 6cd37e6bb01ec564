/*
 * Turns the whole save record into JSON text and back. Each Fields overload pairs the keys of one
 * record with its members, and it is a template over the visitor, so a single list can serve both
 * directions. Nested records and lists are handed to the same visitor, which makes Database the
 * root of the walk. The two functions at the end start that walk and turn a thrown field error
 * into an empty result.
 */
#include "state/database_json.h"

#include "state/record_json.h"

// The field lists, in the order the text carries them.

template <class V> static void Fields(V& v, Item& r) {
    // The quoted keys are the stored format. After renaming one, older saves would carry an
    // unknown key, and the member would quietly read as zero.
    v("duration", r.duration);
    v("effective", r.effective);
    v("itemCount", r.itemCount);
}

template <class V> static void Fields(V& v, FreeCoinData& r) {
    v("free", r.free);
    v("watchAds", r.watchAds);
    v("lastTimeWatchAd", r.lastTimeWatchAd);
    v("lastTimeGetFree", r.lastTimeGetFree);
}

template <class V> static void Fields(V& v, SoundSetting& r) {
    v("sound", r.sound);
    v("music", r.music);
}

template <class V> static void Fields(V& v, Boost& r) {
    v("duration", r.duration);
    v("effective", r.effective);
    v("remaining", r.remaining);
}

template <class V> static void Fields(V& v, BoostData& r) {
    v("boostRemaining", r.boostRemaining);
    v("boosts", r.boosts);
}

template <class V> static void Fields(V& v, BarrierData& r) {
    v("state", r.state);
    v("unlockRemaining", r.unlockRemaining);
    v("nextBarrierFloor", r.nextBarrierFloor);
}

template <class V> static void Fields(V& v, ElevatorData& r) {
    v("level", r.level);
    v("cash", r.cash);
}

template <class V> static void Fields(V& v, RestaurantData& r) {
    v("level", r.level);
}

template <class V> static void Fields(V& v, KitchenData& r) {
    v("level", r.level);
    v("floor", r.floor);
    v("cash", r.cash);
}

template <class V> static void Fields(V& v, ManagerProfile& r) {
    v("assign", r.assign);
    v("price", r.price);
    v("kitchenFloor", r.kitchenFloor);
    v("remainingTime", r.remainingTime);
    v("lastActive", r.lastActive);
    // These four are enumerations stored as integers, and any integer reads back, so a loaded
    // value may lie outside its enumeration.
    v("location", r.location);
    v("skill", r.skill);
    v("state", r.state);
    v("experience", r.experience);
}

template <class V> static void Fields(V& v, Restaurant& r) {
    v("idleCash", r.idleCash);
    v("dateTime", r.dateTime);
    v("boost", r.boost);
    v("barrier", r.barrier);
    v("elevator", r.elevator);
    v("restaurant", r.restaurant);
    v("kitchen", r.kitchen);
    v("profile", r.profile);
    v("kitchenRecruitment", r.kitchenRecruitment);
    v("elevatorRecruitment", r.elevatorRecruitment);
    v("restaurantRecruitment", r.restaurantRecruitment);
}

template <class V> static void Fields(V& v, Database& r) {
    v("cash", r.cash);
    v("diamond", r.diamond);
    v("targetRestaurant", r.targetRestaurant);
    v("item", r.item);
    v("freeCashData", r.freeCashData);
    v("soundSetting", r.soundSetting);
    v("restaurant", r.restaurant);
    v("tutorialCompleted", r.tutorialCompleted);
    v("userId", r.userId);
}

std::string DatabaseToJson(const Database& database) {
    std::string out;
    // Roughly what a mid-game save takes, so writing rarely grows the buffer.
    out.reserve(1024 + 64 * database.item.size() +
                (database.restaurant.empty() ? 0
                                             : 64 * database.restaurant[0].kitchen.size() +
                                                   192 * database.restaurant[0].profile.size()));
    record_json::WriteValue(out, database);
    return out;
}

// Tells only whether the text parses into the record; that an active restaurant exists is checked
// by ReadSaveText. A failure halfway drops the partly filled record along with the try block.
std::optional<Database> DatabaseFromJson(const std::string& text, std::string* error) {
    try {
        Database database;
        record_json::ReadText(text, record_json::ReadMode{false}, database);
        return database;
    } catch (const record_json::FieldError& e) {
        // Syntax errors carry an empty path because they concern the whole text: "the text is not
        // valid JSON: ..." as against "cash must be a number, not a text".
        if (error)
            *error = e.path.empty() ? "the text " + e.problem : e.path + " " + e.problem;
        return std::nullopt;
    }
}
