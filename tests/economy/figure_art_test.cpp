// The people of the building: every clip a worker plays must look like what it does, so no two
// clips of a model may paint the same picture, and the manager's skins must tell grades apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/figure_art.h"
#include "platform/figure.h"
#include "platform/sprites.h"

namespace {

platform::PixelBuffer Paint(const std::string& sprite) {
    platform::SpriteCanvas canvas(56, 84);
    EXPECT_TRUE(platform::SpriteRegistry::Default().Paint(sprite, canvas)) << sprite;
    return canvas.ToPixels();
}

// Share of pixels that differ noticeably between two pictures.
double Difference(const platform::PixelBuffer& a, const platform::PixelBuffer& b) {
    int differ = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 4; ++k)
            d = std::max(d, std::abs(int(a.rgba[i + static_cast<std::size_t>(k)]) -
                                     int(b.rgba[i + static_cast<std::size_t>(k)])));
        differ += d > 40;
    }
    return static_cast<double>(differ) / static_cast<double>(a.rgba.size() / 4);
}

TEST(FigureArt, EachClipOfAModelLooksDifferent) {
    FigureArt::Register();
    for (const char* model : {"cook", "waiter", "chef", "manager"}) {
        auto m = platform::FindFigureModel(model);
        ASSERT_NE(m, nullptr) << model;
        const std::string& skin = m->skins.front();
        for (std::size_t i = 0; i < m->clips.size(); ++i)
            for (std::size_t j = i + 1; j < m->clips.size(); ++j) {
                // Compare the clips frame by frame over a whole cycle of the shorter one.
                double least = 1;
                const int frames = std::min(m->clips[i].frames, m->clips[j].frames);
                for (int f = 0; f < frames; ++f)
                    least = std::min(
                        least,
                        Difference(
                            Paint(platform::FigureSpriteName(model, skin, m->clips[i].name, f, false)),
                            Paint(platform::FigureSpriteName(model, skin, m->clips[j].name, f, false))));
                EXPECT_GT(least, 0.01) << model << ": " << m->clips[i].name << " and " << m->clips[j].name;
            }
    }
}

TEST(FigureArt, AFigureFacingLeftIsTheMirrorOfOneFacingRight) {
    FigureArt::Register();
    platform::PixelBuffer right = Paint(platform::FigureSpriteName("cook", "default", "Run_02", 1, false));
    platform::PixelBuffer left = Paint(platform::FigureSpriteName("cook", "default", "Run_02", 1, true));
    int mismatched = 0;
    for (int y = 0; y < right.height; ++y)
        for (int x = 0; x < right.width; ++x)
            mismatched += std::abs(int(right.At(x, y).a) - int(left.At(right.width - 1 - x, y).a)) > 60;
    EXPECT_LT(mismatched, right.width * right.height / 100);
    EXPECT_GT(Difference(right, left), 0.05); // and it is not the same picture
}

TEST(FigureArt, TheManagerSkinsTellTheGradesApart) {
    FigureArt::Register();
    std::vector<platform::PixelBuffer> looks;
    for (const char* skin : {"Manager01", "Manager02", "Manager03"})
        looks.push_back(Paint(platform::FigureSpriteName("manager", skin, "Idle_01", 0, false)));
    EXPECT_GT(Difference(looks[0], looks[1]), 0.05);
    EXPECT_GT(Difference(looks[1], looks[2]), 0.05);
    EXPECT_GT(Difference(looks[0], looks[2]), 0.05);
}

} // namespace
