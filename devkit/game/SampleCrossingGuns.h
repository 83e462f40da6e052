#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class APawn;
class ATank;
class ATankController;
class ULevel;
class UObject;

// The tank map's guns (devkit/game/SampleCrossing.h): each tank's main and
// bow gun controllers ("ShermanMainGun0", "ShermanBowGun0",
// "PanzerMainGun0", "PanzerBowGun0", of the map's script classes over the
// models' gun controllers), bound to their tank and its controller. Each
// watches one enemy (the Sherman's main gun the Panzer IV, its bow gun the
// German soldier on the rise, the Panzer's main gun the Sherman, its bow
// gun the friend on the route): every 0.5 s its Timer adds the enemy to
// its queue while the tank controller has it in sight and runs the
// gun's timer; its "SetContactedTarget" keeps the record's aim location
// and seen time; each frame its Tick aims the gun at the current target
// (the bow guns first hand it to the tank controller as its bow target).
// Both tanks get their turret, gun and bow-gun rates and limits; the
// Sherman's bones follow its gun axes.
//
// "GermanOnRise0" stands on "Rise0", a low block beside the route, inside the
// Sherman's bow-gun arc from its start.

// The rise and the soldier's place on it (the block's top at its Z).
constexpr FVector SampleRiseMin(1000.f, 1130.f, 0.f);
constexpr FVector SampleRiseMax(1160.f, 1230.f, 150.f);
constexpr FLOAT SampleShermanBowGunMaxAngle = 30.f;

// Places the rise and the soldier, and the four gun controllers.
void PlaceCrossingGuns(UObject* Package, ULevel* Level, ALevelInfo* Info, ATank* Sherman, ATank* Panzer, ATankController* ShermanDriver,
	ATankController* PanzerDriver, APawn* Friend);
