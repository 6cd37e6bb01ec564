#pragma once
// The chef who busies himself behind the prep table: every few seconds he turns to another of
// his four chores, never the same one twice in a row.
#include <array>
#include <string>

#include "platform/behaviour.h"

namespace platform {
class Figure;
}

class RandomChef : public platform::Behaviour {
public:
    std::array<std::string, 4> animations{"Making_01", "Making_02", "Making_03", "Making_04"};
    int changeTime = 4; // seconds between two chores
    int lastIndex = 0;
    platform::Figure* figure = nullptr;

    void SetSpeed(int value);
    void Start() override;

private:
    platform::Task Changing();
};
