#include "devkit/level/SampleSky.h"
#include "core/object/Object.h"
#include "devkit/level/MapActors.h"
#include "devkit/mesh/StaticMeshBuilder.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Keypoints.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/render/ParallaxSkyZone.h"
#include "engine/render/Texture.h"

#include <cmath>

namespace
{
	// The sky zone's clip range: its box lies well inside it.
	constexpr FLOAT SkyNear = 8.f;
	constexpr FLOAT SkyFar = 4000.f;

	DWORD Rgb(INT R, INT G, INT B) { return 0xFF000000u | (DWORD)R << 16 | (DWORD)G << 8 | (DWORD)B; }

	// Twelve blues from deep (0) to pale (11) and four of cloud white (12
	// to 15).
	DWORD SkyShade(INT i)
	{
		if (i >= 12)
			return Rgb(220 + 10 * (i - 12), 225 + 9 * (i - 12), 235 + 6 * (i - 12));
		return Rgb(40 + 10 * i, 90 + 10 * i, 200 + 4 * i);
	}

	// A mid blue that brightens and darkens slowly, with soft clouds; the
	// texture tiles, so that a wall holds several repeats of it.
	BYTE SkyTexel(INT X, INT Y)
	{
		const FLOAT A = (FLOAT)X * 6.2831853f / 32.f, B = (FLOAT)Y * 6.2831853f / 32.f;
		const FLOAT Cloud = sinf(A + 0.6f * sinf(B)) * sinf(2.f * B + 0.4f) + 0.4f * sinf(3.f * A - B);
		if (Cloud > 0.5f)
			return (BYTE)(12 + (Cloud > 0.95f ? 3 : (Cloud > 0.8f ? 2 : (Cloud > 0.65f ? 1 : 0))));
		return (BYTE)(5 + (INT)(2.f * (sinf(A) + cosf(B))) / 2);
	}

	// A box whose faces look inwards, about its own centre.
	void AddInwardBox(FStaticMeshBuilder& Mesh, FLOAT Half)
	{
		const FVector C[8] = {FVector(-Half, -Half, -Half), FVector(Half, -Half, -Half), FVector(Half, Half, -Half), FVector(-Half, Half, -Half),
			FVector(-Half, -Half, Half), FVector(Half, -Half, Half), FVector(Half, Half, Half), FVector(-Half, Half, Half)};
		// Each face's corners run counter-clockwise seen from inside.
		const INT Faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
		for (const auto& F : Faces)
		{
			Mesh.AddTriangle(C[F[0]], C[F[1]], C[F[2]]);
			Mesh.AddTriangle(C[F[0]], C[F[2]], C[F[3]]);
		}
	}
}

FBspRoom SampleSkyRoom()
{
	const FVector Half(SampleSkyBoxHalf + 64.f, SampleSkyBoxHalf + 64.f, SampleSkyBoxHalf + 64.f);
	return MakeBoxRoom(SampleSkyAt - Half, SampleSkyAt + Half, SampleSkyZone);
}

void PlaceSampleSky(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	if (!Level || !Level->Model || Level->Model->ZoneCount <= SampleSkyZone)
		return;
	auto* Sky = (AParallaxSkyZoneInfo*)PlaceMapActor(AParallaxSkyZoneInfo::GetClassObject(), Package, Level, Info, "SkyZone0", SampleSkyAt);
	Sky->SkyZoneFlags |= ASkyZoneInfo::bUseParallax;
	Sky->ParallaxScale = SampleSkyParallax;
	Sky->SkyNearClip = SkyNear;
	Sky->SkyFarClip = SkyFar;
	Level->Model->ZoneTable[SampleSkyZone].ZoneInfoActor = Sky;
	Sky->SetZone(0, 1);
	AActor* WorldAnchor = PlaceMapActor(AKeypoint::GetClassObject(), Package, Level, Info, "SkyWorldAnchor", FVector(256.f, 256.f, 128.f));
	WorldAnchor->SetZone(0, 1);
	AActor* SkyAnchor = PlaceMapActor(AKeypoint::GetClassObject(), Package, Level, Info, "SkySkyAnchor", SampleSkyAt);
	SkyAnchor->SetZone(0, 1);
	Sky->WorldAnchor = WorldAnchor;
	Sky->SkyAnchor = SkyAnchor;

	UTexture* Texture = BuildP8Texture(Package, "SampleSkyTexture", 32, 32, SkyTexel, SkyShade);
	FStaticMeshBuilder Box;
	// Four repeats of the texture across a wall.
	Box.SetAxisMapping(SampleSkyBoxHalf / 2.f, SampleSkyAt);
	AddInwardBox(Box, SampleSkyBoxHalf);
	AActor* SkyBox = PlaceMeshActor(Package, Level, Info, "SkyBox0", Box.Build(Package, "SkyBox0Mesh", {Texture}));
	SkyBox->Location = SampleSkyAt;
	SkyBox->SetZone(0, 1);

	if (auto* RoomZone = Cast<AZoneInfo>(Level->Model->ZoneTable[1].ZoneInfoActor))
		RoomZone->SkyZone = Sky;
}
