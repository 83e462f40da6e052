// Render sections of a model and the leaves a box touches.
#include "tests/engine/level/ModelRooms.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <vector>

namespace
{
	// Materials one texel wide and high, so that U and V are the texture
	// frame's coordinates; the default material is Default.
	class FUnitMaterials : public FSectionMaterialLink
	{
	public:
		UObject* Default = nullptr;
		INT Size = 1;
		UObject* DefaultMaterial() override { return Default; }
		INT MaterialUSize(UObject* Material) override
		{
			(void)Material;
			return Size;
		}
		INT MaterialVSize(UObject* Material) override
		{
			(void)Material;
			return Size;
		}
	};

	class FFlushRecorder : public FRenderResourceFlush
	{
	public:
		std::vector<QWORD> Ids;
		void FlushResource(QWORD CacheId) override { Ids.push_back(CacheId); }
	};

	// A hand-made model: one surface in the plane z = 0 with texture axes X
	// and Y, and one node per polygon, the polygons' X coordinates given.
	void AddFlatPolygon(UModel& Model, const std::vector<FLOAT>& Xs, INT Surface = 0)
	{
		if (Model.SurfaceList.Num == 0)
		{
			Model.PointList.AddItem(FVector(0.f, 0.f, 0.f));
			Model.DirectionList.AddItem(FVector(0.f, 0.f, 1.f));
			Model.DirectionList.AddItem(FVector(1.f, 0.f, 0.f));
			Model.DirectionList.AddItem(FVector(0.f, 1.f, 0.f));
		}
		while (Model.SurfaceList.Num <= Surface)
		{
			FModelSurface* S = new (Model.SurfaceList.AddNew()) FModelSurface();
			S->NormalIndex = 0;
			S->TextureUIndex = 1;
			S->TextureVIndex = 2;
		}
		FModelNode* Node = new (Model.NodeList.AddNew()) FModelNode();
		Node->Plane = FPlane(0.f, 0.f, 1.f, 0.f);
		Node->SurfaceIndex = Surface;
		Node->FirstVertexRef = Model.VertexRefs.Num;
		Node->VertexCount = (BYTE)Xs.size();
		for (FLOAT X : Xs)
		{
			Model.PointList.AddItem(FVector(X, 2.f * X, 0.f));
			new (Model.VertexRefs.AddNew()) FModelVertexRef{Model.PointList.Num - 1, INDEX_NONE};
		}
	}

	struct ModelSectionTest : public ModelRoomsTest
	{
		FUnitMaterials Materials;
		void SetUp() override
		{
			ModelRoomsTest::SetUp();
			SetSectionMaterialLink(&Materials);
		}
		void TearDown() override
		{
			SetSectionMaterialLink(nullptr);
			ModelRoomsTest::TearDown();
		}
	};
}

TEST_F(ModelSectionTest, NodesGatherIntoSectionsByMaterialAndFlags)
{
	UModel* Model = NewModel(BoxRoomFixture());
	Materials.Default = Map;
	Model->SurfaceList[1].SurfaceFlags = 0x80 | 0x4;    // outside the section bits: shares
	Model->SurfaceList[2].SurfaceFlags = 0x100;         // a section of its own
	Model->SurfaceList[3].Material = Model;             // another material
	Model->SurfaceList[4].SurfaceFlags = 0x2400100 | 1; // all three section bits: another
	Model->BuildRenderData();
	ASSERT_EQ(Model->SectionList.Num, 4);
	const INT Expected[6] = {0, 0, 1, 2, 3, 0};
	for (INT i = 0; i < 6; i++)
		EXPECT_EQ(Model->NodeList[i].SectionIndex, Expected[i]) << i;
	const FModelSection& First = Model->SectionList[0];
	EXPECT_EQ(First.Material, Map) << "a surface without material takes the default";
	EXPECT_EQ(First.NodeCount, 3);
	EXPECT_EQ(First.Stream.Revision, 4);
	EXPECT_EQ(First.Stream.Vertices.Num, 12);
	EXPECT_EQ(Model->NodeList[5].SectionFirstVertex, 8);
	EXPECT_EQ(Model->SectionList[3].SurfaceFlags, 0x2400100u);
	EXPECT_EQ(First.LightMapTextureIndex, INDEX_NONE);
	// Each vertex carries its point and the node's plane.
	const FModelNode& Node = Model->NodeList[5];
	for (INT k = 0; k < Node.VertexCount; k++)
	{
		const FModelSectionVertex& V = First.Stream.Vertices[Node.SectionFirstVertex + k];
		const FVector& P = Model->PointList[Model->VertexRefs[Node.FirstVertexRef + k].PointIndex];
		EXPECT_EQ(V.Position, P);
		EXPECT_EQ(V.Normal.W, Node.Plane.W);
		EXPECT_EQ(FVector(V.Normal.X, V.Normal.Y, V.Normal.Z), FVector(Node.Plane.X, Node.Plane.Y, Node.Plane.Z));
	}
	FVertexComponent Components[4];
	FModelSectionStream& Stream = Model->SectionList[0].Stream;
	ASSERT_EQ(Stream.GetComponents(Components), 4);
	EXPECT_EQ(Components[2].Kind, 3);
	EXPECT_EQ(Components[3].Use, 6);
	EXPECT_EQ(Stream.GetSize(), 12 * 48);

	// Freeing flushes each section's resource in order and forgets them.
	std::vector<QWORD> Ids;
	for (FModelSection& Section : Model->SectionList)
	{
		EXPECT_EQ(Section.Stream.GetCacheId() % 256, 225u);
		Ids.push_back(Section.Stream.CacheId);
	}
	EXPECT_EQ(Ids[1] - Ids[0], 256u);
	FFlushRecorder Device;
	Model->FreeRenderData(&Device);
	EXPECT_EQ(Device.Ids, Ids);
	EXPECT_EQ(Model->SectionList.Num, 0);
	EXPECT_EQ(Model->NodeList[0].SectionIndex, INDEX_NONE);
	EXPECT_EQ(Model->NodeList[0].SectionFirstVertex, INDEX_NONE);
}

TEST_F(ModelSectionTest, FullSectionsStartAnotherOne)
{
	UModel* Model = NewModel({});
	// 257 polygons of 255 vertices: the last would bring the section to
	// 65535 vertices.
	const std::vector<FLOAT> Xs(255, 1.f);
	for (INT i = 0; i < 257; i++)
		AddFlatPolygon(*Model, Xs);
	Model->BuildRenderData();
	ASSERT_EQ(Model->SectionList.Num, 2);
	EXPECT_EQ(Model->SectionList[0].NodeCount, 256);
	EXPECT_EQ(Model->SectionList[0].Stream.Vertices.Num, 256 * 255);
	EXPECT_EQ(Model->NodeList[256].SectionIndex, 1);
	EXPECT_EQ(Model->NodeList[256].SectionFirstVertex, 0);
}

TEST_F(ModelSectionTest, TextureCoordinatesAreRecentred)
{
	UModel* Model = NewModel({});
	AddFlatPolygon(*Model, {3.f, 3.8f});   // average U 3.4: shifted by 3
	AddFlatPolygon(*Model, {-2.f, -3.2f}); // average -2.6: shifted by -3
	AddFlatPolygon(*Model, {0.25f, 0.5f}); // V averages 0.75: shifted by 1
	Model->BuildRenderData();
	const TArray<FModelSectionVertex>& V = Model->SectionList[0].Stream.Vertices;
	const FLOAT U[6] = {0.f, 0.8f, 1.f, -0.2f, 0.25f, 0.5f};
	const FLOAT Vs[6] = {6.f - 7.f, 7.6f - 7.f, -4.f + 5.f, -6.4f + 5.f, 0.5f - 1.f, 1.f - 1.f};
	for (INT i = 0; i < 6; i++)
	{
		EXPECT_NEAR(V[i].U, U[i], 1e-5f) << i;
		EXPECT_NEAR(V[i].V, Vs[i], 1e-5f) << i;
	}
	// A material of size 0 gives coordinates 0, not infinities.
	Materials.Size = 0;
	Model->BuildRenderData();
	for (const FModelSectionVertex& Vertex : Model->SectionList[0].Stream.Vertices)
		EXPECT_TRUE(Vertex.U == 0.f && Vertex.V == 0.f);
}

TEST_F(ModelSectionTest, BoxLeavesBySphereOrBox)
{
	UModel* Model = NewModel({});
	AddFlatPolygon(*Model, {1.f, 2.f, 3.f});
	Model->NodeList[0].SideLeaf[0] = 7;
	Model->NodeList[0].SideLeaf[1] = 9;
	struct
	{
		FVector Extent;
		FLOAT CentreZ;
		std::vector<INT> Leaves;
	} const Cases[] = {
		{FVector(10.f, 10.f, 19.f), 22.f, {7, 9}}, // sphere test: radius 23.7
		{FVector(10.f, 10.f, 20.f), 22.f, {9}},    // box test: projected 20
		{FVector(10.f, 10.f, 20.f), -22.f, {7}},
		{FVector(5.f, 5.f, 5.f), 0.f, {7, 9}},
	};
	for (const auto& C : Cases)
	{
		TArray<INT> Leaves;
		const FVector Centre(0.f, 0.f, C.CentreZ);
		Model->GetBoxLeaves(FBox(Centre - C.Extent, Centre + C.Extent), Leaves);
		EXPECT_EQ(std::vector<INT>(Leaves.begin(), Leaves.end()), C.Leaves) << C.Extent.Z << " " << C.CentreZ;
	}
	// A side without a leaf adds nothing.
	Model->NodeList[0].SideLeaf[0] = INDEX_NONE;
	TArray<INT> Leaves;
	Model->GetBoxLeaves(FBox(FVector(-5.f, -5.f, -5.f), FVector(5.f, 5.f, 5.f)), Leaves);
	ASSERT_EQ(Leaves.Num, 1);
	EXPECT_EQ(Leaves[0], 9);

	// In the two rooms, a box across the doorway touches the leaves of
	// both rooms and of the doorway; one in the middle of a room only its.
	UModel* Rooms = NewModel(TwoRoomsFixture());
	auto LeafAt = [&](const FVector& P) {
		FModelRegion Region;
		Rooms->PointRegion(Region, nullptr, P);
		return Region.Leaf;
	};
	TArray<INT> Across;
	Rooms->GetBoxLeaves(FBox(FVector(476.f, 236.f, 44.f), FVector(676.f, 276.f, 84.f)), Across);
	for (const FVector& P : {FVector(500.f, 256.f, 64.f), FVector(576.f, 256.f, 64.f), FVector(660.f, 256.f, 64.f)})
		EXPECT_TRUE(Across.ContainsItem(LeafAt(P))) << P.X;
	TArray<INT> Middle;
	Rooms->GetBoxLeaves(FBox(FVector(206.f, 206.f, 78.f), FVector(306.f, 306.f, 178.f)), Middle);
	ASSERT_EQ(Middle.Num, 1);
	EXPECT_EQ(Middle[0], LeafAt(FVector(256.f, 256.f, 128.f)));
	TArray<INT> None;
	NewModel({})->GetBoxLeaves(FBox(FVector(), FVector(1.f, 1.f, 1.f)), None);
	EXPECT_EQ(None.Num, 0);
}

// As the executables install it: a section's texture coordinates run in
// its material's texels, and a surface without a material takes the
// engine's default material (the material class's default object's) and
// its sizes. With the base link every coordinate stays 0.
TEST_F(ModelRoomsTest, SectionsTakeTheMaterialsSizesThroughTheEnginesLink)
{
	UModel* Model = NewModel(BoxRoomFixture());
	UTexture* Floor = BuildP8Texture(
		Map, "SectionFloor", 64, 32, [](INT, INT) { return (BYTE)0; }, [](INT) { return 0xFF808080u; });
	UTexture* Fallback = BuildP8Texture(
		Map, "SectionDefault", 16, 16, [](INT, INT) { return (BYTE)0; }, [](INT) { return 0xFF404040u; });
	auto* Defaults = (UMaterial*)UMaterial::GetClassObject()->GetDefaultObject();
	ASSERT_NE(Defaults, nullptr);
	UMaterial* Kept = Defaults->DefaultMaterial;
	Defaults->DefaultMaterial = Fallback;
	Model->SurfaceList[0].Material = Floor;
	ASSERT_FALSE(HasDefaultSectionMaterialLink());
	Model->BuildRenderData();
	// The span of U and V over each section's nodes: the room is 512 by
	// 512 on the floor and 512 by 256 on a wall.
	auto Span = [](const FModelSection& S, bool UAxis) {
		FLOAT Low = 1e9f, High = -1e9f;
		for (const FModelSectionVertex& V : S.Stream.Vertices)
		{
			Low = std::min(Low, UAxis ? V.U : V.V);
			High = std::max(High, UAxis ? V.U : V.V);
		}
		return High - Low;
	};
	bool SawFloor = false, SawDefault = false;
	for (const FModelSection& S : Model->SectionList)
	{
		const FLOAT U = Span(S, true), V = Span(S, false);
		if (S.Material == Floor)
		{
			SawFloor = true;
			EXPECT_FLOAT_EQ(std::max(U, V), 512.f / 32.f);
			EXPECT_FLOAT_EQ(std::min(U, V), 512.f / 64.f);
		}
		else
		{
			SawDefault = SawDefault || S.Material == Fallback;
			EXPECT_EQ(S.Material, Fallback);
			EXPECT_GE(std::max(U, V), 256.f / 16.f);
		}
	}
	EXPECT_TRUE(SawFloor && SawDefault);

	SetSectionMaterialLink(nullptr);
	Model->BuildRenderData();
	for (const FModelSection& S : Model->SectionList)
		for (const FModelSectionVertex& V : S.Stream.Vertices)
			EXPECT_TRUE(V.U == 0.f && V.V == 0.f);
	InstallEngineLinks();
	Defaults->DefaultMaterial = Kept;
}
