#pragma once
// The clocks the game reads. One Clock gives game time (scaled, stops while paused), the frame
// time, a monotonic real-time clock and the wall clock. The window uses RealClock; headless runs
// and tests use VirtualClock, whose time only moves when told to.
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;

    // Called once per frame by the engine with the frame's unscaled length in seconds.
    virtual void Advance(double dt) = 0;

    double GameTime() const { return gameTime; }   // seconds of scaled, unpaused play
    double DeltaTime() const { return deltaTime; } // scaled length of the current frame
    double UnscaledDeltaTime() const { return unscaledDeltaTime; }
    std::int64_t FrameCount() const { return frameCount; }
    double timeScale = 1.0;
    bool paused = false; // game time does not advance while set

    // Seconds since start on a monotonic clock (never jumps, moves while paused).
    virtual double RealtimeSinceStartup() const = 0;
    // Wall clock: seconds since 1970 (UTC), fractional.
    virtual double UnixTime() const = 0;
    // Moves the wall clock on by seconds without running frames, as time in the background does.
    virtual void Jump(double seconds) = 0;
    // Sets the wall clock to t from now on.
    virtual void SetUnixTime(double t) = 0;

protected:
    void Step(double dt) {
        unscaledDeltaTime = dt;
        deltaTime = paused ? 0.0 : dt * timeScale;
        gameTime += deltaTime;
        ++frameCount;
    }
    double gameTime = 0.0;
    double deltaTime = 0.0;
    double unscaledDeltaTime = 0.0;
    std::int64_t frameCount = 0;
};

// The machine's clocks.
class RealClock final : public Clock {
public:
    RealClock();
    void Advance(double dt) override { Step(dt); }
    double RealtimeSinceStartup() const override;
    double UnixTime() const override;
    // The real clock cannot move; jumps and settings shift the wall time it reports.
    void Jump(double seconds) override { wallOffset += seconds; }
    void SetUnixTime(double t) override;

private:
    double startMonotonic;
    double wallOffset = 0;
};

// Time that moves only by frames and jumps: "away for a day" costs nothing.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double startUnixTime = 1778414400.0 /* 2026-05-10 12:00:00 UTC */)
        : wallStart(startUnixTime) {}
    void Advance(double dt) override {
        Step(dt);
        realtime += dt;
    }
    // Moves the wall clock (and the real-time clock) without running frames, as when the app
    // sits in the background.
    void Jump(double seconds) override { realtime += seconds; }
    void SetUnixTime(double t) override { wallStart = t - realtime; }
    double RealtimeSinceStartup() const override { return realtime; }
    double UnixTime() const override { return wallStart + realtime; }

private:
    double wallStart;
    double realtime = 0.0;
};

} // namespace platform

namespace platform {
// The clock of the running engine (a RealClock until an engine installs its own). Game code that
// needs time reads it here, so tests on a VirtualClock control every second.
Clock& ActiveClock();
void SetActiveClock(Clock* clock); // null restores the default real clock
} // namespace platform
