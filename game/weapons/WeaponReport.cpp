#include "game/weapons/WeaponReport.h"
#include "core/containers/CString.h"
#include "core/object/Property.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/JexPawn.h"
#include "game/props/SmallActors.h"
#include "game/weapons/Grenades.h"
#include "game/weapons/OfflineInfantryWeapons.h"
#include "game/weapons/WargameWeapon.h"

#include <cstring>

namespace
{
	// The soldiers whose health the line shows: the one in front of the
	// player start and the one who fires from the second room.
	constexpr const TCHAR* ReportedSoldierNames[] = {"German0", "German1"};

	APawn* FindPawnNamed(ULevel* Level, const TCHAR* Name)
	{
		for (INT i = 0; i < Level->Actors.Num; i++)
		{
			APawn* P = Cast<APawn>(Level->Actors[i]);
			if (P && strcmp(P->GetName(), Name) == 0)
				return P;
		}
		return nullptr;
	}

	// Whether a grenade of the level is one in flight: one thrown here,
	// or, on a client, any the server sent (only a thrown grenade is
	// sent: the held one goes before the server's next update).
	bool IsFlyingGrenade(AjexGrenade* Grenade, bool bClient)
	{
		return Grenade && !Grenade->IsPendingDelete() && ((Grenade->ActorFlags5 & AActor::bReleased) || (bClient && Grenade->Role != AActor::ROLE_Authority));
	}

	// " grenades N": the uses left of the pawn's secondary item, when it
	// has one; then " grenade at (x, y, z)" for the first thrown grenade
	// of the level in flight; a client says how many it sees first
	// (" grenades seen N").
	void DescribeGrenades(ULevel* Level, APawn* Pawn, TCHAR* Out, INT OutSize)
	{
		TCHAR Part[64];
		auto* Soldier = Cast<AjexPawn>(Pawn);
		if (auto* Item = Soldier ? Cast<AjexUsableItem>(Soldier->SecondaryItem) : nullptr)
		{
			FormatToBufferSized(Part, sizeof(Part), " grenades %d", Item->ItemCount);
			StrCatBounded(Out, Part, OutSize);
		}
		const ALevelInfo* Info = Level->GetLevelInfo();
		const bool bClient = Info && Info->NetMode == ALevelInfo::NM_Client;
		AjexGrenade* First = nullptr;
		INT Seen = 0;
		for (INT i = 0; i < Level->Actors.Num; i++)
		{
			auto* Flying = Cast<AjexGrenade>(Level->Actors[i]);
			if (IsFlyingGrenade(Flying, bClient))
			{
				First = First ? First : Flying;
				Seen++;
			}
		}
		if (bClient && Seen)
		{
			FormatToBufferSized(Part, sizeof(Part), " grenades seen %d", Seen);
			StrCatBounded(Out, Part, OutSize);
		}
		if (First)
		{
			FormatToBufferSized(Part, sizeof(Part), " grenade at (%.1f, %.1f, %.1f)", First->Location.X, First->Location.Y, First->Location.Z);
			StrCatBounded(Out, Part, OutSize);
		}
	}

	// Whether the weapon is of an offline-only infantry class (only the
	// offline build registers them).
	bool IsOfflineHandWeapon(const AWeapon* Gun)
	{
		for (UClass* Class : {AWeapDEMP40_::PrivateStaticClass, AWeapDEPanzerfaust::PrivateStaticClass, AWeapUSBazooka::PrivateStaticClass})
			if (Class && Gun->IsA(Class))
				return true;
		return false;
	}

	// ", MP40Gun0 of GermanOnRise0 clip 32 burst 1": each offline-only
	// infantry weapon a soldier other than the player carries, with its
	// clip and whether its first mode is in a burst.
	void DescribeSoldiersOfflineWeapons(ULevel* Level, APawn* PlayerPawn, TCHAR* Out, INT OutSize)
	{
		TCHAR Part[160];
		for (INT i = 0; i < Level->Actors.Num; i++)
		{
			auto* Gun = Cast<AWeapon>(Level->Actors[i]);
			if (!Gun || Gun->IsPendingDelete() || !IsOfflineHandWeapon(Gun))
				continue;
			APawn* Holder = Gun->Instigator;
			if (!Holder || Holder == PlayerPawn)
				continue;
			AWeaponFire* Mode = Gun->FireModes[0];
			FormatToBufferSized(Part, sizeof(Part), ", %s of %s clip %d burst %d", Gun->GetName(), Holder->GetName(), Gun->ClipAmt,
				Mode && (Mode->WeaponFireFlags & AWeaponFire::bInBurst) ? 1 : 0);
			StrCatBounded(Out, Part, OutSize);
		}
	}
}

void DescribeWeapons(ULevel* Level, APlayerController* Player, TCHAR* Out, INT OutSize)
{
	if (!Level || !Out || OutSize < 1)
		return;
	TCHAR Part[192];
	AWeapon* Gun = Player && Player->Pawn ? Cast<AWeapon>(Player->Pawn->Weapon) : nullptr;
	if (Gun)
	{
		AAmmunition* Rounds = Gun->GetAmmo(0);
		FormatToBufferSized(Part, sizeof(Part), "; weapon %s clip %d reserve %d", Gun->GetClass()->GetName(), Gun->ClipAmt,
			Rounds ? Rounds->AmmoAmount : 0);
		if (const AWargameWeapon* Wargame = Cast<AWargameWeapon>(Gun))
		{
			StrCatBounded(Out, Part, OutSize);
			FormatToBufferSized(Part, sizeof(Part), " sway %d/%d", Wargame->SwayRotation.Yaw, Wargame->SwayRotation.Roll);
		}
	}
	else
		FormatToBufferSized(Part, sizeof(Part), "; weapon none");
	StrCatBounded(Out, Part, OutSize);
	DescribeGrenades(Level, Player ? Player->Pawn : nullptr, Out, OutSize);
	for (const TCHAR* Name : ReportedSoldierNames)
		if (APawn* Soldier = FindPawnNamed(Level, Name))
		{
			FormatToBufferSized(Part, sizeof(Part), ", %s health %d", Name, Soldier->Health);
			StrCatBounded(Out, Part, OutSize);
		}
	DescribeSoldiersOfflineWeapons(Level, Player ? Player->Pawn : nullptr, Out, OutSize);
	if (Player && Player->Pawn)
	{
		FormatToBufferSized(Part, sizeof(Part), ", player health %d", Player->Pawn->Health);
		StrCatBounded(Out, Part, OutSize);
		// The shots fired at him, where his script counts them.
		if (UIntProperty* Count = FindField<UIntProperty>(Player->Pawn->GetClass(), "ShotAtCount"))
		{
			FormatToBufferSized(Part, sizeof(Part), " shot at %d", *(INT*)((BYTE*)Player->Pawn + Count->Offset));
			StrCatBounded(Out, Part, OutSize);
		}
	}
	if (ALevelInfo* Info = Level->GetLevelInfo())
	{
		FormatToBufferSized(Part, sizeof(Part), ", shots %.0f/%.0f team one %.0f/%.0f", Info->PlayerShotsFired, Info->PlayerShotsHit,
			Info->TeamOneShotsFired, Info->TeamOneShotsHit);
		StrCatBounded(Out, Part, OutSize);
	}
}
