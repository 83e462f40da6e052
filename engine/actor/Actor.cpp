#include "engine/actor/Actor.h"
#include "core/object/ObjectLoading.h"
#include "core/package/PackageFormat.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/actor/RenderInfo.h"
#include "engine/level/CollisionHash.h"
#include "core/base/Memory.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/render/LightRenderInfo.h"

IMPLEMENT_CLASS(UActorLite, "Engine", "ActorLite", CF_NativeReplication)
IMPLEMENT_CLASS(AActor, "Engine", "Actor", CF_NativeReplication)

#define NATIVE_MEMBER_CLASS UActorLite
#define NATIVE_MEMBER_NAME "ActorLite"
#define NATIVE_MEMBER_FILE "engine/actor/ActorLiteMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AActor
#define NATIVE_MEMBER_NAME "Actor"
#define NATIVE_MEMBER_FILE "engine/actor/ActorMembers.inc"
#define NATIVE_EVENT_FILE "engine/actor/ActorEvents.inc"
#include "core/object/NativeMemberRows.inc"

bool AActor::HasPlayBegun() const
{
	return Level && (Level->LevelFlags & ALevelInfo::bBegunPlay);
}

void AActor::CallEvent(UFunction* Function, void* Parms)
{
	// Events wait for play to begin and never run inside a collection.
	if (!HasPlayBegun() || GarbageCollecting)
		return;
	UObject::CallEvent(Function, Parms);
}

void AActor::CreateStateFrame()
{
	UObject::CreateStateFrame();
}

bool AActor::HasEngine() const
{
	return OwningLevel && OwningLevel->Engine;
}

AActor::~AActor()
{
	if (HardAttachMatrix)
		EngineDeleteBlock(HardAttachMatrix);
	HardAttachMatrix = nullptr;
}

void AActor::Destroy()
{
	// Silence the actor, give back the render record and leave the
	// collision hash.
	if (UAudioSubsystem* Audio = GetAudio())
		Audio->StopActorSounds(this, 0);
	if (RenderInfo)
	{
		RenderInfo->~FActorRenderInfo();
		EngineDeleteBlock(RenderInfo);
	}
	RenderInfo = nullptr;
	if (HardAttachMatrix)
		EngineDeleteBlock(HardAttachMatrix);
	HardAttachMatrix = nullptr;
	// A light gives its render record back with it.
	FreeLightRenderInfo(this);
	// Filed is filed, whatever the collision flag says now (a script may
	// have cleared it without leaving the hash).
	if (OctreeNodes.Num)
		if (FCollisionHash* Hash = GetCollisionHash())
			Hash->RemoveActor(this);
	UObject::Destroy();
}

void AActor::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	// Reference walks (the collection's) keep every destroyed actor that
	// waits on the level's chain for its free, not only the first, also
	// where the class's script part does not show DeletedNext.
	if (!Ar.IsLoading && !Ar.IsSaving && DeletedNext)
	{
		UObject* Next = DeletedNext;
		Ar.SerializeObjectRef(Next);
	}
	// Touching is kept only in saved games.
	if (!IsSavedGameFormat())
		return;
	INT Count = Touching.Num;
	Ar << AR_INDEX(Count);
	if (Ar.IsLoading)
	{
		Touching.Empty();
		if (Ar.IsError || Count < 0 || Ar.RejectCount(Count, 1))
		{
			Ar.IsError = 1;
			return;
		}
		for (INT i = 0; i < Count && !Ar.IsError; i++)
		{
			UObject* Ref = nullptr;
			Ar.SerializeObjectRef(Ref);
			Touching.AddItem(Cast<AActor>(Ref));
		}
	}
	else
	{
		for (INT i = 0; i < Touching.Num; i++)
		{
			UObject* Ref = Touching[i];
			Ar.SerializeObjectRef(Ref);
		}
	}
}

void AActor::PostEditChange()
{
	UObject::PostEditChange();
	INT Kept = 0;
	for (INT i = 0; i < Attached.Num; i++)
		if (Attached[i])
			Attached[Kept++] = Attached[i];
	if (Kept < Attached.Num)
		Attached.Remove(Kept, Attached.Num - Kept);
	MarkRenderDataDirty();
}

void AActor::MarkNetDirty(UProperty* Property)
{
	// The offline build replicates nothing.
	if (IsOfflineBuild())
		return;
	if (Property && (Property->PropFlags & PF_Net))
		SetNetDirty();
}

FLOAT AActor::GetNetPriority(FLOAT Time, AActor* Recent, FLOAT Lag)
{
	(void)Recent;
	(void)Lag;
	if (IsOfflineBuild())
		return 0.f;
	FLOAT Priority = NetPriority * Time;
	if (ActorFlags2 & bScaleNetPriority)
	{
		const FLOAT Factor = 0.1f * NetUpdateRate;
		Priority *= Factor < 1.f ? Factor : 1.f;
	}
	return Priority;
}

UMaterial* AActor::GetSkin(INT Index)
{
	return Index >= 0 && Index < Skins.Num ? Skins[Index] : nullptr;
}

UPrimitive* AActor::GetPrimitive(UBOOL bAlternate)
{
	if (Mesh)
		return (UPrimitive*)Mesh;
	if (StaticMesh)
		return (UPrimitive*)(AltStaticMesh && bAlternate ? AltStaticMesh : StaticMesh);
	return HasEngine() ? GameEngineLink->GetDefaultPrimitive() : nullptr;
}

UAudioSubsystem* AActor::GetAudio() const
{
	return OwningLevel ? EngineAudio(OwningLevel->Engine) : nullptr;
}

void AActor::StopSoundsOfActor(INT HandleId, FLOAT FadeTime)
{
	if (UAudioSubsystem* Audio = GetAudio())
		Audio->StopSound(HandleId, FadeTime);
}

void AActor::PostBeginPlay()
{
	// A skeletal mesh animates every frame: the period goes, the phase
	// stays.
	if (MeshInstance && HasSkeletalMesh())
		InterlacedTick &= 0xf0;
}

void AActor::NotifyBump(AActor* Other)
{
	struct
	{
		AActor* Other;
	} Parms = {Other};
	SendEvent(NAME_Bump, &Parms);
}

void AActor::NotifyAnimEnd(INT Channel)
{
	struct
	{
		INT Channel;
	} Parms = {Channel};
	SendEvent(NAME_AnimEnd, &Parms);
}

FLOAT AActor::GetBrightness(FLOAT Scale)
{
	const FLOAT Base = SoundVolume / 255.f;
	return (ActorFlags4 & bFullBrightness) ? Base : Scale * Base;
}

namespace
{
	// Whether GetTopOwner's climb from Actor would never end: the bases of
	// actors that do not collide come back on themselves.
	bool TopOwnerClimbLoops(const AActor* Actor)
	{
		const auto Next = [](const AActor* A) -> const AActor* {
			return (A->ActorFlags4 & AActor::bCollideActors) ? nullptr : A->Base;
		};
		const AActor* Slow = Actor;
		const AActor* Fast = Actor;
		for (;;)
		{
			for (INT Step = 0; Step < 2; Step++)
				if (!(Fast = Next(Fast)))
					return false;
			Slow = Next(Slow);
			if (Slow == Fast)
				return true;
		}
	}
}

AActor* AActor::GetTopOwner()
{
	if ((ActorFlags4 & bCollideActors) || !Base || TopOwnerClimbLoops(this))
		return this;
	return Base->GetTopOwner();
}

AActor* AActor::GetOwnerChainTop()
{
	AActor* Top = this;
	const AActor* Slow = this;
	INT Steps = 0;
	while (Top->Owner)
	{
		Top = Top->Owner;
		if (++Steps % 2 == 0)
		{
			Slow = Slow->Owner;
			if (Slow == Top)
				break;
		}
	}
	return Top;
}
