/*
 * Gives the sample guns their sounds in three stages: sound objects are made in the package, two
 * guns get a script event that forwards to PlaySound, and default values then point the guns at
 * the sounds. The defaults come last because their rows name both the sounds and a fire mode class
 * derived here.
 */
#include "devkit/game/SampleGunSounds.h"
#include "core/containers/CString.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/level/SampleAmbience.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/audio/Sound.h"

const char SampleThompsonFireName[] = "SampleThompsonFire";

namespace
{
	// event int PlaySoundEvt(Sound S, byte Slot, float Volume, int Flags,
	//     float Radius, float Pitch, int A, int B)
	// { return PlaySound(S, Slot, Volume, false, Radius, Pitch); }
	bool AddPlaySoundEvt(UClass* Gun)
	{
		if (FindObject<UFunction>(Gun, "PlaySoundEvt"))
			return true;
		UFunction* F = MakeFunction(Gun, "PlaySoundEvt", FF_Event);
		UProperty* Sound = AddGameParm(F, ObjectKind(), "S", 0, USound::GetClassObject());
		UProperty* Slot = AddGameParm(F, UByteProperty::GetClassObject(), "Slot");
		UProperty* Volume = AddGameParm(F, FloatKind(), "Volume");
		// Flags, A and B only hold their places in the signature; the body reads none of them and
		// passes False as PlaySound's fourth argument.
		AddGameParm(F, IntKind(), "Flags");
		UProperty* Radius = AddGameParm(F, FloatKind(), "Radius");
		UProperty* Pitch = AddGameParm(F, FloatKind(), "Pitch");
		AddGameParm(F, IntKind(), "A");
		AddGameParm(F, IntKind(), "B");
		AddGameReturn(F, IntKind());
		LinkFunction(F);
		FScriptAssembler Code;
		// Return is emitted ahead of the call whose int result it hands back.
		Code.Return().Native(GameNative::PlaySound).Local(Sound).Local(Slot).Local(Volume).Token(Tok::False).Local(Radius).Local(Pitch).EndParms();
		FinishGameScript(Code, F);
		return true;
	}

	FString SoundPath(UObject* Inventory, const TCHAR* Event)
	{
		return FString::Printf("%s.%s", Inventory->GetName(), Event);
	}
}

bool AddSampleGunSounds(UObject* Inventory)
{
	UClass* MG42 = FindObject<UClass>(Inventory, "WeapDEMG42_");
	UClass* Mortar = FindObject<UClass>(Inventory, "WeapDEMortar");
	UClass* Burst = FindObject<UClass>(Inventory, "FireSubMachineGun");
	// All three classes are checked before anything is made or changed.
	if (!MG42 || !Mortar || !Burst)
		return false;
	for (const TCHAR* Event : {"MG42Loop", "MG42Stop", "ThompsonBurst", "MortarShot"})
		if (!MakeSampleEventSound(Inventory, Event))
			return false;
	if (!AddPlaySoundEvt(MG42) || !AddPlaySoundEvt(Mortar))
		return false;
	// Made after the sub-machine guns' defaults, which it starts from.
	if (!FindObject<UClass>(Inventory, SampleThompsonFireName))
		FinishScriptClass(MakeScriptClass(Inventory, SampleThompsonFireName, Burst));
	// The paths are kept in named strings because the rows point into their characters;
	// temporaries would be gone before ApplyScriptDefaults reads them.
	const FString Loop = SoundPath(Inventory, "MG42Loop"), Stop = SoundPath(Inventory, "MG42Stop"),
				  Thompson = SoundPath(Inventory, "ThompsonBurst"), Shot = SoundPath(Inventory, "MortarShot");
	const FScriptDefault Rows[] = {
		{"WeapDEMG42_", "FireLoopSound", *Loop},
		{"WeapDEMG42_", "FireStopSound", *Stop},
		{SampleThompsonFireName, "FireSound", *Thompson},
		{"WeapDEMortar", "MortarFireSound", *Shot},
	};
	return ApplyScriptDefaults(Inventory, Rows, (INT)(sizeof(Rows) / sizeof(Rows[0])));
}
