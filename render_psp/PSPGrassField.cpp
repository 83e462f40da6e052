// The grass field: the blade cache, the blades' generation and their
// per-frame transform, and the render interface's grass drawing.
#include "render_psp/PSPGrassField.h"
#include "core/base/CoreGlobals.h"
#include "core/base/Memory.h"
#include "core/base/OutputDevice.h"
#include "core/base/Random.h"
#include "engine/render/GrassActor.h"
#include "engine/render/Material.h"
#include "engine/render/SceneNode.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxStates.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPOceanGrid.h"
#include "render_psp/PSPRenderInterface.h"

#include <cmath>
#include <cstring>

namespace
{
	ENGINE_IMAGE_DATA FPSPGrassCache GrassCache = {};

	constexpr INT CACHE_GROWTH = 8;
	// Segments of a near blade per percent of segment detail, and of a far
	// blade.
	constexpr INT NEAR_SEGMENTS_PER_100 = 12;
	constexpr INT MIN_SEGMENTS = 2;
	constexpr INT FAR_SEGMENTS = 2;
	// Units per step of patch extent, and the blade spacing at full density.
	constexpr FLOAT EXTENT_UNIT = 5.f;
	constexpr FLOAT SPACING = 5.f;
	constexpr FLOAT BASE_HEIGHT = 90.f;
	constexpr FLOAT TWO_PI = 6.28318530718f;

	// The per-frame transform's constants: the wind's phase per unit along
	// it, how far a pressed blade sinks for each unit it is pushed, the
	// blade's width (the facing values are halved), the vector unit's sine
	// taking quarter turns (2 / pi a radian), and the reach of the viewer's
	// push.
	constexpr FLOAT WIND_PHASE_PER_UNIT = 0.02f;
	constexpr FLOAT PRESS_SINK = -0.7f;
	constexpr FLOAT BLADE_WIDTH = 2.0f;
	constexpr FLOAT QUARTER_TURNS_PER_RADIAN = 0.6366198f;
	constexpr FLOAT PRESS_REACH = 140.f;
	constexpr FLOAT PRESS_REACH_INVERSE = 1.f / 140.f;

	// Frames between two ripples the grass makes in the water.
	constexpr INT GRASS_RIPPLE_FRAMES = 20;
	constexpr FLOAT GRASS_RIPPLE_MOST = 5.f;
	constexpr BYTE GRASS_ALPHA = 254;

	// The vector unit's sine: its argument in quarter turns.
	inline FLOAT QuarterTurnSine(FLOAT QuarterTurns)
	{
		return sinf(QuarterTurns * 1.57079632679f);
	}

	FLOAT RandomBetween(FLOAT Low, FLOAT High)
	{
		return Low + (High - Low) * RandomFloat();
	}

	void FreeLevels(FPSPGrassEntry& E)
	{
		for (FPSPGrassLevel& L : E.Levels)
		{
			if (L.Vertices)
				GlobalAllocator->Free(L.Vertices);
			L = FPSPGrassLevel{};
		}
	}

	// Blades per axis: the grid from -R to R with the step, as the
	// generation walks it.
	INT BladesPerAxis(FLOAT R, FLOAT Step)
	{
		INT Count = 0;
		for (FLOAT X = -R; X <= R; X += Step)
			Count++;
		return Count;
	}

	// One detail level's blades; false when the engine heap cannot give
	// its block.
	bool BuildLevel(const AEGrassActor* A, INT Level, FPSPGrassLevel& Out)
	{
		INT Segments = Level == 0 ? (NEAR_SEGMENTS_PER_100 * (INT)A->BladeSegments) / 100 : FAR_SEGMENTS;
		if (Segments < MIN_SEGMENTS)
			Segments = MIN_SEGMENTS;
		const FLOAT R = (FLOAT)A->PatchExtent * EXTENT_UNIT;
		const FLOAT Step = SPACING / (sqrtf((FLOAT)A->BladeDensity / 100.f) + 0.001f);
		const INT PerAxis = BladesPerAxis(R, Step);
		const QWORD Count = (QWORD)PerAxis * (QWORD)PerAxis * (QWORD)(Segments + 1) * 2;
		const QWORD Bytes = Count * sizeof(FPSPGrassBladeVertex);
		Out = FPSPGrassLevel{};
		if (Bytes > 0x7FFFFFF0u)
			return false;
		auto* V = (FPSPGrassBladeVertex*)GlobalAllocator->Malloc((DWORD)Bytes, "GrassBlades");
		if (!V)
			return false;
		Out.Vertices = V;
		Out.Count = (INT)Count;

		const FLOAT Spread = (FLOAT)A->BladeVariation / 100.f;
		const FLOAT Jitter = Spread * (FLOAT)A->PatchExtent * EXTENT_UNIT * A->BladeJitterScaleA * A->BladeJitterScaleB * A->GrassScale;
		const FLOAT HeightSpread = Spread * BASE_HEIGHT * A->BladeHeightScale * A->GrassScale;
		const FLOAT MostTilt = (FLOAT)A->BladeRandomRange / 100.f;
		INT Rows = 0;
		for (FLOAT Y = -R; Y <= R && Rows < PerAxis; Y += Step, Rows++)
		{
			INT Columns = 0;
			for (FLOAT X = -R; X <= R && Columns < PerAxis; X += Step, Columns++)
			{
				const FLOAT BaseX = X + Jitter * RandomBetween(-1.f, 1.f);
				const FLOAT BaseY = Y + Jitter * RandomBetween(-1.f, 1.f);
				const FLOAT Height = RandomBetween(-1.f, 1.f) * HeightSpread + BASE_HEIGHT;
				const FLOAT Angle = RandomBetween(0.f, TWO_PI);
				const FLOAT Tilt = RandomBetween(0.f, MostTilt);
				for (INT s = 0; s <= Segments; s++)
				{
					const FLOAT T = (FLOAT)s / (FLOAT)Segments;
					const bool Tip = s == Segments;
					for (INT k = 0; k < 2; k++)
					{
						FPSPGrassBladeVertex& B = *V++;
						B = FPSPGrassBladeVertex{};
						B.BaseX = BaseX;
						B.BaseY = BaseY;
						B.Height = Height;
						B.T = T;
						B.Side = (k == 0 && !Tip) ? 1.f : -1.f;
						B.Tilt = Tilt;
						B.FacingCos = cosf(Angle) * 0.5f;
						B.FacingSin = sinf(Angle) * 0.5f;
						B.Tip = Tip ? 1.f : 0.f;
						B.OneMinusT = 1.f - T;
					}
				}
			}
		}
		return true;
	}

	void BuildEntry(FPSPGrassEntry& E, AEGrassActor* A)
	{
		// Mode 1 keeps its entry without blades.
		if (A->GrassMode == 1)
			return;
		for (INT Level = 0; Level < 2; Level++)
			if (!BuildLevel(A, Level, E.Levels[Level]))
			{
				FreeLevels(E);
				GlobalWarn->LogfEvent(NAME_Warning, "%s: its grass blades need more memory than the engine heap can give; it draws nothing",
					A->GetName());
				return;
			}
	}

	// A free entry, else a new one at the end (the cache grows 8 entries at
	// a time); -1 when it cannot grow.
	INT TakeEntry()
	{
		FPSPGrassCache& C = GrassCache;
		for (INT i = 0; i < C.Num; i++)
			if (C.Entries[i].UseCount == 0)
				return i;
		if (C.Num == C.Max)
		{
			void* Grown = GlobalAllocator->Realloc(C.Entries, (DWORD)((C.Max + CACHE_GROWTH) * sizeof(FPSPGrassEntry)), "GrassCache");
			if (!Grown)
				return -1;
			C.Entries = (FPSPGrassEntry*)Grown;
			C.Max += CACHE_GROWTH;
		}
		C.Entries[C.Num] = FPSPGrassEntry{};
		return C.Num++;
	}
} // namespace

FPSPGrassCache& GetPSPGrassCache()
{
	return GrassCache;
}

void MakeGrassKey(const AEGrassActor* A, BYTE Key[PSP_GRASS_KEY_BYTES])
{
	Key[0] = A->PatchExtent;
	Key[1] = A->BladeDensity;
	Key[2] = A->BladeVariation;
	Key[3] = A->GrassMode;
	Key[4] = A->GrassKeyByte;
	Key[5] = A->BladeRandomRange;
	Key[6] = A->BladeSegments;
	Key[7] = A->bGrassKeyFlag ? 1 : 0;
}

FPSPGrassEntry* FindGrassBlades(AEGrassActor* A)
{
	FPSPGrassCache& C = GrassCache;
	BYTE Key[PSP_GRASS_KEY_BYTES];
	MakeGrassKey(A, Key);
	// Free entries are never matched: level data may carry the free mark
	// in its mode byte.
	INT Found = -1;
	const INT Held = A->GeometryHandle - 1;
	if (Held >= 0 && Held < C.Num && C.Entries[Held].UseCount > 0)
	{
		if (memcmp(C.Entries[Held].Key, Key, sizeof(Key)) == 0)
			Found = Held;
		else
			ReleaseGrassBlades(Held);
	}
	if (Found < 0)
	{
		for (INT i = 0; i < C.Num && Found < 0; i++)
			if (C.Entries[i].UseCount > 0 && memcmp(C.Entries[i].Key, Key, sizeof(Key)) == 0)
			{
				Found = i;
				C.Entries[i].UseCount++;
			}
	}
	if (Found < 0)
	{
		Found = TakeEntry();
		if (Found < 0)
		{
			A->GeometryHandle = 0;
			return nullptr;
		}
		FPSPGrassEntry& E = C.Entries[Found];
		memcpy(E.Key, Key, sizeof(Key));
		E.UseCount = 1;
		BuildEntry(E, A);
	}
	FPSPGrassEntry& E = C.Entries[Found];
	A->GeometryHandle = Found + 1;
	A->GeometryVertexCount = E.Levels[0].Count - 2;
	return &E;
}

void ReleaseGrassBlades(INT Entry)
{
	FPSPGrassCache& C = GrassCache;
	if (Entry < 0 || Entry >= C.Num || C.Entries[Entry].UseCount <= 0)
		return;
	FPSPGrassEntry& E = C.Entries[Entry];
	if (--E.UseCount > 0)
		return;
	FreeLevels(E);
	E.Key[PSP_GRASS_FREE_KEY_BYTE] = PSP_GRASS_FREE_MARK;
}

void EmptyPSPGrassCache()
{
	FPSPGrassCache& C = GrassCache;
	for (INT i = 0; i < C.Num; i++)
		FreeLevels(C.Entries[i]);
	if (C.Entries)
		GlobalAllocator->Free(C.Entries);
	C = FPSPGrassCache{};
}

void ForgetPSPGrassCache()
{
	GrassCache = FPSPGrassCache{};
}

void TransformGrassBlades(const FPSPGrassBladeVertex* In, INT Count, const FPSPGrassMotion& M, FPSPGrassVertex* Out)
{
	const FLOAT WindX = M.Wind[0], WindY = M.Wind[1], Lean = M.Wind[3];
	const FLOAT TimePhase = M.Time * M.Anim[1];
	const FLOAT Reach2 = PRESS_REACH * PRESS_REACH;
	// What depends only on the blade (its sine, the viewer's push) is
	// worked out once for the run of vertices that share its root.
	FLOAT RootX = 0.f, RootY = 0.f, RootFacing = 0.f;
	FLOAT Swing = 0.f, Press = 0.f, AwayX = 0.f, AwayY = 0.f;
	bool Known = false;
	for (INT i = 0; i < Count; i++)
	{
		const FPSPGrassBladeVertex& B = In[i];
		FPSPGrassVertex& O = Out[i];
		if (!Known || B.BaseX != RootX || B.BaseY != RootY || B.FacingSin != RootFacing)
		{
			Known = true;
			RootX = B.BaseX;
			RootY = B.BaseY;
			RootFacing = B.FacingSin;
			const FLOAT Phase = TimePhase + (B.BaseX * WindX + B.BaseY * WindY) * WIND_PHASE_PER_UNIT + M.Anim[2] * B.FacingSin;
			Swing = (Lean + M.Anim[0] * QuarterTurnSine(Phase * QUARTER_TURNS_PER_RADIAN)) * M.HeightScale;
			// Pressed away from and down under a viewer close by.
			const FLOAT DX = B.BaseX - M.Viewer[0], DY = B.BaseY - M.Viewer[1], DZ = -M.Viewer[2];
			const FLOAT D2 = DX * DX + DY * DY + DZ * DZ;
			Press = AwayX = AwayY = 0.f;
			if (D2 < Reach2)
			{
				Press = (PRESS_REACH - sqrtf(D2)) * PRESS_REACH_INVERSE;
				const FLOAT Across = sqrtf(DX * DX + DY * DY);
				if (Across > 0.f)
				{
					AwayX = DX / Across;
					AwayY = DY / Across;
				}
			}
		}
		// The bend grows with the square of the place along the blade.
		const FLOAT Bend = B.T * B.T * B.Height;
		const FLOAT Sway = Swing * Bend;
		const FLOAT Tilt = B.Tilt * Bend * 2.f;
		const FLOAT Half = BLADE_WIDTH * B.Side * B.OneMinusT;
		const FLOAT Push = Press * Bend;
		O.U = 0.5f + 0.5f * B.Side;
		O.V = B.OneMinusT;
		O.X = B.BaseX + B.FacingCos * Half - B.FacingSin * Tilt + WindX * Sway + AwayX * Push;
		O.Y = B.BaseY + B.FacingSin * Half + B.FacingCos * Tilt + WindY * Sway + AwayY * Push;
		O.Z = B.Height * B.T + PRESS_SINK * Push;
	}
}

void FPSPRenderInterface::DrawGrassField(FSceneNode* Scene, AEGrassActor* Grass, const FMatrix& ActorTransform)
{
	if (!Grass || !Scene || Grass->GrassMode == 2)
		return;
	const FLOAT Distance = (Scene->ViewOrigin - Grass->Location).Size();
	if (Distance > Grass->GrassDrawDistance)
		return;
	FPSPGrassEntry* Entry = FindGrassBlades(Grass);
	if (!Entry)
		return;
	const FPSPGrassLevel Level = Entry->Levels[Distance <= Grass->GrassDetailDistance ? 0 : 1];
	if (Level.Count < 1 || !Level.Vertices)
		return;

	SetTransform(TT_World, ActorTransform);
	Grass->GrassWind = FPlane(1.f, 0.f, 0.f, 0.1f);
	FPSPRenderState Found;
	if (UMaterial* Bitmap = FindMaterialOfKind(Grass->GrassMaterial, Found, MKF_Bitmap, ViewportLevelTime()))
		SetMaterial(Bitmap);
	SetLighting(1, LightingValue, 0, ExtraLightingPass);
	const FColor& C = Grass->GrassColor;
	PlatformGfxColour((DWORD)GRASS_ALPHA << 24 | (DWORD)C.B << 16 | (DWORD)C.G << 8 | (DWORD)C.R);

	const DWORD Bytes = (DWORD)Level.Count * sizeof(FPSPGrassVertex);
	const DWORD Address = PlatformGfxGetMemory(Bytes);
	if (!Address)
	{
		GENoteNoListSpace();
		return;
	}
	FPSPGrassMotion Motion;
	Motion.Time = FrameTime * 3.f;
	Motion.Wind[0] = Grass->GrassWind.X;
	Motion.Wind[1] = Grass->GrassWind.Y;
	Motion.Wind[2] = Grass->GrassWind.Z;
	Motion.Wind[3] = Grass->GrassWind.W;
	Motion.Anim[0] = Grass->BladeAnim.X * 0.5f;
	Motion.Anim[1] = Grass->BladeAnim.Y;
	Motion.Anim[2] = Grass->BladeAnim.Z;
	Motion.HeightScale = Grass->BladeHeightScale;
	const FVector Viewer = ActorTransform.Inverse().TransformPoint(Scene->ViewOrigin);
	Motion.Viewer[0] = Viewer.X;
	Motion.Viewer[1] = Viewer.Y;
	Motion.Viewer[2] = Viewer.Z;
	TransformGrassBlades(Level.Vertices, Level.Count, Motion, (FPSPGrassVertex*)GEListWords(Address));

	WriteLighting();
	RequestTextureStage(0);
	ApplyGERenderState();
	PlatformGfxDrawArray(GFX_TRIANGLE_STRIP, PSP_VERTEX_GRASS, Level.Count, 0, Address);

	FPSPOceanGrid& Ocean = GetPSPOceanGrid();
	if (GetPSPOceanSettings().HeightLevel > Grass->Location.Z && FrameCounter - Ocean.LastGrassRippleFrame >= GRASS_RIPPLE_FRAMES)
	{
		Ocean.LastGrassRippleFrame = FrameCounter;
		PokeOceanGrid(Grass->Location.X, Grass->Location.Y, RandomBetween(0.f, GRASS_RIPPLE_MOST));
	}
}
