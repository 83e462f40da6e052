#include "ui/base/Hash.h"
#include "game/pawns/JexPawn.h"
