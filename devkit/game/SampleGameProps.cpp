/*
 * Places the sample map's speech manager, impact manager, a controller that hides a crate and a
 * beating muzzle flash. Two of these need script classes that are built here as bytecode: one
 * whose Tick compares the player's position with a doorway, and one whose timer triggers two
 * particle emitters. PlaceSampleGameProps drives it all, building each class just before placing
 * its actor and skipping that actor if the class could not be made. The flash's script addresses
 * its emitters by index, so the order in which they are added to the actor matters.
 */
#include "devkit/game/SampleGameProps.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/level/MapActors.h"
#include "devkit/render/TextureBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/effects/SpriteEmitter.h"
#include "engine/level/Level.h"
#include "engine/render/Texture.h"
#include "engine/pawn/Controllers.h"
#include "game/effects/Impacts.h"
#include "game/effects/MuzzleFlash.h"
#include "game/props/LevelDressing.h"
#include "game/props/SmallActors.h"

#include <cmath>
#include <cstring>

namespace
{
	// Whether the class carries the script part the devkit writes for it.
	bool HasPropMember(UClass* Class, const TCHAR* Member) { return Class && FindScriptMember(Class, Member) != nullptr; }

	// class SampleHideController extends StaticMeshHideController;
	// event Tick(float DeltaTime)
	// {
	//     local PlayerController PC;
	//     PC = Level.GetLocalPlayerController();
	//     if (PC != None && PC.Pawn != None)
	//         bHideTarget = PC.Pawn.Location.X < SampleDoorwayX;
	// }
	UClass* AddHideControllerClass(UObject* Package)
	{
		UClass* Actor = AActor::GetClassObject();
		UProperty* Level = FindScriptMember(Actor, "Level");
		UProperty* Location = FindScriptMember(Actor, "Location");
		UProperty* ControllerPawn = FindScriptMember(AController::GetClassObject(), "Pawn");
		UProperty* Hide = FindScriptMember(AStaticMeshHideController::GetClassObject(), "bHideTarget");
		UStruct* Vector = FindObject<UStruct>(Actor->GetOuter(), "Vector");
		UProperty* X = Vector ? FindScriptMember(Vector, "X") : nullptr;
		// The members are looked up before the class is made, so a failure leaves no half-built
		// class in Package.
		if (!Level || !Location || !ControllerPawn || !Hide || !X)
			return nullptr;
		UClass* Class = MakeScriptClass(Package, "SampleHideController", AStaticMeshHideController::GetClassObject());
		UFunction* F = MakeFunction(Class, "Tick", FF_Event);
		// The parameter and the local must be on the function before LinkFunction lays it out.
		AddGameParm(F, UFloatProperty::GetClassObject(), "DeltaTime");
		UProperty* PC = AddGameLocal(F, UObjectProperty::GetClassObject(), "PC", APlayerController::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Local(PC).Token(Tok::Context).Instance(Level);
		// Reserves the size of the member expression, which EndMember fills in; the pointer's size
		// is that of the value the call returns.
		const INT Call = Code.BeginMember((BYTE)sizeof(UObject*));
		Code.VirtualCall("GetLocalPlayerController").EndParms();
		Code.EndMember(Call);
		// Emits PC.Pawn afresh at each use, once for the None test and once for reading the
		// location, so no second local is needed.
		const auto PawnOf = [&] { EmitLocalMember(Code, PC, ControllerPawn); };
		const INT NoPlayer = IfLocalSet(Code, PC);
		const INT NoPawn = IfSet(Code, PawnOf);
		// Operands follow their operators: the comparison, then the struct member X, then the
		// location it is taken from, then the doorway's constant. A pawn standing exactly at
		// SampleDoorwayX is not less than it, so the target shows.
		Code.Token(Tok::LetBool).BoolInstance(Hide).Native(GameNative::LessFloatFloat).Token(Tok::StructMember).Object(X);
		EmitMemberOf(Code, PawnOf, Location);
		Code.FloatConst(SampleDoorwayX).EndParms();
		// Both tests land past the assignment, so without a player or a pawn bHideTarget keeps its
		// last value.
		Code.PatchHere(NoPlayer);
		Code.PatchHere(NoPawn);
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		return Class;
	}

	// Emitters[Index].Function();
	void EmitEmitterCall(FScriptAssembler& Code, UProperty* Emitters, INT Index, UFunction* Function)
	{
		Code.Token(Tok::Context).Token(Tok::DynArrayElement).IntConst(Index).Instance(Emitters);
		// The size is 0 because the called function returns no value.
		const INT Hole = Code.BeginMember(0);
		Code.FinalCall(Function).EndParms();
		Code.EndMember(Hole);
	}

	// class SampleMGFlash extends MuzzleFlashMG42_;
	// event BeginPlay() { SetTimer(SampleMGFlashBeat, true); }
	// event Timer()
	// {
	//     Emitters[0].SuspendSpawning();    // held
	//     Emitters[0].Trigger();            // released with two bursts
	//     Emitters[0].Trigger();
	//     Emitters[0].UnSuspendSpawning();
	//     Emitters[1].Trigger();            // and the flash's burst
	// }
	UClass* AddMGFlashClass(UObject* Package)
	{
		UClass* Emitter = UParticleEmitter::GetClassObject();
		UProperty* Emitters = FindScriptMember(AEmitter::GetClassObject(), "Emitters");
		UFunction* Trigger = FindObject<UFunction>(Emitter, "Trigger");
		UFunction* Suspend = FindObject<UFunction>(Emitter, "SuspendSpawning");
		UFunction* Resume = FindObject<UFunction>(Emitter, "UnSuspendSpawning");
		// A missing function ends the build before the class exists, and the caller then places no
		// flash.
		if (!Emitters || !Trigger || !Suspend || !Resume)
			return nullptr;
		UClass* Class = MakeScriptClass(Package, "SampleMGFlash", AMuzzleFlashMG42_::GetClassObject());
		{
			UFunction* F = MakeFunction(Class, "BeginPlay", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			// The True makes the timer repeat; without it the flash would beat once.
			Code.Native(GameNative::SetTimer).FloatConst(SampleMGFlashBeat).Token(Tok::True).EndParms();
			FinishGameScript(Code, F);
		}
		{
			UFunction* F = MakeFunction(Class, "Timer", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			// The two triggers fall between suspending and resuming, so their bursts are held and
			// released together. Together they ask for 2 * Burst particles, which is the
			// MaxParticles that MakeSampleFlashEmitter allows.
			for (UFunction* Step : {Suspend, Trigger, Trigger, Resume})
				EmitEmitterCall(Code, Emitters, 0, Step);
			EmitEmitterCall(Code, Emitters, 1, Trigger);
			FinishGameScript(Code, F);
		}
		FinishScriptClass(Class);
		return Class;
	}

}

namespace
{
	// The speech manager, the impact manager and the flashes are of
	// transient classes, whose objects a save leaves out; the ones the map
	// places are kept in its file all the same (loaded, they are transient
	// again, as spawned ones are).
	template<class T> T* KeptInMap(T* Object)
	{
		Object->ClearFlags(OF_Transient);
		return Object;
	}
}

// Builds an emitter that spawns nothing by itself and gives one burst for each trigger.
USpriteEmitter* MakeSampleFlashEmitter(UObject* Package, const TCHAR* Name, INT Burst, FLOAT Life, FLOAT Size, UTexture* Glow)
{
	auto* E = (USpriteEmitter*)UObject::ConstructObject(USpriteEmitter::GetClassObject(), Package, FName(Name, FNAME_Add), OF_Importable);
	E->MaxParticles = 2 * Burst;
	// Zero rates leave Trigger as the sole source of particles.
	E->InitialSpawnRate = E->SpawnRate = 0.f;
	E->TriggerSpawnRate = 100.f;
	// Equal ends make each burst exactly Burst particles.
	E->TriggerSpawnRange = {(FLOAT)Burst, (FLOAT)Burst};
	E->LifetimeRange = {Life, Life};
	E->StartVelocityRange = {{150.f, 250.f}, {-20.f, 20.f}, {-20.f, 20.f}};
	E->StartSizeRange = {{Size, Size * 1.5f}, {Size, Size * 1.5f}, {Size, Size * 1.5f}};
	E->EmitterFlags |= UParticleEmitter::bFadeOut;
	// Fading starts halfway through: a Life of 0.2 fades from 0.1 on.
	E->FadeOutStart = Life * 0.5f;
	E->Opacity = 1.f;
	E->ColorMultiplierRange = {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}};
	// These are indices of other emitters, where -1 stands for none; 0 would name the first
	// emitter.
	E->CollisionSpawnEmitter = E->LocationSourceEmitter = E->VelocitySourceEmitter = -1;
	E->FacingMode = SF_Camera;
	E->DrawStyle = 1;
	E->Texture = Glow;
	return E;
}

UTexture* BuildSampleFlashGlow(UObject* Package, const TCHAR* Name)
{
	// The first function gives each texel's palette index, the second the palette. Each palette
	// entry has the same colour with its index as alpha, so the index sets just how opaque a texel
	// is.
	return BuildP8Texture(
		Package, Name, 8, 8,
		[](INT X, INT Y) {
			// 3.5 is the middle of texels 0 to 7. Texel (3, 3) lies about 0.71 from it, giving a
			// Fall of about 0.82 and index 209.
			const FLOAT DX = (FLOAT)X - 3.5f, DY = (FLOAT)Y - 3.5f;
			const FLOAT Fall = 1.f - sqrtf(DX * DX + DY * DY) / 4.f;
			// The corner texel (0, 0) is about 4.95 away, which makes Fall negative; the test
			// turns that into 0 before the conversion to a byte.
			return (BYTE)(Fall > 0.f ? (INT)(Fall * 255.f) : 0);
		},
		[](INT i) { return ((DWORD)i << 24) | 0xFFF0A0u; });
}

void PlaceSampleGameProps(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	// Checked before anything is placed, so the map gets either none of these props or at least
	// both managers.
	if (!HasPropMember(AStaticMeshHideController::PrivateStaticClass, "bHideTarget") ||
		!HasPropMember(AAISpeechManager::PrivateStaticClass, "SpokenSpeech") || !AMuzzleFlashMG42_::PrivateStaticClass)
		return;
	AActor* Speech = KeptInMap(PlaceMapActor(AAISpeechManager::GetClassObject(), Package, Level, Info, "SpeechManager0", FVector(0.f, 0.f, 0.f)));
	Speech->SetZone(0, 1);
	Info->SpeechManager = (AIAISpeechManager*)Speech;
	// The impact manager is a plain object and no actor, so it is constructed in the package
	// instead of being placed in the level.
	Info->ImpactManager = KeptInMap(
		(UIImpactManager*)UObject::ConstructObject(UImpactManager::GetClassObject(), Package, FName("ImpactManager0", FNAME_Add), OF_Importable));

	// The crate has to be in the level already. Without an actor named Crate3 the pointer stays
	// null, and the controller is still placed, with no target.
	AActor* Crate = nullptr;
	for (INT i = 0; i < Level->Actors.Num && !Crate; i++)
		if (AActor* A = Level->Actors[i]; A && strcmp(A->GetName(), "Crate3") == 0)
			Crate = A;
	if (UClass* Hider = AddHideControllerClass(Package))
	{
		auto* Controller = (AStaticMeshHideController*)PlaceMapActor(Hider, Package, Level, Info, "HideCtrl0", SampleHideControllerAt);
		Controller->HideTarget = Crate;
		// The player starts in room A.
		Controller->HideControllerFlags |= AStaticMeshHideController::bHideTarget;
		Controller->SetZone(0, 1);
	}
	if (UClass* Flasher = AddMGFlashClass(Package))
	{
		auto* Flash = KeptInMap((AMuzzleFlashMG42_*)PlaceMapActor(Flasher, Package, Level, Info, "MGFlash0", SampleMGFlashAt));
		UTexture* Glow = BuildSampleFlashGlow(Package, "MGFlash0Glow");
		// The script's Timer holds and releases emitter 0 and triggers emitter 1 once, so the
		// steady one must be added first. Both share the one glow texture.
		Flash->Emitters.AddItem(MakeSampleFlashEmitter(Package, "MGFlash0Steady", SampleMGFlashBurst, SampleMGFlashLife, SampleMGFlashSize, Glow));
		Flash->Emitters.AddItem(MakeSampleFlashEmitter(Package, "MGFlash0Burst", SampleMGFlashBurst, SampleMGFlashLife, SampleMGFlashSize, Glow));
		Flash->SetZone(0, 1);
	}
}
