#pragma once
// A service is one engine subsystem hung off a world (physics, navigation, audio, input, rendering,
// stored settings, scene loading). Services that take part in the frame override the phase hooks.

namespace pavouk {

class World;

class Service {
public:
    virtual ~Service() = default;
    /// Start of a frame, before physics (input is read here).
    virtual void beginFrame(World&) {}
    /// One fixed physics step of `dt` game seconds; events found in it are delivered before returning.
    virtual void fixedStep(World&, float /*dt*/) {}
    /// After the late updates: draw the frame.
    virtual void render(World&) {}
    /// End of the frame, after deferred destruction.
    virtual void endFrame(World&) {}
};

}  // namespace pavouk
