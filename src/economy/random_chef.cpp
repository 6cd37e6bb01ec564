/*
 * Loops through cooking animations on one figure: Start finds the figure if none was set and
 * launches the endless coroutine that picks, plays and waits.
 */
#include "economy/random_chef.h"

#include "foundation/random_center.h"
#include "platform/figure.h"
#include "platform/game_object.h"

void RandomChef::Start() {
    if (!figure)
        figure = gameObject().GetComponentInChildren<platform::Figure>(true);
    StartCoroutine(Changing());
}

void RandomChef::SetSpeed(int value) {
    if (figure)
        figure->timeScale = static_cast<float>(value);
}

platform::Task RandomChef::Changing() {
    const int count = static_cast<int>(animations.size());
    for (;;) {
        // With lastIndex starting at 0, the first pick has to differ from 0, so the chef does not
        // open with Making_01.
        int index = lastIndex;
        while (index == lastIndex)
            index = RandomCenter::Instance().GetIntRange(0, count);
        lastIndex = index;
        if (figure)
            figure->Play(animations[static_cast<std::size_t>(index)], true);
        co_await platform::WaitForSeconds{static_cast<double>(changeTime)};
    }
}
