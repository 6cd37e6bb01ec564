/*
 * Gives an order the forms other code needs: a word for the log, a ledger key, and the commodity
 * handed to the charge listeners. Of and Pack convert in opposite directions, but back end,
 * channel and order numbers do not survive Pack.
 */
#include "purchase/purchase.h"

const char* StateName(PurchaseState state) {
    switch (state) {
    case PurchaseState::Created:
        return "created";
    case PurchaseState::AwaitingPage:
        return "awaiting the page";
    case PurchaseState::AwaitingReturn:
        return "awaiting the return";
    case PurchaseState::Settling:
        return "settling";
    case PurchaseState::Crediting:
        return "crediting";
    case PurchaseState::Credited:
        return "credited";
    case PurchaseState::Failed:
        return "failed";
    case PurchaseState::Cancelled:
        return "cancelled";
    case PurchaseState::GivenUp:
        return "given up";
    }
    return "?";
}

bool IsEnded(PurchaseState state) {
    return state == PurchaseState::Credited || state == PurchaseState::Failed ||
           state == PurchaseState::Cancelled || state == PurchaseState::GivenUp;
}

std::string Purchase::Key(OrderBackend backend, const std::string& number) {
    // The prefix keeps equal numbers of the two back ends apart: 77 becomes "payc:77" or "bs:77".
    // Stored credited marks hold these keys, so a changed prefix would no longer match them.
    return std::string(backend == OrderBackend::PayCenter ? "payc:" : "bs:") + number;
}

std::string Purchase::Key() const {
    return Key(backend, Number());
}

NetWork::Commodity Purchase::Pack() const {
    NetWork::Commodity pack;
    pack.id = packId;
    pack.amount = amount;
    pack.extra_items["2"] = diamonds;
    pack.posision = position;
    return pack;
}

Purchase Purchase::Of(const NetWork::Commodity& pack, OrderBackend backend, PayChannel channel) {
    // Both order numbers stay empty here; Purchases::Begin refuses the order until the one
    // Number() picks is filled.
    Purchase p;
    p.backend = backend;
    p.channel = channel;
    p.packId = pack.id;
    p.amount = pack.amount;
    p.diamonds = static_cast<int>(pack.RewardDiamond());
    p.position = pack.posision;
    return p;
}
