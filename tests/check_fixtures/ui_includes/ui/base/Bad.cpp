#include "ui/base/Good.h"
#include "engine/level/Level.h"
#include "core/base/CoreGlobals.h"
#include <unistd.h>
#include "../../game/glue/GamePackages.h"
#include <string>
