#pragma once
// A small fixed palette; every entry is opaque.
#include <array>

#include "platform/math.h"

struct Colors {
    // black, blue, cyan, gray, green, magenta, red, white, yellow
    static constexpr std::array<platform::Color, 9> colors = {{
        {0.0f, 0.0f, 0.0f, 1.0f},
        {0.0f, 0.0f, 1.0f, 1.0f},
        {0.0f, 1.0f, 1.0f, 1.0f},
        {0.5f, 0.5f, 0.5f, 1.0f},
        {0.0f, 1.0f, 0.0f, 1.0f},
        {1.0f, 0.0f, 1.0f, 1.0f},
        {1.0f, 0.0f, 0.0f, 1.0f},
        {1.0f, 1.0f, 1.0f, 1.0f},
        {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f},
    }};
    static constexpr platform::Color cash{0.19f, 0.67f, 0.0f, 1.0f};
    static constexpr platform::Color bonus{0.19f, 0.67f, 0.0f, 1.0f};
    static constexpr platform::Color gems{0.0f, 0.72f, 1.0f, 1.0f};
    static constexpr platform::Color exp{0.66f, 0.3f, 1.0f, 1.0f};

    // One of colors, drawn uniformly by the shared random generator.
    static platform::Color GetRandColor();
};
