/*
 * Walks the level's actor list once and appends one text entry per manned gun to the caller's
 * buffer. Each gun class keeps its crew member and its burst state in different members, so a cast
 * picks which to read, and the rest of the loop treats the guns alike. Entries are built in a
 * local buffer and joined by bounded appends. Nothing in the level is changed.
 */
#include "game/weapons/MountedGunReport.h"
#include "core/containers/CString.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/weapons/MountedGuns.h"

namespace
{
	// The channels a crew member's animations are looked for on.
	constexpr INT ReportedChannels = 24;

	// Whether Crew plays Anim (one of the mortar crew's) on any channel.
	bool PlaysMortarAnim(APawn* Crew, EName Anim)
	{
		if (!Crew || Crew->IsPendingDelete())
			return false;
		for (INT Channel = 0; Channel < ReportedChannels; Channel++)
		{
			FName Sequence;
			Crew->GetAnimParams(Channel, &Sequence, nullptr, nullptr);
			// Both tests must hold on the same channel: one that names the sequence but is not
			// animating does not count.
			if (Sequence == FName(Anim) && Crew->IsAnimating(Channel))
				return true;
		}
		return false;
	}
}

void DescribeMountedGuns(ULevel* Level, TCHAR* Out, INT OutSize)
{
	if (!Level || !Out || OutSize < 1)
		return;
	bool First = true;
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		AActor* A = Level->Actors[i];
		APawn* Crew = nullptr;
		bool bBurst = false;
		if (auto* MG42 = Cast<AWeapDEMG42_>(A))
		{
			Crew = MG42->Gunner;
			bBurst = (MG42->MG42Flags & AWeapDEMG42_::bBurstRunning) != 0;
		}
		else if (auto* Usable = Cast<AWeapUSUsableMachineGun>(A))
		{
			Crew = Usable->User;
			bBurst = Usable->FireModes[0] && (Usable->FireModes[0]->WeaponFireFlags & AWeaponFire::bInBurst);
		}
		auto* Mortar = Cast<AWeapDEMortar>(A);
		if (Mortar)
		{
			Crew = Mortar->Gunner;
			bBurst = (Mortar->MortarFlags & AWeapDEMortar::bMortarFiring) != 0;
		}
		// Crew stays null for an actor that is no gun as well as for an unmanned gun. Testing it
		// first means A is only dereferenced after a cast has matched.
		if (!Crew || A->IsPendingDelete())
			continue;
		TCHAR Part[160];
		// The mask turns negative angles into 0..65535, so a pitch of -16384 prints as 49152.
		FormatToBufferSized(Part, sizeof(Part), "%s%s of %s aim %d/%d burst %d", First ? "; guns " : ", ", A->GetName(), Crew->GetName(),
			A->Rotation.Pitch & 0xFFFF, A->Rotation.Yaw & 0xFFFF, bBurst ? 1 : 0);
		StrCatBounded(Out, Part, OutSize);
		if (Mortar)
		{
			FormatToBufferSized(Part, sizeof(Part), " crew %d%d%d", PlaysMortarAnim(Mortar->Gunner, NAME_de_mortar_gunner_adjust) ? 1 : 0,
				PlaysMortarAnim(Mortar->Loader, NAME_de_mortar_loader_1_fire) ? 1 : 0,
				PlaysMortarAnim(Mortar->SecondLoader, NAME_de_mortar_loader_2_fire) ? 1 : 0);
			StrCatBounded(Out, Part, OutSize);
		}
		// Cleared only after an entry is written, so skipped actors do not use up the opening
		// prefix.
		First = false;
	}
}
