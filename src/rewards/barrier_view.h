#pragma once
// Builder of what stands under the last kitchen floor.
namespace platform {
class GameObject;
}
class BarrierController;

// Builds "Barrier" as the last child of the floors' container, width by height pixels, with the
// BarrierController on it:
//   Barrier/Enable                         the purchase of the next floor
//   Barrier/Enable/UnlockCash(/Value)      UnlockKitchenWithCoin, the floor price
//   Barrier/Enable/UnlockDiamond(/Value)   UnlockKitchenWithDiamond, the diamond price
//   Barrier/Enable/Tutorial                the pointer of tutorial step 1
//   Barrier/Disable                        the barrier wall
//   Barrier/Disable/Sign/Locked/Time       how long the removal takes
//   Barrier/Disable/Sign/Locked/Start(/Value)    StartProcess, the cash price
//   Barrier/Disable/Sign/Process/Bar/Remaining   time left of the removal
//   Barrier/Disable/Sign/Process/Reduce(/Value)  ReduceProcess (an advert), the time it takes off
//   Barrier/Disable/Sign/Process/Finish(/Value)  UnlockBarrierWithDiamond, the diamond price
//   Barrier/Disable/Sign/Unlocked/Confirm        UnlockBarrierFinal
BarrierController* BuildBarrier(platform::GameObject& container, float width = 540, float height = 200);
