#pragma once
// Outputs over OpenAL Soft: the system's sound device, or a loopback device rendered once per frame.

#include <memory>
#include <string>

#include "audio/audio_backend.h"

namespace pavouk {

/// Opens a sound device by name (empty: the default one). nullptr, with `why` set, when it cannot.
std::unique_ptr<AudioBackend> openDeviceBackend(const std::string& deviceName, std::string& why);

/// Opens a loopback device rendering stereo float samples at `frequency`, its limiter and HRTF off so
/// that a run renders the same samples every time. nullptr, with `why` set, when it cannot.
std::unique_ptr<AudioBackend> openLoopbackBackend(int frequency, std::string& why);

}  // namespace pavouk
