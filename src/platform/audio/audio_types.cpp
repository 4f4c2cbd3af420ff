/*
 * Makes the audio components known to the type registry passed in.
 */
#include "audio/audio_types.h"

#include "audio/audio_listener.h"
#include "audio/audio_source.h"

namespace pavouk {

void registerAudioTypes(TypeRegistry& types) {
    types.add<AudioSource>();
    types.add<AudioListener>();
}

}  // namespace pavouk
