#include "devkit/game/SampleCornerPoints.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "devkit/level/MapActors.h"
#include "devkit/mesh/StaticMeshBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/render/Texture.h"
#include "game/ai/sight/CornerPoint.h"

#include <vector>

// Each corner stands SampleCornerCoverGap off its cover (the ramp's high
// end at x 960, the crates' back at 912, the low wall's at 1016), on the
// side away from the doorway (facing +X), 16 to 20 units inside the cover's
// end: a soldier standing there clears his cover, so that the soldier-sized
// edges of the path builder leave the corner. CornerB3 stands a little
// farther out: its only such edge, toward PathNodeB2, passes the low wall's
// end on the diagonal, where the soldier's box reaches farther than his
// radius.
const FSampleCornerPoint SampleCornerPoints[SampleCornerPointCount] = {
	{"CornerB0", FVector(960.f + SampleCornerCoverGap, 184.f, 45.f), 0, true},
	{"CornerB1", FVector(SampleCrateStackMax.X + SampleCornerCoverGap, 360.f, 45.f), 0, false},
	{"CornerB2", FVector(SampleCrateStackMax.X + SampleCornerCoverGap, 424.f, 45.f), 0, true},
	{"CornerB3", FVector(SampleFountainWallMax.X + SampleCornerCoverGap + 4.f, 404.f, 45.f), 0, false},
};

namespace
{
	constexpr FLOAT CornerRadius = 40.f;
	constexpr FLOAT CornerHeight = 44.f;
	// Room B inside its walls, and the crates' side.
	constexpr FVector RoomBFloorMin(656.f, 16.f, -16.f);
	constexpr FVector RoomBFloorMax(1136.f, 496.f, -4.f);
	constexpr FLOAT CrateSide = 48.f;
}

void PlaceSampleRoomBCover(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	// A slab just under the BSP floor (the zero-extent checks pass through
	// the BSP): it blocks as the walls do, which keeps a saved game's load
	// from changing it, and the floor hides it.
	FStaticMeshBuilder Floor;
	Floor.AddBox(RoomBFloorMin, RoomBFloorMax);
	PlaceMeshActor(Package, Level, Info, "FloorB0", Floor.Build(Package, "FloorB0Mesh"));

	// Two columns of two crates against each other.
	FStaticMeshBuilder Stack;
	for (INT Column = 0; Column < 2; Column++)
		for (INT Row = 0; Row < 2; Row++)
		{
			const FVector Min = SampleCrateStackMin + FVector(0.f, Column * CrateSide, Row * CrateSide);
			Stack.AddBox(Min, Min + FVector(SampleCrateStackMax.X - SampleCrateStackMin.X, CrateSide, CrateSide));
		}
	std::vector<UMaterial*> Planks;
	if (UTexture* Texture = FindObject<UTexture>(Package, "GroupCrateTexture"))
		Planks.push_back(Texture);
	PlaceMeshActor(Package, Level, Info, "CrateStackB0", Stack.Build(Package, "CrateStackB0Mesh", Planks));

	FStaticMeshBuilder Wall;
	Wall.AddBox(SampleFountainWallMin, SampleFountainWallMax);
	PlaceMeshActor(Package, Level, Info, "FountainWallB0", Wall.Build(Package, "FountainWallB0Mesh"));
}

void PlaceSampleCornerPoints(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	UClass* Corner = ACornerPoint::PrivateStaticClass;
	if (!Corner || !FindObject<UFunction>(Corner, "ProvidesCoverFrom"))
		return;
	for (const FSampleCornerPoint& P : SampleCornerPoints)
	{
		auto* Point = (ACornerPoint*)PlaceMapActor(Corner, Package, Level, Info, P.Name, P.Location);
		Point->Rotation = FRotator(0, P.Yaw, 0);
		Point->CollisionRadius = CornerRadius;
		Point->CollisionHeight = CornerHeight;
		Point->Base = Info;
		if (P.bLeanRight)
			Point->CornerPointFlags |= ACornerPoint::bLeanRight;
		// The open side lies a quarter turn to the right of the facing with
		// bLeanRight, to the left without.
		const FRotator Open(0, P.Yaw + (P.bLeanRight ? 16384 : -16384), 0);
		Point->PeekLocation = P.Location + (GlobalMath.UnitCoords / Open).XAxis * SampleCornerPeekDistance;
		Point->SetZone(0, 1);
	}
}
