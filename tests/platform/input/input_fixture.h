#pragma once
// A world with an input service read from a script, stepped at a fixed 1/60 s.

#include <gtest/gtest.h>

#include <memory>

#include "core/world.h"
#include "input/input_service.h"
#include "input/scripted_input.h"

namespace pavouk::input_test {

constexpr float kFrame = 1.0f / 60.0f;

struct InputFixture : ::testing::Test {
    Log log;
    LogCapture captured{log};
    World world{log};
    InputService& input = world.addService(std::make_unique<InputService>(log));
    ScriptedInput& script = static_cast<ScriptedInput&>(input.addSource(std::make_unique<ScriptedInput>()));

    /// Runs one frame; the first call is script frame 0.
    void step() { world.step(kFrame); }
};

}  // namespace pavouk::input_test
