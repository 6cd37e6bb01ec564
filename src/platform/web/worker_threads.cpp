#include "platform/threads.h"

namespace platform {

// The page is built without shared memory: a page that had it could not keep its link to the
// checkout's tab (cross-origin isolation severs it).
bool HasWorkerThreads() {
    return false;
}

} // namespace platform
