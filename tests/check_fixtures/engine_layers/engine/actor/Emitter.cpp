// An actor may include the audio folder below it.
#include "engine/audio/Sound.h"
