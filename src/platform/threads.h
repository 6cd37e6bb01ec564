#pragma once
// Whether the platform runs work on threads besides the game's. A desktop does; a page without
// shared memory (the browser build) has the game's thread alone, and work meant for another
// thread runs on it, when it is first needed.
namespace platform {

bool HasWorkerThreads();

} // namespace platform
