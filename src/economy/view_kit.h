#pragma once
// Building blocks of the building's views: pictures that only decorate (they never catch a tap),
// labels, tap areas, level buttons, manager seats and figures. Positions are the top-left corner
// in the parent's rectangle, in pixels.
#include <functional>
#include <string>

#include "platform/game_object.h"
#include "platform/math.h"

namespace platform {
class Button;
class Figure;
class Image;
class Text;
} // namespace platform

class ManagerController;

struct ViewKit {
    static platform::GameObject* Box(platform::GameObject& parent, const char* name, float x, float y,
                                     float w, float h);
    static platform::Image* Picture(platform::GameObject& parent, const char* name, const char* sprite,
                                    float x, float y, float w, float h);
    static platform::Text* Label(platform::GameObject& parent, const char* name, float x, float y, float w,
                                 float h, int fontSize, platform::Color color = {1, 1, 1, 1});
    // A label on a dark rounded plate; the label is the plate's child "Value".
    static platform::Text* PlateLabel(platform::GameObject& parent, const char* name, float x, float y,
                                      float w, float h, int fontSize);
    // An invisible button over a rectangle.
    static platform::Button* TapArea(platform::GameObject& parent, const char* name, float x, float y,
                                     float w, float h, std::function<void()> onClick);
    // A point object (no size) at (x, y).
    static platform::GameObject* Point(platform::GameObject& parent, const char* name, float x, float y);

    struct LevelButton {
        platform::Button* button = nullptr;
        platform::Text* label = nullptr;       // "Value"
        platform::GameObject* arrow = nullptr; // the level-up marker, hidden
    };
    static LevelButton MakeLevelButton(platform::GameObject& parent, float x, float y, float w, float h,
                                       std::function<void()> onClick);

    // A manager seat: a button with an empty face ("Empty", whose "Caption" names the station the
    // seat belongs to) and a manager's face ("Figure"), wired to the slot.
    static platform::Button* MakeManagerSeat(platform::GameObject& parent, float x, float y,
                                             ManagerController& slot, std::function<void()> onClick,
                                             const std::string& station);

    // A figure standing with its feet at (x, y): pivot at the bottom middle.
    static platform::Figure* MakeFigure(platform::GameObject& parent, const char* name, const char* model,
                                        float x, float y, float w, float h);
};
