#include "core/base/Memory.h"
#include "core/object/CoreStartup.h"
#include "engine/level/CollisionOctree.h"
#include "engine/level/Level.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA FCollisionHashFactory CollisionHashFactory = &NewCollisionOctree;

FMemStack& GetScratchMem()
{
	return CoreStartupState.MainMemStack;
}

void ULevel::SwitchActorCollision(UBOOL bCollision, UBOOL bKeepHash)
{
	if (bCollision && !Hash)
	{
		Hash = CollisionHashFactory ? CollisionHashFactory() : nullptr;
		if (!Hash)
			return;
		for (INT i = 0; i < Actors.Num; i++)
			if (Actors[i] && (Actors[i]->ActorFlags4 & AActor::bCollideActors))
				Hash->AddActor(Actors[i]);
	}
	else if (!bCollision && Hash)
	{
		// Every filed actor leaves, also one whose collision flag was
		// cleared while it was filed.
		if (!bKeepHash)
			for (INT i = 0; i < Actors.Num; i++)
				if (Actors[i] && ((Actors[i]->ActorFlags4 & AActor::bCollideActors) || Actors[i]->OctreeNodes.Num))
					Hash->RemoveActor(Actors[i]);
		EngineDelete(Hash);
		Hash = nullptr;
	}
}

void ULevel::Destroy()
{
	EngineDelete(Hash);
	Hash = nullptr;
	// The level holds one reference to each shared record (a block of the
	// engine heap); the last holder frees it.
	for (INT i = 0; i < SharedRecords.Num; i++)
		if (FLevelSharedRecord* Record = (FLevelSharedRecord*)SharedRecords[i])
			if (--Record->RefCount <= 0)
				EngineDeleteBlock(Record);
	SharedRecords.Empty();
	ULevelBase::Destroy();
}
