#include "devkit/game/SampleSquadHud.h"
#include "core/object/Object.h"
#include "devkit/level/MapActors.h"
#include "devkit/render/TextureBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/AnimPawn.h"
#include "engine/render/Texture.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/SquadHud.h"
#include "game/squads/Unit.h"

namespace
{
	// Palette: 0 clear, 1 the outline, then a fill for each tile.
	constexpr DWORD OutlineColour = 0xFF282828u;
	constexpr DWORD TileFills[] = {0xFFFAFAFAu, 0xFFEBEBFFu, 0xFFFFFFE6u, 0xFFE6FFFFu, 0xFFFFEBEBu, 0xFFF0FFF0u, 0xFFFFFFFFu};
	constexpr INT TileCount = (INT)(sizeof(TileFills) / sizeof(TileFills[0]));
	// The hit marker has no entry in IconTextureTiles and takes the last index, hence the one
	// extra fill.
	static_assert(TileCount == (INT)(sizeof(SquadHudTiles::IconTextureTiles) / sizeof(SquadHudTiles::IconTextureTiles[0])) + 1);

	const FSquadHudTile& TileOf(INT Index)
	{
		return Index < TileCount - 1 ? SquadHudTiles::IconTextureTiles[Index] : SquadHudTiles::HitMarker;
	}

	// The palette index of texel (X, Y): the outline or fill of the first
	// tile holding it among First..Last, else clear.
	BYTE TileTexel(INT X, INT Y, INT First, INT Last)
	{
		for (INT i = First; i <= Last; i++)
		{
			const FSquadHudTile& T = TileOf(i);
			const INT U = (INT)T.U, V = (INT)T.V, UL = (INT)T.UL, VL = (INT)T.VL;
			// The far bounds are exclusive: a tile at U 16 with UL 8 holds columns 16 to 23, and
			// both of those are outline.
			if (X < U || X >= U + UL || Y < V || Y >= V + VL)
				continue;
			const bool Edge = X == U || Y == V || X == U + UL - 1 || Y == V + VL - 1;
			// Fills start after clear and outline, so tile 0 gives 2 and the last tile, 6, gives
			// 8.
			return (BYTE)(Edge ? 1 : 2 + i);
		}
		return 0;
	}

	UTexture* TileSheet(UObject* Outer, const TCHAR* Name, INT Size, INT First, INT Last)
	{
		UTexture* Texture = BuildP8Texture(
			Outer, Name, Size, Size, [First, Last](INT X, INT Y) { return TileTexel(X, Y, First, Last); },
			[](INT i) { return i == 0 ? 0u : i == 1 ? OutlineColour
							: i - 2 < TileCount     ? TileFills[i - 2]
													: 0u; });
		if (!Texture)
			return nullptr;
		Texture->TextureFlags |= TEXF_Alpha;
		// The tiles are cut by texel.
		Texture->TexCoordScale = 1;
		return Texture;
	}

	const FScriptDefault SquadHudDefaults[] = {
		{"WargameHUD", "HudIconTexture", "t_interface_mb.HUD.hud_icons"},
		{"WargameHUD", "HitMarkerTexture", "t_interface_mb.HUD.hud_hitmarker"},
	};
} // namespace

bool BuildSampleSquadHudTextures(UPackage* HUD)
{
	if (UObject::FindObjectByName(UTexture::GetClassObject(), HUD, "hud_icons"))
		return true;
	// The second sheet's range is the hit marker alone, at the same texels and in the same fill as
	// on the first.
	return TileSheet(HUD, "hud_icons", 128, 0, TileCount - 1) && TileSheet(HUD, "hud_hitmarker", 64, TileCount - 1, TileCount - 1);
}

bool AddSampleSquadHudDefaults(UObject* Package)
{
	return ApplyScriptDefaults(Package, SquadHudDefaults, (INT)(sizeof(SquadHudDefaults) / sizeof(SquadHudDefaults[0])));
}

void PlaceSampleSubUnits(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	auto* Squad = FindObject<AUnit>(Package, "UnitUSA0");
	// Without the squad, German0's flag below is not set either.
	if (!Squad)
		return;
	for (INT i = 0; i < 2; i++)
	{
		auto* Soldier = FindObject<AjexPawn>(Package, SampleSubUnitSoldiers[i]);
		if (!Soldier)
			continue;
		auto* Sub = (AUnit*)PlaceMapActor(AUnit::GetClassObject(), Package, Level, Info, SampleSubUnitNames[i], Soldier->Location);
		Sub->SetZone(0, 1);
		// The soldier's own Unit is left as it was, so orders that read it still reach the whole
		// squad.
		Sub->Members[0] = Soldier;
		Sub->MemberCount = 1;
		Sub->StartingMemberCount = 1;
		Sub->Leader = Soldier;
		Sub->ParentUnit = Squad;
		Sub->Centroid = Soldier->Location;
		// Slots fill in order of success: from an empty list, a missing Rifleman0 puts SubUnitUSA1
		// in slot 0.
		Squad->SubUnits[Squad->SubUnitCount++] = Sub;
	}
	if (auto* German = FindObject<AAnimPawn>(Package, "German0"))
		German->AnimFlags |= AAnimPawn::bRankCaptionAllowed;
}
