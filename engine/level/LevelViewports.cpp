/*
 * Links the client's viewports to camera actors of a level and unlinks them again. Pairing clears
 * old player links, gives a viewport that has no actor a matching camera or a newly spawned one,
 * then destroys cameras left without a viewport. Releasing copies the view back from the actor
 * before it drops the link.
 */
#include "core/containers/CString.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "core/object/ObjectFlags.h"
#include "engine/pawn/PawnLink.h"

void ULevel::PairViewportActors()
{
	for (INT i = 0; i < Actors.Num; i++)
		if (AActor* A = Actors[i])
			if ((A->ActorFlags3 & AActor::bIsPlayerController) && PawnLink->GetPlayer(A))
				PawnLink->SetPlayer(A, nullptr);

	const INT Count = ClientLink->GetViewportCount();
	for (INT v = 0; v < Count; v++)
	{
		UObject* Viewport = ClientLink->GetViewport(v);
		if (!Viewport || ClientLink->GetViewportActor(Viewport))
			continue;
		// The camera tagged with the viewport's name, suffix included.
		const FString Name(Viewport->GetFName().ToText());
		for (INT i = 0; i < Actors.Num; i++)
		{
			AActor* A = Actors[i];
			if (A && PawnLink->IsCamera(A) && StrCompareNoCase(A->Tag.ToText(), *Name) == 0)
			{
				ClientLink->SetViewportActor(Viewport, A);
				PawnLink->SetPlayer(A, Viewport);
				break;
			}
		}
		if (!ClientLink->GetViewportActor(Viewport))
			ClientLink->SetViewportActor(Viewport, SpawnViewActor(Viewport));
	}

	// This pass must follow the pairing: a camera whose player is not a viewport by now is
	// destroyed.
	for (INT i = 0; i < Actors.Num; i++)
	{
		AActor* A = Actors[i];
		if (!A || !PawnLink->IsCamera(A))
			continue;
		UObject* Player = PawnLink->GetPlayer(A);
		if (Player && ClientLink->IsViewport(Player))
		{
			A->Flags &= ~OF_ActorMark;
			ClientLink->CopyViewToActor(Player, A);
		}
		else
			DestroyActor(A, 0);
	}
}

void ULevel::ReleaseViewports()
{
	const INT Count = ClientLink->GetViewportCount();
	for (INT v = 0; v < Count; v++)
	{
		UObject* Viewport = ClientLink->GetViewport(v);
		AActor* A = Viewport ? ClientLink->GetViewportActor(Viewport) : nullptr;
		// A viewport whose actor belongs to another level keeps its link.
		if (A && A->OwningLevel == this)
		{
			ClientLink->CopyViewFromActor(Viewport, A);
			ClientLink->SetViewportActor(Viewport, nullptr);
		}
	}
}
