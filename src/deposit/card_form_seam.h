#pragma once
// Where the deposit flow reaches the card form without depending on it: the card form fills
// these in when its screen is made (and empties them when it goes). Unset, the card channel
// only logs that the form is not available.
#include <functional>

namespace NetWork {
struct Commodity;
}

struct CardFormSeam {
    // Opens the card form with the pack (CreditCardUI::Show).
    static inline std::function<void(const NetWork::Commodity&)> Show;
};
