/*
 * Appends the tank part of the state line to Out in two passes over the level's actor list, first
 * the tanks and then the gun controllers. Each entry is formatted into a local buffer and joined
 * to Out within OutSize, so Out must already hold a terminated string.
 */
#include "game/vehicles/TankReport.h"
#include "core/containers/CString.h"
#include "engine/level/Level.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankGuns.h"

void DescribeTanks(ULevel* Level, TCHAR* Out, INT OutSize)
{
	if (!Level || !Out || OutSize < 1 || !ATank::PrivateStaticClass)
		return;
	bool First = true;
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		ATank* Tank = Cast<ATank>(Level->Actors[i]);
		if (!Tank || Tank->IsPendingDelete())
			continue;
		TCHAR Part[192];
		// First marks the first entry printed, not the first actor, so skipped actors do not cost
		// the heading. The mask prints a yaw of -1 as 65535.
		FormatToBufferSized(Part, sizeof(Part), "%s%s at (%.1f, %.1f, %.1f) yaw %d tracks %.1f/%.1f stuck %.1f health %d fire %.2f/%.2f/%.2f",
			First ? "; tanks: " : ", ", Tank->GetName(), Tank->Location.X, Tank->Location.Y, Tank->Location.Z, Tank->Rotation.Yaw & 0xFFFF,
			Tank->TrackSpeed[0], Tank->TrackSpeed[1], Tank->StuckTime, Tank->Health, Tank->NextMainGunFireTime, Tank->NextCoaxFireTime,
			Tank->NextBowGunFireTime);
		StrCatBounded(Out, Part, OutSize);
		if (const ATankController* Driver = Cast<ATankController>(Tank->Controller))
		{
			FormatToBufferSized(Part, sizeof(Part), " ai 0x%X claimed %d", Driver->TankFlags, Tank->ClaimedNavPoints.Num);
			StrCatBounded(Out, Part, OutSize);
		}
		First = false;
	}
	// Set again so that the guns get their own heading after the tanks.
	First = true;
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		ATankGunController* Gun = Cast<ATankGunController>(Level->Actors[i]);
		if (!Gun || Gun->IsPendingDelete())
			continue;
		TCHAR Part[192];
		const ATank* Tank = Gun->Tank;
		const bool bBow = Gun->IsA(ATankPanzerIVBowGunController::GetClassObject()) || Gun->IsA(ATankShermanBowGunController::GetClassObject()) ||
			Gun->IsA(ATankStuartBowGunController::GetClassObject());
		// Both formats take three strings and two numbers, so one argument list serves either; a
		// gun without a tank prints zeros.
		FormatToBufferSized(Part, sizeof(Part), bBow ? "%s%s on %s bow %d/%d" : "%s%s on %s turret %d gun %d", First ? "; tank guns: " : ", ",
			Gun->GetName(), Gun->CurrentTarget ? Gun->CurrentTarget->GetName() : "none", Tank ? (bBow ? Tank->BowGunYaw : Tank->TurretYaw) : 0,
			Tank ? (bBow ? Tank->BowGunPitch : Tank->GunPitch) : 0);
		StrCatBounded(Out, Part, OutSize);
		First = false;
	}
}
