#pragma once
#include "core/base/Types.h"
#include "engine/framework/HudSpriteLink.h"

class UCanvas;
class UTexture;

// The HUD's two identical tables of sprites cut from the texture
// "finalhud01", recorded once into the display-list cache and replayed each
// frame: every frame the HUD refreshes the vertices of the current table
// while the canvas plays the recorded list of the other. Each table holds
// HudSpriteCount sprites (0 to 5 turning quads, the rest rectangles); the
// entries' third word marks a sprite placed this frame (nothing places one
// yet, so every flush collapses them all).
//
// The sprites live on the engine heap and in the memory image; a restored
// image re-points their records with RebindHUDSprites.
constexpr INT HudSpriteCount = 17;

// The texture Name: an object of that name already loaded in any package,
// else "t_interface_mb.HUD." + Name loaded; null when neither is there.
UTexture* FindHUDTexture(const TCHAR* Name);

// Builds both tables (each boot's game engine init, on that boot's engine
// heap: tables an earlier boot of the process left are dropped), then has the
// display-list cache record them while it records; while the load stream
// runs the first two words of every record pass through it (table A, then
// B), so that a replaying boot gets the same records.
void BuildHUDSpriteTables();
// Table 0 (A) or 1 (B); empty before the build.
FHudSpriteTable GetHUDSpriteTable(INT Which);
// Which table is current: 0 for A, 1 for B.
INT CurrentHUDSpriteTable();

// The switch between the table drawn and the one filled: the other table
// becomes current and its entries lose their marks.
void FlipHUDSpriteTables();
// Every unmarked sprite of the current table collapses its screen
// rectangle to 0, then the canvas writes its vertices where its record
// says (a rectangle through DrawQuad, a turning quad through
// DrawIconRotated3D); a sprite without vertices to write, or whose
// vertices the cache does not hold now, is left alone.
void FlushHUDSprites(UCanvas* Canvas);
// Set by every build of the tables, cleared by the wargame HUD's first
// gameplay frame after it, which re-points the records (RebindHUDSprites):
// a replaying boot reads the records' words before its cache is loaded,
// and each boot of one process builds tables of its own. Kept in the memory
// image, which start-up makes after the build: a restored boot re-points
// the records into the cache it loaded.
extern bool GRebindHUDSprites;
// Turns every record's stored offset word into the address of its
// vertices in the loaded cache: a negative word is the address it negates,
// one with bit 30 an offset into the cache's second buffer, any other an
// offset into its first. An address whose vertices do not lie wholly
// inside the cache is refused: the sprite keeps no vertex address and
// refreshes nothing. Without a loaded cache nothing changes.
void RebindHUDSprites();
// The canvas plays the recorded list of the table that is not current.
void SubmitHUDSprites(UCanvas* Canvas);

// Installs the tables behind the engine's link (engine/framework/
// HudSpriteLink.h): built by the game engine's init, re-pointed after the
// system state reloads the cache, their list chosen by the canvas; the
// package's names registered at start-up. The HUD package's registration
// calls it.
void InstallHUDSpriteTables();
// Frees both tables (their sprites and records): tests that build them.
void FreeHUDSpriteTables();
