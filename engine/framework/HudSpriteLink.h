#pragma once
#include "core/base/Types.h"

// What the display-list cache keeps of a recorded HUD sprite: where its
// draw command begins in the list buffer, and its vertices.
struct FHudSpriteCacheRecord
{
	DWORD DrawOffset = 0;
	INT VertexReference = 0;
	DWORD VertexAddress = 0;
};

class UTexture;

// A HUD sprite: its texture, three points (texture coordinates and screen
// positions; a rectangle uses points 0 and 2), its colour bytes (red,
// green, blue, alpha), the rotation (pitch, yaw, roll) of a turning
// sprite, and its record once recorded (made on the engine heap by the
// recorder, freed by the sprite's owner).
struct FHudSprite
{
	UTexture* Texture = nullptr;
	FLOAT U[3] = {}, V[3] = {};
	FLOAT X[3] = {}, Y[3] = {};
	BYTE Colour[4] = {};
	INT Rotation[3] = {};
	FHudSpriteCacheRecord* CacheRecord = nullptr;
};

// An entry of a sprite table: the sprite, its kind (0 a rectangle of
// points 0 and 2, 1 a quad, 2 a triangle; others draw nothing) and one
// further word (the HUD's mark of a sprite placed this frame).
struct FHudSpriteEntry
{
	FHudSprite* Sprite = nullptr;
	INT Kind = 0;
	INT Extra = 0;
};
// The vertices a sprite of Kind is recorded with (screen vertices,
// FScreenVertex), which the canvas writes again each frame; none for a
// kind that draws nothing.
constexpr INT HudSpriteVertexCount(INT Kind)
{
	return Kind == 0 ? 2 : Kind == 1 ? 6
		: Kind == 2                  ? 3
									 : 0;
}

struct FHudSpriteTable
{
	FHudSpriteEntry* Entries = nullptr;
	INT Count = 0;
};

// What the engine and the launcher ask of the HUD's two sprite tables (the
// game's HUD keeps them, with a switch choosing one, and has their display
// lists recorded when it builds them) before they exist. The HUD installs
// its own link with SetHudSpriteLink when it registers; until then there
// are no tables and every call does nothing.
class FHudSpriteLink
{
public:
	virtual ~FHudSpriteLink() = default;
	// The game engine's init outside the menu map builds the tables.
	virtual void InitSpriteTables() {}
	// True, with the recorded list's offset in the display-list cache,
	// when the chosen table has an entry: its first entry's list.
	virtual bool GetChosenTableList(DWORD& ListOffset)
	{
		(void)ListOffset;
		return false;
	}
	// After a resume the display-list cache is back, its arenas maybe
	// elsewhere: each entry's display-list address is recomputed from its
	// stored cache word.
	virtual void RefreshSpriteTables() {}
	// Table 0 or 1, which the display-list cache records; none until the
	// HUD builds them.
	virtual FHudSpriteTable GetSpriteTable(INT Which)
	{
		(void)Which;
		return FHudSpriteTable();
	}
	// The start-up registers the HUD's beacon names once per full start.
	virtual void RegisterBeaconNames() {}
};

// The HUD sprite tables as the engine and the launcher reach them; never
// null.
extern FHudSpriteLink* HudSpriteLink;
// Installs a link; null puts the do-nothing base back.
void SetHudSpriteLink(FHudSpriteLink* Link);
