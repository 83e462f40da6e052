// The level's render lists over a BSP model of box rooms: leaf lists, zone
// colours and the actors' ambient colour, the sky lists, the zones' terrain
// lists, static-mesh groups, and display-list references resolved against
// the loaded cache.
#include "devkit/bsp/MapWriter.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/TerrainCollision.h"
#include "engine/mesh/MeshLink.h"
#include "engine/render/SkyZoneLink.h"
#include "tests/engine/level/ModelRooms.h"
#include "tests/engine/level/ShapedActor.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// Stand-ins for engine classes that come later, known to the level by
// their script names.
class ARenderListsSkyZone : public AZoneInfo
{
	DECLARE_CLASS(ARenderListsSkyZone, AZoneInfo, UObject)
public:
	ARenderListsSkyZone() {}
};
IMPLEMENT_CLASS(ARenderListsSkyZone, "EngineTest", "SkyZoneInfo", 0)

class ARenderListsMeshActor : public AShapedActor
{
	DECLARE_CLASS(ARenderListsMeshActor, AShapedActor, UObject)
public:
	ARenderListsMeshActor() {}
};
IMPLEMENT_CLASS(ARenderListsMeshActor, "EngineTest", "StaticMeshActor", 0)

class ARenderListsEmitter : public AShapedActor
{
	DECLARE_CLASS(ARenderListsEmitter, AShapedActor, UObject)
public:
	ARenderListsEmitter() {}
};
IMPLEMENT_CLASS(ARenderListsEmitter, "EngineTest", "Emitter", 0)

// A terrain whose zone update records its arguments and moves it into the
// zone the test gives.
class ARenderListsTerrain : public AShapedActor
{
	DECLARE_CLASS(ARenderListsTerrain, AShapedActor, UObject)
public:
	AZoneInfo* ZoneToBe = nullptr;
	std::string* Log = nullptr;
	ARenderListsTerrain() {}
	void SetZone(UBOOL bTest, UBOOL bForceRefresh) override
	{
		*Log += std::string(GetName()) + "(" + std::to_string(bTest) + "," + std::to_string(bForceRefresh) + ");";
		Region.Zone = ZoneToBe;
	}
};
IMPLEMENT_CLASS(ARenderListsTerrain, "EngineTest", "RenderListsTerrain", 0)

namespace
{
	constexpr BYTE RenderListsStaticMesh = 8;
	constexpr BYTE RenderListsParticles = 10;

	struct LevelRenderLists : public testing::Test
	{
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		UModel* Model = nullptr;
		ALevelInfo* Info = nullptr;
		UPrimitive* Cylinder = nullptr;
		BYTE SavedColoursDirty = 0;
		INT Made = 0;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			SavedColoursDirty = ZoneColoursDirty;
			Map = UObject::CreatePackage(nullptr, "RenderListsMap");
			// Room A is zone 1, room B zone 2, the doorway between them zone 3.
			Level = MakeRoomsLevel(Map, TwoRoomsFixture());
			Model = Level->Model;
			Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("LevelInfo0"), 0);
			Level->Actors.AddItem(Info);
			Cylinder = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Cylinder"), 0);
		}
		void TearDown() override
		{
			SetMeshLink(nullptr);
			SetSkyZoneLink(nullptr);
			SetCachedDisplayLists(nullptr);
			GTerrainCollision = nullptr;
			ZoneColoursDirty = SavedColoursDirty;
			StopPackageSystem();
		}
		template<class T = AZoneInfo> T* NewZone(INT Number)
		{
			const std::string Name = "Zone" + std::to_string(Number);
			T* Zone = (T*)UObject::ConstructObject(T::GetClassObject(), Map, FName(Name.c_str()), 0);
			Zone->OwningLevel = Level;
			Model->ZoneTable[Number].ZoneInfoActor = Zone;
			Level->Actors.AddItem(Zone);
			return Zone;
		}
		// A static actor drawn as a static mesh, a cylinder of the given
		// size around Location.
		template<class T = AShapedActor> T* NewActor(const FVector& Location, FLOAT Radius = 20.f, FLOAT Height = 20.f)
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
			A->ActorFlags2 |= AActor::bStatic;
			A->DrawType = RenderListsStaticMesh;
			Level->Actors.AddItem(A);
			return A;
		}
		// The zones of the leaves an actor touches.
		std::set<INT> ZonesOf(const AActor* A) const
		{
			std::set<INT> Zones;
			for (INT Leaf : A->Leaves)
				Zones.insert(Model->LeafList[Leaf].LeafZone);
			return Zones;
		}
		static std::vector<INT> Bytes(const AActor* A)
		{
			const BYTE* B = A->RenderInfo->AmbientColorBytes;
			return {B[0], B[1], B[2], B[3]};
		}
	};

	void SetAmbient(AZoneInfo* Zone, BYTE Hue, BYTE Saturation, BYTE Brightness, BYTE AltHue, BYTE AltSaturation, BYTE AltBrightness)
	{
		Zone->AmbientHue = Hue;
		Zone->AmbientSaturation = Saturation;
		Zone->AmbientBrightness = Brightness;
		Zone->AltAmbientHue = AltHue;
		Zone->AltAmbientSaturation = AltSaturation;
		Zone->AltAmbientBrightness = AltBrightness;
		Zone->ZonePackedColor = FColor(1, 2, 3, 4);
	}

	void ExpectColour(const FVector& C, FLOAT R, FLOAT G, FLOAT B, const char* What)
	{
		EXPECT_NEAR(C.X, R, 1e-5f) << What;
		EXPECT_NEAR(C.Y, G, 1e-5f) << What;
		EXPECT_NEAR(C.Z, B, 1e-5f) << What;
	}
}

TEST_F(LevelRenderLists, LeafListsZoneColoursAndAmbient)
{
	AZoneInfo* ZoneA = NewZone(1);
	AZoneInfo* ZoneB = NewZone(2);
	// Zones 0 and 3 have no zone info: the level info stands for both.
	SetAmbient(ZoneA, 0, 255, 255, 85, 255, 255); // red; green
	SetAmbient(ZoneB, 0, 0, 255, 170, 255, 255);  // white; blue
	SetAmbient(Info, 170, 255, 255, 0, 255, 255); // blue; red
	Level->LightRGBScale.Y = 0.5f;
	ZoneColoursDirty = 1;

	AShapedActor* InA = NewActor(FVector(256.f, 256.f, 128.f));
	// Across the doorway from room A into zone 3.
	AShapedActor* Across = NewActor(FVector(512.f, 256.f, 64.f), 40.f, 30.f);
	AShapedActor* InB = NewActor(FVector(896.f, 256.f, 128.f));
	InB->ActorFlags1 |= AActor::bUseZoneAltAmbient;
	// Neither a moving actor, nor one kept out of leaf lists, nor an info.
	AShapedActor* Moving = NewActor(FVector(256.f, 256.f, 128.f));
	Moving->ActorFlags2 &= ~AActor::bStatic;
	AShapedActor* Unlisted = NewActor(FVector(256.f, 256.f, 128.f));
	Unlisted->ActorFlags5 |= AActor::bNoLeafList;
	for (AActor* Zone : std::initializer_list<AActor*>{Info, ZoneA})
	{
		Zone->ActorFlags2 |= AActor::bStatic;
		Zone->DrawType = 1;
		Zone->Location = FVector(256.f, 256.f, 128.f);
	}

	Level->BuildRenderLists();
	EXPECT_FALSE(ZoneColoursDirty);

	// Colours from the bytes through the level's scales; each zone info's
	// packed colour exchanges red and blue once, also the level info's,
	// which stands for two zones.
	ExpectColour(ZoneA->ZoneAmbientColor, 1.f, 0.f, 0.f, "A");
	ExpectColour(ZoneA->ZoneAltAmbientColor, 0.f, 0.5f, 0.f, "A alt");
	ExpectColour(ZoneB->ZoneAmbientColor, 1.f, 0.5f, 1.f, "B");
	ExpectColour(ZoneB->ZoneAltAmbientColor, 0.f, 0.f, 1.f, "B alt");
	ExpectColour(Info->ZoneAmbientColor, 0.f, 0.f, 1.f, "level");
	for (AZoneInfo* Zone : {(AZoneInfo*)ZoneA, (AZoneInfo*)ZoneB, (AZoneInfo*)Info})
	{
		EXPECT_EQ(Zone->ZonePackedColor.R, 3) << Zone->GetName();
		EXPECT_EQ(Zone->ZonePackedColor.B, 1) << Zone->GetName();
		EXPECT_EQ(Zone->ZonePackedColor.A, 4) << Zone->GetName();
	}

	// Each actor touches the leaves of its zones and is listed in exactly
	// those.
	EXPECT_EQ(ZonesOf(InA), (std::set<INT>{1}));
	// (its box also reaches past the doorway's opening into solid: zone 0)
	EXPECT_EQ(ZonesOf(Across), (std::set<INT>{0, 1, 3}));
	EXPECT_EQ(ZonesOf(InB), (std::set<INT>{2}));
	ASSERT_EQ(Level->LeafActors.Num, Model->LeafList.Num);
	std::map<AActor*, INT> Listings;
	for (INT l = 0; l < Level->LeafActors.Num; l++)
		for (AActor* A : Level->LeafActors[l])
		{
			EXPECT_TRUE(A->Leaves.ContainsItem(l)) << A->GetName() << " in leaf " << l;
			Listings[A]++;
		}
	EXPECT_EQ(Listings, (std::map<AActor*, INT>{{InA, InA->Leaves.Num}, {Across, Across->Leaves.Num}, {InB, InB->Leaves.Num}}));
	EXPECT_EQ(Moving->RenderInfo, nullptr);
	EXPECT_EQ(Unlisted->RenderInfo, nullptr);
	EXPECT_EQ(Level->SkyZoneActors.Num + Level->SkyMeshActors.Num, 0) << "no sky zone";

	// The brightest ambient colour of the zones touched, as bytes too; the
	// alternative colour for the actor that asks for it.
	EXPECT_EQ(Bytes(InA), (std::vector<INT>{255, 0, 0, 255}));
	EXPECT_EQ(Bytes(Across), (std::vector<INT>{255, 0, 255, 255}));
	EXPECT_EQ(Bytes(InB), (std::vector<INT>{0, 0, 255, 255}));
	EXPECT_FLOAT_EQ(Across->RenderInfo->AmbientColor[2], 1.f);

	// A second build keeps the colours (built once after start-up) and
	// lists each actor once.
	ZoneA->AmbientHue = 85;
	Level->BuildRenderLists();
	ExpectColour(ZoneA->ZoneAmbientColor, 1.f, 0.f, 0.f, "A again");
	EXPECT_EQ(ZoneA->ZonePackedColor.R, 3);
	INT Listed = 0;
	for (INT l = 0; l < Level->LeafActors.Num; l++)
		Listed += Level->LeafActors[l].Num;
	EXPECT_EQ(Listed, InA->Leaves.Num + Across->Leaves.Num + InB->Leaves.Num);

	// Render data follows the actor: moved into room B it takes B's
	// leaves and colour; without bounds it touches no leaf and is black.
	InA->Location = FVector(896.f, 128.f, 128.f);
	InA->MarkRenderDataDirty();
	InA->UpdateRenderData();
	EXPECT_EQ(ZonesOf(InA), (std::set<INT>{2}));
	EXPECT_EQ(Bytes(InA), (std::vector<INT>{255, 127, 255, 255}));
	AActor* Shapeless = NewActor<AShapedActor>(FVector(256.f, 256.f, 128.f));
	((AShapedActor*)Shapeless)->Shape = nullptr;
	Shapeless->Leaves.AddItem(0);
	Shapeless->UpdateRenderData();
	EXPECT_EQ(Shapeless->Leaves.Num, 0);
	EXPECT_EQ(Bytes(Shapeless), (std::vector<INT>{0, 0, 0, 255}));

	// Without a model the leaves and colour stay as they were, and the
	// level lists no leaves.
	Level->Model = nullptr;
	InB->Location = FVector(256.f, 256.f, 128.f);
	InB->MarkRenderDataDirty();
	InB->UpdateRenderData();
	EXPECT_EQ(ZonesOf(InB), (std::set<INT>{2}));
	EXPECT_EQ(Bytes(InB), (std::vector<INT>{0, 0, 255, 255}));
	Level->BuildRenderLists();
	EXPECT_EQ(Level->LeafActors.Num, 0);
}

TEST_F(LevelRenderLists, SkyListsFromTheFirstSkyZone)
{
	struct FSkyActors : public FSkyZoneLink
	{
		std::map<AActor*, TArray<AActor*>> Lists;
		const TArray<AActor*>* GetSkyZoneActors(AActor* SkyZone) override { return Lists.count(SkyZone) ? &Lists[SkyZone] : nullptr; }
	} Skies;
	SetSkyZoneLink(&Skies);
	NewZone(1);
	ARenderListsSkyZone* Sky = NewZone<ARenderListsSkyZone>(2);
	ARenderListsSkyZone* LaterSky = NewZone<ARenderListsSkyZone>(3);

	// Actors in the sky room: the emitters sort, so they draw last.
	const FVector InB(896.f, 256.f, 128.f);
	auto Place = [&](AShapedActor* A, BYTE Zone, BYTE DrawType) {
		A->Region.ZoneNumber = Zone;
		A->DrawType = DrawType;
		return A;
	};
	AShapedActor* Burst = Place(NewActor<ARenderListsEmitter>(InB), 2, RenderListsParticles);
	AShapedActor* Dome = Place(NewActor<ARenderListsMeshActor>(InB), 2, RenderListsStaticMesh);
	AShapedActor* Cloud = Place(NewActor<ARenderListsMeshActor>(InB), 2, RenderListsStaticMesh);
	AShapedActor* Moon = Place(NewActor<ARenderListsMeshActor>(InB), 2, RenderListsStaticMesh);
	AShapedActor* Stars = Place(NewActor<ARenderListsEmitter>(InB), 2, RenderListsParticles);
	AShapedActor* Sun = Place(NewActor<ARenderListsMeshActor>(InB), 2, RenderListsStaticMesh);
	AShapedActor* Plain = Place(NewActor(InB), 2, RenderListsStaticMesh);
	AShapedActor* Elsewhere = Place(NewActor<ARenderListsMeshActor>(FVector(256.f, 256.f, 128.f)), 1, RenderListsStaticMesh);
	AShapedActor* OfLaterSky = Place(NewActor<ARenderListsMeshActor>(InB), 2, RenderListsStaticMesh);
	for (AActor* A : std::initializer_list<AActor*>{Burst, Dome, nullptr, Cloud})
		Skies.Lists[Sky].AddItem(A);
	Skies.Lists[LaterSky].AddItem(OfLaterSky);

	Level->BuildRenderLists();
	EXPECT_TRUE(Burst->RenderInfo->bNeedsSorting);
	EXPECT_FALSE(Dome->RenderInfo->bNeedsSorting);
	// The sky zone's own list: the rest in front (each before the one
	// before it), then what sorts.
	EXPECT_EQ(std::vector<AActor*>(Level->SkyZoneActors.begin(), Level->SkyZoneActors.end()),
		(std::vector<AActor*>{Cloud, nullptr, Dome, Burst}));
	// The static meshes and emitters of the sky zone's zone that its list
	// lacks, by the same rule; the later sky zone is not used.
	EXPECT_EQ(std::vector<AActor*>(Level->SkyMeshActors.begin(), Level->SkyMeshActors.end()),
		(std::vector<AActor*>{OfLaterSky, Sun, Moon, Stars}));
	(void)Plain;
	(void)Elsewhere;

	// A hidden emitter does not sort.
	Stars->ActorFlags2 |= AActor::bHidden;
	Stars->UpdateRenderData();
	EXPECT_FALSE(Stars->RenderInfo->bNeedsSorting);
}

TEST_F(LevelRenderLists, TerrainListsRefilledFromTheLevelsTerrain)
{
	struct FTerrainLists : public FTerrainCollision
	{
		std::set<AActor*> Terrains;
		std::map<AActor*, std::vector<AActor*>> Lists;
		std::string* Log = nullptr;
		UBOOL IsTerrain(AActor* Actor) override { return Terrains.count(Actor) != 0; }
		INT NumTerrains(AActor* Zone) override { return (INT)Lists[Zone].size(); }
		AActor* GetTerrain(AActor* Zone, INT Index) override { return Lists[Zone][Index]; }
		void EmptyTerrains(AActor* Zone) override
		{
			*Log += std::string("empty ") + Zone->GetName() + ";";
			Lists[Zone].clear();
		}
		void AddTerrain(AActor* Zone, AActor* Terrain) override { Lists[Zone].push_back(Terrain); }
	} Lists;
	std::string Log;
	Lists.Log = &Log;
	AZoneInfo* ZoneA = NewZone(1);
	AZoneInfo* ZoneB = NewZone(2);
	auto NewTerrain = [&](AZoneInfo* Zone) {
		auto* T = NewActor<ARenderListsTerrain>(FVector(256.f, 256.f, 128.f));
		T->ZoneToBe = Zone;
		T->Log = &Log;
		Lists.Terrains.insert(T);
		return T;
	};
	ARenderListsTerrain* Hills = NewTerrain(ZoneA);
	ARenderListsTerrain* Gone = NewTerrain(ZoneA);
	Gone->ActorFlags2 |= AActor::bDeleted;
	ARenderListsTerrain* Dunes = NewTerrain(ZoneA);
	Level->Actors.AddItem(Dunes); // listed twice in the level
	ARenderListsTerrain* Plain = NewTerrain(Info);
	Lists.Lists[ZoneB] = {Gone};
	Lists.Lists[Info] = {Gone};

	// Without the terrain classes the level has no lists to refill.
	Level->UpdateTerrainArrays();
	EXPECT_EQ(Log, "");

	GTerrainCollision = &Lists;
	Level->UpdateTerrainArrays();
	EXPECT_EQ(Log, "empty Zone1;empty Zone2;A0(1,0);A2(1,0);A2(1,0);A3(1,0);empty LevelInfo0;");
	EXPECT_EQ(Lists.Lists[ZoneA], (std::vector<AActor*>{Hills, Dunes}));
	EXPECT_TRUE(Lists.Lists[ZoneB].empty());
	EXPECT_TRUE(Lists.Lists[Info].empty()) << "the level info's own list ends empty";
	(void)Plain;

	// The render-list build refreshes them first.
	Log.clear();
	Level->BuildRenderLists();
	EXPECT_EQ(Log.rfind("empty Zone1;", 0), 0u) << Log;
}

TEST_F(LevelRenderLists, StaticMeshGroupsTakeTheirMembersLeavesAndBoxes)
{
	struct FGroups : public FMeshLink
	{
		std::map<AActor*, TArray<AActor*>> Members;
		std::map<AActor*, FBox> Boxes;
		std::vector<AActor*> SectionUpdates;
		TArray<AActor*>* GetGroupMembers(AActor* Group) override { return Members.count(Group) ? &Members[Group] : nullptr; }
		FBox* GetGroupBox(AActor* Group) override { return Boxes.count(Group) ? &Boxes[Group] : nullptr; }
		void UpdateGroupSectionLists(AActor* Group) override { SectionUpdates.push_back(Group); }
	} Groups;
	SetMeshLink(&Groups);
	AShapedActor* Group = NewActor(FVector(256.f, 256.f, 128.f));
	Group->ActorFlags5 |= AActor::bStaticMeshGroup;
	AShapedActor* Left = NewActor(FVector(100.f, 100.f, 100.f), 10.f, 10.f);
	AShapedActor* Right = NewActor(FVector(300.f, 200.f, 100.f), 10.f, 20.f);
	AShapedActor* Removed = NewActor(FVector(400.f, 400.f, 100.f));
	Removed->ActorFlags2 |= AActor::bDeleted;
	Left->Leaves.AddItem(3);
	Left->Leaves.AddItem(5);
	Right->Leaves.AddItem(5);
	Right->Leaves.AddItem(7);
	Removed->Leaves.AddItem(9);
	for (AActor* A : std::initializer_list<AActor*>{Left, nullptr, Right, Removed})
		Groups.Members[Group].AddItem(A);
	Groups.Boxes[Group] = FBox(FVector(0.f, 0.f, 0.f), FVector(1.f, 1.f, 1.f));

	// Marked, the group holds its live members' leaves once each, in order.
	Group->MarkRenderDataDirty();
	EXPECT_EQ(std::vector<INT>(Group->Leaves.begin(), Group->Leaves.end()), (std::vector<INT>{3, 5, 7}));

	// Rebuilt, its own box covers its members' render boxes (the deleted
	// one too) and its section lists are refreshed; the record takes the
	// group's new box in the same update.
	Group->UpdateRenderData();
	const FBox& Box = Groups.Boxes[Group];
	EXPECT_TRUE(Box.IsValid);
	EXPECT_EQ(Box.Min, FVector(89.f, 89.f, 79.f));
	EXPECT_EQ(Box.Max, FVector(421.f, 421.f, 121.f));
	EXPECT_EQ(Groups.SectionUpdates, (std::vector<AActor*>{Group}));
	EXPECT_EQ(Group->RenderInfo->Bounds.Min, Box.Min);
	EXPECT_EQ(Group->RenderInfo->Bounds.Max, Box.Max);

	// Boxes add up only when both are valid; otherwise the second is
	// taken as it is.
	FBox Grown(FVector(0.f, 0.f, 0.f), FVector(1.f, 1.f, 1.f));
	AddBox(Grown, FBox());
	EXPECT_FALSE(Grown.IsValid);
	AddBox(Grown, FBox(FVector(2.f, 2.f, 2.f), FVector(3.f, 3.f, 3.f)));
	EXPECT_TRUE(Grown.IsValid);
	EXPECT_EQ(Grown.Min, FVector(2.f, 2.f, 2.f));

	// An actor that is no group keeps its leaves when marked.
	Left->MarkRenderDataDirty();
	EXPECT_EQ(Left->Leaves.Num, 2);
}

TEST_F(LevelRenderLists, DisplayListReferencesResolvedAgainstTheLoadedCache)
{
	FDisplayListBases Bases;
	Bases.First = 0x08900000;
	Bases.Second = 0x04100000;
	const struct
	{
		INT Reference;
		DWORD Address;
	} Cases[] = {
		{0x20, 0x08900020},
		{0x40000020, 0x04100020},
		{-0x08A00000, 0x08A00000},
		{(INT)0x80000000, 0x80000000},
		{0, 0x08900000},
	};
	for (const auto& C : Cases)
		EXPECT_EQ(Bases.Resolve(C.Reference), C.Address) << C.Reference;

	struct FCache : public FCachedDisplayLists
	{
		FDisplayListBases Loaded;
		bool GetBases(FDisplayListBases& Out) override
		{
			Out = Loaded;
			return true;
		}
	} Cache;
	Cache.Loaded = Bases;
	struct FMeshes : public FMeshLink
	{
		std::vector<UObject*> Resolved;
		UClass* GetStaticMeshClass() override { return UModel::GetClassObject(); }
		void ResolveDisplayLists(UObject* StaticMesh, const FDisplayListBases& With) override
		{
			EXPECT_EQ(With.Second, 0x04100000u);
			Resolved.push_back(StaticMesh);
		}
	} Meshes;
	SetMeshLink(&Meshes);
	UStaticMesh* SomeMesh = (UStaticMesh*)Cylinder;
	AShapedActor* Cached = NewActor(FVector(256.f, 256.f, 128.f));
	AShapedActor* NoMesh = NewActor(FVector(256.f, 256.f, 128.f));
	AShapedActor* Animated = NewActor(FVector(256.f, 256.f, 128.f));
	AShapedActor* Unrecorded = NewActor(FVector(256.f, 256.f, 128.f));
	for (AShapedActor* A : {Cached, NoMesh, Animated, Unrecorded})
	{
		A->StaticMesh = SomeMesh;
		A->GetRenderInfo()->CachedGeometry = 0x40000100;
	}
	NoMesh->StaticMesh = nullptr;
	Animated->DrawType = 2;
	Unrecorded->RenderInfo->CachedGeometry = 0;

	// Without a loaded cache the stored references stay.
	Level->ResolveDisplayLists();
	EXPECT_EQ(Cached->RenderInfo->CachedGeometry, 0x40000100u);
	EXPECT_TRUE(Meshes.Resolved.empty());

	SetCachedDisplayLists(&Cache);
	Level->ResolveDisplayLists();
	EXPECT_EQ(Cached->RenderInfo->CachedGeometry, 0x04100100u);
	EXPECT_EQ(NoMesh->RenderInfo->CachedGeometry, 0x40000100u);
	EXPECT_EQ(Animated->RenderInfo->CachedGeometry, 0x40000100u);
	EXPECT_EQ(Unrecorded->RenderInfo->CachedGeometry, 0u);
	EXPECT_EQ(Meshes.Resolved, (std::vector<UObject*>{Model}));

	// Later builds find the addresses already resolved.
	Level->BuildRenderLists();
	Level->BuildRenderLists();
	EXPECT_EQ(Cached->RenderInfo->CachedGeometry, 0x04100100u);
	EXPECT_EQ(Meshes.Resolved.size(), 1u);
}
