#include "../../engine/level/Level.h"
