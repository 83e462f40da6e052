// Actors entering and leaving a running level: spawning, destroying, and
// the batched free of destroyed actors.
#include "core/base/PoolAllocator.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/MoveChecks.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/PawnLink.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA BYTE GarbageCollectionDue = 0;

namespace
{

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

	// The next link of the destroyed-actor chain; a damaged package can
	// name any object there.
	AActor* NextDeleted(const AActor* A)
	{
		return Cast<AActor>(reinterpret_cast<UObject*>(A->DeletedNext));
	}

	// Where a chain that comes back on itself closes; null for a chain
	// that ends. Reads the chain only.
	AActor* FindLoopEntry(AActor* First)
	{
		AActor* Slow = First;
		AActor* Fast = First;
		for (;;)
		{
			if (!Fast || !(Fast = NextDeleted(Fast)) || !(Fast = NextDeleted(Fast)))
				return nullptr;
			Slow = NextDeleted(Slow);
			if (Slow == Fast)
				break;
		}
		Slow = First;
		while (Slow != Fast)
		{
			Slow = NextDeleted(Slow);
			Fast = NextDeleted(Fast);
		}
		return Slow;
	}

	// Drops the destroyed actors from one of the level's own lists.
	void DropDeleted(TArray<AActor*>& List)
	{
		for (INT i = List.Num - 1; i >= 0; i--)
			if (List[i] && List[i]->IsPendingDelete())
				List.Remove(i);
	}

	// A list copied from the template: a copy of its own is emptied, one
	// sharing the template's storage is let go without freeing it.
	template<class T> void DropCopiedList(TArray<T>& List, const TArray<T>& FromTemplate)
	{
		if (List.Data && List.Data == FromTemplate.Data)
		{
			List.Data = nullptr;
			List.Num = List.Max = 0;
		}
		else
		{
			List.Empty();
		}
	}

	// A spawn from a template copies the template's whole body: the records,
	// links and lists it owns at run time belong to the template alone, and
	// freeing both would free them twice.
	void ClearCopiedRuntimeState(AActor* Actor, const AActor* Template)
	{
		Actor->RenderInfo = nullptr;
		Actor->LightRenderInfo = nullptr;
		Actor->HardAttachMatrix = nullptr;
		Actor->CachedDisplayList = nullptr;
		Actor->MeshInstance = nullptr;
		Actor->DeletedNext = nullptr;
		Actor->Base = nullptr;
		Actor->ActorFlags2 &= ~(AActor::bDeleted | AActor::bTickedParity);
		// A template being destroyed does not pass that on.
		Actor->ActorFlags3 &= ~AActor::bHashExcluded;
		if (!Template)
			return;
		DropCopiedList(Actor->Attached, Template->Attached);
		DropCopiedList(Actor->Touching, Template->Touching);
		DropCopiedList(Actor->OctreeNodes, Template->OctreeNodes);
	}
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
			// Without a template the class's default actor is the source
			// (the checks only ask it what it is).
			const FVector Extent = Defaults->GetCylinderExtent();
			if (!FindFreeSpot(Extent, Place, const_cast<AActor*>(Defaults)))
				return nullptr;
		}
	}

	// Creating an object under a name in use would rebuild that object in
	// place: a live actor, or one waiting to be freed, would be corrupted.
	// The temporary-object name is never reused: any number of actors
	// share it.
	if (!InName.IsNone() && InName != FName(NAME_TempInGameObj) && UObject::FindObjectByFName(nullptr, GetOuter(), InName))
		return nullptr;
	AActor* Actor = Cast<AActor>(UObject::ConstructObject(Class, GetOuter(), InName, 0, Template));
	if (!Actor)
		return nullptr;
	ClearCopiedRuntimeState(Actor, Template);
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
	if (Actor->IsPendingDelete())
		return nullptr;
	Actor->SendEvent(NAME_BeginPlay, nullptr);
	if (Actor->IsPendingDelete())
		return nullptr;

	// The level's own info actor, the first of all, only tests its zone.
	Actor->SetZone(Index == 0, 1);
	Actor->MarkRenderDataDirty();

	if (!bNoCollisionFail)
	{
		if (Collides(Actor) && Hash)
			Hash->RemoveActor(Actor);
		if (CheckEncroachment(Actor, Actor->Location, Actor->Rotation, true))
		{
			// Forced: a spawn for a network peer is not the authority, and a
			// refused spawn must not leave its actor behind.
			DestroyActor(Actor, 1);
			return nullptr;
		}
		if (Collides(Actor) && Hash)
			Hash->AddActor(Actor);
	}

	Actor->ConfigureInterlacedTick();
	Actor->SendEvent(NAME_PostBeginPlay, nullptr);
	if (Actor->IsPendingDelete())
		return nullptr;
	Actor->PostBeginPlay();
	Actor->SendEvent(FName("SetInitialState"), nullptr);

	if (!Actor->Base && (Actor->ActorFlags4 & AActor::bCollideWorld) && (Actor->ActorFlags3 & AActor::bFindBaseAtSpawn) &&
		(Actor->Physics == AActor::PHYS_None || Actor->Physics == AActor::PHYS_Rotating))
		Actor->FindFloorBase();

	// Spawned inside the tick: the tick's deferred pass still ticks it.
	if (InTick)
		DeferTick(Actor);

	if (!bRemoteOwned)
		Actor->SendEvent(FName("PostNetBeginPlay"), nullptr);

	// Its collision may have changed in the events.
	if (!Actor->IsPendingDelete() && Collides(Actor) && Hash)
	{
		Hash->RemoveActor(Actor);
		Hash->AddActor(Actor);
	}
	return Actor->IsPendingDelete() ? nullptr : Actor;
}

AActor* ULevel::SpawnBrush()
{
	return SpawnActor(ABrush::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator());
}

APhysicsVolume* ALevelInfo::GetDefaultPhysicsVolume()
{
	if (PhysicsVolume)
		return PhysicsVolume;
	if (!OwningLevel || OwningLevel->SpawningDefaultVolume)
		return nullptr;
	// It goes where it is put, with nothing to check it against.
	OwningLevel->SpawningDefaultVolume = 1;
	APhysicsVolume* Volume = Cast<APhysicsVolume>(
		OwningLevel->SpawnActor(ADefaultPhysicsVolume::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator(), nullptr, 1));
	OwningLevel->SpawningDefaultVolume = 0;
	if (Volume)
	{
		PhysicsVolume = Volume;
		Volume->Priority = APhysicsVolume::DefaultVolumePriority;
		Volume->ActorFlags2 |= AActor::bNoDestroy;
	}
	return Volume;
}

UBOOL ULevel::DestroyActor(AActor* Actor, UBOOL bNetForce)
{
	if (!Actor)
		return 0;
	if (Actor->ActorFlags2 & (AActor::bStatic | AActor::bNoDestroy))
		return 0;
	if (Actor->IsPendingDelete())
		return 1;
	if (Actor->Role != AActor::ROLE_Authority && !bNetForce && !(Actor->ActorFlags2 & AActor::bClientDestroyable))
		return 0;
	// A player controller of a network connection waits for its
	// connection to close.
	if (!IsOfflineBuild() && (Actor->ActorFlags3 & AActor::bIsPlayerController))
	{
		UObject* Player = PawnLink->GetPlayer(Actor);
		if (Player && NetDriverLink->IsOpenConnection(Player))
		{
			PawnLink->SetPendingDestroy(Actor);
			NetDriverLink->CloseControlChannel(Player);
			return 0;
		}
	}

	// Destroyed again from one of its own destruction events: the
	// destruction under way finishes the work.
	if (Actor->ActorFlags3 & AActor::bHashExcluded)
		return 1;
	Actor->Modify();
	Actor->ActorFlags3 |= AActor::bHashExcluded;

	if (HasStateNode(Actor))
	{
		SendDirect(Actor, FName(NAME_EndState));
		if (Actor->IsPendingDelete())
			return 1;
	}
	Actor->SendEvent(NAME_Destroyed, nullptr);
	Actor->ReleaseResources();

	const FVector Up(0.f, 0.f, 1.f);
	if (Actor->Base)
	{
		Actor->SetBase(nullptr, Up, 1);
		if (Actor->IsPendingDelete())
			return 1;
	}
	if (Actor->Attached.Num)
	{
		// Detaching changes the list: walk a copy.
		TArray<AActor*> Attached = Actor->Attached;
		for (INT i = 0; i < Attached.Num; i++)
			if (Attached[i])
				Attached[i]->SetBase(nullptr, Up, 1);
		if (Actor->IsPendingDelete())
			return 1;
	}

	// Only the others' UnTouch runs; one that touched again is gone past.
	EndTouchesWhere(
		Actor, [](AActor* Self, AActor* Other) { return Other->Touching.ContainsItem(Self); }, true);
	if (Actor->IsPendingDelete())
		return 1;

	if (Actor->Owner)
	{
		struct
		{
			AActor* Child;
		} Parms = {Actor};
		Actor->Owner->SendEvent(NAME_LostChild, &Parms);
		if (Actor->IsPendingDelete())
			return 1;
	}
	if (!IsOfflineBuild())
	{
		if (NetDriver)
			NetDriverLink->NotifyActorDestroyed(NetDriver, Actor);
		if (DemoRecDriver && !NetDriverLink->HasServerConnection(DemoRecDriver))
			NetDriverLink->NotifyActorDestroyed(DemoRecDriver, Actor);
	}

	if (Collides(Actor) && Hash)
		Hash->RemoveActor(Actor);
	Actor->MarkRenderDataDirty();

	// The events may have moved the actor in the list.
	const INT Index = Actors.FindItem(Actor);
	if (Index != INDEX_NONE)
		Actors[Index] = nullptr;
	Actor->ActorFlags2 |= AActor::bDeleted;
	MarkActorCachesStale(Actor->GetClass());
	if (UAudioSubsystem* Audio = EngineAudio(Engine))
		Audio->NoteActorDestroyed(Actor);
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
		if (A && !A->IsPendingDelete())
			Actors[Kept++] = A;
		else if (i < FirstDrawnActor)
			DroppedBeforeDrawn++;
	}
	if (Kept < Actors.Num)
		Actors.Remove(Kept, Actors.Num - Kept);
	FirstDrawnActor -= DroppedBeforeDrawn;
}

void ULevel::KeepOwnDeletedActors()
{
	// A chain loaded from a package may name objects that are not
	// actors, live actors or another level's, and may come back on itself:
	// only this level's destroyed actors stay, each once. The walk ends at
	// an object that is not this level's actor (what follows it is not
	// this level's to follow), and writes only into this level's actors.
	AActor* First = Cast<AActor>(reinterpret_cast<UObject*>(FirstDeleted));
	AActor* LoopEntry = FindLoopEntry(First);
	bool bPassedEntry = false;
	AActor** Link = &FirstDeleted;
	for (AActor* A = First; A && A->OwningLevel == this;)
	{
		AActor* Next = NextDeleted(A);
		if (A == LoopEntry)
		{
			if (bPassedEntry)
				break;
			bPassedEntry = true;
		}
		if (A->IsPendingDelete())
		{
			*Link = A;
			Link = &A->DeletedNext;
		}
		else
		{
			A->DeletedNext = nullptr;
		}
		A = Next;
	}
	*Link = nullptr;
}

void ULevel::CleanupDestroyed(UBOOL bForce)
{
	// An open walk over the actors or a class cache, or the tick (a
	// handler may call this while its actor is being ticked), must not
	// see entries move or actors freed under it: the work waits for the
	// next call, at the latest the tick's own at its end.
	if (IteratorDepth > 0 || InTick)
		return;
	if (!bForce)
		CompactActors();
	KeepOwnDeletedActors();
	if (!FirstDeleted)
		return;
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
			if (A->IsPendingDelete())
				Actors[i] = nullptr;
			else
				A->GetClass()->ClearDeadReferences((BYTE*)A);
		}

	// The level's own lists are read after this (the timer queue at the
	// next tick, the render lists at the next draw): none keeps a freed
	// actor.
	DropDeleted(TimerQueue);
	DropDeleted(SkyMeshActors);
	DropDeleted(SkyZoneActors);
	for (TArray<AActor*>& Leaf : LeafActors)
		DropDeleted(Leaf);
	// Nor do the triggered scripts' vehicle paths, native records no
	// class's walk sees: one whose vehicle or script is going goes too.
	if (ALevelInfo* Info = GetLevelInfo())
		for (INT i = Info->VehiclePaths.Num - 1; i >= 0; i--)
		{
			const FVehiclePath& Path = Info->VehiclePaths[i];
			if ((Path.Vehicle && Path.Vehicle->IsPendingDelete()) || (Path.Owner && Path.Owner->IsPendingDelete()))
				Info->VehiclePaths.Remove(i);
		}
	// Nor does the model's zone table: a zone actor of the map that was
	// destroyed (a client's copy whose channel closed) leaves it, and the
	// regions found there fall back to the level's own info.
	if (UModel* LevelModel = Cast<UModel>(Model))
		for (FModelZone& Zone : LevelModel->ZoneTable)
		{
			AActor* ZoneActor = Cast<AActor>(Zone.ZoneInfoActor);
			if (ZoneActor && ZoneActor->IsPendingDelete())
				Zone.ZoneInfoActor = nullptr;
		}

	while (AActor* A = FirstDeleted)
	{
		FirstDeleted = NextDeleted(A);
		A->DeletedNext = nullptr;
		if (A->MeshInstance)
		{
			UObject::DeleteObject(reinterpret_cast<UObject*>(A->MeshInstance));
			A->MeshInstance = nullptr;
		}
		UObject::DeleteObject(A);
	}
	if (!bForce)
		GarbageCollectionDue = 1;
}
