#pragma once
// The people of the building, drawn in code as figure models: cooks ("cook"), the chef at the
// prep table ("chef"), waiters ("waiter") and managers ("manager", in the skins "Manager01" to
// "Manager03"). Each model has the clips its workers play.
struct FigureArt {
    // Registers the four models once per run (later calls do nothing).
    static void Register();
};
