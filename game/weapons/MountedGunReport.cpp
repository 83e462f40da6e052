#include "game/weapons/MountedGunReport.h"
#include "core/containers/CString.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/weapons/MountedGuns.h"

void DescribeMountedGuns(ULevel* Level, TCHAR* Out, INT OutSize)
{
	if (!Level || !Out || OutSize < 1)
		return;
	bool First = true;
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		auto* Gun = Cast<AWeapDEMG42_>(Level->Actors[i]);
		if (!Gun || Gun->IsPendingDelete() || !Gun->Gunner)
			continue;
		TCHAR Part[160];
		FormatToBufferSized(Part, sizeof(Part), "%s%s of %s aim %d/%d burst %d", First ? "; guns " : ", ", Gun->GetName(), Gun->Gunner->GetName(),
			Gun->Rotation.Pitch & 0xFFFF, Gun->Rotation.Yaw & 0xFFFF, (Gun->MG42Flags & AWeapDEMG42_::bBurstRunning) ? 1 : 0);
		StrCatBounded(Out, Part, OutSize);
		First = false;
	}
}
