#include "engine/render/TacticalView.h"
#include "platform/ImageSection.h"

// Game state that a memory image carries with the level it belongs to.
ENGINE_IMAGE_DATA INT GOracleDesaturateActive = 0;
