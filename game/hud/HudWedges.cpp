// The clock icon and the ring sector: fans of wedges in the canvas
// batcher; and the units' containment test the unit icon asks.
#include "game/hud/HudWedges.h"
#include "core/script/NativeOperands.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HUD.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/Material.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/ShaderMaterials.h"
#include "engine/render/Texture.h"
#include "game/glue/JexBaseNatives.h"
#include "game/hud/JexHUD.h"
#include "game/squads/Unit.h"
#include "net/service/JexBaseNames.h"

#include <algorithm>
#include <cmath>

// Turns a fraction of a turn into triangles in the canvas batcher, once as a pie growing from
// straight up and once as a sector centred on a yaw. Both drawers check canvas and material, take
// their angular step from WedgeStep, let the canvas prepare the material, then add one triangle
// per step until the span is used up. RenderClock is reached from script through execRenderClock,
// DrawArcImpl through AjexHUD::DrawArc. The unit containment walk shares nothing with them.
IMPLEMENT_CLASS(AHUDClockIcon, "jexBase", "HUDClockIcon", CF_Config)

#define NATIVE_MEMBER_CLASS AHUDClockIcon
#define NATIVE_MEMBER_NAME "HUDClockIcon"
#define NATIVE_MEMBER_FILE "game/hud/HUDClockIconMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	constexpr FLOAT TwoPi = 6.28318530718f;
	constexpr FLOAT Pi = 3.14159265359f;
	// The clock's edge lies at this share of its radius.
	constexpr FLOAT ClockEdgeScale = 0.55f;

	// The step of Segments wedges a turn: a full turn for 0, none (the
	// caller draws nothing) below 0, held to the bound above it.
	bool WedgeStep(INT Segments, FLOAT& Step)
	{
		if (Segments < 0)
			return false;
		// 32 segments give a step of about 0.196 radians, and 1000 are held to 256. The infinite
		// step for 0 works because both callers take the smaller of the step and what remains, so
		// one wedge covers the whole span.
		Step = Segments == 0 ? INFINITY : TwoPi / (FLOAT)std::min(Segments, MaxWedgeSegments);
		return true;
	}

} // namespace

void AHUDClockIcon::RenderClock(UMaterial* M, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL, const FVector& Pos, FLOAT Radius, INT Segments, FLOAT Fraction,
	AHUD* H, UCanvas* C)
{
	if (!C || !C->Batcher || !M || !C->BlendWrapper)
		return;
	FLOAT Step = 0.f;
	if (!WedgeStep(Segments, Step))
		return;
	UMaterial* Drawn = C->PrepareTile(M);
	if (!Drawn)
		return;
	// At Style 255 a plain texture replaces the prepared material; PrepareTile must still have
	// succeeded.
	if (Cast<UTexture>(M) && Style == 255)
		Drawn = M;
	const FLOAT ScaleX = H ? H->HUDScaleX : 1.f, ScaleY = H ? H->HUDScaleY : 1.f;
	const FLOAT SpriteX = H ? H->SpriteScaleX : 1.f, SpriteY = H ? H->SpriteScaleY : 1.f;
	const FLOAT CX = Pos.X * ScaleX, CY = Pos.Y * ScaleY, CZ = Pos.Z;
	const FLOAT RX = Radius * SpriteX * ClockEdgeScale, RY = Radius * SpriteY * ClockEdgeScale;
	FLOAT Total = Fraction * TwoPi;
	FLOAT Angle = 0.f;
	while (Total > 0.f)
	{
		// The last wedge is cut to what remains: Fraction 0.3 with 8 segments gives wedges of
		// about 0.785, 0.785 and 0.314 radians.
		const FLOAT End = Angle + std::min(Step, Total);
		const FCanvasVertex Centre = BatchVertex(CX, CY, CZ, U, V, ClockColor);
		const FCanvasVertex From = BatchVertex(CX - std::sin(Angle) * RX, CY - std::cos(Angle) * RY, CZ, U + UL, V, ClockColor);
		const FCanvasVertex To = BatchVertex(CX - std::sin(End) * RX, CY - std::cos(End) * RY, CZ, U + UL, V + VL, ClockColor);
		AddBatchTriangle(*C->Batcher, Drawn, Centre, From, To);
		Angle += Step;
		Total -= Step;
	}
}

// RenderClock (Material M, float U, float V, float UL, float VL, vector
// Pos, float Radius, int Segments, float Fraction, HUD H, Canvas C).
DWORD AHUDClockIcon::execRenderClock(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	// The operands are read in the order of the script signature above, since each read moves the
	// stream on to the next.
	UMaterial* M = Cast<UMaterial>(Stack.ReadObjectParm());
	const FLOAT U = Stack.ReadFloatParm();
	const FLOAT V = Stack.ReadFloatParm();
	const FLOAT UL = Stack.ReadFloatParm();
	const FLOAT VL = Stack.ReadFloatParm();
	const FVector Pos = ReadVectorParm(Stack);
	const FLOAT Radius = Stack.ReadFloatParm();
	const INT Segments = Stack.ReadIntParm();
	const FLOAT Fraction = Stack.ReadFloatParm();
	AHUD* H = Cast<AHUD>(Stack.ReadObjectParm());
	UCanvas* C = Cast<UCanvas>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	((AHUDClockIcon*)Context)->RenderClock(M, U, V, UL, VL, Pos, Radius, Segments, Fraction, H, C);
	return NR_NoValue;
}

void DrawArcImpl(UMaterial* M, const FVector& Centre, INT Segments, INT Yaw, const FColor& Colour, AHUD* HUD, UCanvas* C, BYTE Style, FLOAT U,
	FLOAT V, FLOAT Unused, FLOAT VL, FLOAT Radius, FLOAT Fraction)
{
	(void)HUD;
	(void)Unused;
	if (!C || !C->Batcher || !C->BlendWrapper || !M)
		return;
	FLOAT Step = 0.f;
	if (!WedgeStep(Segments, Step))
		return;
	const FLOAT K = (FLOAT)M->TexCoordScale;
	const FLOAT U0 = U * K, V0 = (V + VL) * K;
	UMaterial* Drawn = C->PrepareTile(M);
	if (!Drawn)
		return;
	if (Style == 255 || (M->MaterialFlags & (MKF_Combiner | MKF_FinalBlend)) || Cast<UShader>(M))
		Drawn = M;
	// Half the span goes to each side of the yaw: Fraction 0.25 at Yaw 16384 runs from about 0.785
	// to 2.356 radians.
	const FLOAT Half = Fraction * Pi;
	const FLOAT Middle = (FLOAT)Yaw * TwoPi / 65536.f;
	const FLOAT Start = Middle - Half, End = Middle + Half;
	// Written as a negation so that a NaN bound also draws nothing, like a zero or negative
	// Fraction.
	if (!(Start < End))
		return;
	auto Edge = [&](FLOAT A) {
		const FLOAT S = std::sin(A), Co = std::cos(A);
		// The absolute values mirror one quarter of the texture into the other three: angles A and
		// -A share texels but lie on opposite sides.
		return BatchVertex(Centre.X + Radius * S, Centre.Y - Radius * Co, Centre.Z, U0 + std::fabs(Radius * S), V0 - std::fabs(Radius * Co), Colour);
	};
	const FCanvasVertex Middle0 = BatchVertex(Centre.X, Centre.Y, Centre.Z, U0, V0, Colour);
	for (FLOAT S = Start; S < End;)
	{
		FLOAT A = S;
		if (A < 0.f)
			A += TwoPi;
		else if (A > TwoPi)
			A -= TwoPi;
		const FLOAT T = std::min(Step, End - S);
		AddBatchTriangle(*C->Batcher, Drawn, Middle0, Edge(A), Edge(A + T));
		S += T;
	}
}

void AjexHUD::DrawArc(UMaterial* M, const FVector& Centre, INT Segments, INT Yaw, const FColor& Colour, AHUD* HUD, UCanvas* C, BYTE Style, FLOAT U,
	FLOAT V, FLOAT Unused, FLOAT VL, FLOAT Radius, FLOAT Fraction)
{
	DrawArcImpl(M, Centre, Segments, Yaw, Colour, HUD, C, Style, U, V, Unused, VL, Radius, Fraction);
}

bool AUnit::ContainsSubUnit(const AUnit* Other) const
{
	struct FWalk
	{
		const AUnit* Other;
		bool Below(const AUnit* Unit, INT Depth) const
		{
			// The depth limit also ends the walk when units contain each other in a circle.
			if (!Unit || Depth >= AUnit::MaxSubUnitDepth)
				return false;
			for (INT i = 0; i < Unit->SubUnitSlots(); i++)
				if (Unit->SubUnits[i] == Other || Below(Unit->SubUnits[i], Depth + 1))
					return true;
			return false;
		}
	};
	// A null Other must be refused here, or it would match the first empty slot.
	return Other && FWalk{Other}.Below(this, 0);
}

namespace
{
	// The all-null row closes the table, so new natives go above it.
	FNativeRow HUDClockIconNatives[] = {
		{"intAHUDClockIconexecRenderClock", &AHUDClockIcon::execRenderClock, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForAHUDClockIcon(const TCHAR* Key)
{
	return FindNativeRow(HUDClockIconNatives, Key);
}
