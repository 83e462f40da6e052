// The game's hand-held weapon classes: the K98's bolt action and the static
// MG42's looping burst.
#include "game/weapons/WeaponClasses.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/actor/InventoryActors.h"
#include "game/weapons/FireModes.h"

// Registers the hand-held weapon classes and gives the K98 and the static MG42 their own
// behaviour. The K98 stores no bolt state: it reads the animation being played and derives its
// answers from that. The MG42 keeps a burst flag and the handle of its loop sound, which its
// start, reset and stop share, so a burst starts once and its loop is ended once.
IMPLEMENT_CLASS_ADDING(AWeapDEFG42_, "jexInventory", "WeapDEFG42_", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapDEK98_, "jexInventory", "WeapDEK98_", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapDESTG44_, "jexInventory", "WeapDESTG44_", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapUSBar, "jexInventory", "WeapUSBar", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapUSM1_, "jexInventory", "WeapUSM1_", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapUSM1Carbine, "jexInventory", "WeapUSM1Carbine", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapUSM3A1_, "jexInventory", "WeapUSM3A1_", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapUSSpringfield, "jexInventory", "WeapUSSpringfield", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapUSThompson, "jexInventory", "WeapUSThompson", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapDEMG42Static, "jexInventory", "WeapDEMG42Static", CF_Config)

NATIVE_EMPTY_MEMBER_LIST(AWeapDEFG42_, "WeapDEFG42_")
NATIVE_EMPTY_MEMBER_LIST(AWeapDEK98_, "WeapDEK98_")
NATIVE_EMPTY_MEMBER_LIST(AWeapDESTG44_, "WeapDESTG44_")
NATIVE_EMPTY_MEMBER_LIST(AWeapUSBar, "WeapUSBar")
NATIVE_EMPTY_MEMBER_LIST(AWeapUSM1_, "WeapUSM1_")
NATIVE_EMPTY_MEMBER_LIST(AWeapUSM1Carbine, "WeapUSM1Carbine")
NATIVE_EMPTY_MEMBER_LIST(AWeapUSM3A1_, "WeapUSM3A1_")
NATIVE_EMPTY_MEMBER_LIST(AWeapUSSpringfield, "WeapUSSpringfield")
NATIVE_EMPTY_MEMBER_LIST(AWeapUSThompson, "WeapUSThompson")

#define NATIVE_MEMBER_CLASS AWeapDEMG42Static
#define NATIVE_MEMBER_NAME "WeapDEMG42Static"
#define NATIVE_MEMBER_FILE "game/weapons/StaticMG42Members.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The slot of the MG42's loop and stop sounds; the radius and pitch
	// of every looping weapon sound.
	constexpr BYTE MG42SoundSlot = 7;
	constexpr FLOAT LoopSoundRadius = 300.f;
	constexpr FLOAT LoopSoundPitch = 1.f;

	// The K98's shot animation, whose play is the bolt being worked.
	ENGINE_IMAGE_DATA FName K98FireAnim;
}

// The fields of the block stand in the order of the event's parameters. ReturnValue starts at 0,
// which EndLoopSound takes as no loop to stop.
INT RaisePlaySoundEvt(AActor* Actor, USound* Sound, BYTE Slot, FLOAT Volume)
{
	struct
	{
		USound* Sound;
		BYTE Slot;
		FLOAT Volume;
		INT Flags;
		FLOAT Radius;
		FLOAT Pitch;
		INT ValueA;
		INT ValueB;
		INT ReturnValue;
	} Parms = {Sound, Slot, Volume, 0, LoopSoundRadius, LoopSoundPitch, 0, 0, 0};
	AWeaponFire::SendFireEvent(Actor, "PlaySoundEvt", &Parms, sizeof(Parms));
	return Parms.ReturnValue;
}

bool AWeapDEK98_::WorkingBolt()
{
	// Looked up (and added) on the first call only.
	if (K98FireAnim == NAME_None)
		K98FireAnim = FName("Fire", FNAME_Add);
	FName Sequence;
	FLOAT Frame = 0.f;
	FLOAT Rate = 0.f;
	GetAnimParams(0, &Sequence, &Frame, &Rate);
	// Only the sequence's name counts, not its frame or rate: the bolt is being worked until
	// channel 0 holds another sequence.
	return Sequence == K98FireAnim;
}

bool AWeapDEK98_::IsReadyForAction()
{
	return !WorkingBolt();
}

bool AWeapDEK98_::HasAttachment()
{
	if (!WorkingBolt())
		return true;
	// Reached only during the shot animation, when the answer is true just for a rifle that needs
	// a reload and has no bSkipReloadCheck.
	return NeedsToReload() && !(WeaponFlags & bSkipReloadCheck);
}

AFireDEMG42_* AWeapDEMG42Static::OwnFlashMode() const
{
	AWeaponFire* First = FireModes[0];
	// The class must match exactly: a mode of a derived class gives null, and the callers then
	// leave the flash alone.
	return First && First->GetClass() == AFireDEMG42_::GetClassObject() ? (AFireDEMG42_*)First : nullptr;
}

void AWeapDEMG42Static::EndLoopSound()
{
	if (!FireLoopSoundHandle)
		return;
	StopSoundsOfActor(FireLoopSoundHandle, 0.f);
	// Cleared so that a second call, as when StopFire is followed by a reset, does not play the
	// stop sound again.
	FireLoopSoundHandle = 0;
	RaisePlaySoundEvt(this, FireStopSound, MG42SoundSlot, SoundVolumeScale);
}

bool AWeapDEMG42Static::TryStartFire()
{
	if (StaticMGFlags & bBurstRunning)
		return false;
	FireLoopSoundHandle = RaisePlaySoundEvt(this, FireLoopSound, MG42SoundSlot, SoundVolumeScale);
	if (AFireDEMG42_* Mode = OwnFlashMode())
		Mode->StartMuzzleFlash();
	const bool Started = AjexWeapon::TryStartFire();
	// Set whatever the base request answered, since the loop sound is already started and
	// ResetFireState ends it only while this flag is set. Further requests answer false until
	// then.
	StaticMGFlags |= bBurstRunning;
	return Started;
}

void AWeapDEMG42Static::ResetFireState()
{
	// Before the guard, so the flash stops even when no burst is marked running.
	if (AFireDEMG42_* Mode = OwnFlashMode())
		Mode->StopMuzzleFlash();
	if (!(StaticMGFlags & bBurstRunning))
		return;
	EndLoopSound();
	AjexWeapon::ResetFireState();
	StaticMGFlags &= ~bBurstRunning;
}

void AWeapDEMG42Static::StopFire(INT Mode)
{
	EndLoopSound();
	// With the flag already cleared, the reset below stops the flash and returns at its guard
	// without reaching the base reset.
	StaticMGFlags &= ~bBurstRunning;
	ResetFireState();
	AjexWeapon::StopFire(Mode);
}
