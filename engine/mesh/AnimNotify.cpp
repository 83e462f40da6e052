/*
 * Carries out the action of each kind of animation notify: playing a sound, starting a matinee
 * sub-action, calling script, spawning an actor or removing some. The tables list the native
 * members of the classes, and the Notify overrides read those members as settings. Each override
 * first checks what it needs and returns without effect if that is not there. Only the effect
 * notify looks at the mesh instance; the others ignore it.
 */
#include "engine/mesh/AnimNotify.h"

#include "core/containers/CString.h"
#include "core/math/MathGlobals.h"
#include "core/object/Property.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/effects/Emitter.h"
#include "engine/level/Level.h"
#include "engine/matinee/MatObjects.h"
#include "engine/matinee/SceneManager.h"
#include "engine/mesh/SkeletalMeshInstance.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

IMPLEMENT_CLASS(UAnimNotify, "Engine", "AnimNotify", 0)
IMPLEMENT_CLASS(UAnimNotify_Script, "Engine", "AnimNotify_Script", 0)
IMPLEMENT_CLASS(UAnimNotify_Effect, "Engine", "AnimNotify_Effect", 0)
IMPLEMENT_CLASS(UAnimNotify_DestroyEffect, "Engine", "AnimNotify_DestroyEffect", 0)
IMPLEMENT_CLASS(UAnimNotify_MatSubAction, "Engine", "AnimNotify_MatSubAction", 0)
IMPLEMENT_CLASS(UAnimNotify_Scripted, "Engine", "AnimNotify_Scripted", 0)
IMPLEMENT_CLASS(UAnimNotify_Sound, "Engine", "AnimNotify_Sound", 0)

namespace
{
	constexpr FNativeMember AnimNotifyRows[] = {
		NATIVE_MEMBER_ROW(UAnimNotify, EditCount, NMK_Int, nullptr) NATIVE_RESERVE_ROW(UAnimNotify, AnimNotifyTail)};
	constexpr FNativeMember AnimNotifyScriptRows[] = {NATIVE_MEMBER_ROW(UAnimNotify_Script, FunctionName, NMK_Name, nullptr)};
	constexpr FNativeMember AnimNotifyEffectRows[] = {NATIVE_FLAGWORD_ROW(UAnimNotify_Effect, EffectFlags) NATIVE_BOOL_ROW(
		UAnimNotify_Effect, bAttachToBone, EffectFlags, 0) NATIVE_MEMBER_ROW(UAnimNotify_Effect, SpawnDrawScale, NMK_Float, nullptr)
			NATIVE_MEMBER_ROW(UAnimNotify_Effect, EffectWord, NMK_Int, nullptr) NATIVE_MEMBER_ROW(UAnimNotify_Effect, EffectBone, NMK_Name, nullptr)
				NATIVE_MEMBER_ROW(UAnimNotify_Effect, SpawnTag, NMK_Name, nullptr) NATIVE_MEMBER_ROW(UAnimNotify_Effect, SpawnClass, NMK_Object, nullptr)
					NATIVE_MEMBER_ROW(UAnimNotify_Effect, SpawnOffset, NMK_Struct, "Vector")
						NATIVE_MEMBER_ROW(UAnimNotify_Effect, SpawnRotation, NMK_Struct, "Rotator")
							NATIVE_MEMBER_ROW(UAnimNotify_Effect, SpawnDrawScale3D, NMK_Struct, "Vector")};
	constexpr FNativeMember AnimNotifyDestroyRows[] = {NATIVE_FLAGWORD_ROW(UAnimNotify_DestroyEffect, DestroyFlags)
			NATIVE_BOOL_ROW(UAnimNotify_DestroyEffect, bKillEmitters, DestroyFlags, 0)
				NATIVE_MEMBER_ROW(UAnimNotify_DestroyEffect, TargetTag, NMK_Name, nullptr)};
	constexpr FNativeMember AnimNotifyMatRows[] = {NATIVE_MEMBER_ROW(UAnimNotify_MatSubAction, SubActionToStart, NMK_Object, nullptr)};
	constexpr FNativeMember AnimNotifySoundRows[] = {NATIVE_MEMBER_ROW(UAnimNotify_Sound, HearingRadius, NMK_Int, nullptr)
			NATIVE_MEMBER_ROW(UAnimNotify_Sound, Loudness, NMK_Float, nullptr) NATIVE_MEMBER_ROW(UAnimNotify_Sound, SoundToPlay, NMK_Object, nullptr)};
	// The sound slot and the radius of a notify's sound without one.
	constexpr BYTE NotifySoundSlot = 11;
	constexpr FLOAT NotifyDefaultRadius = 80.f;
	// Functions that stand for a delegate property.
	constexpr DWORD FunctionIsDelegate = 0x100000;
}

// The count 2 is written by hand, for EditCount and the tail. A row added to AnimNotifyRows is not
// counted until this number is raised too.
const FNativeMemberList UAnimNotify::MemberList = {"AnimNotify", (INT)sizeof(UAnimNotify), AnimNotifyRows, 2};
static_assert(sizeof(UAnimNotify) % 16 == 0, "subclasses start at a 16-byte step");
const FNativeMemberList UAnimNotify_Script::MemberList = {"AnimNotify_Script", (INT)sizeof(UAnimNotify_Script), AnimNotifyScriptRows, 1};
const FNativeMemberList UAnimNotify_Effect::MemberList = {"AnimNotify_Effect", (INT)sizeof(UAnimNotify_Effect), AnimNotifyEffectRows,
	(INT)(sizeof(AnimNotifyEffectRows) / sizeof(FNativeMember))};
const FNativeMemberList UAnimNotify_DestroyEffect::MemberList = {"AnimNotify_DestroyEffect", (INT)sizeof(UAnimNotify_DestroyEffect),
	AnimNotifyDestroyRows, (INT)(sizeof(AnimNotifyDestroyRows) / sizeof(FNativeMember))};

const FNativeMemberList UAnimNotify_MatSubAction::MemberList = {
	"AnimNotify_MatSubAction", (INT)sizeof(UAnimNotify_MatSubAction), AnimNotifyMatRows, 1};
const FNativeMemberList UAnimNotify_Scripted::MemberList = {"AnimNotify_Scripted", (INT)sizeof(UAnimNotify_Scripted), nullptr, 0};

const FNativeMemberList UAnimNotify_Sound::MemberList = {
	"AnimNotify_Sound", (INT)sizeof(UAnimNotify_Sound), AnimNotifySoundRows, (INT)(sizeof(AnimNotifySoundRows) / sizeof(FNativeMember))};

void UAnimNotify_Sound::Notify(UMeshInstance* Instance, AActor* Owner)
{
	(void)Instance;
	if (!SoundToPlay || !Owner || !Owner->GetAudio() || !Owner->Level || !(Owner->Level->LevelFlags & ALevelInfo::bSoundEnabled))
		return;
	AActor* Source = Owner;
	// The source moves only when the weapon's holder and the local player's pawn are the same
	// actor. A weapon held by anyone else sounds from itself.
	if (Owner->IsA(AWeapon::GetClassObject()) && Owner->Owner)
		if (auto* PC = Cast<APlayerController>(Owner->Level->GetLocalPlayerController()))
			if (PC->Pawn && Owner->Owner == (AActor*)PC->Pawn)
				Source = Owner->Owner;
	Source->BroadcastSound(SoundToPlay, NotifySoundSlot, 0, 0, 0, Loudness, HearingRadius ? (FLOAT)HearingRadius : NotifyDefaultRadius, 1.f);
}

// Rewrites the sub-action's window as fractions of the scene's total time. The window lives in the
// sub-action object, so starting it again overwrites the earlier one.
void UAnimNotify_MatSubAction::Notify(UMeshInstance* Instance, AActor* Owner)
{
	(void)Instance;
	if (!SubActionToStart || !Owner || !Owner->OwningLevel)
		return;
	ASceneManager* Scene = nullptr;
	// The first match in actor order wins, and a scene manager awaiting deletion is passed over
	// even if its running flag is still set.
	for (AActor* A : Owner->OwningLevel->Actors)
		if (A && !A->IsPendingDelete() && A->IsA(ASceneManager::GetClassObject()) && (((ASceneManager*)A)->SceneFlags & ASceneManager::bSceneRunning))
		{
			Scene = (ASceneManager*)A;
			break;
		}
	if (!Scene)
		return;
	Scene->ActiveSubActions.AddItem(SubActionToStart);
	UMatSubAction* S = SubActionToStart;
	// A scene of no length starts the window nowhere rather than at a
	// division by zero.
	const FLOAT Total = Scene->TotalSceneTime;
	// With SceneTime 2, Duration 3 and a total of 10, StartPct is 0.2, EndPct 0.5 and SpanPct 0.3.
	S->StartPct = Total != 0.f ? Scene->SceneTime / Total : 0.f;
	S->EndPct = Total != 0.f ? (Scene->SceneTime + S->Duration) / Total : 0.f;
	S->SpanPct = S->EndPct - S->StartPct;
	S->Status = SASTATUS_Running;
}

void UAnimNotify_Scripted::Notify(UMeshInstance* Instance, AActor* Owner)
{
	(void)Instance;
	// The event is looked up on the notify itself, not on the owner; a notify without one does
	// nothing.
	UFunction* Event = FindScriptFunction(FName("Notify"));
	if (!Event)
		return;
	struct
	{
		AActor* Owner;
	} Parms = {Owner};
	// The event's own block: its parameter and any locals.
	TArray<BYTE> Block;
	// The block is as long as the larger of ParamsSize and Parms, so the copy below fits even when
	// the event declares fewer bytes than one pointer. Bytes past the owner stay zero.
	for (INT i = 0; i < (INT)Event->ParamsSize || i < (INT)sizeof(Parms); i++)
		Block.AddItem(0);
	std::memcpy(Block.GetData(), &Parms, sizeof(Parms));
	CallEvent(Event, Block.GetData());
}

void UAnimNotify_Script::Notify(UMeshInstance* Instance, AActor* Owner)
{
	(void)Instance;
	if (!Owner || FunctionName == FName())
		return;
	UFunction* Function = Owner->FindFunctionStrict(FunctionName);
	if (!Function)
		return;
	// No arguments are passed: a function that takes some gets them zero
	// rather than a block that is not there.
	TArray<BYTE> Parms;
	for (INT i = 0; i < Function->ParamsSize; i++)
		Parms.AddItem(0);
	void* Block = Parms.Num ? Parms.GetData() : nullptr;
	// A delegate is reached through its property: Offset added to the owner's address gives the
	// FScriptDelegate stored there. For a FunctionName of Fire the property sought is
	// __Fire__Delegate; the 32 spare bytes hold the 12 added characters and the ending zero.
	if (Function->FunctionFlags & FunctionIsDelegate)
	{
		char Name[NAME_SIZE + 32];
		std::snprintf(Name, sizeof(Name), "__%s__Delegate", FunctionName.ToText());
		if (UDelegateProperty* P = FindField<UDelegateProperty>(Owner->GetClass(), Name))
			Owner->CallDelegate(FunctionName, (FScriptDelegate*)((BYTE*)Owner + P->Offset), Block);
		// Returns even when no such property was found, so a delegate function never reaches the
		// CallEvent below.
		return;
	}
	Owner->CallEvent(Function, Block);
}

// Without a bone name the actor is placed in the owner's frame, and with one, when not attaching,
// in the bone's frame. Otherwise it starts at the owner's plain location and rotation, which also
// serve when a bone is named but the instance is not skeletal.
void UAnimNotify_Effect::Notify(UMeshInstance* Instance, AActor* Owner)
{
	if (!SpawnClass || !Owner || !Owner->OwningLevel)
		return;
	FVector Location = Owner->Location;
	FRotator Rotation = Owner->Rotation;
	USkeletalMeshInstance* Skeletal =
		Instance && Instance->IsA(USkeletalMeshInstance::GetClassObject()) && ((USkeletalMeshInstance*)Instance)->bSkeletalInstance
		? (USkeletalMeshInstance*)Instance
		: nullptr;
	const bool Attach = (EffectFlags & bAttachToBone) != 0;
	// SpawnRotation as axes. Multiplied by a frame below, it makes the rotation relative to that
	// frame instead of the world.
	const FCoords Turn = GlobalMath.UnitCoords / SpawnRotation;
	if (EffectBone == FName())
	{
		const FCoords Frame = GlobalMath.UnitCoords * Owner->Rotation;
		Location = Owner->Location + SpawnOffset.TransformVectorBy(Frame);
		Rotation = (Turn * Frame).ToRotator();
	}
	else if (Skeletal && !Attach)
	{
		const FCoords Bone = Skeletal->GetBoneCoords(Skeletal->FindBoneIndex(EffectBone));
		const FCoords Inverse = Bone.Inverse();
		Location = Bone.Origin + SpawnOffset.TransformVectorBy(Inverse);
		Rotation = (Turn * Inverse).ToRotator();
	}
	AActor* Spawned = Owner->OwningLevel->SpawnActor(SpawnClass, FName(), Location, Rotation, nullptr, 0, 0, Owner, nullptr);
	if (!Spawned)
		return;
	if (SpawnTag != FName())
		Spawned->Tag = SpawnTag;
	Spawned->DrawScale = SpawnDrawScale;
	Spawned->DrawScale3D = SpawnDrawScale3D;
	if (Attach && Skeletal && EffectBone != FName())
	{
		// The relative placement is written after AttachToBone, so these offsets replace whatever
		// the attaching left in the two fields.
		Owner->AttachToBone(Spawned, EffectBone);
		Spawned->RelativeLocation = SpawnOffset;
		Spawned->RelativeRotation = SpawnRotation;
	}
}

void UAnimNotify_DestroyEffect::Notify(UMeshInstance* Instance, AActor* Owner)
{
	(void)Instance;
	if (TargetTag == FName() || !Owner || !Owner->OwningLevel)
		return;
	ULevel* Level = Owner->OwningLevel;
	for (INT i = Level->Actors.Num - 1; i >= 0; i--)
	{
		// The index is checked again because removing one actor may shorten the list by more than
		// one. If the list falls from 10 to 5 at index 7, indices 6 and 5 read as null and the
		// walk resumes at 4. Going downwards, a removal shifts only entries already visited.
		AActor* A = i < Level->Actors.Num ? Level->Actors[i] : nullptr;
		if (!A || A->Owner != Owner || A->Tag != TargetTag)
			continue;
		if ((DestroyFlags & bKillEmitters) && A->IsA(AEmitter::GetClassObject()))
			((AEmitter*)A)->Kill();
		else
			Level->DestroyActor(A, 0);
	}
}
