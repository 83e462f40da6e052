#include "devkit/game/SampleRifleArt.h"
#include "core/containers/String.h"
#include "core/math/Geometry.h"
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "devkit/render/TextureBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/render/Texture.h"

#include <iterator>

const TCHAR SampleRifleMeshName[] = "SampleRifleMesh";
const TCHAR SampleRifleLagBone[] = "RifleLag";
const TCHAR SampleRifleSwayBone[] = "RifleSway";
const TCHAR SampleRifleMuzzleTag[] = "Muzzle";
const TCHAR SampleCrosshairTextureName[] = "SampleCrosshair";

namespace
{
	constexpr INT RifleBones = 2;
	const TCHAR* const RifleBoneNames[RifleBones] = {SampleRifleLagBone, SampleRifleSwayBone};

	// The crosshair texture: 128 x 64 texels, clear but for the pieces
	// (white). Each corner piece (7 x 7 at (110, 40), (120, 40), (110, 50),
	// (120, 50)) is an angle pointing away from the centre; the side pieces
	// (12 x 16 at (110, 21) and (115, 21), overlapping) are brackets with a
	// tick toward the centre, each drawn where the other's region does not
	// reach.
	constexpr INT CrosshairWidth = 128, CrosshairHeight = 64;
	bool InCornerPiece(INT X, INT Y)
	{
		for (INT Across = 0; Across < 2; Across++)
			for (INT Down = 0; Down < 2; Down++)
			{
				const INT Left = 110 + 10 * Across, Top = 40 + 10 * Down;
				if (X < Left || X >= Left + 7 || Y < Top || Y >= Top + 7)
					continue;
				const INT EdgeX = Across ? Left + 6 : Left, EdgeY = Down ? Top + 6 : Top;
				if (X == EdgeX || Y == EdgeY)
					return true;
			}
		return false;
	}
	bool InSidePiece(INT X, INT Y)
	{
		if (Y < 21 || Y >= 37)
			return false;
		const bool Tick = Y == 28 || Y == 29;
		return X == 110 || X == 126 || (Tick && ((X >= 110 && X < 115) || (X >= 122 && X <= 126)));
	}

	struct FRifleBox
	{
		FVector Min, Max;
	};
	// The rifle from its butt to its muzzle, in mesh space (forward along X).
	const FRifleBox RifleBody = {FVector(-4.f, -0.8f, -1.4f), FVector(26.f, 0.8f, 0.8f)};
}

bool AddSampleRifleArt(UObject* Package, UClass* Rifle)
{
	USkeletalMesh* Skeleton = BuildSkeletalMesh(Package, "SampleRifleSkeleton", RifleBones, 1, 8);
	if (!Skeleton)
		return false;
	NameSkeletonBones(Skeleton, nullptr, RifleBoneNames, RifleBones);
	UExtendedSkeletalMesh* Mesh = BuildBoneBoxMesh(Package, SampleRifleMeshName, Skeleton, 1, RifleBody.Min, RifleBody.Max);
	if (!Mesh)
		return false;
	// The muzzle on the sway bone (as the box is), at the box's front end
	// in the bind pose.
	const FVector SwayBoneAt = Skeleton->SkeletonBones[1].Joint.Position;
	Mesh->AttachAliases.AddItem(FName(SampleRifleMuzzleTag));
	Mesh->AttachBoneNames.AddItem(FName(SampleRifleSwayBone));
	Mesh->AttachCoords.AddItem(FCoords(FVector(RifleBody.Max.X, 0.f, 0.f) - SwayBoneAt));
	const DWORD Wood[2] = {0xFFB07840u, 0xFF8C5A2Cu};
	Mesh->MaterialList.AddItem((UMaterial*)BuildP8Texture(
		Package, "SampleRifleWood", 16, 16, [](INT x, INT y) { return (BYTE)(((x >> 2) + y) & 1); }, [&Wood](INT i) { return Wood[i & 1]; }));
	UTexture* Crosshair = BuildP8Texture(
		Package, SampleCrosshairTextureName, CrosshairWidth, CrosshairHeight,
		[](INT x, INT y) { return (BYTE)(InCornerPiece(x, y) || InSidePiece(x, y)); }, [](INT i) { return i ? 0xFFFFFFFFu : 0x00000000u; });
	if (!Crosshair)
		return false;

	const FString PackageName = Package->GetName();
	const FString ClassName = Rifle->GetName();
	const FString MeshPath = FString::Printf("%s.%s", *PackageName, SampleRifleMeshName);
	const FString CrosshairPath = FString::Printf("%s.%s", *PackageName, SampleCrosshairTextureName);
	const TCHAR* Class = *ClassName;
	const FScriptDefault Rows[] = {
		{Class, "DrawType", "2"},
		{Class, "Mesh", *MeshPath},
		{Class, "CrosshairMaterial", *CrosshairPath},
		// At the lower right of a 70-degree first-person view.
		{Class, "DisplayFOV", "70.0"},
		{Class, "PlayerViewOffset", "(X=14.0,Y=7.0,Z=-6.5)"},
		// Pulled back toward the eye in front of a wall, at most 25 units.
		{Class, "PullBackScale", "1.0"},
		{Class, "MaxPullBack", "25.0"},
		{Class, "LagBoneName", SampleRifleLagBone},
		{Class, "SwayBoneName", SampleRifleSwayBone},
		{Class, "SwayAccel", "100.0"},
		{Class, "SwayPeriod", "0.5"},
		{Class, "SwayScale", "1.0"},
	};
	return ApplyScriptDefaults(Package, Rows, (INT)std::size(Rows));
}
