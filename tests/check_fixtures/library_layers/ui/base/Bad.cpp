#include "game/glue/GamePackages.h"
