#pragma once
// Joins the window's event pump to the input service: keyboard, mouse, touch and gamepads.

namespace pavouk {

class Log;
class InputService;
class RenderService;

/// Adds an SDL input source to `input` fed by the renderer's window events. Nothing headless.
void connectWindowInput(RenderService& render, InputService& input, Log& log);

}  // namespace pavouk
