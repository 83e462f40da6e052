// The audio folder reaches no folder above it, not even through a link.
#include "engine/audio/Sound.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/actor/Weapon.h"
