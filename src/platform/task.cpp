#include "platform/task.h"

#include "platform/clock.h"

namespace platform {

void WaitForSeconds::await_suspend(Task::Handle h) const noexcept {
    const Clock& c = ActiveClock();
    h.promise().wait = Task::WaitKind::Seconds;
    h.promise().until = c.GameTime() + seconds;
    // Never resume in the frame that started the wait.
    h.promise().frame = c.FrameCount() + 1;
}

void NextFrame::await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = Task::WaitKind::Frame;
    h.promise().frame = ActiveClock().FrameCount() + 1;
}

} // namespace platform
