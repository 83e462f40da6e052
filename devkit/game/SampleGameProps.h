#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class USpriteEmitter;
class UTexture;
class ULevel;
class UObject;

// Where the mission's small game actors stand: the hide controller in room
// B, the machine gun's flash beside the ramp.
constexpr FVector SampleHideControllerAt(700.f, 440.f, 46.f);
constexpr FVector SampleMGFlashAt(760.f, 120.f, 48.f);
// The x at which the doorway from room A begins: the hide controller
// shows its crate once the player's pawn is past it.
constexpr FLOAT SampleDoorwayX = 512.f;
// The machine gun's flash fires every SampleMGFlashBeat seconds; each
// burst of emitter 1 spawns SampleMGFlashBurst particles, the release of
// emitter 0 twice as many, each living SampleMGFlashLife seconds.
constexpr FLOAT SampleMGFlashBeat = 2.f;
constexpr INT SampleMGFlashBurst = 3;
constexpr FLOAT SampleMGFlashLife = 0.4f;
constexpr FLOAT SampleMGFlashSize = 4.f;

// The game's small actors of the sample mission map, placed once the
// map's geometry and crates are: the level's speech manager
// ("SpeechManager0", named by the level info's SpeechManager) and impact
// manager ("ImpactManager0", its ImpactManager); "HideCtrl0", a hide
// controller whose script hides "Crate3" while the local player's pawn
// stands in room A (x below SampleDoorwayX) and shows it once the pawn
// reaches the doorway; and "MGFlash0", the machine gun's flash with two
// sprite emitters, whose script holds, releases and triggers them every
// SampleMGFlashBeat seconds. Nothing without the game packages' script
// parts in memory (devkit/game/GameScriptPackages.h).
void PlaceSampleGameProps(UObject* Package, ULevel* Level, ALevelInfo* Info);

// A flash's sprite emitter, Name in Package, that spawns only when
// triggered: Burst particles a trigger, shot ahead along the flash's X
// axis, Size to 1.5 Size across, each living Life seconds and fading over
// its second half, drawn with Glow.
USpriteEmitter* MakeSampleFlashEmitter(UObject* Package, const TCHAR* Name, INT Burst, FLOAT Life, FLOAT Size, UTexture* Glow);
// The flashes' round yellow-white glow (its alpha the palette index).
UTexture* BuildSampleFlashGlow(UObject* Package, const TCHAR* Name);
