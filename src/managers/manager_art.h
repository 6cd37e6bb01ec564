#pragma once
// The managers' pictures: one badge per skill (a bright face for a ready skill and a grey one
// for a skill in use or resting) and one portrait per experience grade. Names follow the balance
// record ("skill_walking_speed", "skill_walking_speed_off", "manager_senior", ...).
struct ManagerArt {
    // Registers the pictures once per run (later calls do nothing).
    static void Register();
};
