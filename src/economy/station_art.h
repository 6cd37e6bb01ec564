#pragma once
// The pictures of the building itself: kitchen walls and floors, the stove, the prep table and
// the cash piles, the elevator shaft, cabin and pulley, the restaurant's awning, wall, tables and
// counter, the manager seats, the level-up arrow, the floor badge and the ground. All are drawn
// in code; names start with "kt_".
struct StationArt {
    // Registers the pictures once per run (later calls do nothing).
    static void Register();
};
