/*
 * Moves a cook through its round in one coroutine, Working, which walks between three stored
 * positions and hands the load to the kitchen at the drop-off. Initialize has to run first, since
 * it supplies the kitchen and those positions. ApplyAnimationSpeed opens each leg: it picks the
 * clip and works out the walking speed or cooking time that the leg then uses. The isIdle flag
 * keeps StartWorking from starting a second round on top of a running one.
 */
#include "economy/transporter_controller.h"

#include "economy/kitchen_controller.h"
#include "economy/scene_units.h"
#include "managers/boost_controller.h"
#include "managers/manager_controller.h"
#include "platform/engine.h"
#include "platform/figure.h"

using platform::Vec3;

void TransporterController::Initialize(KitchenController* kitchen) {
    kitchenController = kitchen;
    if (!figure)
        figure = gameObject().GetComponentInChildren<platform::Figure>(true);
    // The place where the cook stands at this call becomes its resting spot, so it has to be
    // positioned beforehand.
    restingPosition = gameObject().localPosition;
    const platform::GameObject* parent = gameObject().Parent();
    if (parent && kitchen->gatheringPoint && kitchen->exploitedPoint) {
        gatheringPoint = SceneUnits::ToLocal(*parent, kitchen->gatheringPoint->WorldPosition());
        exploitedPoint = SceneUnits::ToLocal(*parent, kitchen->exploitedPoint->WorldPosition());
    }
    isIdle = true;
}

void TransporterController::StartWorking() {
    if (!isIdle)
        return;
    isIdle = false; // taken at once, so a second tap in the same frame finds the cook busy
    StartCoroutine(Working());
}

void TransporterController::ApplyAnimationSpeed(std::string_view clip, float speed) {
    if (clip == "Run_01" || clip == "Run_02") {
        walkingSpeed = kitchenController->kitchenProperties.walkingSpeed * speed * movement;
    } else if (clip == "Idle_02") {
        const KitchenProperties& p = kitchenController->kitchenProperties;
        // A load of 100 cooked at 20 per second with a speed of 2 takes 100 / (20 * 2) = 2.5
        // seconds.
        cookingTime = static_cast<float>(p.transporterCapacity / (p.workingSpeed * speed));
    }
    if (figure) {
        figure->timeScale = speed;
        figure->Play(clip, true);
    }
}

platform::Task TransporterController::Working() {
    platform::GameObject& self = gameObject();
    const BoostController* boost = kitchenController->boostController;
    auto walkBoost = [boost] { return boost ? boost->walkingSpeedBoost : 1.0f; };
    const platform::Clock& clock = engine().clock();
    // Pixels for this frame: 2 units per second over 0.02 s is 2 * 100 * 0.02 = 4. The speed is
    // read anew each frame, so a change takes effect in the middle of a walk.
    auto step = [this, &clock] {
        return walkingSpeed * SceneUnits::pixelsPerUnit * static_cast<float>(clock.DeltaTime());
    };
    for (;;) {
        isIdle = false;
        // To the stove.
        ApplyAnimationSpeed("Run_01", walkBoost());
        while (!SceneUnits::StepToward(self.localPosition, exploitedPoint, step()))
            co_await platform::NextFrame{};
        // Cook one load.
        ApplyAnimationSpeed("Idle_02", boost ? boost->cookingSpeedBoost : 1.0f);
        co_await platform::WaitForSeconds{cookingTime};
        // Carry it to the drop-off.
        if (figure)
            figure->TurnAround();
        ApplyAnimationSpeed("Run_02", walkBoost());
        while (!SceneUnits::StepToward(self.localPosition, gatheringPoint, step()))
            co_await platform::NextFrame{};
        if (figure)
            figure->TurnAround();
        // The load is credited on arrival with the capacity of this moment, so an upgrade made
        // during the walk already counts.
        kitchenController->SetCash(kitchenController->kitchenProperties.transporterCapacity);
        // Back to rest.
        ApplyAnimationSpeed("Run_01", walkBoost());
        while (!SceneUnits::StepToward(self.localPosition, restingPosition, step()))
            co_await platform::NextFrame{};
        // The manager is looked up only at the end of a round: one hired meanwhile keeps the cook
        // going without a tap, and one taken away still lets the round finish.
        const ManagerController* slot = kitchenController->managerController;
        if (slot && slot->hasManager)
            continue;
        if (figure) {
            figure->timeScale = 1.0f;
            figure->Play("Idle_01", true);
        }
        isIdle = true;
        co_return;
    }
}
