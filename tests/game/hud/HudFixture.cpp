/*
 * Stands a HUD up in the sample mission with its drawing sent to a recorder. SetUp installs the
 * test client, then builds viewport, canvas and HUD in that order, each needing the one before.
 * Tests draw, then collect the result through Drawn; TearDown puts back the client link and level
 * time.
 */
#include "tests/game/hud/HudFixture.h"
#include "core/object/CoreStartup.h"
#include "core/config/ConfigCache.h"
#include "core/base/CoreGlobals.h"

#include <string>

IMPLEMENT_CLASS(UHudTestViewport, "HudTest", "HudTestViewport", CF_Transient)

void FHudTest::SetUp()
{
	FGamePawnTest::SetUp();
	ClientBefore = ClientLink;
	LevelTimeBefore = World.Level->TimeSeconds;
	Client.Interface = &Recorder;
	SetClientLink(&Client);
	// The viewport makes its canvas and input as the engine's ini names them.
	const UBOOL StartedBefore = CoreStarted;
	// A copy, since the buffer itself is overwritten two lines down.
	const std::string IniBefore = CoreStartupState.SystemIniName;
	CoreStarted = 1;
	StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), "game.ini");
	GlobalConfigCache->SetString("Engine.Engine", "Canvas", "Engine.Canvas", "game.ini");
	GlobalConfigCache->SetString("Engine.Engine", "Input", "Engine.Input", "game.ini");
	Viewport = (UHudTestViewport*)UObject::ConstructObject(UHudTestViewport::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	CoreStarted = StartedBefore;
	// Restored ahead of the assertions, which return from SetUp on failure and would leave the
	// test's ini name behind.
	StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), IniBefore.c_str());
	ASSERT_NE(Viewport, nullptr);
	Viewport->SizeX = 480;
	Viewport->SizeY = 272;
	Canvas = Viewport->Canvas;
	ASSERT_NE(Canvas, nullptr);
	Canvas->Update();
	HUD = NewHUD();
	ASSERT_NE(HUD->HUDFont, nullptr) << "the disc's jexHUD has its font";
	At(10.f);
}

void FHudTest::TearDown()
{
	// The link must stop pointing at Client, a member that dies with the fixture.
	SetClientLink(ClientBefore);
	World.Level->TimeSeconds = LevelTimeBefore;
	FGamePawnTest::TearDown();
}

AjexHUD* FHudTest::NewHUD(const TCHAR* ClassName)
{
	UClass* Class = ClassName ? FindObject<UClass>(ANY_PACKAGE, ClassName) : AjexHUD::GetClassObject();
	EXPECT_NE(Class, nullptr) << ClassName;
	auto* Made = Class ? (AjexHUD*)World.Level->SpawnActor(Class, FName(), FVector(300.f, 300.f, 46.f), FRotator()) : nullptr;
	EXPECT_NE(Made, nullptr);
	// The local Made hides the fixture's list, hence this->.
	if (Made)
		this->Made.push_back(Made);
	return Made;
}

std::vector<FRecordedDraw> FHudTest::Drawn()
{
	// Tiles still batched would otherwise turn up in the next call's draws.
	Canvas->FlushBatcher();
	std::vector<FRecordedDraw> Draws = Recorder.Draws;
	Recorder.Reset();
	return Draws;
}

void FHudTest::At(FLOAT Seconds)
{
	World.Info->TimeSeconds = Seconds;
	World.Level->TimeSeconds = Seconds;
}
