#pragma once
// A level for the level draw's tests: a BSP model (devkit's rooms, or a
// small hand-made one with a portal between two zones and sky and mirror
// surfaces on the same plane), a player looking into it through a camera
// node, and the links the draw reads of viewports, zones and sky zones.
#include "devkit/bsp/MapWriter.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/Polys.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/LevelDrawContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneNode.h"
#include "engine/render/SceneViewLink.h"
#include "engine/render/SkyZoneLink.h"
#include "tests/engine/level/ModelRooms.h"
#include "tests/engine/level/ShapedActor.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

class FLevelDrawTarget : public FRenderTarget
{
public:
	INT GetWidth() override { return 480; }
	INT GetHeight() override { return 272; }
};

// The viewport: its player, recursion mask, zone override, tactical view
// and draw-everything flag.
class FLevelDrawClient : public FClientLink
{
public:
	AActor* Viewer = nullptr;
	BYTE Mask = 1;
	bool ZoneOverride = false;
	INT Tactical = 0;
	INT DrawEverything = 0;
	AActor* GetViewportActor(UObject*) override { return Viewer; }
	BYTE GetViewportRecursionMask(UObject*) override { return Mask; }
	void SetViewportRecursionMask(UObject*, BYTE InMask) override { Mask = InMask; }
	bool ViewportOverridesZone(UObject*) override { return ZoneOverride; }
	INT GetViewportTacticalView(UObject*) override { return Tactical; }
	INT GetViewportDrawEverything(UObject*) override { return DrawEverything; }
};

// Zone and actor values the draw reads beyond native members.
class FLevelDrawViews : public FSceneViewLink
{
public:
	std::map<AActor*, AActor*> SkyZones;
	std::set<AActor*> Suppressing;
	std::set<std::pair<AActor*, AActor*>> Excluded;
	std::map<AActor*, FLOAT> PortalDistance, DrawDistance, CullDistance;
	FLOAT FieldOfView = 90.f;
	AActor* GetZoneSkyZone(AActor* Zone) override { return SkyZones.count(Zone) ? SkyZones[Zone] : nullptr; }
	bool ZoneSuppressesSkyAndPortals(AActor* Zone) override { return Suppressing.count(Zone) != 0; }
	bool IsZoneExcluded(AActor* Zone, AActor* Other) override { return Excluded.count({Zone, Other}) != 0; }
	FLOAT GetZonePortalDistance(AActor* Zone) override { return PortalDistance.count(Zone) ? PortalDistance[Zone] : 0.f; }
	FLOAT GetDrawDistance(AActor* Actor) override { return DrawDistance.count(Actor) ? DrawDistance[Actor] : 0.f; }
	FLOAT GetGroupCullDistance(AActor* Group) override { return CullDistance.count(Group) ? CullDistance[Group] : 0.f; }
	FLOAT GetFieldOfView(AActor*) override { return FieldOfView; }
};

class FLevelDrawSkies : public FSkyZoneLink
{
public:
	INT ParallaxUpdates = 0;
	TArray<AActor*> SkyActors;
	void UpdateParallaxView(AActor*, const FVector&) override { ParallaxUpdates++; }
	const TArray<AActor*>* GetSkyZoneActors(AActor*) override { return &SkyActors; }
};

// Surfaces of the hand-made model.
enum ELevelDrawSurface
{
	LDS_Portal = 0,
	LDS_SkyA = 1,
	LDS_SkyB = 2,
	LDS_MirrorA = 3,
	LDS_MirrorB = 4,
	LDS_Count = 5,
};

struct LevelDrawTest : public testing::Test
{
	static constexpr DWORD PF_Sky = 0x80;
	static constexpr DWORD PF_Portal = 0x04000000;
	static constexpr DWORD PF_Mirror = 0x20000000;
	static constexpr DWORD SHOW_Sky = 1u << 2;
	static constexpr DWORD SHOW_Terrain = 1u << 18;

	UPackage* Map = nullptr;
	ULevel* Level = nullptr;
	UModel* Model = nullptr;
	ALevelInfo* Info = nullptr;
	APlayerController* Player = nullptr;
	UPrimitive* Cylinder = nullptr;
	FLevelDrawTarget Target;
	FLevelDrawClient Client;
	FLevelDrawViews Views;
	FLevelDrawSkies Skies;
	INT Made = 0;

	void SetUp() override
	{
		StartPackageSystem();
		RegisterEngineClasses();
		Map = UObject::CreatePackage(nullptr, "LevelDrawMap");
		SetClientLink(&Client);
		SetSceneViewLink(&Views);
		SetSkyZoneLink(&Skies);
		Cylinder = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Cylinder"), 0);
	}
	void TearDown() override
	{
		SetClientLink(nullptr);
		SetSceneViewLink(nullptr);
		SetSkyZoneLink(nullptr);
		StopPackageSystem();
	}

	// The level around Model with its info and the player.
	void MakeLevel(UModel* InModel)
	{
		Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName(), 0);
		Level->Model = Model = InModel;
		Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName(), 0);
		Info->OwningLevel = Level;
		Level->Actors.AddItem(Info);
		Player = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Map, FName(), 0);
		Player->OwningLevel = Level;
		Player->ShowFlags = SHOW_Sky | SHOW_Terrain;
		Client.Viewer = Player;
		Level->FirstDynamicActor = Level->Actors.Num;
	}
	void MakeRoomsLevel(const std::vector<FBspRoom>& Rooms)
	{
		UModel* Rooms3 = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), Map, FName(), 0);
		BuildRoomsModel(*Rooms3, Rooms);
		MakeLevel(Rooms3);
	}

	// The plane x = 0 between zone 1 (front, x > 0, leaf 0) and zone 2
	// (back, leaf 1), with one node per surface along its coplanar chain:
	// a portal made from a 200 x 200 square of a brush, two sky surfaces
	// and two mirror surfaces. The brush polygon of the portal is given.
	void MakePortalLevel(INT BrushPolyIndex = 0)
	{
		UModel* M = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), Map, FName(), 0);
		M->ZoneCount = 3;
		M->LeafList.AddZeroed(2);
		M->LeafList[0].LeafZone = 1;
		M->LeafList[1].LeafZone = 2;
		const DWORD Flags[LDS_Count] = {PF_Portal, PF_Sky, PF_Sky, PF_Mirror, PF_Mirror};
		for (INT s = 0; s < LDS_Count; s++)
		{
			FModelSurface* Surface = new (M->SurfaceList.AddNew()) FModelSurface();
			Surface->SurfaceFlags = Flags[s];
		}
		const INT Surfaces[] = {LDS_Portal, LDS_SkyA, LDS_SkyB, LDS_MirrorA, LDS_MirrorA, LDS_MirrorB};
		const INT Count = (INT)(sizeof(Surfaces) / sizeof(Surfaces[0]));
		for (INT n = 0; n < Count; n++)
		{
			FModelNode* Node = new (M->NodeList.AddNew()) FModelNode();
			Node->Plane = FPlane(1.f, 0.f, 0.f, 0.f);
			Node->SurfaceIndex = Surfaces[n];
			Node->SideLeaf[1] = n == 0 ? 0 : INDEX_NONE;
			Node->SideLeaf[0] = n == 0 ? 1 : INDEX_NONE;
			Node->SideZone[1] = 1;
			Node->SideZone[0] = 2;
			Node->CoplanarNext = n + 1 < Count ? n + 1 : INDEX_NONE;
			Node->SphereA[3] = 400.f;
		}
		MakeLevel(M);
		Zones[1] = NewZone<AZoneInfo>(1);
		Zones[2] = NewZone<AZoneInfo>(2);

		UModel* BrushModel = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), Map, FName(), 0);
		BrushModel->PolyList = (UPolys*)UObject::ConstructObject(UPolys::GetClassObject(), Map, FName(), 0);
		FPoly Square;
		Square.Init();
		const FVector Corners[4] = {FVector(0.f, -100.f, -100.f), FVector(0.f, 100.f, -100.f), FVector(0.f, 100.f, 100.f), FVector(0.f, -100.f, 100.f)};
		for (const FVector& C : Corners)
			Square.Vertices[Square.VertexCount++] = C;
		Square.Base = Corners[0];
		Square.Normal = FVector(1.f, 0.f, 0.f);
		BrushModel->PolyList->Element.AddItem(Square);
		Brush = NewActor(FVector(0.f, 0.f, 0.f), false);
		Brush->Brush = BrushModel;
		Brush->DrawType = 0;
		M->SurfaceList[LDS_Portal].BrushActor = Brush;
		M->SurfaceList[LDS_Portal].BrushPolyIndex = BrushPolyIndex;
	}
	AZoneInfo* Zones[3] = {};
	AShapedActor* Brush = nullptr;

	template<class T> T* NewZone(INT Number)
	{
		T* Zone = (T*)UObject::ConstructObject(T::GetClassObject(), Map, FName(), 0);
		Zone->OwningLevel = Level;
		Zone->Region.ZoneNumber = (BYTE)Number;
		Model->ZoneTable[Number].ZoneInfoActor = Zone;
		Level->Actors.Insert(Level->FirstDynamicActor);
		Level->Actors[Level->FirstDynamicActor++] = Zone;
		return Zone;
	}

	// An actor drawn as a static mesh (static ones before the first
	// dynamic actor), a box of the given half-size around Location.
	template<class T = AShapedActor> T* NewActor(const FVector& Location, bool Static, FLOAT Radius = 20.f, FLOAT Height = 20.f)
	{
		const std::string Name = "A" + std::to_string(Made++);
		T* A = (T*)UObject::ConstructObject(T::GetClassObject(), Map, FName(Name.c_str()), 0);
		A->OwningLevel = Level;
		A->Level = Info;
		A->Shape = Cylinder;
		A->Location = Location;
		A->CollisionRadius = Radius;
		A->CollisionHeight = Height;
		A->DrawScale = 1.f;
		A->DrawScale3D = FVector(1.f, 1.f, 1.f);
		A->DrawType = 8;
		if (Static)
		{
			A->ActorFlags2 |= AActor::bStatic;
			Level->Actors.Insert(Level->FirstDynamicActor);
			Level->Actors[Level->FirstDynamicActor++] = A;
		}
		else
			Level->Actors.AddItem(A);
		return A;
	}

	// The player's view from Location along Rotation, 90 degrees wide.
	FCameraSceneNode View(const FVector& Location, const FRotator& Rotation)
	{
		return FCameraSceneNode(Map, &Target, Player, Location, Rotation, 90.f, 10.f, 10000.f);
	}

	// The actors of a draw list.
	static std::vector<AActor*> Listed(const FActorListNode* Node)
	{
		std::vector<AActor*> Out;
		for (; Node; Node = Node->Next)
			Out.push_back(Node->Info->Actor);
		return Out;
	}
	static std::vector<AActor*> Listed(const FSortedActorEntry* Entry)
	{
		std::vector<AActor*> Out;
		for (; Entry; Entry = Entry->Next)
			Out.push_back(Entry->Info->Actor);
		return Out;
	}
	static INT CountVolumes(const FZoneFilter& Filter)
	{
		INT Count = 0;
		for (const FZoneFilterVolume* V = Filter.Volumes; V; V = V->Next)
			Count++;
		return Count;
	}
};

// A context set up and walked for Node; Finish and the memory go with it.
struct FWalkedContext
{
	FLevelDrawContext Context;
	FMemMark Mark;
	explicit FWalkedContext(FLevelSceneNode& Node, DWORD Stamp = 0) : Mark(GetSceneMemStack())
	{
		Context.Setup(&Node, nullptr, Stamp ? Stamp : ++GLevelDrawStamp);
		Context.WalkBsp();
	}
	~FWalkedContext()
	{
		for (FChildSceneNodeEntry* E = Context.ChildNodes; E; E = E->Next)
			EngineDelete(E->Node);
		Context.Finish();
		Mark.Pop();
	}
};
