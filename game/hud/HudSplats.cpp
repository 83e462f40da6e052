// The game HUD's blood and dirt splats: fixed pools of records that
// script fills, expired and drawn every frame as fading sprites through
// the canvas batcher.
#include "core/base/Random.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/TacticalView.h"
#include "game/hud/JexHUD.h"
#include "platform/ImageSection.h"

namespace
{
	// The splat texture's size in texels: its grid's cells divide it.
	constexpr INT SplatTextureSize = 64;
	// The shared drawing objects of blood (0) and dirt (1), made on first
	// use and kept on the root list for the rest of the run.
	ENGINE_IMAGE_DATA UFinalBlend* SplatBlends[2] = {};

	// What differs between the two kinds.
	struct FSplatKind
	{
		TArray<FHUDSplat>& Pool;
		INT Slots;
		INT Columns, Rows;
		UMaterial*& Texture;
		// HudEffectTextures' index of the default texture.
		INT DefaultIndex;
		// The scale's least value and its random range.
		FLOAT ScaleBase, ScaleRange;
		INT BlendIndex;
	};
	FSplatKind BloodKind(AjexHUD& HUD)
	{
		return {HUD.BloodSplats, HUD.BloodSlots, HUD.BloodColumns, HUD.BloodRows, HUD.BloodTexture, 1, 4.f, 12.f, 0};
	}
	FSplatKind DirtKind(AjexHUD& HUD)
	{
		return {HUD.DirtSplats, HUD.DirtSlots, HUD.DirtColumns, HUD.DirtRows, HUD.DirtTexture, 0, 2.f, 6.f, 1};
	}

	FLOAT SplatClock(const AjexHUD& HUD)
	{
		return HUD.OwningLevel ? HUD.OwningLevel->TimeSeconds : 0.f;
	}

	// The pool grows to its size, all records inactive, when empty.
	void SetUpPool(const FSplatKind& Kind)
	{
		if (Kind.Pool.Num == 0 && Kind.Slots > 0)
		{
			const INT First = Kind.Pool.Add(Kind.Slots);
			for (INT i = First; i < Kind.Pool.Num; i++)
				Kind.Pool[i] = FHUDSplat{};
		}
	}

	// A random integer below Range; 0 when the range is empty (a viewport
	// or grid of no size), with the draw still taken so that the
	// sequence keeps its order.
	INT RandomBelow(INT Range)
	{
		const INT Value = RandomInt();
		return Range > 0 ? Value % Range : 0;
	}

	void SpawnSplats(AjexHUD& HUD, const FSplatKind& Kind, INT Count, UViewport* Viewport)
	{
		SetUpPool(Kind);
		const INT Width = Viewport ? Viewport->SizeX : 0;
		const INT Height = Viewport ? Viewport->SizeY : 0;
		// Count comes from script: the walk ends when no record is free.
		INT Free = 0;
		for (INT n = 0; n < Count; n++)
		{
			while (Free < Kind.Pool.Num && (Kind.Pool[Free].SplatFlags & FHUDSplat::bActive))
				Free++;
			if (Free >= Kind.Pool.Num)
				return;
			FHUDSplat& Splat = Kind.Pool[Free];
			Splat.SplatFlags |= FHUDSplat::bActive;
			Splat.SpawnTime = SplatClock(HUD);
			Splat.Lifetime = 1.f + RandomFloat() * 3.f;
			Splat.Scale = Kind.ScaleBase + RandomFloat() * Kind.ScaleRange;
			Splat.X = RandomBelow(Width);
			Splat.Y = RandomBelow(Height);
			Splat.Frame = RandomBelow(Kind.Columns * Kind.Rows);
		}
	}

	void ExpireSplats(AjexHUD& HUD, const FSplatKind& Kind)
	{
		SetUpPool(Kind);
		const FLOAT Now = SplatClock(HUD);
		for (INT i = 0; i < Kind.Pool.Num; i++)
		{
			FHUDSplat& Splat = Kind.Pool[i];
			if ((Splat.SplatFlags & FHUDSplat::bActive) && Now - Splat.SpawnTime > Splat.Lifetime)
				Splat.SplatFlags &= ~FHUDSplat::bActive;
		}
	}

	// The kind's blend over Texture: frame-buffer blending 2, two-sided,
	// no depth and no alpha test.
	UFinalBlend* PrepareSplatBlend(INT Index, UMaterial* Texture)
	{
		UFinalBlend*& Blend = SplatBlends[Index];
		if (!UObject::IsValidObject(Blend) || !Blend->IsA(UFinalBlend::GetClassObject()))
		{
			Blend = (UFinalBlend*)UObject::ConstructObject(UFinalBlend::GetClassObject(), UObject::GetTransientPackage(), FName(), OF_Transient);
			if (!Blend)
				return nullptr;
			UObject::AddToRoot(Blend);
		}
		Blend->Material = Texture;
		Blend->FrameBufferBlending = 2;
		Blend->BlendFlags |= UFinalBlend::bTwoSided;
		Blend->BlendFlags &= ~(UFinalBlend::bWriteDepth | UFinalBlend::bTestDepth | UFinalBlend::bAlphaTest);
		return Blend;
	}

	void DrawSplats(AjexHUD& HUD, const FSplatKind& Kind, UCanvas* Canvas)
	{
		if (GOracleDesaturateActive || !Canvas || !Canvas->Batcher)
			return;
		if (!Kind.Texture)
			Kind.Texture = Cast<UMaterial>(HudEffectTextures[Kind.DefaultIndex]);
		// A grid of no cells, or of cells smaller than a texel, has nothing
		// to draw (the cell size and the frame's column would divide by 0).
		if (Kind.Columns < 1 || Kind.Rows < 1 || Kind.Columns > SplatTextureSize || Kind.Rows > SplatTextureSize)
			return;
		const INT CW = SplatTextureSize / Kind.Columns, CH = SplatTextureSize / Kind.Rows;
		UFinalBlend* Blend = PrepareSplatBlend(Kind.BlendIndex, Kind.Texture);
		if (!Blend)
			return;
		const FLOAT Now = SplatClock(HUD);
		FCanvasUtil* Batcher = Canvas->Batcher;
		for (INT i = 0; i < Kind.Pool.Num; i++)
		{
			const FHUDSplat& Splat = Kind.Pool[i];
			if (!(Splat.SplatFlags & FHUDSplat::bActive))
				continue;
			const INT Column = Splat.Frame % Kind.Columns, Row = Splat.Frame / Kind.Columns;
			const INT U1 = CW * Column, V1 = CH * Row;
			const INT W = (INT)((FLOAT)CW * Splat.Scale), H = (INT)((FLOAT)CH * Splat.Scale);
			FLOAT A = Splat.Lifetime != 0.f ? 1.f - (Now - Splat.SpawnTime) / Splat.Lifetime : 0.f;
			if (A < 0.f)
				A = 0.f;
			const DWORD Alpha = (DWORD)(INT)(A * 255.f) & 0xFF;
			Batcher->DrawTile(Blend, 0x00FFFFFFu | (Alpha << 24), 0, (FLOAT)(Splat.X - W / 2), (FLOAT)(Splat.Y - H / 2), (FLOAT)(Splat.X + W / 2),
				(FLOAT)(Splat.Y + H / 2), (FLOAT)U1, (FLOAT)V1, (FLOAT)(U1 + CW), (FLOAT)(V1 + CH));
		}
		Batcher->Flush();
	}
} // namespace

void AjexHUD::SpawnBloods(INT Count, UViewport* Viewport)
{
	SpawnSplats(*this, BloodKind(*this), Count, Viewport);
}

void AjexHUD::SpawnDirts(INT Count, UViewport* Viewport)
{
	SpawnSplats(*this, DirtKind(*this), Count, Viewport);
}

void AjexHUD::ExpireBloods()
{
	ExpireSplats(*this, BloodKind(*this));
}

void AjexHUD::ExpireDirts()
{
	ExpireSplats(*this, DirtKind(*this));
}

void AjexHUD::DrawBloods(UCanvas* Canvas)
{
	DrawSplats(*this, BloodKind(*this), Canvas);
}

void AjexHUD::DrawDirts(UCanvas* Canvas)
{
	DrawSplats(*this, DirtKind(*this), Canvas);
}
