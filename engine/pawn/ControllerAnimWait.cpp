// A controller's FinishAnim wait: the animation waited for is its pawn's.
#include "core/script/Script.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

void AController::StartAnimWait(INT Channel)
{
	(void)Channel;
	if (!Pawn || !Pawn->Mesh)
		return;
	const INT WaitChannel = FloatToIntTruncate(LatentTime);
	UObject* Instance = Pawn->GetMeshInstance();
	// A looping animation is let run out.
	if (MeshLink->IsAnimLooping(Instance, WaitChannel))
		MeshLink->AnimStopLooping(Instance, WaitChannel);
	if (Pawn->IsAnimating(WaitChannel) && !MeshLink->IsAnimPastLastFrame(Instance, WaitChannel) && StateFrame)
		StateFrame->LatentAction = LATENT_FinishAnim;
}

UBOOL AController::IsAnimFinished(INT Channel)
{
	if (!Pawn || !Pawn->Mesh)
		return 1;
	UObject* Instance = Pawn->GetMeshInstance();
	if (!Pawn->IsAnimating(Channel))
		return 1;
	return MeshLink->IsAnimPastLastFrame(Instance, Channel);
}
