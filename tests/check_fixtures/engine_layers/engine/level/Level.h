#pragma once
#include "engine/actor/Weapon.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/framework/Canvas.h"
