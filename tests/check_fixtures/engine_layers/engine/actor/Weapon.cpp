// An actor that reaches up past the links.
#include "engine/actor/Weapon.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PawnLink.h"
/* #include "engine/framework/HUD.h" */
#include "../game_engine/Client.h"
#include <cmath>
