#include "devkit/level/MissionMap.h"
#include "core/object/ObjectFlags.h"
#include "devkit/bsp/MapWriter.h"
#include "devkit/game/MissionScript.h"
#include "devkit/game/SampleCornerPoints.h"
#include "devkit/game/GameplayScript.h"
#include "devkit/game/SampleGameActors.h"
#include "devkit/game/SampleGameProps.h"
#include "devkit/game/SampleHudTexts.h"
#include "devkit/game/SampleMissionScript.h"
#include "devkit/game/SampleMissionStory.h"
#include "devkit/game/SampleMortar.h"
#include "devkit/level/MapActors.h"
#include "devkit/level/SampleAmbience.h"
#include "devkit/level/SampleMapSounds.h"
#include "devkit/level/OpeningScene.h"
#include "devkit/level/PathBuilder.h"
#include "devkit/level/SampleEffects.h"
#include "devkit/level/SampleRoomShell.h"
#include "devkit/level/SampleSky.h"
#include "devkit/level/SampleViews.h"
#include "devkit/level/SampleSoldier.h"
#include "devkit/mesh/StaticMeshBuilder.h"
#include "devkit/render/TerrainBuilder.h"
#include "devkit/render/TextureBuilder.h"
#include "devkit/script/SampleChimeScript.h"
#include "engine/actor/Decoration.h"
#include "engine/actor/Mover.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/effects/SpriteEmitter.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/ReachEdges.h"
#include "engine/render/GrassActor.h"
#include "engine/render/Ocean.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"

#include <cmath>

const TCHAR SampleMissionName[] = "M01_BEACH";
const TCHAR SampleMissionFile[] = "M01_BEACH.jexmap";

namespace
{
	constexpr FLOAT NodeRadius = 40.f;
	constexpr FLOAT NodeHeight = 44.f;
	// The soldiers' cylinder (the engine package's pawn defaults, 34 wide)
	// is wider than the path builder's scout: the edges are sized for it
	// too, or no soldier's route search would take one.
	constexpr FLOAT SoldierPathRadius = 34.f;

	constexpr FSampleMapPoint MissionPoints[] = {
		{"PlayerStart0", 96.f, 96.f, true},
		// A joining player's, clear of the soldiers, the crates and the first start.
		{"PlayerStart1", 176.f, 300.f, true},
		{"PathNodeA1", 160.f, 256.f, false},
		{"PathNodeA2", 416.f, 256.f, false},
		{"PathNodeA3", 256.f, 448.f, false},
		// The points the mission's script sends the squad to at its start
		// (tagged: it finds them by their tags).
		{"PathNodeDoor", 576.f, 256.f, false, true, true},
		{"PathNodeB1", 736.f, 256.f, false},
		{"PathNodeB2", 1024.f, 128.f, false},
		{"PathNodeB3", 960.f, 416.f, false},
		// Between the ramp's high end and the crate stack: room B's points
		// joined around both for the soldiers' width; a way through, no
		// place to stand.
		{"PathNodeB4", 960.f, 296.f, false, true},
		// Room A's far corner, where Rifleman1 walks at the mission's start,
		// and the place off the player's ways there where Rifleman0 makes
		// way for him: the ends of scripted walks, no formation places.
		{"PathNodeA4", 368.f, 456.f, false, true, true},
		{"PathNodeA5", 440.f, 344.f, false, true, true},
		// Room B's south side, off the doorway's way: places for the squad
		// around PathNodeB1.
		{"PathNodeB5", 720.f, 460.f, false},
		{"PathNodeB6", 816.f, 384.f, false},
	};

	constexpr bool SameName(const TCHAR* A, const TCHAR* B)
	{
		while (*A && *A == *B)
			A++, B++;
		return *A == *B;
	}
	constexpr bool IsTaggedPoint(const TCHAR* Name)
	{
		for (const FSampleMapPoint& P : MissionPoints)
			if (SameName(P.Name, Name))
				return P.bTagged;
		return false;
	}
	static_assert(IsTaggedPoint(SampleSquadFirstWalk[0].Goal) && IsTaggedPoint(SampleSquadFirstWalk[1].Goal) && IsTaggedPoint(SampleSquadMakeWay.Goal),
		"the squad's walks end on tagged points");

	// The wall blocks: 16 thick along each room side, as high as the room,
	// the sides with the doorway in two beside it.
	struct FWallBlock
	{
		const TCHAR* Name;
		FVector Min, Max;
	};
	const FWallBlock WallBlocks[] = {
		{"WallA0", FVector(0.f, 0.f, 0.f), FVector(512.f, 16.f, 256.f)},
		{"WallA1", FVector(0.f, 496.f, 0.f), FVector(512.f, 512.f, 256.f)},
		{"WallA2", FVector(0.f, 16.f, 0.f), FVector(16.f, 496.f, 256.f)},
		{"WallA3", FVector(496.f, 16.f, 0.f), FVector(512.f, 192.f, 256.f)},
		{"WallA4", FVector(496.f, 320.f, 0.f), FVector(512.f, 496.f, 256.f)},
		{"WallB0", FVector(640.f, 0.f, 0.f), FVector(1152.f, 16.f, 256.f)},
		{"WallB1", FVector(640.f, 496.f, 0.f), FVector(1152.f, 512.f, 256.f)},
		{"WallB2", FVector(1136.f, 16.f, 0.f), FVector(1152.f, 496.f, 256.f)},
		{"WallB3", FVector(640.f, 16.f, 0.f), FVector(656.f, 192.f, 256.f)},
		{"WallB4", FVector(640.f, 320.f, 0.f), FVector(656.f, 496.f, 256.f)},
	};

	// The group of crates beside the doorway: one crate mesh (built about
	// its own centre, so its fixed-point positions keep their precision)
	// drawn by four static actors that collide as the walls do, and the
	// group actor that the display-list cache records them into. The
	// members stay out of the leaves' actor lists: the group draws them.
	void PlaceSampleCrateGroup(UObject* Package, ULevel* Level, ALevelInfo* Info)
	{
		const FLOAT H = SampleGroupCrateHalfSize;
		UTexture* Planks = BuildP8Texture(
			Package, "GroupCrateTexture", 16, 16, [](INT X, INT Y) { return (BYTE)((X == 0 || Y == 0 || X == 15 || Y == 15) ? 3 : ((Y / 4) & 1) + 1); },
			[](INT i) { return i == 3 ? 0xFF40280Cu : (i == 1 ? 0xFFB07830u : 0xFF986424u); });
		FStaticMeshBuilder Box;
		Box.AddBox(FVector(-H, -H, -H), FVector(H, H, H));
		UStaticMesh* Mesh = Box.Build(Package, "GroupCrateMesh", {Planks});
		auto* Group = (AStaticMeshGroup*)PlaceMapActor(AStaticMeshGroup::GetClassObject(), Package, Level, Info, "CrateGroup0", SampleGroupCrates[0]);
		for (INT i = 0; i < SampleGroupCrateCount; i++)
		{
			const FString Name = FString::Printf("GroupCrate%d", i);
			AStaticMeshActor* Crate = PlaceMeshActor(Package, Level, Info, *Name, Mesh);
			Crate->Location = SampleGroupCrates[i];
			Crate->ActorFlags5 |= AActor::bNoLeafList;
			Crate->SetZone(0, 1);
			Group->Members.AddItem(Crate);
		}
		Group->DrawType = 8;
		Group->ActorFlags2 |= AActor::bStatic;
		Group->ActorFlags5 |= AActor::bStaticMeshGroup;
		Group->SetZone(0, 1);
	}

	// Each room's ambient light: a dim, faintly warm white, what a lit
	// level's zones give the actors inside (the skinned meshes take no
	// light from point lights, so this is most of what shows them).
	void SetSampleRoomAmbient(AZoneInfo* Zone)
	{
		Zone->AmbientHue = 24;
		Zone->AmbientSaturation = 32;
		Zone->AmbientBrightness = 200;
	}

	// The first room's zone info, which holds terrain, and in a corner of
	// the room a small terrain: a plateau SampleTerrainHeight above the
	// floor whose first column slopes down to the floor, with a crate
	// ("Crate4") that falls onto the plateau.
	void PlaceSampleTerrain(UObject* Package, ULevel* Level, ALevelInfo* Info)
	{
		auto* Zone = (AZoneInfo*)PlaceMapActor(AZoneInfo::GetClassObject(), Package, Level, Info, "ZoneInfoA", FVector(256.f, 256.f, 128.f));
		Zone->ZoneFlags |= AZoneInfo::bTerrainZone;
		Zone->KillHeight = -10000.f;
		SetSampleRoomAmbient(Zone);
		Level->Model->ZoneTable[1].ZoneInfoActor = Zone;
		Zone->SetZone(0, 1);

		UTexture* Heightmap = BuildG16Heightmap(Package, "TerrainHeight", 32, 32, [](INT x, INT) {
			return x == 0 ? 32767 : 32767 + (INT)(SampleTerrainHeight * 256.f / SampleTerrainScale.Z);
		});
		UTexture* Grass = BuildP8Texture(
			Package, "TerrainGrass", 32, 32, [](INT x, INT y) { return (BYTE)((x ^ y) & 15); },
			[](INT i) { return 0xFF000000u | (DWORD)(40 + i * 4) << 16 | (DWORD)(120 + i * 6) << 8 | 40u; });
		UTexture* Alpha = BuildByteTexture(Package, "TerrainGrassAlpha", TF_AL8, 32, 32, [](INT, INT) { return (BYTE)255; });
		const FTerrainLayerSpec Layer{Grass, Alpha, 8.f, 8.f};
		ATerrainInfo* Terrain = PlaceTerrain(Package, Level, Info, "TerrainInfo0", SampleTerrainLocation, SampleTerrainScale, Heightmap, &Layer, 1);
		if (Terrain->Region.Zone == Zone)
			Zone->Terrains.AddItem(Terrain);

		AActor* OnTerrain = PlaceMapActor(ADecoration::GetClassObject(), Package, Level, Info, "Crate4", SampleTerrainCrateStart);
		OnTerrain->CollisionRadius = 16.f;
		OnTerrain->CollisionHeight = 16.f;
		OnTerrain->Physics = PM_Falling;
		OnTerrain->SetZone(0, 1);
	}
}

namespace
{
	// Snow around the player: white flakes (the weather's own white, no
	// texture) falling from above the view and drifting, from under the
	// rooms' ceilings (the ground trace finds the floor below them).
	void SetSampleWeather(ALevelInfo* Info)
	{
		Info->WeatherKind = 2;
		Info->FlakeCount = 200;
		Info->FlakeRadius = 400.f;
		Info->FlakeMinSpeed = 30.f;
		Info->FlakeMaxSpeed = 60.f;
		Info->FlakeGroundDepth = 750.f;
		Info->FlakeSpawnHeight = 80.f;
		Info->FlakeMinSize = 2.f;
		Info->FlakeMaxSize = 4.f;
		Info->FlakeColor = FColor(235, 240, 255, 255);
	}
}

std::vector<FBspRoom> SampleMissionRooms()
{
	FBspRoom RoomA = MakeBoxRoom(FVector(0.f, 0.f, 0.f), FVector(512.f, 512.f, 256.f), 1);
	// Its ceiling (plane 1) is where the sky is seen.
	RoomA.FaceFlags = {0, SampleSkySurfaceFlags};
	return {RoomA, MakeBoxRoom(FVector(512.f, 192.f, 0.f), FVector(640.f, 320.f, 224.f), 3),
		MakeBoxRoom(FVector(640.f, 0.f, 0.f), FVector(1152.f, 512.f, 256.f), 2), SampleSkyRoom(),
		MakeBoxRoom(SampleMortarPitMin, SampleMortarPitMax, SampleMortarPitZone)};
}

ULevel* BuildSampleMissionLevel(UObject* Package)
{
	ULevel* Level = MakeRoomsLevel(Package, SampleMissionRooms());
	ALevelInfo* Info = MakeSampleRoomsLevelInfo(Package, Level, ALevelInfo::GetClassObject());
	SetSampleTitleCard(Info);
	SetSampleZoneAmbience(Package, Info, "MissionAmbience");
	Level->SwitchActorCollision(1, 0);
	SetSampleRoomGravity(Info);
	PlaceSampleMapPoints(Package, Level, Info, MissionPoints, (INT)(sizeof(MissionPoints) / sizeof(MissionPoints[0])));
	// Room B's corner points, the game's (devkit/game/SampleCornerPoints.h).
	PlaceSampleCornerPoints(Package, Level, Info);
	// The corners of the crate stack, behind the bunker, are the cover the
	// mission keeps the friendly squad off until the bunker is reached; the
	// Germans take theirs behind the ramp and the low wall.
	for (const TCHAR* Name : {"CornerB1", "CornerB2"})
		if (AActor* Corner = FindObject<AActor>(Package, Name))
			Corner->Tag = FName(SampleBunkerInsideTag, FNAME_Add);
	LinkNavigationList(Level, Info);
	BuildLevelPaths(Level, Info);

	// A light under each room's ceiling, three crates in the first room
	// (two just above the floor, one high above it: each falls until it
	// rests) and a door in the doorway that rises 160 units when opened.
	PlaceMapLight(Package, Level, Info, "Light0", FVector(256.f, 256.f, 224.f), 32);
	PlaceMapLight(Package, Level, Info, "Light1", FVector(896.f, 256.f, 224.f), 160);
	BuildLeafLightLists(Level);
	const struct
	{
		const TCHAR* Name;
		FVector Location;
	} Crates[] = {{"Crate0", FVector(416.f, 416.f, 25.f)}, {"Crate1", FVector(96.f, 416.f, 25.f)}, {"Crate2", FVector(256.f, 400.f, 200.f)}};
	for (const auto& C : Crates)
	{
		AActor* Crate = PlaceMapActor(ADecoration::GetClassObject(), Package, Level, Info, C.Name, C.Location);
		Crate->CollisionRadius = 24.f;
		Crate->CollisionHeight = 24.f;
		Crate->Physics = PM_Falling;
		Crate->SetZone(0, 1);
	}
	// The first crate hums.
	SetSampleAmbientSound(Package, FindObject<AActor>(Package, "Crate0"), "CrateHum");
	// A second soldier stands in the first room in view of the player
	// start, facing it; like every pawn it wears the sample's skeletal mesh.
	// It is the game's (devkit/game/SampleGameActors.h), with the level's
	// pawn list.
	PlaceSampleGameActors(Package, Level, Info);
	// The mission's story rules (devkit/game/GameplayScript.h).
	SetSampleGameRules(Info);
	// Beside it a dancer wears the same mesh and blends its animation
	// channels in state code, when the soldier's package holds its class.
	if (UClass* Dancer = FindObject<UClass>(UObject::CreatePackage(nullptr, SampleSoldierPackageName), SampleDancerClassName))
	{
		AActor* Dance = PlaceMapActor(Dancer, Package, Level, Info, "Dancer0", SampleDancerAt);
		Dance->Rotation = FRotator(0, SampleSentryYaw, 0);
		Dance->SetZone(0, 1);
	}
	auto* Door = (AMover*)PlaceMapActor(AMover::GetClassObject(), Package, Level, Info, "Door0", FVector(576.f, 256.f, 112.f));
	Door->OriginLocation = Door->Location;
	Door->KeyOffsets[1] = FVector(0.f, 0.f, 160.f);
	// The door has no brush to block with yet: it leaves the doorway open.
	Door->ActorFlags4 &= ~(AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers);
	Door->SetZone(0, 1);

	// The rooms' walls as static meshes (sight ignores the model), and in
	// the second room a ramp rising 96 along +X with a crate above it that
	// falls onto its slope.
	PlaceSampleMissionWalls(Package, Level, Info);
	FStaticMeshBuilder Ramp;
	Ramp.AddWedge(SampleRampMin, SampleRampMax);
	PlaceMeshActor(Package, Level, Info, "Ramp0", Ramp.Build(Package, "Ramp0Mesh"));
	AActor* OnRamp = PlaceMapActor(ADecoration::GetClassObject(), Package, Level, Info, "Crate3", SampleRampCrateStart);
	OnRamp->CollisionRadius = 24.f;
	OnRamp->CollisionHeight = 24.f;
	OnRamp->Physics = PM_Falling;
	OnRamp->SetZone(0, 1);

	PlaceSampleOpeningScene(Package, Level, Info);
	PlaceSampleRoomBEffects(Package, Level, Info);
	PlaceSampleSmoke(Package, Level, Info);
	PlaceSampleTerrain(Package, Level, Info);
	PlaceSampleSky(Package, Level, Info);
	PlaceSampleFogZone(Package, Level, Info);
	PlaceSamplePillar(Package, Level, Info);
	PlaceSampleEffectTrigger(Package, Level, Info);
	PlaceSampleCrateGroup(Package, Level, Info);
	// Room B's crate stack and the fountain's low wall, where its corner
	// points take cover, and the floor its cover measurement stands on.
	PlaceSampleRoomBCover(Package, Level, Info);
	// The game's small actors: the managers, the crate's hide controller
	// and the machine gun's flash (devkit/game/SampleGameProps.h).
	PlaceSampleGameProps(Package, Level, Info);
	// The environment actors: open water under room B and a grass patch.
	auto* Ocean = (AEOceanInfo*)PlaceMapActor(AEOceanInfo::GetClassObject(), Package, Level, Info, "EOceanInfo0", SampleOceanAt);
	Ocean->WaterSizeX = Ocean->WaterSizeY = SampleOceanSize;
	// A grass patch in front of the fountain.
	auto* Grass = (AEGrassActor*)PlaceMapActor(AEGrassActor::GetClassObject(), Package, Level, Info, "EGrassActor0", SampleGrassAt);
	Grass->PatchExtent = 8;
	Grass->BladeDensity = 40;
	Grass->BladeVariation = 30;
	Grass->BladeRandomRange = 50;
	Grass->BladeSegments = 50;
	Grass->GrassDrawDistance = 2000.f;
	Grass->GrassDetailDistance = 600.f;
	Grass->GrassColor = FColor(60, 160, 40, 0);
	Grass->BladeAnim = FVector(0.6f, 1.f, 0.5f);
	Grass->BladeHeightScale = Grass->BladeJitterScaleA = Grass->BladeJitterScaleB = Grass->GrassScale = 1.f;
	// The blades' texture: light at the tip (row 0), dark at the root.
	Grass->GrassMaterial = BuildP8Texture(
		Package, "GrassBlade", 8, 8, [](INT, INT y) { return (BYTE)y; },
		[](INT i) {
			const DWORD Grey = (DWORD)(0xA0 - i * 12);
			return 0xFF000000u | Grey << 16 | Grey << 8 | Grey;
		});
	// Beside the player start, the chime that the mission's script plays
	// once its play has begun.
	if (UClass* Chime = AddSampleChimeClass(Package, MakeSampleChimeSound(Package)))
		PlaceMapActor(Chime, Package, Level, Info, "Chime0", SampleChimeAt)->SetZone(0, 1);
	SetSampleWeather(Info);
	PlaceSampleMissionSounds(Package, Level, Info);
	// The mission's script and its bunker trigger (devkit/game/SampleMissionScript.h).
	PlaceSampleMissionScript(Package, Level, Info);
	// With the geometry all placed, the path builder sizes the edges for
	// the soldiers (an edge that runs through a crate or the low wall
	// placed since keeps the scout's size, which no soldier fits) and
	// measures every point's cover.
	WidenLevelPaths(Level, Info, SoldierPathRadius, UReachSpec::ScoutHeight);
	MeasureLevelCover(Level, Info);
	KeepMapActorsOnClients(Level);
	Level->SwitchActorCollision(0, 0);
	return Level;
}

ALevelInfo* MakeSampleRoomsLevelInfo(UObject* Package, ULevel* Level, UClass* InfoClass)
{
	auto* Info = (ALevelInfo*)UObject::ConstructObject(InfoClass, Package, FName("LevelInfo0", FNAME_Add), OF_Importable);
	Info->ActorFlags2 |= AActor::bWorldGeometry;
	Info->OwningLevel = Level;
	Info->Level = Info;
	Level->Actors.AddItem(Info);
	// The level info stands for the zones without a zone info of their own.
	SetSampleRoomAmbient(Info);
	return Info;
}

void SetSampleRoomGravity(ALevelInfo* Info)
{
	if (APhysicsVolume* Volume = Info->GetDefaultPhysicsVolume())
		Volume->Gravity = FVector(0.f, 0.f, -950.f);
}

void PlaceSampleMapPoints(UObject* Package, ULevel* Level, ALevelInfo* Info, const FSampleMapPoint* Points, INT Count)
{
	for (INT i = 0; i < Count; i++)
	{
		const FSampleMapPoint& P = Points[i];
		UClass* Class = P.bPlayerStart ? APlayerStart::GetClassObject() : APathNode::GetClassObject();
		auto* Point = (ANavigationPoint*)UObject::ConstructObject(Class, Package, FName(P.Name, FNAME_Add), OF_Importable);
		Point->OwningLevel = Level;
		Point->Level = Info;
		Point->Location = FVector(P.X, P.Y, NodeHeight + 1.f);
		Point->CollisionRadius = NodeRadius;
		Point->CollisionHeight = NodeHeight;
		Point->Base = Info;
		// No soldier takes a way through (the doorway, the gap between the
		// ramp and the crates) as his place: standing there he would close it.
		if (P.bNoDestination)
			Point->NavFlags |= ANavigationPoint::bNoDestination;
		if (P.bTagged)
			Point->Tag = FName(P.Name, FNAME_Add);
		Level->Actors.AddItem(Point);
		Point->SetZone(0, 1);
	}
}

void PlaceSampleMissionWalls(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	for (const FWallBlock& W : WallBlocks)
	{
		FStaticMeshBuilder Block;
		Block.SetAxisMapping(SampleShellRepeat);
		Block.AddBox(W.Min, W.Max);
		PlaceMeshActor(Package, Level, Info, W.Name, Block.Build(Package, *(FString(W.Name) + "Mesh"), {SampleWallTexture(Package)}));
	}
	PlaceSampleRoomShell(Package, Level, Info);
}

void PlaceSampleSmoke(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	// Four puffs of smoke, one a cell of a 2 x 2 texture: round, soft and
	// larger from cell to cell, grey whose alpha is the palette index.
	UTexture* Puffs = BuildP8Texture(
		Package, "Smoke0Texture", 32, 32,
		[](INT X, INT Y) {
			const INT Cell = (X / 16) * 2 + Y / 16;
			const FLOAT DX = (FLOAT)(X % 16) - 7.5f, DY = (FLOAT)(Y % 16) - 7.5f;
			const FLOAT Radius = 4.f + 1.2f * (FLOAT)Cell;
			const FLOAT Fall = 1.f - sqrtf(DX * DX + DY * DY) / Radius;
			return (BYTE)(Fall > 0.f ? (INT)(Fall * 255.f) : 0);
		},
		[](INT i) { return ((DWORD)i << 24) | 0xD0D0D0u; });
	auto* Smoke = (AEmitter*)PlaceMapActor(AEmitter::GetClassObject(), Package, Level, Info, "Smoke0", SampleSmokeAt);
	auto* Rising = (USpriteEmitter*)UObject::ConstructObject(USpriteEmitter::GetClassObject(), Package, FName("Smoke0Puffs"), OF_Importable);
	Rising->MaxParticles = 12;
	Rising->InitialSpawnRate = Rising->SpawnRate = 4.f;
	Rising->LifetimeRange = {3.f, 3.f};
	Rising->StartVelocityRange = {{-6.f, 6.f}, {-6.f, 6.f}, {30.f, 45.f}};
	Rising->StartSizeRange = {{10.f, 14.f}, {10.f, 14.f}, {10.f, 14.f}};
	Rising->EmitterFlags |= UParticleEmitter::bRecycleParticles | UParticleEmitter::bFadeOut | UParticleEmitter::bSpinParticles;
	Rising->SpinRateRange = {{-0.2f, 0.2f}, {0.f, 0.f}, {0.f, 0.f}};
	Rising->FadeOutStart = 1.5f;
	Rising->Opacity = 1.f;
	Rising->ColorMultiplierRange = {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}};
	Rising->CollisionSpawnEmitter = Rising->LocationSourceEmitter = Rising->VelocitySourceEmitter = -1;
	Rising->FacingMode = SF_Camera;
	Rising->DrawStyle = 1;
	Rising->CellsU = Rising->CellsV = 2;
	Rising->Texture = Puffs;
	Smoke->Emitters.AddItem(Rising);
}

UBOOL WriteSampleMissionMap(const TCHAR* Filename)
{
	UPackage* Package = UObject::CreatePackage(nullptr, SampleMissionName);
	BuildSampleMissionLevel(Package);
	return UObject::SavePackage(Package, nullptr, OF_Importable, Filename);
}
