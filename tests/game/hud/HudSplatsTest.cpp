// The HUD's blood and dirt splats as the disc's script spawns them and
// the HUD's frame expires and draws them: pools of eight, a count from
// script bounded by the free records, the fade, the cell of a frame, and
// the grids and views that draw nothing.
#include "engine/game_engine/GameEngine.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/TacticalView.h"
#include "tests/game/GameScriptCall.h"
#include "tests/game/hud/HudFixture.h"

namespace
{
	struct HudSplats : public FHudTest
	{
		// SpawnBloods (or SpawnDirts) as script calls it.
		void Spawn(const TCHAR* Native, INT Count, UViewport* In)
		{
			UFunction* F = FindObject<UFunction>(AjexHUD::GetClassObject(), Native);
			ASSERT_TRUE(F && F->NativeEntry) << Native;
			FScriptAssembler Code;
			Code.FinalCall(F).IntConst(Count).ObjectConst(In).EndParms();
			RunScriptCall<INT>(HUD, Code);
		}
		static INT Active(const TArray<FHUDSplat>& Pool)
		{
			INT N = 0;
			for (INT i = 0; i < Pool.Num; i++)
				N += (Pool[i].SplatFlags & FHUDSplat::bActive) != 0;
			return N;
		}
		// The blood draws of a frame of the splats alone.
		std::vector<FRecordedDraw> BloodFrame()
		{
			Drawn();
			HUD->ExpireBloods();
			HUD->DrawBloods(Canvas);
			return Recorder.Draws;
		}
	};
} // namespace

TEST_F(HudSplats, SpawnsAsManyAsAreFreeInsideTheViewport)
{
	Spawn("SpawnBloods", 10, Viewport);
	ASSERT_EQ(HUD->BloodSplats.Num, 8) << "the pool grows to BloodSlots";
	EXPECT_EQ(Active(HUD->BloodSplats), 8) << "ten asked of eight free";
	for (INT i = 0; i < 8; i++)
	{
		const FHUDSplat& S = HUD->BloodSplats[i];
		EXPECT_TRUE(S.X >= 0 && S.X < 480 && S.Y >= 0 && S.Y < 272 && S.Frame >= 0 && S.Frame < 16);
		EXPECT_TRUE(S.Lifetime >= 1.f && S.Lifetime < 4.f && S.Scale >= 4.f && S.Scale < 16.f);
		EXPECT_EQ(S.SpawnTime, 10.f);
	}
	// A count from script of any size costs one walk of the pool.
	Spawn("SpawnBloods", 0x7fffffff, Viewport);
	EXPECT_EQ(Active(HUD->BloodSplats), 8);

	// A view of no size puts the splat at its corner.
	Viewport->SizeX = Viewport->SizeY = 0;
	Spawn("SpawnDirts", 3, Viewport);
	ASSERT_EQ(HUD->DirtSplats.Num, 8);
	EXPECT_EQ(Active(HUD->DirtSplats), 3);
	for (INT i = 0; i < 3; i++)
		EXPECT_TRUE(HUD->DirtSplats[i].X == 0 && HUD->DirtSplats[i].Y == 0 && HUD->DirtSplats[i].Scale >= 2.f && HUD->DirtSplats[i].Scale < 8.f);
	Spawn("SpawnDirts", 3, nullptr);
	EXPECT_EQ(Active(HUD->DirtSplats), 6) << "without a viewport too";
}

TEST_F(HudSplats, FadesOverItsLifetimeFromItsCell)
{
	HUD->SpawnBloods(1, Viewport);
	FHUDSplat& S = HUD->BloodSplats[0];
	S.Frame = 6;
	S.X = 100;
	S.Y = 50;
	S.Scale = 2.5f;
	S.Lifetime = 2.f;
	At(11.f);
	const std::vector<FRecordedDraw> Draws = BloodFrame();
	ASSERT_EQ(Draws.size(), 1u);
	const FRecordedDraw& D = Draws[0];
	ASSERT_EQ(D.Vertices.size(), 2u);
	EXPECT_EQ(D.Inner, HUD->BloodTexture);
	EXPECT_EQ(HUD->BloodTexture, Cast<UMaterial>(HudEffectTextures[1])) << "the engine's splat texture";
	EXPECT_EQ(D.FrameBufferBlending, 2);
	auto* Blend = Cast<UFinalBlend>(D.Material);
	ASSERT_NE(Blend, nullptr);
	EXPECT_EQ(Blend->BlendFlags & (UFinalBlend::bWriteDepth | UFinalBlend::bTestDepth | UFinalBlend::bAlphaTest | UFinalBlend::bTwoSided),
		UFinalBlend::bTwoSided);
	// Frame 6 of 4 x 4: column 2, row 1, texels (32, 16)-(48, 32); a cell
	// of 16 at scale 2.5 is 40 pixels about (100, 50).
	EXPECT_EQ(D.Vertices[0].U, 32);
	EXPECT_EQ(D.Vertices[0].V, 16);
	EXPECT_EQ(D.Vertices[1].U, 48);
	EXPECT_EQ(D.Vertices[1].V, 32);
	EXPECT_EQ(D.Vertices[0].X, 80);
	EXPECT_EQ(D.Vertices[0].Y, 30);
	EXPECT_EQ(D.Vertices[1].X, 120);
	EXPECT_EQ(D.Vertices[1].Y, 70);
	EXPECT_EQ(D.Vertices[0].Colour[3], 127) << "half its life";
	EXPECT_EQ(D.Vertices[0].Colour[0], 255);

	At(12.5f);
	EXPECT_TRUE(BloodFrame().empty()) << "past its lifetime";
	EXPECT_EQ(Active(HUD->BloodSplats), 0);
}

TEST_F(HudSplats, GridsOfNoCellsAndTheTacticalViewDrawNothing)
{
	HUD->SpawnBloods(2, Viewport);
	const INT Before = GOracleDesaturateActive;
	GOracleDesaturateActive = 1;
	EXPECT_TRUE(BloodFrame().empty());
	GOracleDesaturateActive = Before;
	for (INT Columns : {0, -1, 65})
	{
		HUD->BloodColumns = Columns;
		EXPECT_TRUE(BloodFrame().empty()) << Columns;
	}
	HUD->BloodColumns = 4;
	HUD->BloodRows = 0;
	EXPECT_TRUE(BloodFrame().empty());
	HUD->BloodRows = 4;
	EXPECT_EQ(BloodFrame().size(), 1u) << "the two splats in one draw";
}
