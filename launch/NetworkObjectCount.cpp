/*
 * Counts live network objects by class through the object iterators, then adds the players found
 * among the level's actors; with no level the first part stands alone.
 */
#include "launch/NetworkObjectCount.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "net/channel/Channel.h"
#include "net/connection/NetConnection.h"

INT CountNetworkObjects(ULevel* Level)
{
	INT Count = 0;
	for (TObjectIterator<UNetConnection> It; It; ++It)
		Count++;
	for (TObjectIterator<UPackageMap> It; It; ++It)
		Count++;
	for (TObjectIterator<UChannel> It; It; ++It)
	{
		const UChannel* Channel = *It;
		const bool Open = Channel->Connection && Channel->Connection->State == USOCK_Open;
		Count += !(Open && Channel->ChannelType == CHANNEL_Actor);
	}
	if (!Level)
		return Count;
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		AActor* Actor = Level->Actors[i];
		if (!Actor || Actor->IsPendingDelete())
			continue;
		// A player's controller and the pawn it drives are separate actors, so together they add
		// 2; a pawn without a player controller adds nothing.
		if (Actor->ActorFlags3 & AActor::bIsPlayerController)
			Count++;
		else if ((Actor->ActorFlags1 & AActor::bIsPawn) && ((APawn*)Actor)->GetPlayerController())
			Count++;
	}
	return Count;
}
