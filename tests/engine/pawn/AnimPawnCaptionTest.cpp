// The animated pawn's rank caption and marker on the HUD: stamping, the
// fade, where the canvas draws them (seen through a recording render
// interface), the natives and the class registration.
#include "engine/game_engine/EngineClasses.h"
#include "engine/framework/HUD.h"
#include "engine/level/Primitive.h"
#include "engine/mesh/MeshLink.h"
#include "engine/render/Texture.h"
#include "engine/pawn/AnimPawn.h"
#include "engine/pawn/PawnAnimExtra.h"
#include "tests/engine/framework/CanvasFixture.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <cmath>

// A canvas whose projection puts a world point at (2X, Y + 100) with a
// depth the test sets, and remembers the last point asked.
class UCaptionTestCanvas : public UCanvas
{
	DECLARE_CLASS(UCaptionTestCanvas, UCanvas, UObject)
public:
	FLOAT ProjectedDepth = 0.5f;
	FVector LastAsked;
	UCaptionTestCanvas() {}
	FVector ScreenProject(const FVector& Location) override
	{
		// The point is stored before projecting, so a test can check which world position the pawn
		// asked for, including any raise above the bone.
		LastAsked = Location;
		return FVector(Location.X * 2.f, Location.Y + 100.f, ProjectedDepth);
	}
};
IMPLEMENT_CLASS(UCaptionTestCanvas, "EngineTest", "CaptionTestCanvas", 0)

// A HUD with the overlay scales and icon texture the test gives it.
class ACaptionTestHUD : public AHUD
{
	DECLARE_CLASS(ACaptionTestHUD, AHUD, UObject)
public:
	FInWorldOverlay Overlay;
	ACaptionTestHUD() {}
	FInWorldOverlay GetInWorldOverlay() override { return Overlay; }
};
IMPLEMENT_CLASS(ACaptionTestHUD, "EngineTest", "CaptionTestHUD", 0)

namespace
{
	// These numbers are chosen by the tests: BindEngineNative ties each to a native, and the
	// assembled script then calls it by the same number.
	constexpr INT NATIVE_CaptionDrawSelf = 3700;
	constexpr INT NATIVE_CaptionSetRank = 3701;

	// Bones at fixed places: the caption's "Head" and the aim's "Spine".
	struct FCaptionMesh : FMeshLink
	{
		// Set to null by a test to play a mesh that has no instance for the actor.
		UObject* Instance = nullptr;
		bool IsSkeletalMesh(UObject*) override { return true; }
		UObject* GetInstance(UObject*, AActor*) override { return Instance; }
		bool GetBoneCoords(UObject*, FName Bone, FCoords& Out) override
		{
			// Out is written even for an unknown bone; the return value tells whether the bone
			// exists.
			Out = FCoords(FVector(0.f, 0.f, 0.f));
			if (Bone == FName("Head", FNAME_Add))
				Out.Origin = FVector(10.f, 20.f, 30.f);
			else if (Bone == FName("Spine", FNAME_Add))
				Out.Origin = FVector(40.f, 50.f, 60.f);
			else
				return false;
			return true;
		}
	};

	struct AnimPawnCaption : public ControllerWorld
	{
		FCaptionMesh Meshes;
		FRecordingRenderInterface Recorder;
		FCanvasTestClient Client;
		UCaptionTestCanvas* Canvas = nullptr;
		ACaptionTestHUD* HUD = nullptr;
		UFont* Font = nullptr;
		AAnimPawn* P = nullptr;

		void SetUp() override
		{
			// The base set-up comes first because the objects below are constructed in its Map.
			ControllerWorld::SetUp();
			SetMeshLink(&Meshes);
			Client.Interface = &Recorder;
			SetClientLink(&Client);
			Font = BuildBitmapFont(Map, "CaptionFont", CanvasTestFontSpec());
			ASSERT_NE(Font, nullptr);
			Canvas = (UCaptionTestCanvas*)UObject::ConstructObject(UCaptionTestCanvas::GetClassObject(), Map, FName("CaptionCanvas"), 0);
			Canvas->Update();
			Canvas->CurrentFont = Font;
			Canvas->DrawStyle = 1;
			HUD = (ACaptionTestHUD*)UObject::ConstructObject(ACaptionTestHUD::GetClassObject(), Map, FName("CaptionHUD"), 0);
			// All four scales differ, so swapping X with Y or a position scale with an icon scale
			// changes the expected pixel values.
			HUD->Overlay.PosScaleX = 1.5f;
			HUD->Overlay.PosScaleY = 0.5f;
			HUD->Overlay.IconScaleX = 2.f;
			HUD->Overlay.IconScaleY = 0.25f;
			// The font's page serves as the icon; the marker test checks that this very pointer
			// reaches the renderer.
			HUD->Overlay.IconTexture = Font->Textures[0];

			P = (AAnimPawn*)SpawnOf(RankedPawnClass(), "Ranked");
			ASSERT_NE(P, nullptr);
			// A plain UPrimitive object stands behind the UMesh pointer. That works because
			// FCaptionMesh answers for it without ever looking at the object, so nothing here may
			// use it as a real mesh.
			P->Mesh = (UMesh*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("RankedMesh"), 0);
			Meshes.Instance = P;
			P->CaptionBone = FName("Head", FNAME_Add);
			P->AimBone1 = FName("Spine", FNAME_Add);
			// -1 marks a time that has not been stamped.
			P->CaptionTime = -1.f;
			P->MarkerTime = -1.f;
			P->AnimFlags |= AAnimPawn::bRankCaptionAllowed;
		}
		void TearDown() override
		{
			// The links point at members of this fixture, so they are cleared before the fixture
			// goes away.
			SetClientLink(nullptr);
			SetMeshLink(nullptr);
			ControllerWorld::TearDown();
		}
		// An animated pawn whose script names its rank "Sgt".
		UClass* RankedPawnClass()
		{
			// The order matters: the return parameter is added before the function is linked, the
			// code is installed into the linked function, and the class is finished last.
			UClass* Class = MakeScriptClass(Map, "RankedPawn", AAnimPawn::GetClassObject());
			UFunction* F = MakeFunction(Class, "GetCharacterRankName");
			AddParm<UStrProperty>(F, "ReturnValue", PF_ReturnParm);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Return().StringConst("Sgt");
			Code.Byte(0x53);
			Code.InstallInto(F);
			FinishScriptClass(Class);
			return Class;
		}
		std::vector<FRecordedTile> Drawn()
		{
			// Drawing is batched, so tiles reach the recorder only after a flush. Resetting it
			// afterwards makes each call return just what was drawn since the previous one.
			Canvas->FlushBatcher();
			std::vector<FRecordedTile> Tiles = Recorder.Tiles();
			Recorder.Reset();
			return Tiles;
		}
		// A player's weapon aims at the pawn: the caption's stamp (and the
		// marker's with bMarker).
		UBOOL Stamp(UBOOL bMarker) { return P->NotifyAimedAt(P->Location, nullptr, bMarker); }
		// Draws the caption (or the marker) at level time Now.
		std::vector<FRecordedTile> DrawAt(FLOAT Now, bool bCaption)
		{
			// The fade is worked out from the level time minus the stamp, so setting the time here
			// is how a test chooses the age.
			Info->TimeSeconds = Now;
			// The last argument is only a selector: any object means the caption, null means the
			// marker.
			P->DrawSelfForHUD(Canvas, HUD, nullptr, bCaption ? (UObject*)HUD : nullptr);
			return Drawn();
		}
	};
}

TEST_F(AnimPawnCaption, StampingNeedsTheCaptionBitAndAGameWithoutNetwork)
{
	Info->TimeSeconds = 40.f;
	// The offline build's level serves without a network: its play mode is
	// standalone whatever its net mode.
	const struct
	{
		bool Allowed;
		// The two modes are set separately because the play mode is the one that decides: a listen
		// server net mode with standalone play still stamps, while listen server play does not.
		BYTE NetMode, PlayMode;
		bool Stamped;
	} Rows[] = {{true, ALevelInfo::NM_Standalone, ALevelInfo::NM_Standalone, true},
		{false, ALevelInfo::NM_Standalone, ALevelInfo::NM_Standalone, false},
		{true, ALevelInfo::NM_ListenServer, ALevelInfo::NM_Standalone, true},
		{true, ALevelInfo::NM_ListenServer, ALevelInfo::NM_ListenServer, false},
		{true, ALevelInfo::NM_Client, ALevelInfo::NM_Client, false}};
	for (const auto& Row : Rows)
	{
		// Both stamps are cleared per row, since a stamp left by an earlier row would hide a
		// refusal.
		P->CaptionTime = P->MarkerTime = -1.f;
		P->AnimFlags = Row.Allowed ? AAnimPawn::bRankCaptionAllowed : 0;
		Info->NetMode = Row.NetMode;
		Info->NetPlayMode = Row.PlayMode;
		EXPECT_EQ(Stamp(1) != 0, Row.Stamped) << (INT)Row.NetMode << " " << (INT)Row.PlayMode;
		EXPECT_EQ(P->CaptionTime, Row.Stamped ? 40.f : -1.f);
		EXPECT_EQ(P->MarkerTime, Row.Stamped ? 40.f : -1.f);
	}
	Info->NetMode = Info->NetPlayMode = ALevelInfo::NM_Standalone;
	P->AnimFlags = AAnimPawn::bRankCaptionAllowed;
	P->CaptionTime = P->MarkerTime = -1.f;
	EXPECT_TRUE(Stamp(0));
	EXPECT_EQ(P->CaptionTime, 40.f);
	EXPECT_EQ(P->MarkerTime, -1.f) << "the marker only when asked";
}

TEST_F(AnimPawnCaption, TheCaptionStandsOverItsBoneAndFadesOutAfterHalfASecond)
{
	Info->TimeSeconds = 100.f;
	ASSERT_TRUE(Stamp(0));
	FLOAT W = 0.f, H = 0.f;
	// The caption is centred on the projected point, so the expected corner needs the measured
	// text size.
	Canvas->TextSize("Sgt", W, H, 1.f, 1.f);
	ASSERT_GT(W, 0.f);
	// The bone (10, 20, 30) raised 32 projects to (20, 120).
	const INT X = (INT)std::floor((20.f - W / 2.f) * 1.5f + 0.5f);
	// The position scale applies to the whole centred coordinate, which is then rounded to the
	// nearest pixel. A text height of 10 would give (120 - 5) x 0.5 = 57.5, drawn at 58.
	const INT Y = (INT)std::floor((120.f - H / 2.f) * 0.5f + 0.5f);

	const struct
	{
		// Full strength lasts 0.5 s, then alpha falls to nothing over the next 0.25 s. Age 0.6
		// gives (0.75 - 0.6) / 0.25 = 0.6, so 153 of 255; age 0.7 gives 0.2, so 51; at 0.75 no
		// tile is sent at all.
		FLOAT Age;
		INT Alpha; // -1: nothing drawn
	} Rows[] = {{0.f, 255}, {0.5f, 255}, {0.6f, 153}, {0.7f, 51}, {0.75f, -1}, {2.f, -1}};
	for (const auto& Row : Rows)
	{
		SCOPED_TRACE(Row.Age);
		const std::vector<FRecordedTile> Tiles = DrawAt(100.f + Row.Age, true);
		if (Row.Alpha < 0)
		{
			EXPECT_TRUE(Tiles.empty());
			continue;
		}
		ASSERT_EQ(Tiles.size(), 3u) << "one glyph each";
		// The raise of 32 is added in the world, before projection: 30 + 32 = 62.
		EXPECT_EQ(Canvas->LastAsked, FVector(10.f, 20.f, 62.f));
		EXPECT_EQ(Tiles[0].X1, X);
		EXPECT_EQ(Tiles[0].Y1, Y);
		EXPECT_EQ(Tiles[0].Colour[0], 228);
		EXPECT_EQ(Tiles[0].Colour[1], 220);
		EXPECT_EQ(Tiles[0].Colour[2], 197);
		// One step of slack absorbs float rounding in times such as 100.6 - 100.
		EXPECT_NEAR(Tiles[0].Colour[3], Row.Alpha, 1);
	}
}

TEST_F(AnimPawnCaption, NothingShowsWhenHiddenUnstampedOrWithoutAMeshInstance)
{
	Info->TimeSeconds = 10.f;
	ASSERT_TRUE(Stamp(1));
	// This first draw must succeed; otherwise the empty results below would prove nothing about
	// the flag or the instance.
	ASSERT_FALSE(DrawAt(10.1f, true).empty());

	HUD->HUDFlags |= AHUD::bHideInWorldOverlay;
	EXPECT_TRUE(DrawAt(10.1f, true).empty());
	EXPECT_TRUE(DrawAt(10.1f, false).empty());
	// The flag is cleared again so that the next check fails or passes because of the instance
	// alone.
	HUD->HUDFlags &= ~AHUD::bHideInWorldOverlay;

	Meshes.Instance = nullptr;
	EXPECT_TRUE(DrawAt(10.1f, true).empty());
	EXPECT_TRUE(DrawAt(10.1f, false).empty());
	Meshes.Instance = P;

	// Without a caption stamp the marker stays hidden too, and the canvas
	// colour is left alone.
	P->CaptionTime = -1.f;
	// An unusual colour shows whether the early return happens before the canvas is touched.
	Canvas->DrawColour = FColor(1, 2, 3, 4);
	EXPECT_TRUE(DrawAt(10.1f, false).empty());
	EXPECT_EQ(Canvas->DrawColour, FColor(1, 2, 3, 4));

	// No canvas or HUD draws nothing.
	P->DrawSelfForHUD(nullptr, HUD, nullptr, HUD);
	P->DrawSelfForHUD(Canvas, nullptr, nullptr, HUD);
	EXPECT_TRUE(Drawn().empty());
}

TEST_F(AnimPawnCaption, TheMarkerIsARedIconTileOverTheAimBoneInFrontOfTheCamera)
{
	Info->TimeSeconds = 200.f;
	ASSERT_TRUE(Stamp(1));
	const struct
	{
		// The marker needs a depth strictly between 0.001 and 1: 0.0011 draws, while 0.001 and 1
		// themselves do not.
		FLOAT Depth;
		bool Drawn;
	} Rows[] = {{0.5f, true}, {0.0011f, true}, {0.001f, false}, {1.f, false}, {-0.5f, false}};
	for (const auto& Row : Rows)
	{
		SCOPED_TRACE(Row.Depth);
		Canvas->ProjectedDepth = Row.Depth;
		const std::vector<FRecordedTile> Tiles = DrawAt(200.6f, false);
		if (!Row.Drawn)
		{
			EXPECT_TRUE(Tiles.empty());
			continue;
		}
		ASSERT_EQ(Tiles.size(), 1u);
		EXPECT_EQ(Canvas->LastAsked, FVector(40.f, 50.f, 60.f));
		// The bone projects to (80, 150); the tile starts 10 position-scale
		// units up and left and is 20 icon-scale units large.
		const FRecordedTile& T = Tiles[0];
		EXPECT_EQ(T.Inner, HUD->Overlay.IconTexture);
		// Unlike the caption, only the offset is scaled here, not the projected point: 80 - 10 x
		// 1.5 = 65 and 150 - 10 x 0.5 = 145. The size then adds 20 x 2 = 40 across and 20 x 0.25 =
		// 5 down, giving 105 and 150.
		EXPECT_EQ(T.X1, 65);
		EXPECT_EQ(T.Y1, 145);
		EXPECT_EQ(T.X2, 105);
		EXPECT_EQ(T.Y2, 150);
		// The icon is an 11 by 11 texel cut of the texture, whatever size it is drawn at.
		EXPECT_EQ(T.U1, 34);
		EXPECT_EQ(T.V1, 19);
		EXPECT_EQ(T.U2, 45);
		EXPECT_EQ(T.V2, 30);
		EXPECT_EQ(T.Colour[0], 255);
		EXPECT_EQ(T.Colour[1], 0);
		EXPECT_EQ(T.Colour[2], 0);
		// The marker fades on the same curve as the caption: age 0.6 gives 0.6 x 255 = 153.
		EXPECT_NEAR(T.Colour[3], 153, 1);
	}
	// A caption-only stamp shows no marker, and the caption selector
	// draws the caption instead.
	Canvas->ProjectedDepth = 0.5f;
	EXPECT_EQ(DrawAt(200.1f, true).size(), 3u);
	// Age 0.8 is past the end of the fade at 0.75.
	EXPECT_TRUE(DrawAt(200.8f, false).empty());
	Info->TimeSeconds = 300.f;
	// The new stamp renews the caption alone. The marker keeps its stamp from 200, whose age of
	// about 100 s is long past the fade.
	ASSERT_TRUE(Stamp(0));
	EXPECT_TRUE(DrawAt(300.1f, false).empty());
}

TEST_F(AnimPawnCaption, NativesDrawTheCaptionAndSetTheRankValue)
{
	// Binding has to come before the script runs, because the bytecode refers to the natives by
	// number.
	ASSERT_TRUE(BindEngineNative(NATIVE_CaptionDrawSelf, "intAAnimPawnexecDrawSelfForJEXHudC"));
	ASSERT_TRUE(BindEngineNative(NATIVE_CaptionSetRank, "intAAnimPawnexecSetCharacterRank"));
	Info->TimeSeconds = 5.f;
	ASSERT_TRUE(Stamp(1));
	// An age of 0.2 s keeps both stamps at full strength for the two script calls.
	Info->TimeSeconds = 5.2f;
	for (bool bCaption : {true, false})
	{
		FScriptAssembler Code;
		// The arguments go in the native's own order: canvas, HUD, a third object, then the
		// selector that is null for the marker.
		Code.Native(NATIVE_CaptionDrawSelf).ObjectConst(Canvas).ObjectConst(HUD).ObjectConst(P).ObjectConst(bCaption ? (UObject*)P : nullptr).EndParms();
		RunScriptStatements(P, Map, Code);
		EXPECT_EQ(Drawn().size(), bCaption ? 3u : 1u) << "the selector picks caption or marker";
	}

	// The rank value is a global shared by the whole program, so it is put back at the end for the
	// tests that follow.
	const FPlane Saved = GCharacterRank;
	for (FLOAT Rank : {255.f, 51.f})
	{
		FScriptAssembler Code;
		Code.Native(NATIVE_CaptionSetRank).FloatConst(Rank).EndParms();
		RunScriptStatements(P, Map, Code);
		// The script's 0..255 rank is scaled to 0..1 and written to all four components: 255 gives
		// 1 and 51 gives 0.2.
		const FLOAT Expected = Rank / 255.f;
		EXPECT_EQ(GCharacterRank.X, Expected) << Rank;
		EXPECT_EQ(GCharacterRank.Y, Expected) << Rank;
		EXPECT_EQ(GCharacterRank.Z, Expected) << Rank;
		EXPECT_EQ(GCharacterRank.W, Expected) << Rank;
	}
	GCharacterRank = Saved;
}

TEST_F(AnimPawnCaption, TheClassesRegisterWithTheEngine)
{
	const struct
	{
		UClass* Class;
		const TCHAR* Name;
		UClass* Base;
		DWORD Flags;
	} Rows[] = {{AAnimPawn::GetClassObject(), "AnimPawn", APawn::GetClassObject(), CF_Config},
		{UPawnAnimExtra::GetClassObject(), "PawnAnimExtra", UObject::GetClassObject(), 0}};
	for (const auto& Row : Rows)
	{
		SCOPED_TRACE(Row.Name);
		EXPECT_STREQ(Row.Class->GetName(), Row.Name);
		EXPECT_STREQ(Row.Class->GetOuter()->GetName(), "Engine");
		EXPECT_EQ(Row.Class->GetSuperClass(), Row.Base);
		// The mask limits the comparison to these three flags, so the second class must have none
		// of them while other flags are free to differ.
		EXPECT_EQ(Row.Class->ClassFlags & (CF_Config | CF_Transient | CF_NativeReplication), Row.Flags);
		// The engine's list holds accessor functions, so each is called and its class compared by
		// pointer; the position in the list does not matter.
		bool Listed = false;
		for (INT i = 0; i < EngineClassCount; i++)
			Listed = Listed || EngineClassAccessors[i]() == Row.Class;
		EXPECT_TRUE(Listed);
	}
}
