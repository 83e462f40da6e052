// The target arc: a dotted, textured half-ellipse drawn over the 3D view
// (the aiming arc of a throw), its segments thickening toward the middle.
#include "core/script/NativeOperands.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/RenderInterface.h"
#include "game/rules/JexPlayerController.h"
#include "net/service/JexBaseNames.h"

#include <cmath>

namespace
{
	// The arc's height is this share of its radius.
	constexpr FLOAT ArcHeightShare = 0.2f;
	// The corners of a segment lie this share of its size left and right
	// of its near and its far end.
	constexpr FLOAT NearCornerShare = 0.95f;
	constexpr FLOAT FarCornerShare = 1.05f;

	FVector UnitOrAsIs(const FVector& V) { return V.SizeSquared() < 1e-7f ? V : V.NormalOrZero(); }
}

void AjexPlayerController::DrawTargetArc(const FVector& Origin, const FVector& AxisA, const FVector& AxisB, FLOAT StartAngle,
	FLOAT EndAngle, FLOAT Radius, INT Segments)
{
	// A count from script far above any throw's draws nothing rather than
	// stalling the frame.
	if (Segments > MaxTargetArcSegments)
		return;
	UViewport* Viewport = ClientLink->GetViewportCount() > 0 ? Cast<UViewport>(ClientLink->GetViewport(0)) : nullptr;
	UCanvas* Canvas = Viewport ? Viewport->Canvas : nullptr;
	APlayerController* ViewActor = Viewport ? Cast<APlayerController>(ClientLink->GetViewportActor(Viewport)) : nullptr;
	FRenderInterface* RI = Viewport ? Viewport->RenderInterface : nullptr;
	if (!Canvas || !ViewActor || !RI)
		return;
	const FVector A = UnitOrAsIs(AxisA);
	const FVector B = UnitOrAsIs(AxisB) * ArcHeightShare;
	auto At = [&](FLOAT Theta) { return Origin + Radius * (std::cos(Theta) * A + std::sin(Theta) * B); };

	const INT SavedFlag = ViewActor->OverlayDrawFlag;
	ViewActor->OverlayDrawFlag = 1;
	RI->Clear(0, 0, 1);
	RI->SetDistanceFog(0, 0, 0.f, 0.f);
	if (Pawn)
		ViewActor->OverlayTint = Pawn->OverlayTint;
	RI->PushState();
	const INT Half = Segments / 2;
	const INT Quarter = Segments / 4;
	if (Half > 1 && Canvas->Batcher)
	{
		const FLOAT Step = (EndAngle - StartAngle) / (FLOAT)Segments;
		for (INT f = 1; f < Half; f++)
		{
			// Before the quarter every fourth segment, from there every
			// second, none beyond the middle of the range.
			if (f % 2 != 0 || (f < Quarter && f % 4 != 0))
				continue;
			const FVector S1 = Canvas->ScreenProject(At(StartAngle + (FLOAT)f * Step));
			const FVector S2 = Canvas->ScreenProject(At(StartAngle + (FLOAT)(f + 1) * Step));
			const FLOAT Size = (0.6f + (FLOAT)f * 1.4f / (FLOAT)Half) * 2.5f;
			UMaterial* Drawn = Canvas->PrepareTile(TargetArcMaterial);
			if (!Drawn)
				break;
			const FLOAT U = (FLOAT)TargetArcU, V = (FLOAT)TargetArcV, UL = (FLOAT)TargetArcUL, VL = (FLOAT)TargetArcVL;
			const FCanvasVertex Ca = BatchVertex(S1.X - NearCornerShare * Size, S1.Y, S1.Z, U, V, TargetArcColor);
			const FCanvasVertex Cb = BatchVertex(S1.X + NearCornerShare * Size, S1.Y, S1.Z, U + UL, V, TargetArcColor);
			const FCanvasVertex Cc = BatchVertex(S2.X - FarCornerShare * Size, S2.Y, S2.Z, U, V + VL, TargetArcColor);
			const FCanvasVertex Cd = BatchVertex(S2.X + FarCornerShare * Size, S2.Y, S2.Z, U + UL, V + VL, TargetArcColor);
			AddBatchTriangle(*Canvas->Batcher, Drawn, Ca, Cb, Cc);
			AddBatchTriangle(*Canvas->Batcher, Drawn, Cb, Cd, Cc);
			Canvas->Batcher->Flush();
		}
	}
	RI->PopState();
	ViewActor->OverlayDrawFlag = SavedFlag;
}

// ShowTargetArc (vector Origin, vector AxisA, vector AxisB, float
// StartAngle, float EndAngle, vector (not read), float Radius, int
// Segments).
DWORD AjexPlayerController::execShowTargetArc(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	const FVector Origin = ReadVectorParm(Stack);
	const FVector AxisA = ReadVectorParm(Stack);
	const FVector AxisB = ReadVectorParm(Stack);
	const FLOAT StartAngle = Stack.ReadFloatParm();
	const FLOAT EndAngle = Stack.ReadFloatParm();
	(void)ReadVectorParm(Stack);
	const FLOAT Radius = Stack.ReadFloatParm();
	const INT Segments = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	((AjexPlayerController*)Context)->DrawTargetArc(Origin, AxisA, AxisB, StartAngle, EndAngle, Radius, Segments);
	return NR_NoValue;
}
