// The relevancy tests of pawns and player controllers, as the server's
// replication pass asks them for the viewers of one connection.
#include "engine/actor/ReplicationViewers.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

// Relevant only to a connection that has this controller among its viewers; a null or empty list
// answers 0.
UBOOL APlayerController::IsRelevantToViewers(const FReplicationViewers* Viewers)
{
	for (INT i = 0; Viewers && i < Viewers->Num; i++)
		if (Viewers->Viewers[i].Controller == this)
			return 1;
	return 0;
}

UBOOL APawn::IsRelevantToViewers(const FReplicationViewers* Viewers)
{
	if (!Viewers)
		return 0;
	const FLOAT Now = OwningLevel ? OwningLevel->TimeSeconds : 0.f;
	// The last answer is reused only for a lone viewer with the same time, controller and view
	// actor.
	if (Viewers->Num == 1 && LastRelevancyTime == Now && LastRelevancyViewer == (AActor*)Viewers->Viewers[0].Controller &&
		LastRelevancyTarget == Viewers->Viewers[0].ViewActor)
		return bLastRelevant;

	UBOOL Answer = 0;
	for (INT i = 0; i < Viewers->Num; i++)
	{
		const FReplicationViewer& Viewer = Viewers->Viewers[i];
		LastRelevancyTime = Now;
		LastRelevancyViewer = (AActor*)Viewer.Controller;
		LastRelevancyTarget = Viewer.ViewActor;
		const INT Tie = RelevanceTieTo(Viewer, Viewers);
		if (Tie > 0)
		{
			Answer = 1;
			break;
		}
		// A tie of -2 ends the search with 0, without asking later viewers; other negative ties
		// skip just this viewer, and 0 goes on to the distance and line tests.
		if (Tie == -2)
			break;
		bLastRelevant = 0;
		if (Tie < 0 || !IsWithinZoneDistance(Viewer))
			continue;
		UModel* Model = OwningLevel ? OwningLevel->Model : nullptr;
		const FVector Eye = Location + FVector(0.f, 0.f, CollisionHeight);
		// One clear line is enough, from the top of the collision cylinder or from its centre;
		// without a model the pawn counts as seen.
		if (!Model || Model->IsLineClear(Eye, Viewer.ViewLocation) || Model->IsLineClear(Location, Viewer.ViewLocation))
		{
			Answer = 1;
			break;
		}
	}
	bLastRelevant = Answer;
	return Answer;
}
