#include "devkit/level/SampleRoomShell.h"
#include "core/object/Object.h"
#include "devkit/level/MapActors.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/render/Texture.h"

namespace
{
	DWORD ShellRgb(INT R, INT G, INT B) { return 0xFF000000u | (DWORD)R << 16 | (DWORD)G << 8 | (DWORD)B; }

	// A small value noise of a texel, 0 to 3.
	INT Grain(INT X, INT Y) { return (INT)((((DWORD)X * 73856093u) ^ ((DWORD)Y * 19349663u)) >> 7) & 3; }

	UTexture* Texture(UObject* Package, const TCHAR* Name, const std::function<BYTE(INT, INT)>& Index, const std::function<DWORD(INT)>& Colour)
	{
		if (UTexture* Made = FindObject<UTexture>(Package, Name))
			return Made;
		return BuildP8Texture(Package, Name, 32, 32, Index, Colour);
	}

	// Planks 8 texels wide with dark seams, their ends staggered.
	UTexture* Planks(UObject* Package)
	{
		return Texture(
			Package, "SampleFloorPlanks",
			[](INT X, INT Y) {
				const INT Plank = X / 8;
				const bool Seam = X % 8 == 0 || (Y + Plank * 11) % 32 == 0;
				return (BYTE)(Seam ? 0 : 1 + (Plank & 1) * 4 + Grain(X, Y));
			},
			[](INT i) { return i == 0 ? ShellRgb(60, 36, 18) : (i < 5 ? ShellRgb(150 + 8 * i, 100 + 5 * i, 54) : ShellRgb(124 + 8 * (i - 4), 82 + 5 * (i - 4), 44)); });
	}

	// Square stone flags 16 texels across with grout between them.
	UTexture* Stone(UObject* Package)
	{
		return Texture(
			Package, "SampleFloorStone",
			[](INT X, INT Y) {
				const bool Grout = X % 16 == 0 || Y % 16 == 0;
				return (BYTE)(Grout ? 0 : 1 + ((X / 16 + Y / 16) & 1) * 4 + Grain(X, Y));
			},
			[](INT i) { return i == 0 ? ShellRgb(70, 70, 66) : (i < 5 ? ShellRgb(128 + 6 * i, 126 + 6 * i, 118 + 6 * i) : ShellRgb(104 + 6 * (i - 4), 106 + 6 * (i - 4), 100 + 6 * (i - 4))); });
	}

	UTexture* Plaster(UObject* Package)
	{
		return Texture(
			Package, "SampleCeiling", [](INT X, INT Y) { return (BYTE)Grain(X, Y); }, [](INT i) { return ShellRgb(146 + 5 * i, 140 + 5 * i, 126 + 5 * i); });
	}
}

UMaterial* SampleWallTexture(UObject* Package)
{
	// Bricks of 16 x 8 texels, every other row shifted by half a brick.
	return Texture(
		Package, "SampleWallBrick",
		[](INT X, INT Y) {
			const INT Row = Y / 8;
			const INT Shifted = X + (Row & 1) * 8;
			const bool Mortar = Y % 8 == 0 || Shifted % 16 == 0;
			return (BYTE)(Mortar ? 0 : 1 + ((Shifted / 16 + Row) % 3) * 4 + Grain(X, Y));
		},
		[](INT i) {
			if (i == 0)
				return ShellRgb(176, 170, 160);
			const INT Shade = (i - 1) / 4, Step = (i - 1) % 4;
			return ShellRgb(150 - 14 * Shade + 6 * Step, 74 - 6 * Shade + 3 * Step, 52 - 4 * Shade + 2 * Step);
		});
}

void PlaceSampleRoomShell(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	// Floors and ceilings reach half a unit into their rooms: a box that
	// only touches a room's plane lies in the solid leaf behind it, which
	// no view of the room gathers.
	constexpr FLOAT In = 0.5f;
	const auto Box = [&](const TCHAR* Name, const FVector& Min, const FVector& Max, UMaterial* Material) {
		PlaceMapBox(Package, Level, Info, Name, Min, Max, Material, SampleShellRepeat);
	};
	UMaterial* Wall = SampleWallTexture(Package);
	UMaterial* Ceiling = Plaster(Package);
	Box("FloorA", FVector(0.f, 0.f, -16.f), FVector(512.f, 512.f, In), Planks(Package));
	Box("FloorDoorway", FVector(512.f, 192.f, -16.f), FVector(640.f, 320.f, In), Stone(Package));
	Box("FloorB", FVector(640.f, 0.f, -16.f), FVector(1152.f, 512.f, In), Stone(Package));
	// Room A's ceiling round its skylight.
	const FLOAT X0 = SampleSkylightMin[0], Y0 = SampleSkylightMin[1], X1 = SampleSkylightMax[0], Y1 = SampleSkylightMax[1];
	Box("CeilingA0", FVector(0.f, 0.f, 256.f - In), FVector(512.f, Y0, 272.f), Ceiling);
	Box("CeilingA1", FVector(0.f, Y1, 256.f - In), FVector(512.f, 512.f, 272.f), Ceiling);
	Box("CeilingA2", FVector(0.f, Y0, 256.f - In), FVector(X0, Y1, 272.f), Ceiling);
	Box("CeilingA3", FVector(X1, Y0, 256.f - In), FVector(512.f, Y1, 272.f), Ceiling);
	Box("CeilingDoorway", FVector(512.f, 192.f, 224.f - In), FVector(640.f, 320.f, 240.f), Ceiling);
	Box("CeilingB", FVector(640.f, 0.f, 256.f - In), FVector(1152.f, 512.f, 272.f), Ceiling);
	// The doorway's sides and the wall above it in either room.
	Box("DoorwaySide0", FVector(512.f, 176.f, 0.f), FVector(640.f, 192.f, 224.f), Wall);
	Box("DoorwaySide1", FVector(512.f, 320.f, 0.f), FVector(640.f, 336.f, 224.f), Wall);
	Box("LintelA", FVector(496.f, 192.f, 224.f), FVector(512.f, 320.f, 256.f), Wall);
	Box("LintelB", FVector(640.f, 192.f, 224.f), FVector(656.f, 320.f, 256.f), Wall);
}
