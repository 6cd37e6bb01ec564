/*
 * Always reports that worker threads are available, without any runtime check.
 */
#include "platform/threads.h"

namespace platform {

bool HasWorkerThreads() {
    return true;
}

} // namespace platform
