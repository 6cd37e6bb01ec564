#pragma once
// The loading screen. When its scene starts it loads the scene "Game" in the background with
// activation held back and counts a percentage up over loadingTime seconds (label and bar); once
// the time is up it lets the game scene replace the loading scene as soon as it has loaded.
#include <memory>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/task.h"

namespace platform {
class Image;
class Text;
} // namespace platform

class Loading : public platform::Behaviour {
public:
    std::shared_ptr<platform::SceneLoad> asyncOperation;
    float loadingTime = 3.0f; // seconds
    platform::Text* progressText = nullptr;
    platform::Image* progressFill = nullptr;

    void Start() override;

private:
    platform::Task Count();
};

// Builds the loading screen under the canvas, with a Loading on "Loading":
//   Loading               the screen (background picture)
//   Loading/Logo          the tower picture
//   Loading/Title         "Kitchen Tower"
//   Loading/Bar           the progress bar's trough
//   Loading/Bar/Fill      the progress fill (0 to 1)
//   Loading/Percent       "0%" .. "99%"
//   Loading/Spinner       a turning wheel
//   Loading/Hint          "Warming up the kitchen..."
platform::GameObject* BuildLoadingScreen(platform::GameObject& canvas, float loadingTime = 3.0f);
