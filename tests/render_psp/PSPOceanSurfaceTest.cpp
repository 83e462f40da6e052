// The ocean surface drawn through the console render interface: one
// spline patch of the ripple grid's control points, the patch division
// sent only when it changes, the water's material or no texturing, the
// periodic and the viewer's impulses, and the patch after a number of
// seeded frames, run by the host graphics engine and compared pixel for
// pixel with a picture under tests/render_psp/golden (QOR_GOLDEN_UPDATE=1
// writes it afresh).
#include "engine/render/Ocean.h"
#include "engine/render/SceneNode.h"
#include "platform/Display.h"
#include "platform/VectorUnit.h"
#include "render_psp/PSPOceanGrid.h"
#include "tests/render_psp/PSPDrawFixture.h"
#include "tests/support/GoldenPicture.h"

#include <cmath>

namespace
{
	class PSPOceanSurfaceTest : public PSPDrawTest
	{
	protected:
		AEOceanInfo* Ocean = nullptr;
		UEOceanPrimitive* Water = nullptr;
		DWORD Target = 0;

		void SetUp() override
		{
			PSPDrawTest::SetUp();
			ResetPSPOceanGrid();
			Ocean = (AEOceanInfo*)UObject::ConstructObject(AEOceanInfo::GetClassObject(), Pkg, FName("Ocean", FNAME_Add), 0);
			Ocean->Location = FVector(400.f, -300.f, 20.f);
			Ocean->WaterSizeX = Ocean->WaterSizeY = 2500.f;
			Water = (UEOceanPrimitive*)Ocean->GetPrimitive(0);
			ASSERT_NE(Water, nullptr);
		}
		void TearDown() override
		{
			ResetPSPOceanGrid();
			PSPDrawTest::TearDown();
		}
		// A camera at Offset from the ocean's centre, looking along +X and
		// down by Pitch.
		FCameraSceneNode ViewFrom(const FVector& Offset, INT Pitch = -4000) const
		{
			return FCameraSceneNode(nullptr, nullptr, nullptr, Ocean->Location + Offset, FRotator(Pitch, 0, 0), 90.f, 1.f, 4000.f);
		}
		FSeenList Draw(FCameraSceneNode& Node)
		{
			Take();
			RI->DrawOceanSurface(Water, &Node);
			return Take();
		}
		static std::vector<uint32_t> PatchDivisions(const FSeenList& Seen)
		{
			std::vector<uint32_t> Out;
			for (uint32_t W : Seen.Words)
				if (GeWordCommand(W) == GE_CMD_PSUB)
					Out.push_back(GeWordArgument(W));
			return Out;
		}
		FLOAT HeightAt(const FVector& World) const
		{
			const FPSPOceanGrid& G = GetPSPOceanGrid();
			const INT Column = (INT)((1250.f + World.X - G.OriginX) * 46.f / 2500.f + 0.5f);
			const INT Row = (INT)((1250.f - (World.Y - G.OriginY)) * 46.f / 2500.f + 0.5f);
			return G.Height(Column, Row);
		}
	};
} // namespace

// One spline patch of 46 x 46 control points (type 0x19F, both edges
// open) from the current block; patch division 4 before it and 2 after,
// each sent only when it differs from the one sent last.
TEST_F(PSPOceanSurfaceTest, OneSplinePatchWithItsDivisionSentOnlyWhenItChanges)
{
	struct FCase
	{
		INT Division;
		std::vector<uint32_t> First, Second;
	} Cases[] = {
		{4, {4 << 8 | 4, 2 << 8 | 2}, {4 << 8 | 4, 2 << 8 | 2}},
		{2, {2 << 8 | 2}, {}},
	};
	FCameraSceneNode Node = ViewFrom(FVector(0.f, 0.f, 500.f));
	for (const FCase& C : Cases)
	{
		RI->Initialise();
		GetPSPOceanSettings().PatchDivision = C.Division;
		Lock();
		const FSeenList First = Draw(Node);
		const FSeenList Second = Draw(Node);
		Unlock();
		EXPECT_EQ(PatchDivisions(First), C.First) << C.Division;
		EXPECT_EQ(PatchDivisions(Second), C.Second) << C.Division;
		ASSERT_EQ(First.Draws.size(), 1u);
		const FSeenDraw& D = First.Draws[0];
		EXPECT_EQ(D.Command, (uint32_t)GE_CMD_SPLINE);
		EXPECT_EQ(D.VertexType, PSP_VERTEX_OCEAN);
		EXPECT_EQ(D.Argument, 3u << 18 | 3u << 16 | 46u << 8 | 46u);
		EXPECT_EQ(D.Indices, 0u);
		EXPECT_EQ(D.VertexData<FPSPOceanVertex>(), GetPSPOceanGrid().Vertices[1]);
		EXPECT_NE(Second.Draws.at(0).Vertices, D.Vertices) << "the blocks take turns";
		// The light and the vertex colour of the settings; blended.
		EXPECT_TRUE(First.Has(GeWord(GE_CMD_LTE, 1)));
		EXPECT_TRUE(First.Has(GeWord(GE_CMD_LTE0, 1)));
		EXPECT_TRUE(First.Has(GeWord(GE_CMD_LDC0, 0xC08080)));
		EXPECT_EQ(RI->RenderState.BlendMode, PSB_Alpha);
	}
}

// The control points: texture coordinates across the grid, the grid's
// places, the interior's heights, and only an alpha in the colour, at
// least 125 and more where the water slopes steeply (around a deep poke
// at the centre).
TEST_F(PSPOceanSurfaceTest, ControlPointsFollowTheGrid)
{
	PlatformVfpuSeed(3);
	FCameraSceneNode Node = ViewFrom(FVector(0.f, 0.f, 500.f));
	Lock();
	Draw(Node);
	PokeOceanGrid(Ocean->Location.X, Ocean->Location.Y, 300.f);
	Draw(Node);
	Unlock();
	const FPSPOceanGrid& G = GetPSPOceanGrid();
	const FPSPOceanVertex* V = G.Vertices[G.Current];
	BYTE Most = 0;
	for (INT Row = 0; Row < 46; Row++)
		for (INT Column = 0; Column < 46; Column++)
		{
			const FPSPOceanVertex& P = V[Column + Row * 46];
			EXPECT_FLOAT_EQ(P.U, Column / 45.f);
			EXPECT_FLOAT_EQ(P.V, Row / 45.f);
			EXPECT_NEAR(P.X, -1250.f + Column * 2500.f / 46.f, 1e-3f);
			EXPECT_NEAR(P.Y, 1250.f - Row * 2500.f / 46.f, 1e-3f);
			const bool Edge = Row == 0 || Column == 0 || Row == 45 || Column == 45;
			EXPECT_EQ(P.Z, Edge ? 0.f : G.Height(Column, Row));
			EXPECT_EQ(P.Colour & 0xFFFFFF, 0u);
			const BYTE Alpha = (BYTE)(P.Colour >> 24);
			EXPECT_GE(Alpha, 125);
			Most = Alpha > Most ? Alpha : Most;
		}
	EXPECT_EQ(Most, 255) << "around the poke";
	EXPECT_EQ(V[40 + 40 * 46].Colour, 125u << 24) << "flat water";
}

// Without a material the patch is drawn untextured (texturing on again
// after it); with one its texture is bound.
TEST_F(PSPOceanSurfaceTest, TheWaterMaterialOrNoTexture)
{
	FCameraSceneNode Node = ViewFrom(FVector(0.f, 0.f, 500.f));
	Lock();
	FSeenList Seen = Draw(Node);
	const int Off = Seen.Find(GE_CMD_TME);
	ASSERT_GE(Off, 0);
	EXPECT_EQ(Seen.Words[Off], GeWord(GE_CMD_TME, 0));
	EXPECT_EQ(Seen.Words[Seen.Find(GE_CMD_TME, Off + 1)], GeWord(GE_CMD_TME, 1));
	Ocean->WaterMaterial = MakeTexture(TF_RGBA8, 1, 1, {0x7F, 0x7F, 0x7F, 0xFF});
	Seen = Draw(Node);
	EXPECT_LT(Seen.Find(GE_CMD_TME), 0);
	EXPECT_GE(Seen.Find(GE_CMD_TBP0), 0);
	Unlock();
}

// The periodic wave starts at vertex (1, 1) and comes again once the
// frame leaves its window; a viewer just above the water, away from its
// centre, pushes it down where it stands, one high above or over the
// centre does not.
TEST_F(PSPOceanSurfaceTest, PeriodicAndViewerImpulses)
{
	PlatformVfpuSeed(9);
	// Coarse patches: these frames' pictures are not looked at.
	GetPSPOceanSettings().PatchDivision = 1;
	FCameraSceneNode High = ViewFrom(FVector(300.f, 200.f, 500.f));
	Lock();
	Draw(High);
	Unlock();
	const FPSPOceanGrid& G = GetPSPOceanGrid();
	EXPECT_NE(G.Height(1, 1), 0.f);
	EXPECT_EQ(G.Height(10, 10), 0.f);
	EXPECT_EQ(G.LastImpulseFrame, RI->FrameCounter - 1);
	EXPECT_LT(G.ImpulseWindow, 20.f);
	INT Impulses = 1;
	for (INT i = 0; i < 60; i++)
	{
		const INT Before = G.LastImpulseFrame;
		Lock();
		Draw(High);
		Unlock();
		Impulses += G.LastImpulseFrame != Before;
	}
	EXPECT_GE(Impulses, 3);

	struct FCase
	{
		FVector Offset;
		bool Pushes;
	} Cases[] = {
		{FVector(300.f, 200.f, 60.f), true},
		{FVector(300.f, 200.f, 150.f), false},
		{FVector(20.f, 20.f, 60.f), false},
	};
	for (const FCase& C : Cases)
	{
		ResetPSPOceanGrid();
		GetPSPOceanSettings().PatchDivision = 1;
		FCameraSceneNode Node = ViewFrom(C.Offset);
		Lock();
		Draw(Node);
		Unlock();
		EXPECT_EQ(HeightAt(Ocean->Location + C.Offset) < 0.f, C.Pushes) << C.Offset.X << " " << C.Offset.Z;
	}
}

// The patch after 30 seeded frames, seen from a viewer just above the
// water whose impulses spread in rings.
TEST_F(PSPOceanSurfaceTest, OceanPatchGolden)
{
	PlatformVfpuSeed(21);
	FCameraSceneNode Node = ViewFrom(FVector(-600.f, 0.f, 90.f), -3000);
	for (INT Frame = 0; Frame < 30; Frame++)
	{
		Lock();
		RI->Clear(1, 0xFF503020, 1);
		RI->SetTransform(TT_View, Node.WorldToCamera);
		RI->SetTransform(TT_Projection, Node.CameraToScreen);
		RI->SetCullMode(CM_None);
		RI->DrawOceanSurface(Water, &Node);
		Unlock();
	}
	Lock();
	Unlock();
	Device->Present(nullptr);
	FDisplayFrame Shown;
	PlatformDisplayGetFrameBuf(&Shown);
	Target = PlatformCachedAddr(Shown.Address) - EDRAM_BASE;
	CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "ocean_patch");
}
