// The HUD package's glue as start-up and the HUD's script use it: the
// native lookup by exact name, the names registered once per name table,
// FetchBlackTexture through the script machine, the turn difference and
// the text blink.
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/render/Texture.h"
#include "game/hud/HudPackage.h"
#include "game/hud/WargameHUD.h"
#include "tests/game/GameScriptCall.h"
#include "tests/game/hud/HudFixture.h"

namespace
{
	struct HudPackageGlue : public FHudTest
	{
	};
} // namespace

TEST_F(HudPackageGlue, TheLookupIsExactAndTheNamesComeOnce)
{
	FNativeRow* Fetch = FindJexHUDNative("intAWargameHUDexecFetchBlackTexture");
	ASSERT_NE(Fetch, nullptr);
	EXPECT_NE(FindJexHUDNative("intAWargameHUDexecDrawTextBoundedWithButtons"), nullptr);
	EXPECT_EQ(FindJexHUDNative("intAWargameHUDexecfetchBlackTexture"), nullptr) << "a name differing in case finds nothing";
	EXPECT_EQ(FindJexHUDNative("intAWargameHUDexecFetchBlackTextur"), nullptr);
	// The first call's count is not checked, since it depends on whether anything registered the
	// names earlier in this process. Only after it is the second call bound to return 0.
	RegisterJexHUDNames();
	const FName Before = JEXHUD_SetPickupMessage;
	EXPECT_EQ(RegisterJexHUDNames(), 0) << "the second registration creates nothing";
	EXPECT_EQ(JEXHUD_SetPickupMessage, Before);
	EXPECT_STREQ(JEXHUD_BeaconGetCollisionRadius.GetText(), "BeaconGetCollisionRadius");
	EXPECT_STREQ(JexHUDNameTexts[15], "SetPickupMessage");
}

TEST_F(HudPackageGlue, FetchBlackTextureKeepsTheScriptsTexture)
{
	UFunction* Native = FindObject<UFunction>(AWargameHUD::GetClassObject(), "FetchBlackTexture");
	ASSERT_NE(Native, nullptr) << "the disc's class declares the native";
	UTexture* Black = FindObject<UTexture>(ANY_PACKAGE, "HUDFont_PageA");
	ASSERT_NE(Black, nullptr);
	auto* Wargame = (AWargameHUD*)World.Level->SpawnActor(AWargameHUD::GetClassObject(), FName(), FVector(300.f, 300.f, 46.f), FRotator());
	ASSERT_NE(Wargame, nullptr);
	Made.push_back(Wargame);
	// The texture is a global that outlives this test, so the old one is put back at the end. The
	// check in between is an EXPECT, which lets the restore run even when it fails.
	UTexture* Kept = GHUDBlackTexture;
	FScriptAssembler Code;
	Code.FinalCall(Native).ObjectConst(Black).EndParms();
	RunScriptCall<INT>(Wargame, Code);
	EXPECT_EQ(GHUDBlackTexture, Black);
	GHUDBlackTexture = Kept;
}

TEST_F(HudPackageGlue, RotationDeltaIsTheShortestSignedTurn)
{
	const struct
	{
		// Delta is B - A wrapped into -32768..32767. From 0 to 40000 that is 40000 - 65536 =
		// -25536, and 70000 is 4464 after one full turn, so it gives 0. A half turn comes out as
		// -32768 in both directions.
		INT A, B, Delta;
	} Cases[] = {{0, 40000, -25536}, {40000, 0, 25536}, {0, 32768, -32768}, {32768, 0, -32768}, {0, 32767, 32767}, {65535, 1, 2}, {100, 100, 0},
		{70000, 4464, 0}};
	for (const auto& C : Cases)
		EXPECT_EQ(RotationDelta(C.A, C.B), C.Delta) << C.A << " to " << C.B;
}

TEST_F(HudPackageGlue, TheBlinkHidesAndShowsForFifteenSecondsThenRestarts)
{
	// At this size a float steps by whole seconds and would lose the halves below, while a double
	// keeps them.
	const double T = 1.0e7;
	// Whatever window ran before, two calls at one moment start one there.
	BlinkDrawColorAt(Canvas, T);
	EXPECT_TRUE(BlinkDrawColorAt(Canvas, T));
	const struct
	{
		double At;
		bool Answer;
		BYTE Alpha;
	} Calls[] = {{0.5, true, 0}, {1.5, true, 255}, {2.2, true, 0}, {15.0, true, 255}, {15.5, false, 77}, {16.0, true, 0}, {17.5, true, 255}};
	for (const auto& C : Calls)
	{
		// 77 is neither the hidden 0 nor the shown 255, so the row at 15.5 proves that a call
		// answering false leaves the alpha alone. The rows run in order on one window: 15.5 ends
		// it, and 17.5 is judged as 1.5 seconds into the one begun at 16.0.
		Canvas->DrawColour.A = 77;
		EXPECT_EQ(BlinkDrawColorAt(Canvas, T + C.At), C.Answer) << C.At;
		EXPECT_EQ(Canvas->DrawColour.A, C.Alpha) << C.At;
	}
}
