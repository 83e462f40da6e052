#pragma once
// The anti-tank records a tank map adds (tests/support/TankMaps.h): a
// Pak36 "UncrewedPak36" without gunner or loader and a PAK88
// "NoOperatorPAK88" without operator or crew, each with its fire mode
// and an ammunition of a negative amount; a Pak36 crew's firing
// controller "UnboundPak36Crew" and a launcher soldier's
// "NegativeReadyLauncher" (a ready time of -5), both without a soldier.
class ULevel;
struct FTestMap;

void PlaceAntiTankRecords(FTestMap& Map);
// Aims each anti-tank gun of Level all round, fires it through its fire
// mode, refills it and resets it; ticks and asks each anti-tank firing
// controller. A fault when a refilled clip is below empty or a Pak36's
// aim left its limits, else null.
const char* ExerciseAntiTankGuns(ULevel* Level);
