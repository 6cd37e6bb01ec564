// Cash labels are rewritten several times a second: the buffer form of Convert must not touch the
// heap, in either number display. Every allocation of this program is counted while a test asks for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "foundation/game_utilities.h"

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;
} // namespace

void* operator new(std::size_t size) {
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(CurrenciesConvert, WritesIntoTheCallersTextWithoutAllocating) {
    const double values[] = {-1e300, -5000, 0,      0.5,    999.5, 1000, 1234,  99960,  999999,
                             1.5e6,  2e15,  7.7e44, 3.3e89, 1e93,  1e95, 1e105, 1.7e308};
    GameUtilities::Currencies::Text text;
    std::size_t totalLength = 0;
    allocations = 0;
    counting = true;
    for (auto notation :
         {GameUtilities::Currencies::Notation::ShortScale, GameUtilities::Currencies::Notation::Scientific}) {
        GameUtilities::Currencies::notation = notation;
        for (int round = 0; round < 100; ++round) {
            for (double v : values)
                totalLength += GameUtilities::Currencies::Convert(v, text).size();
        }
    }
    counting = false;
    GameUtilities::Currencies::notation = GameUtilities::Currencies::Notation::ShortScale;
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(totalLength, 0u);
}

TEST(CurrenciesConvert, CountingSeesAnAllocationWhenThereIsOne) {
    // Guards the test above: the counter does see heap use.
    allocations = 0;
    counting = true;
    std::string longText = GameUtilities::Currencies::Convert(-1.7976931348623157e308) + std::string(40, 'x');
    counting = false;
    EXPECT_GT(allocations, 0);
    EXPECT_EQ(longText.size(), 62u);
}

} // namespace
