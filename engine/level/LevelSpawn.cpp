// Actors entering and leaving a running level: spawning, destroying, and
// the batched free of destroyed actors.
#include "core/base/PoolAllocator.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "platform/ImageSection.h"

namespace
{
	// The frame memory stack; its chunks come from the engine heap.
	ENGINE_IMAGE_DATA FMemStack FrameMem;
	constexpr INT FRAME_MEM_CHUNK = 16384;
	// The physics modes in which a spawned actor looks for its floor.
	constexpr BYTE PHYS_None = 0;
	constexpr BYTE PHYS_Rotating = 5;

	bool IsDeleted(const AActor* A)
	{
		return (A->ActorFlags2 & AActor::bDeleted) != 0;
	}

	bool Collides(const AActor* A)
	{
		return (A->ActorFlags4 & AActor::bCollideActors) != 0;
	}

	// Sends a probe event even when the state does not listen to it.
	void SendDirect(AActor* A, FName Name)
	{
		FStateFrame* Frame = A->StateFrame;
		if (!Frame || !IsProbeEventName(Name))
		{
			A->SendEvent(Name, nullptr);
			return;
		}
		const QWORD Bit = (QWORD)1 << (Name.GetIndex() - 300);
		const bool Listened = (Frame->ProbeMask & Bit) != 0;
		UState* Node = Frame->StateNode;
		Frame->ProbeMask |= Bit;
		A->SendEvent(Name, nullptr);
		// A state change inside the event set its own mask.
		if (!Listened && A->StateFrame == Frame && Frame->StateNode == Node)
			Frame->ProbeMask &= ~Bit;
	}

	bool HasStateNode(const AActor* A)
	{
		return A->StateFrame && A->StateFrame->StateNode && A->StateFrame->StateNode != (UState*)A->GetClass();
	}

	// A chain loaded from a damaged package may come back on itself: the
	// loop is cut where it closes, so every actor is freed once.
	void CutDeletedLoop(AActor* First)
	{
		AActor* Slow = First;
		AActor* Fast = First;
		while (Fast && Fast->DeletedNext)
		{
			Slow = Slow->DeletedNext;
			Fast = Fast->DeletedNext->DeletedNext;
			if (Slow == Fast)
				break;
		}
		if (!Fast || !Fast->DeletedNext)
			return;
		Slow = First;
		while (Slow != Fast)
		{
			Slow = Slow->DeletedNext;
			Fast = Fast->DeletedNext;
		}
		AActor* Last = Slow;
		while (Last->DeletedNext != Slow)
			Last = Last->DeletedNext;
		Last->DeletedNext = nullptr;
	}
}

FMemStack& GetFrameMem()
{
	if (!FrameMem.DefaultChunkSize)
		FrameMem.Init(FRAME_MEM_CHUNK);
	return FrameMem;
}

AActor* ULevel::SpawnActor(UClass* Class, FName InName, const FVector& Location, const FRotator& Rotation, AActor* Template,
	UBOOL bNoCollisionFail, UBOOL bRemoteOwned, AActor* Owner, APawn* Instigator)
{
	if ((GetFlags() & OF_Unreached) || !Class || (Class->ClassFlags & CF_Abstract) || !Class->IsChildOf(AActor::GetClassObject()))
		return nullptr;
	const AActor* Default = (const AActor*)Class->GetDefaultObject();
	if (!Default || (Default->ActorFlags2 & (AActor::bStatic | AActor::bNoDestroy)))
		return nullptr;
	const AActor* Defaults = Template ? Template : Default;
	FVector Place = Location;

	if (!bNoCollisionFail)
	{
		ALevelInfo* Info = GetLevelInfo();
		const bool Fits = (Defaults->ActorFlags3 & AActor::bFitWhenPlaced) && !(Info && Info->NetMode == ALevelInfo::NM_Client);
		if ((Defaults->ActorFlags4 & AActor::bCollideWorld) || Fits)
		{
			// A class's default actor is data without the actor's
			// operations: only a real template goes into the checks.
			const FVector Extent(Defaults->CollisionRadius, Defaults->CollisionRadius, Defaults->CollisionHeight);
			if (!FindFreeSpot(Extent, Place, Template))
				return nullptr;
		}
	}

	// Creating an object under a name in use would rebuild that object in
	// place: a live actor, or one waiting to be freed, would be corrupted.
	if (!InName.IsNone() && UObject::FindObjectByFName(nullptr, GetOuter(), InName))
		return nullptr;
	AActor* Actor = Cast<AActor>(UObject::ConstructObject(Class, GetOuter(), InName, 0, Template));
	if (!Actor)
		return nullptr;
	// A template being destroyed does not pass that on.
	Actor->ActorFlags3 &= ~AActor::bHashExcluded;
	const INT Index = Actors.AddItem(Actor);
	Actor->SetFlags(OF_ActorMark);
	MarkActorCachesStale(Class);

	ALevelInfo* Info = GetLevelInfo();
	Actor->Tag = Class->GetFName();
	Actor->Region = FModelRegion();
	Actor->Region.Zone = Info;
	Actor->Level = Info;
	if (TickParity)
		Actor->ActorFlags2 &= ~AActor::bTickedParity;
	else
		Actor->ActorFlags2 |= AActor::bTickedParity;
	Actor->OwningLevel = this;
	if (bRemoteOwned)
	{
		const BYTE Role = Actor->Role;
		Actor->Role = Actor->RemoteRole;
		Actor->RemoteRole = Role;
	}
	Actor->Brush = nullptr;

	Actor->Location = Place;
	Actor->Rotation = Rotation;
	if (Collides(Actor) && Hash)
		Hash->AddActor(Actor);

	Actor->PhysicsVolume = Info ? Info->PhysicsVolume : nullptr;
	Actor->SetOwner(Owner);
	Actor->Instigator = Instigator;

	Actor->CreateStateFrame();
	Actor->NotifySpawned();

	Actor->SendEvent(NAME_PreBeginPlay, nullptr);
	if (IsDeleted(Actor))
		return nullptr;
	Actor->SendEvent(NAME_BeginPlay, nullptr);
	if (IsDeleted(Actor))
		return nullptr;

	// The level's own info actor, the first of all, only tests its zone.
	Actor->SetZone(Index == 0, 1);
	Actor->MarkRenderDataDirty();

	if (!bNoCollisionFail)
	{
		if (Collides(Actor) && Hash)
			Hash->RemoveActor(Actor);
		if (CheckEncroachment(Actor, Actor->Location, Actor->Rotation, 1))
		{
			DestroyActor(Actor, 0);
			return nullptr;
		}
		if (Collides(Actor) && Hash)
			Hash->AddActor(Actor);
	}

	Actor->ConfigureInterlacedTick();
	Actor->SendEvent(NAME_PostBeginPlay, nullptr);
	if (IsDeleted(Actor))
		return nullptr;
	Actor->PostBeginPlay();
	Actor->SendEvent(FName("SetInitialState"), nullptr);

	if (!Actor->Base && (Actor->ActorFlags4 & AActor::bCollideWorld) && (Actor->ActorFlags3 & AActor::bFindBaseAtSpawn) &&
		(Actor->Physics == PHYS_None || Actor->Physics == PHYS_Rotating))
		Actor->FindFloorBase();

	// Spawned inside the tick: the tick's deferred pass still ticks it.
	if (InTick)
		if (FTickLink* Link = (FTickLink*)GetFrameMem().PushBytes(sizeof(FTickLink), 16))
		{
			Link->Actor = Actor;
			Link->Next = DeferredTicks;
			DeferredTicks = Link;
		}

	if (!bRemoteOwned)
		Actor->SendEvent(FName("PostNetBeginPlay"), nullptr);

	// Its collision may have changed in the events.
	if (!IsDeleted(Actor) && Collides(Actor) && Hash)
	{
		Hash->RemoveActor(Actor);
		Hash->AddActor(Actor);
	}
	return IsDeleted(Actor) ? nullptr : Actor;
}

UBOOL ULevel::DestroyActor(AActor* Actor, UBOOL bNetForce)
{
	if (!Actor)
		return 0;
	if (Actor->ActorFlags2 & (AActor::bStatic | AActor::bNoDestroy))
		return 0;
	if (IsDeleted(Actor))
		return 1;
	if (Actor->Role != AActor::ROLE_Authority && !bNetForce && !(Actor->ActorFlags2 & AActor::bClientDestroyable))
		return 0;
	// A player controller of a network connection waits for its
	// connection to close; connections come with networking.

	// Destroyed again from one of its own destruction events: the
	// destruction under way finishes the work.
	if (Actor->ActorFlags3 & AActor::bHashExcluded)
		return 1;
	Actor->Modify();
	Actor->ActorFlags3 |= AActor::bHashExcluded;

	if (HasStateNode(Actor))
	{
		SendDirect(Actor, FName(NAME_EndState));
		if (IsDeleted(Actor))
			return 1;
	}
	Actor->SendEvent(NAME_Destroyed, nullptr);
	Actor->ReleaseResources();

	const FVector Up(0.f, 0.f, 1.f);
	if (Actor->Base)
	{
		Actor->SetBase(nullptr, Up, 1);
		if (IsDeleted(Actor))
			return 1;
	}
	if (Actor->Attached.Num)
	{
		// Detaching changes the list: walk a copy.
		TArray<AActor*> Attached = Actor->Attached;
		for (INT i = 0; i < Attached.Num; i++)
			if (Attached[i])
				Attached[i]->SetBase(nullptr, Up, 1);
		if (IsDeleted(Actor))
			return 1;
	}

	for (INT i = 0; i < Actor->Touching.Num;)
	{
		AActor* Other = Actor->Touching[i];
		if (!Other || !Other->Touching.ContainsItem(Actor))
		{
			i++;
			continue;
		}
		AActor::EndTouch(Actor, Other, true);
		if (IsDeleted(Actor))
			return 1;
		// The other's UnTouch touched again: go on past it.
		if (i < Actor->Touching.Num && Actor->Touching[i] == Other)
			i++;
	}

	if (Actor->Owner)
	{
		struct
		{
			AActor* Child;
		} Parms = {Actor};
		Actor->Owner->SendEvent(NAME_LostChild, &Parms);
		if (IsDeleted(Actor))
			return 1;
	}
	// The net and demo drivers forget the actor once networking exists.

	if (Collides(Actor) && Hash)
		Hash->RemoveActor(Actor);
	Actor->MarkRenderDataDirty();

	// The events may have moved the actor in the list.
	const INT Index = Actors.FindItem(Actor);
	if (Index != INDEX_NONE)
		Actors[Index] = nullptr;
	Actor->ActorFlags2 |= AActor::bDeleted;
	MarkActorCachesStale(Actor->GetClass());
	if (Engine)
		EngineAudioLink->NoteDestroy(Actor);
	UObject::DestroyOnce(Actor);

	Actor->DeletedNext = FirstDeleted;
	FirstDeleted = Actor;
	return 1;
}

void ULevel::CompactActors()
{
	const INT First = FirstDynamicActor < 0 ? 0 : FirstDynamicActor;
	INT Kept = First;
	INT DroppedBeforeDrawn = 0;
	for (INT i = First; i < Actors.Num; i++)
	{
		AActor* A = Actors[i];
		if (A && !IsDeleted(A))
			Actors[Kept++] = A;
		else if (i < FirstDrawnActor)
			DroppedBeforeDrawn++;
	}
	if (Kept < Actors.Num)
		Actors.Remove(Kept, Actors.Num - Kept);
	FirstDrawnActor -= DroppedBeforeDrawn;
}

void ULevel::CleanupDestroyed(UBOOL bForce)
{
	// An open walk over the actors or a class cache must not see entries
	// move or actors freed under it: the work waits for the next call.
	if (IteratorDepth > 0)
		return;
	if (!bForce)
		CompactActors();
	if (!FirstDeleted)
		return;
	CutDeletedLoop(FirstDeleted);
	if (!bForce)
	{
		const INT Batch = IsOfflineBuild() ? DESTROYED_BATCH_OFFLINE : DESTROYED_BATCH;
		INT Count = 0;
		for (AActor* A = FirstDeleted; A && Count < Batch; A = A->DeletedNext)
			Count++;
		if (Count < Batch)
			return;
	}

	for (INT i = 0; i < Actors.Num; i++)
		if (AActor* A = Actors[i])
		{
			// Only a damaged package leaves a destroyed actor listed.
			if (IsDeleted(A))
				Actors[i] = nullptr;
			else
				A->GetClass()->ClearDeadReferences((BYTE*)A);
		}

	while (AActor* A = FirstDeleted)
	{
		FirstDeleted = A->DeletedNext;
		A->DeletedNext = nullptr;
		// A package can name a live actor here; it stays.
		if (!IsDeleted(A))
			continue;
		if (A->MeshInstance)
		{
			UObject::DeleteObject(reinterpret_cast<UObject*>(A->MeshInstance));
			A->MeshInstance = nullptr;
		}
		UObject::DeleteObject(A);
	}
}
