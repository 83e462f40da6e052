#include "sound/audio/Audio.h"
#include "engine/level/Level.h"
#include <vector>
