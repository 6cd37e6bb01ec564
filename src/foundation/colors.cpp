/*
 * Draws an index from the shared random generator and returns that palette colour.
 */
#include "foundation/colors.h"

#include "foundation/random_center.h"

platform::Color Colors::GetRandColor() {
    const int index = RandomCenter::Instance().GetIntRange(0, static_cast<int>(colors.size()));
    return colors[static_cast<std::size_t>(index)];
}
