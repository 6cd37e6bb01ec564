#pragma once
// Decides which single pointing hand the building shows. The tutorial steps are taken in order,
// and the hand goes to the earliest pending step whose action the player can take right now;
// once the last step is done, the same hand leads to the elevator's and then the restaurant's
// empty manager seat until both are manned, then to a ready skill once, then to the next floor
// when it is the best buy. Nothing here is saved but the skill step: the choice is read from the
// tutorial flags and the stations each time something the choice depends on changes.
struct TutorialGuide {
    // Which hand to show: a tutorial step 1–6, one of the seats after it, or 0 for none.
    static constexpr int kKitchenSeat = 7;
    static constexpr int kElevatorSeat = 8;
    static constexpr int kRestaurantSeat = 9;
    // Once the seats are manned: a ready skill, until the player has started one (kept in the save
    // as the tutorial step kSkillStep), and from then on the next floor whenever it is affordable
    // and the best buy (the kitchens cook no more than the elevator and the waiters carry).
    static constexpr int kReadySkill = 10;
    static constexpr int kNextFloor = 11;
    static constexpr int kSkillStep = 7;
    static int Choose();

    // Shows the chosen hand, hides every other and reports a step shown for the first time.
    static void Refresh();
};
