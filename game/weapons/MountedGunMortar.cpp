// The mortar's crew sequence of one shot: the gunner's and the loaders'
// animations queued with their callbacks, and the shot's sound.
#include "engine/audio/Sound.h"
#include "engine/pawn/Pawn.h"
#include "game/weapons/MountedGuns.h"
#include "game/weapons/WeaponClasses.h"

IMPLEMENT_CLASS(UMortarGunnerFireCallback, "jexInventory", "MortarGunnerFireCallback", 0)
IMPLEMENT_CLASS(UMortarLoadShellCallback, "jexInventory", "MortarLoadShellCallback", 0)
NATIVE_EMPTY_MEMBER_LIST(UMortarGunnerFireCallback, "MortarGunnerFireCallback")
NATIVE_EMPTY_MEMBER_LIST(UMortarLoadShellCallback, "MortarLoadShellCallback")

namespace
{
	// The slot of the mortar's shot sound.
	constexpr BYTE MortarSoundSlot = 11;

	// Anim queued on Crew's animation queue with Callback going along.
	void QueueCrewAnim(APawn* Crew, FName Anim, UClass* Callback)
	{
		struct
		{
			FName Anim;
			INT Priority;
			INT Count;
			INT ValueA;
			INT ValueB;
			FLOAT Start;
			FLOAT Tween;
			UClass* Callback;
			INT ValueC;
			INT ValueD;
			FLOAT ValueE;
			FLOAT ValueF;
			FLOAT ValueG;
			INT ValueH;
			BYTE ValueI;
		} Parms = {Anim, 96, 1, 0, 0, 0.f, 0.15f, Callback, 0, 0, 0.f, 0.f, 0.f, 0, 0};
		AWeaponFire::SendFireEvent(Crew, "AddAnimToQueueFull", &Parms, sizeof(Parms));
	}
}

void AWeapDEMortar::StartMortarFireSequence()
{
	if (MortarFlags & (bGunnerAdjusting | bMortarFiring | bCrewAnimQueued))
		return;
	const bool bLoaders = !(MortarFlags & bSkipLoaders);
	if (bLoaders)
		MortarFlags |= bMortarFiring;
	if (Gunner)
	{
		QueueCrewAnim(Gunner, FName(NAME_de_mortar_gunner_adjust), UMortarGunnerFireCallback::GetClassObject());
		MortarFlags |= bCrewAnimQueued | bGunnerAdjusting;
	}
	if (Loader && bLoaders)
	{
		QueueCrewAnim(Loader, FName(NAME_de_mortar_loader_1_fire), UMortarLoadShellCallback::GetClassObject());
		MortarFlags |= bCrewAnimQueued;
	}
	// No callback goes with this shot: the mortar's script fires it.
	if (!(MortarFlags & bCrewAnimQueued))
		AWeaponFire::SendFireEvent(this, "FireWithoutCrew", nullptr, 0);
	if (SecondLoader && bLoaders)
		QueueCrewAnim(SecondLoader, FName(NAME_de_mortar_loader_2_fire), nullptr);
	RaisePlaySoundEvt(this, MortarFireSound, MortarSoundSlot, SoundVolumeScale);
}
