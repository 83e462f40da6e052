// The HUD's two sprite tables recorded into the display-list cache: one
// list per table that draws its sprites in screen space, each sprite's
// record telling where its draw begins and where its vertices lie.
#include "engine/framework/HudSpriteLink.h"
#include "engine/render/RenderInterface.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxStates.h"
#include "render_psp/DisplayListCache.h"

namespace
{
	// 16-bit texture coordinates, 5650 colour, 16-bit positions, in screen
	// space.
	constexpr DWORD HudSpriteVertexType = 0x800112;
	constexpr INT TrianglesPrimitive = 3;
	constexpr INT SpritesPrimitive = 6;

	static_assert(sizeof(FScreenVertex) == 12, "HUD sprite vertices are 12 bytes");

	SWORD Coordinate(FLOAT V)
	{
		const INT I = FloatToIntTruncate(V);
		return (SWORD)(I < -32768 ? -32768 : I > 32767 ? 32767
													   : I);
	}
}

void FPSPDisplayListCache::RecordHudSprite(FHudSprite* Sprite, INT Kind)
{
	// Points as (texture point, screen point) pairs of each kind.
	static const BYTE Rect[][2] = {{0, 0}, {2, 2}};
	// The quad's corners mix the first and third points' coordinates:
	// {U from, V from} at {X from, Y from}.
	static const BYTE Quad[][4] = {{0, 0, 0, 0}, {0, 2, 0, 2}, {2, 2, 2, 2}, {0, 0, 0, 0}, {2, 2, 2, 2}, {2, 0, 2, 0}};
	static const BYTE Triangle[][2] = {{0, 0}, {1, 1}, {2, 2}};
	const INT Count = HudSpriteVertexCount(Kind);
	auto* Out = (FScreenVertex*)AllocGeometry((DWORD)Count * sizeof(FScreenVertex));
	if (!Out)
		return;
	FHudSpriteCacheRecord& R = *Sprite->CacheRecord;
	R.DrawOffset = PlatformGfxListCursor() - ListStart;
	R.VertexAddress = PlatformAddr32(Out);
	EncodeReference(R.VertexAddress, DLCREF_Geometry, R.VertexReference);
	const _WORD Colour = (_WORD)((Sprite->Colour[0] >> 3) | (Sprite->Colour[1] >> 2) << 5 | (Sprite->Colour[2] >> 3) << 11);
	for (INT i = 0; i < Count; i++)
	{
		INT UFrom, VFrom, XFrom, YFrom;
		if (Kind == 1)
		{
			UFrom = Quad[i][0];
			VFrom = Quad[i][1];
			XFrom = Quad[i][2];
			YFrom = Quad[i][3];
		}
		else
		{
			const BYTE* P = Kind == 0 ? Rect[i] : Triangle[i];
			UFrom = VFrom = P[0];
			XFrom = YFrom = P[1];
		}
		Out[i] = {Coordinate(Sprite->U[UFrom]), Coordinate(Sprite->V[VFrom]), Colour, Coordinate(Sprite->X[XFrom]), Coordinate(Sprite->Y[YFrom]),
			(SWORD)(Kind == 2 ? 1 : 0)};
	}
	RecordDraw(Kind == 0 ? SpritesPrimitive : TrianglesPrimitive, HudSpriteVertexType, Count, 0, R.VertexAddress);
}

void FPSPDisplayListCache::RecordHudSprites()
{
	if (!AcceptsRecording())
		return;
	for (INT Which = 0; Which < 2; Which++)
	{
		const FHudSpriteTable Table = HudSpriteLink->GetSpriteTable(Which);
		if (!BeginList())
			return;
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_SRC_ALPHA, GFX_FACTOR_ONE_MINUS_SRC_ALPHA, 0, 0);
		PlatformGfxEnable(GFX_BLEND);
		PlatformGfxDisable(GFX_DEPTH_TEST);
		for (INT i = 0; i < Table.Count && Table.Entries; i++)
		{
			FHudSprite* Sprite = Table.Entries[i].Sprite;
			if (!Sprite)
				continue;
			if (!Sprite->CacheRecord)
				Sprite->CacheRecord = new (EC_EngineNew) FHudSpriteCacheRecord();
			const INT Kind = Table.Entries[i].Kind;
			// Other kinds keep their place and draw nothing.
			if (Kind >= 0 && Kind <= 2)
				RecordHudSprite(Sprite, Kind);
		}
		PlatformGfxDisable(GFX_BLEND);
		PlatformGfxEnable(GFX_DEPTH_TEST);
		EndList();
	}
}
