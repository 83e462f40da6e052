// The HUD effects: small particle systems in normalised screen space that
// script creates, seeds from a hit direction and starts, drawn straight
// through the render interface over (or, as the player's scene effect,
// under) the view.
#include "game/hud/HudEffects.h"
#include "core/base/CoreGlobals.h"
#include "core/base/Random.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/Actor.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HudEffectLink.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/render/Material.h"
#include "engine/render/RenderInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Script drives an effect through three natives: one sets it up, one fills particles and one asks
// whether it is active. Filled particles sit in a pool, and a second array holds copies of the
// live ones, which drawing and the active test read in place of the pool. Each draw rebuilds those
// copies at the owner's level clock, turns them into a vertex stream that lasts for that one draw,
// and sends it as triangles. The pool must have been sized before particles are made, and the
// blood effect neither makes nor draws any without an owner.
IMPLEMENT_CLASS(UHudEffect, "Engine", "HudEffect", 0)
IMPLEMENT_CLASS(UHudEffectBlood, "Engine", "HudEffectBlood", 0)
IMPLEMENT_CLASS(UHudEffectDirt, "Engine", "HudEffectDirt", 0)

#define NATIVE_MEMBER_CLASS UHudEffect
#define NATIVE_MEMBER_NAME "HudEffect"
#define NATIVE_MEMBER_FILE "game/hud/HudEffectMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UHudEffectBlood
#define NATIVE_MEMBER_NAME "HudEffectBlood"
#define NATIVE_MEMBER_FILE "game/hud/HudEffectBloodMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(UHudEffectDirt, "HudEffectDirt")

const TCHAR UHudEffectBlood::PresetMaterial[] = "t_interface_mb.screen_effects.t_splats_finalbl";

namespace
{
	// A pool particle no one has filled: long dead at any clock.
	constexpr FLOAT DeadSpawnTime = -1.0e9f;
	// Directions shorter than this are left as they are.
	constexpr FLOAT MinDirectionSquared = 1e-7f;

	// A NaN fails the first comparison and comes out as 0.
	FLOAT Clamp01(FLOAT X)
	{
		return X > 0.f ? (X < 1.f ? X : 1.f) : 0.f;
	}
	BYTE ByteOf(FLOAT X)
	{
		// The cast drops the fraction, so 127.5 becomes 127. The limits are applied to the whole
		// number, before narrowing to BYTE could wrap 256 round to 0.
		const INT V = (INT)X;
		return (BYTE)(V < 0 ? 0 : (V > 255 ? 255 : V));
	}
	// A range field's spread: (random - 0.5) x 2 x Range.
	FLOAT Spread(FLOAT Range)
	{
		return (FastRandomFloat() - 0.5f) * 2.f * Range;
	}
	// Direction in the x-y plane, normalised when long enough.
	void NormaliseFlat(FPlane& D)
	{
		D.Z = 0.f;
		const FLOAT Squared = D.X * D.X + D.Y * D.Y;
		// Keeps a zero vector from dividing by zero. It stays zero, and CreateParticles then works
		// with a cosine of 0.
		if (Squared >= MinDirectionSquared)
		{
			const FLOAT Scale = 1.f / std::sqrt(Squared);
			D.X *= Scale;
			D.Y *= Scale;
		}
	}
	// One cell of Cells (at least one) from a random draw.
	INT CellOf(FLOAT Random, INT Cells)
	{
		// For a draw from 0 to 1. With 4 cells, 0.5 gives 2.5 and so cell 2, while 0.9 gives 4.5
		// and so 4, which the minimum brings back to 3; the last cell takes two shares of the
		// draws.
		return std::min((INT)(Random * (FLOAT)(Cells + 1)), Cells - 1);
	}

	// The HUD's and the scene drawing's way to an effect.
	class FEffectLink : public FHudEffectLink
	{
	public:
		void DrawToCanvas(UObject* Effect, UCanvas* Canvas) override
		{
			// An object of another class draws nothing.
			if (UHudEffect* Hud = Cast<UHudEffect>(Effect))
				Hud->Render(Canvas);
		}
	};
	FEffectLink EffectLink;
} // namespace

INT FHudEffectVertexStream::GetComponents(FVertexComponent* Out)
{
	return ScreenVertexComponents(Out);
}

void FHudEffectVertexStream::GetStreamData(void* Dest)
{
	if (Vertices.Num)
		memcpy(Dest, Vertices.GetData(), (size_t)GetSize());
}

FHudEffectParticleStream::FHudEffectParticleStream(UHudEffectBlood& Effect, FLOAT Now)
{
	const INT Live = Effect.LiveParticles.Num;
	// All the room is taken at once, so the pointers handed out below stay good through the loop.
	// Particle i owns vertices 6i to 6i + 5. LiveParticles is used as it stands, so the caller
	// rebuilds it first.
	Vertices.Add(Live * 6);
	for (INT i = 0; i < Live; i++)
		Effect.ParticleVertices(Effect.LiveParticles[i], Now, &Vertices[i * 6]);
}

FHudEffectParticleStream::~FHudEffectParticleStream()
{
	// The stream is a local of RenderEffect, so this runs after the draw and after PopState.
	ReleaseRawStreamData();
}

// UHudEffect.

FLOAT UHudEffect::Now() const
{
	return Owner && Owner->OwningLevel ? Owner->OwningLevel->TimeSeconds : 0.f;
}

void UHudEffect::Render(UCanvas* Canvas)
{
	if (!Canvas)
		return;
	if (FRenderInterface* RI = ClientLink->GetViewportRenderInterface(Canvas->Viewport))
	{
		// What the canvas queued before lies under the effect.
		Canvas->FlushBatcher();
		RenderEffect(RI);
	}
}

DWORD UHudEffect::execIsActive(UObject* Context, FFrame& Stack, void* Result)
{
	Stack.SkipEndOfParms();
	return PutBool(Result, ((UHudEffect*)Context)->IsActive());
}

// CreateParticles (int Count).
DWORD UHudEffect::execCreateParticles(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// Operands are read in the order script wrote them, and the end of the parameters is passed
	// before the effect is called.
	const INT Count = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	((UHudEffect*)Context)->CreateParticles(Count);
	return NR_NoValue;
}

DWORD UHudEffect::execInitialize(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	Stack.SkipEndOfParms();
	((UHudEffect*)Context)->Initialize();
	return NR_NoValue;
}

// UHudEffectBlood.

void UHudEffectBlood::Destroy()
{
	Particles.Empty();
	LiveParticles.Empty();
	UHudEffect::Destroy();
}

void UHudEffectBlood::Initialize()
{
	// On the menu map Material keeps whatever it had; while it is null, RenderEffect draws
	// nothing.
	if (!MenuMapMode)
		Material = Cast<UMaterial>(UObject::LoadObjectByName(UMaterial::GetClassObject(), nullptr, PresetMaterial));
	MaxAge = 5.f;
	MaxParticles = 5;
	FHudEffectEmitter& E = Emitters[0];
	// Only this bit is added; the emitter's other flags stay, and emitters 1 and 2 are not
	// touched.
	E.EmitterFlags |= FHudEffectEmitter::bEnabled;
	E.OpacityMax = E.OpacityMin = 1.f;
	E.BrightnessMax = E.BrightnessMin = 1.f;
	E.UserValueB = E.UserValueA = 1.f;
	E.FadeInTime = 0.001f;
	E.FadeInRange = 0.2f;
	E.FadeOutStart = 1.f;
	E.FadeOutRange = 3.f;
	E.SlideTime = 0.1f;
	E.SlideTimeRange = 0.01f;
	E.SizeMax = 0.8f;
	E.SizeMin = 0.5f;
	E.DripSpeed = 0.f;
	E.SlideDistance = 0.1f;
	E.DelayPerDistance = 0.01f;
	E.SpawnTimeRange = 0.02f;
	E.GrowTime = 0.01f;
	E.GrowTimeRange = 0.f;
	E.Unused = 0.f;
	E.Stretch = 1.f;
	E.StretchRandom = 0.f;
	E.DripSpeedRandom = 0.f;
	E.DripSpeedPerSize = 0.01f;
	E.AttenConstant = 1.f;
	E.AttenLinear = 5.f;
	E.AttenQuadratic = 0.f;
	E.SizeClampMax = 0.25f;
	E.SizeClampMin = 0.01f;
	// The pool is made anew with every entry dead, so CreateParticles can take them all.
	// LiveParticles is left alone: old copies go at the next rebuild.
	Particles.Empty();
	Particles.Add(MaxParticles);
	for (INT i = 0; i < Particles.Num; i++)
	{
		Particles[i] = FHudEffectParticle{};
		Particles[i].SpawnTime = DeadSpawnTime;
	}
}

void UHudEffectBlood::CreateParticles(INT Count)
{
	if (!Owner)
		return;
	const FLOAT At = Now();
	NormaliseFlat(DirectionA);
	NormaliseFlat(DirectionB);
	// Rounding can carry the product of two unit vectors just past 1, where acos would return NaN.
	const FLOAT CosA = std::clamp(DirectionA.X * DirectionB.X + DirectionA.Y * DirectionB.Y, -1.f, 1.f);
	// acos gives only 0 to pi; the sign of the cross product below tells which way DirectionB is
	// turned from DirectionA. For A (1, 0), B (0, 1) gives pi / 2 and B (0, -1) gives -pi / 2.
	FLOAT Angle = std::acos(CosA);
	if (DirectionA.X * DirectionB.Y - DirectionA.Y * DirectionB.X < 0.f)
		Angle = -Angle;
	// With both directions equal the angle is 0 and this is (0, 1). Particles slide against it,
	// here towards smaller Y. It belongs to the effect and not to a particle, so a later call also
	// turns the slide of particles still alive.
	SlideDirection = FPlane(-std::sin(Angle), std::cos(Angle), 0.f, 0.f);
	SideDirection = FPlane(-std::cos(Angle), -std::sin(Angle), 0.f, 0.f);
	const FVector SlidePoint(SlideDirection.X, SlideDirection.Y, 0.f);
	// A grid of fewer than one cell is taken as one.
	const INT Columns = std::max(UVColumns, 1), Rows = std::max(UVRows, 1);

	INT Made = 0, Walk = 0;
	// k bounds the loop even when no emitter is enabled and Walk stands still on a dead particle.
	for (INT k = 0; k < MaxParticles && Made < Count && Walk < Particles.Num; k++)
	{
		if (At - Particles[Walk].SpawnTime < MaxAge)
		{
			Walk++;
			continue;
		}
		for (INT e = 0; e < HudEffectEmitterCount && Made < Count && Walk < Particles.Num; e++)
		{
			const FHudEffectEmitter& E = Emitters[e];
			if (!(E.EmitterFlags & FHudEffectEmitter::bEnabled))
				continue;
			FHudEffectParticle& P = Particles[Walk++];
			Made++;
			const FLOAT X = FastRandomFloat() * 2.f - 1.f;
			const FLOAT Y = FastRandomFloat() * 2.f - 1.f;
			P.Position = FPlane(X, Y, 0.f, 0.f);
			const FLOAT D = (FVector(X, Y, 0.f) - SlidePoint).Size();
			const FLOAT Base = E.SizeMin + FastRandomFloat() * (E.SizeMax - E.SizeMin);
			// Blood shrinks with distance from the slide point. With the preset, D = 1 divides by
			// 1 + 5, so 0.5 to 0.8 becomes about 0.083 to 0.133, while D = 0 is cut to 0.25.
			// SizeClampMin must not exceed SizeClampMax, as std::clamp requires.
			P.Size = std::clamp(Base / (E.AttenConstant + E.AttenLinear * D + E.AttenQuadratic * D * D), E.SizeClampMin, E.SizeClampMax);
			// Farther particles start later, so a spawn time can lie in the future; such a
			// particle already counts as live.
			P.SpawnTime = At + Spread(E.SpawnTimeRange) + D * E.DelayPerDistance;
			P.SlideTime = E.SlideTime + Spread(E.SlideTimeRange);
			P.GrowTime = E.GrowTime + Spread(E.GrowTimeRange);
			P.SlideDistance = E.SlideDistance;
			const FLOAT DripRandom = FastRandomFloat();
			const FLOAT DripSized = FastRandomFloat();
			P.DripDistance = E.DripSpeed + DripRandom * E.DripSpeedRandom + DripSized * P.Size * E.DripSpeedPerSize;
			P.FadeInTime = E.FadeInTime + Spread(E.FadeInRange);
			P.FadeOutStart = E.FadeOutStart + Spread(E.FadeOutRange);
			P.UserValueA = E.UserValueA;
			P.UserValueB = E.UserValueB;
			P.Opacity = E.OpacityMin + FastRandomFloat() * (E.OpacityMax - E.OpacityMin);
			P.Brightness = E.BrightnessMin + FastRandomFloat() * (E.BrightnessMax - E.BrightnessMin);
			P.Rotation = -Angle;
			// Runs from 1 when the directions are parallel up to 2 with the preset when they are
			// perpendicular.
			P.Stretch = (E.Stretch + FastRandomFloat() * E.StretchRandom) * (1.f - std::fabs(CosA)) + 1.f;
			const INT Column = CellOf(FastRandomFloat(), Columns);
			const INT Row = CellOf(FastRandomFloat(), Rows);
			P.U1 = (FLOAT)Column / (FLOAT)Columns;
			P.V1 = (FLOAT)Row / (FLOAT)Rows;
			P.U2 = (FLOAT)(Column + 1) / (FLOAT)Columns;
			P.V2 = (FLOAT)(Row + 1) / (FLOAT)Rows;
		}
	}
	// RenderEffect gives up on an empty live list before rebuilding it, so the first particles
	// must be put there here. Otherwise its own rebuild picks up new ones.
	if (LiveParticles.Num == 0)
		RebuildLiveParticles();
}

void UHudEffectBlood::RebuildLiveParticles()
{
	LiveParticles.Empty(Particles.Num);
	const FLOAT At = Now();
	for (INT i = 0; i < Particles.Num; i++)
		if (MaxAge > At - Particles[i].SpawnTime)
		{
			FHudEffectParticle Copy = Particles[i];
			Copy.Unused[0] = Copy.Unused[1] = 0.f;
			LiveParticles.AddItem(Copy);
		}
}

void UHudEffectBlood::ParticleVertices(const FHudEffectParticle& P, FLOAT At, FHudEffectVertex* Out) const
{
	const FLOAT T = At - P.SpawnTime;
	const FLOAT FadeIn = Clamp01(T / P.FadeInTime);
	FLOAT FadeOut;
	if (std::fabs(MaxAge - P.FadeOutStart) < 1e-16f)
		FadeOut = T <= P.FadeOutStart ? 0.f : 1.f;
	else
		FadeOut = 1.f - Clamp01((T - P.FadeOutStart) / (MaxAge - P.FadeOutStart));
	const FLOAT Grow = P.GrowTime == 0.f ? 1.f : Clamp01(T / P.GrowTime);
	// Slide goes on past 1: its first unit moves the particle along the slide, and what exceeds 1
	// becomes drip. With SlideTime 0.1 and T 0.3 it is 3, so the slide is complete and the drip is
	// two DripDistance down. A SlideTime of 0 means a finished slide and no drip.
	const FLOAT Slide = P.SlideTime == 0.f ? 1.f : T / P.SlideTime;
	const FLOAT S = Clamp01(Slide);
	const FLOAT Drip = std::clamp(Slide - 1.f, 0.f, 100.f);
	const FLOAT CX = P.Position.X - S * P.SlideDistance * SlideDirection.X;
	const FLOAT CY = P.Position.Y - S * P.SlideDistance * SlideDirection.Y - Drip * P.DripDistance;
	const FLOAT CZ = P.Position.Z - S * P.SlideDistance * SlideDirection.Z;
	const FLOAT HW = Grow * P.Size * 0.5f, HH = Grow * P.Size * P.Stretch * 0.5f;
	const FLOAT C = std::cos(P.Rotation), Sn = std::sin(P.Rotation);
	const BYTE Grey = ByteOf(P.Brightness * 255.f);
	const BYTE Alpha = ByteOf(FadeIn * FadeOut * P.Opacity * 255.f);
	// The corners in drawing order with their texture coordinates.
	const struct
	{
		// Both triangles share the diagonal from the first corner to the second and wind the same
		// way.
		FLOAT X, Y, U, V;
	} Corners[6] = {{-HW, -HH, P.U1, P.V1}, {HW, HH, P.U2, P.V2}, {-HW, HH, P.U1, P.V2}, {-HW, -HH, P.U1, P.V1}, {HW, -HH, P.U2, P.V1},
		{HW, HH, P.U2, P.V2}};
	for (INT i = 0; i < 6; i++)
	{
		FHudEffectVertex& V = Out[i];
		V.X = CX + Corners[i].X * C + Corners[i].Y * Sn;
		V.Y = CY - Corners[i].X * Sn + Corners[i].Y * C;
		V.Z = CZ;
		V.W = 0.f;
		V.Colour[0] = V.Colour[1] = V.Colour[2] = Grey;
		V.Colour[3] = Alpha;
		V.U = Corners[i].U;
		V.V = Corners[i].V;
		V.Unused = 0;
	}
}

void UHudEffectBlood::RenderEffect(FRenderInterface* RI)
{
	if (!RI || !Owner || LiveParticles.Num == 0)
		return;
	// Drops particles that have aged out since the last draw, which is also how IsActive turns
	// false.
	RebuildLiveParticles();
	if (LiveParticles.Num == 0 || !Material)
		return;
	RI->PushState();
	RI->SetTransform(TT_World, IdentityMatrix);
	RI->SetTransform(TT_View, IdentityMatrix);
	RI->SetTransform(TT_Projection, IdentityMatrix);
	RI->SetLighting(0, 1, (INT)0xFF000000u, 0);
	FHudEffectParticleStream Stream(*this, Now());
	const INT First = RI->SetDynamicStream(&Stream);
	RI->SetIndexBuffer(nullptr, 0);
	RI->SetMaterial(Material);
	// Two triangles and six vertices a particle: five particles make 10 triangles over vertices 0
	// to 29.
	RI->DrawPrimitive(PT_TriangleList, First, 2 * LiveParticles.Num, 0, 6 * LiveParticles.Num - 1);
	RI->PopState();
}

void InstallHudEffectLink()
{
	// EffectLink has static storage, so the pointer stays good after this returns.
	SetHudEffectLink(&EffectLink);
}

namespace
{
	FNativeRow HudEffectNatives[] = {
		{"intUHudEffectexecIsActive", &UHudEffect::execIsActive, nullptr},
		{"intUHudEffectexecCreateParticles", &UHudEffect::execCreateParticles, nullptr},
		{"intUHudEffectexecInitialize", &UHudEffect::execInitialize, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForUHudEffect(const TCHAR* Key)
{
	return FindNativeRow(HudEffectNatives, Key);
}
