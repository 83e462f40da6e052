// The level's operations that neither tick nor move actors: viewports,
// server test, detail change, render lists and zone colours, in both
// builds where they differ.
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/PawnLink.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
	// Viewports with actors, recording the view copies.
	struct FTestClient : public FClientLink
	{
		std::vector<UObject*> Viewports;
		std::map<UObject*, AActor*> ActorOf;
		// Each entry reads viewport, sign, actor. "Viewport>CameraB" is a view copied to the
		// actor, "Viewport<CameraB" one copied back from it, so one list checks direction and
		// order together.
		std::vector<std::string> Copies;
		// The client exists just as long as the list holds a viewport, so a test stands for a
		// server without a client by clearing Viewports.
		bool HasClient() override { return !Viewports.empty(); }
		INT GetViewportCount() override { return (INT)Viewports.size(); }
		UObject* GetViewport(INT Index) override { return Viewports[Index]; }
		// Indexing the map adds a null entry for a viewport it has not met, so a new viewport
		// reads as one without an actor.
		AActor* GetViewportActor(UObject* Viewport) override { return ActorOf[Viewport]; }
		void SetViewportActor(UObject* Viewport, AActor* Actor) override { ActorOf[Viewport] = Actor; }
		void CopyViewToActor(UObject* Viewport, AActor* Actor) override
		{
			Copies.push_back(std::string(Viewport->GetName()) + ">" + Actor->GetName());
		}
		void CopyViewFromActor(UObject* Viewport, AActor* Actor) override
		{
			Copies.push_back(std::string(Viewport->GetName()) + "<" + Actor->GetName());
		}
		bool IsViewport(UObject* Player) override
		{
			for (UObject* V : Viewports)
				if (V == Player)
					return true;
			return false;
		}
	};

	// Cameras and player controllers with their Player links.
	struct FTestPawns : public FPawnLink
	{
		std::set<AActor*> Cameras;
		std::map<AActor*, UObject*> Players;
		// Looks before it indexes, so asking adds no entry. A controller that was never listed and
		// one whose player was set to null both answer null.
		UObject* GetPlayer(AActor* Controller) override { return Players.count(Controller) ? Players[Controller] : nullptr; }
		void SetPlayer(AActor* Controller, UObject* Player) override { Players[Controller] = Player; }
		bool IsCamera(AActor* Actor) override { return Cameras.count(Actor) != 0; }
	};

	// A level built by hand, with no model and no ticking. The two fakes are members, so they stay
	// alive for as long as the links set in SetUp point at them.
	struct LevelOperations : public testing::Test
	{
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		FTestClient Client;
		FTestPawns Pawns;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "OpsLevelMap");
			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
			Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("LevelInfo0"), 0);
			// Goes in before any other actor, and Add makes its Level point at itself. Info must
			// exist by now, since Add hands it to each later actor.
			Add(Info);
			SetClientLink(&Client);
			SetPawnLink(&Pawns);
		}
		void TearDown() override
		{
			// The links are global and the fakes die with the fixture, so both are cleared first.
			SetClientLink(nullptr);
			SetPawnLink(nullptr);
			// BuildConfig is global too. Restoring it here rather than in the tests keeps an
			// offline test from leaking into the next one, even when an ASSERT leaves the body
			// early.
			BuildConfig = BUILD_Online;
			StopPackageSystem();
		}
		void Add(AActor* A)
		{
			A->Level = Info;
			A->OwningLevel = Level;
			Level->Actors.AddItem(A);
		}
		AActor* NewActor(const TCHAR* Name)
		{
			AActor* A = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Map, FName(Name), 0);
			Add(A);
			return A;
		}
	};
}

TEST_F(LevelOperations, ViewportsPairWithTheCameraOfTheirNameAndGiveTheViewBack)
{
	// Any object stands for a viewport; its name is what counts.
	UObject* Viewport = UObject::CreatePackage(Map, "Viewport");
	Client.Viewports.push_back(Viewport);
	AActor* Stray = NewActor("CameraA");
	AActor* Named = NewActor("CameraB");
	AActor* Controller = NewActor("Controller");
	Stray->Tag = FName("Elsewhere");
	// The viewport is named "Viewport": the differing case shows that the match between tag and
	// name ignores case.
	Named->Tag = FName("VIEWPORT");
	// Set beforehand, so that the check after pairing proves the mark was cleared and not merely
	// never set.
	Named->Flags |= OF_ActorMark;
	Pawns.Cameras = {Stray, Named};
	Controller->ActorFlags3 |= AActor::bIsPlayerController;
	Pawns.Players[Controller] = Viewport;

	Level->PairViewportActors();
	EXPECT_EQ(Pawns.Players[Controller], nullptr) << "player controllers lose their player first";
	EXPECT_EQ(Client.ActorOf[Viewport], Named);
	EXPECT_EQ(Pawns.Players[Named], Viewport);
	EXPECT_EQ(Pawns.Players[Stray], nullptr);
	EXPECT_FALSE(Named->Flags & OF_ActorMark);
	EXPECT_EQ(Client.Copies, std::vector<std::string>{"Viewport>CameraB"});

	// A viewport that already has an actor keeps it; one without a camera
	// of its name gets a new camera, tagged with its name.
	UObject* Second = UObject::CreatePackage(Map, "Second");
	Client.Viewports.push_back(Second);
	Level->PairViewportActors();
	EXPECT_EQ(Client.ActorOf[Viewport], Named);
	// The fake's SetPlayer writes only its own map, so the Player field checked below must have
	// been set on the new camera itself.
	ACamera* Made = Cast<ACamera>(Client.ActorOf[Second]);
	ASSERT_NE(Made, nullptr);
	EXPECT_EQ(Made->Tag, FName("Second"));
	EXPECT_EQ(Made->Player, Second);
	// Leaves the first viewport alone in the list, so that the release checks below expect exactly
	// one copy.
	Client.Viewports.pop_back();

	Client.Copies.clear();
	// A null owner is enough to count as foreign: the viewport must keep this actor, and the
	// second release, with the owner restored, still finds the pair.
	Named->OwningLevel = nullptr;
	Level->ReleaseViewports();
	EXPECT_TRUE(Client.Copies.empty()) << "an actor of another level stays";
	Named->OwningLevel = Level;
	Level->ReleaseViewports();
	EXPECT_EQ(Client.Copies, std::vector<std::string>{"Viewport<CameraB"});
	EXPECT_EQ(Client.ActorOf[Viewport], nullptr);
}

TEST_F(LevelOperations, ServerTestDetailChangeAndNetworkSlotsInBothBuilds)
{
	for (EBuildConfig Build : {BUILD_Online, BUILD_Offline})
	{
		BuildConfig = Build;
		// Neither server mode, so a write by IsServer shows. Offline it derives the mode from the
		// viewports, dedicated with none and listen with one; online it answers true and leaves
		// the mode alone.
		Info->NetMode = ALevelInfo::NM_Client;
		Client.Viewports.clear();
		EXPECT_TRUE(Level->IsServer());
		EXPECT_EQ(Info->NetMode, Build == BUILD_Offline ? ALevelInfo::NM_DedicatedServer : ALevelInfo::NM_Client);
		Client.Viewports.push_back(Info);
		EXPECT_TRUE(Level->IsServer());
		EXPECT_EQ(Info->NetMode, Build == BUILD_Offline ? ALevelInfo::NM_ListenServer : ALevelInfo::NM_Client);
		Client.Viewports.clear();

		EXPECT_EQ(Level->GetNetNotify() != nullptr, Build == BUILD_Online);
		EXPECT_EQ(Level->GetNotifyLevel(), Build == BUILD_Online ? Level : nullptr);
		// Emptied in each pass, or the offline pass would still read the 255 characters the online
		// pass stored.
		Level->ConnectionText[0] = 0;
		std::string Long(300, 'x');
		Level->CreateConnectionPackageMap(nullptr, Long.c_str());
		// The 300 characters are cut to 255 online; offline the call leaves the text empty.
		EXPECT_EQ(std::string(Level->ConnectionText).size(), Build == BUILD_Online ? 255u : 0u);
	}

	Level->StoreDateAndTime(Info);
	EXPECT_GE(Info->Year, 2000);
	EXPECT_TRUE(Info->Month >= 1 && Info->Month <= 12) << Info->Month;
	EXPECT_TRUE(Info->Day >= 1 && Info->Day <= 31) << Info->Day;
	EXPECT_TRUE(Info->DayOfWeek >= 0 && Info->DayOfWeek <= 6) << Info->DayOfWeek;
	EXPECT_TRUE(Info->Millisecond >= 0 && Info->Millisecond < 1000) << Info->Millisecond;
	// A null info must be accepted without a crash; there is nothing to check afterwards.
	Level->StoreDateAndTime(nullptr);

	AActor* A = NewActor("Detailed");
	A->CachedDetail = 3;
	// The actor list may hold empty slots, and the detail change has to step over this one.
	Level->Actors.AddItem(nullptr);
	Level->DetailChange(2);
	EXPECT_EQ(Info->DetailMode, 2);
	EXPECT_EQ(A->CachedDetail, 0);
	EXPECT_EQ(Info->CachedDetail, 0);
}

TEST_F(LevelOperations, TheOfflineLevelTogglesItsThreeCheckSwitchesAndAnswersNothingElse)
{
	BuildConfig = BUILD_Offline;
	FStringOutputDevice Out;
	const struct
	{
		const char* Command;
		// A pointer to member lets one loop read a different switch for each command. The third
		// command also shows that case is ignored and that further words may follow.
		UBOOL ULevel::*Flag;
	} Toggles[] = {{"SHOWEXTENTLINECHECK", &ULevel::bShowExtentLineCheck}, {"SHOWLINECHECK", &ULevel::bShowLineCheck},
		{"showpointcheck now", &ULevel::bShowPointCheck}};
	for (const auto& T : Toggles)
	{
		SCOPED_TRACE(T.Command);
		EXPECT_TRUE(Level->Exec(T.Command, Out));
		EXPECT_EQ(Level->*T.Flag, 1);
		// Twice leaves it as it was.
		EXPECT_TRUE(Level->Exec(T.Command, Out));
		EXPECT_EQ(Level->*T.Flag, 0);
	}
	// The word run on into a letter or digit is another word; the network
	// and demo commands are the online module's.
	for (const char* Other : {"SHOWLINECHECKS", "SHOWLINECHECK2", "SHOWPOINTCHECKX", "NETSPLIT", "DEMOREC", "DEMOPLAY X", ""})
	{
		SCOPED_TRACE(Other);
		EXPECT_FALSE(Level->Exec(Other, Out));
	}
	// The loop above left all three at 0, so a command matched by its beginning alone would show
	// here as a 1.
	EXPECT_EQ(Level->bShowLineCheck, 0);
	EXPECT_EQ(Level->bShowExtentLineCheck, 0);
	EXPECT_EQ(Level->bShowPointCheck, 0);
	EXPECT_TRUE(Out.IsEmpty()) << *Out;
}

TEST_F(LevelOperations, RenderListsWithoutAModel)
{
	AActor* Drawn = NewActor("Drawn");
	AActor* Undrawn = NewActor("Undrawn");
	AActor* Moving = NewActor("Moving");
	AActor* Unlisted = NewActor("Unlisted");
	// All five start out static with a draw type of 1. Undrawn, Moving and Unlisted then each
	// break one condition, which leaves Drawn to be refreshed. Info keeps the same settings as
	// Drawn and still gets no render info.
	for (AActor* A : {(AActor*)Info, Drawn, Undrawn, Moving, Unlisted})
	{
		A->ActorFlags2 |= AActor::bStatic;
		A->DrawType = 1;
	}
	Undrawn->DrawType = 0;
	Moving->ActorFlags2 &= ~AActor::bStatic;
	Unlisted->ActorFlags5 |= AActor::bNoLeafList;
	Info->ZoneDistance = 4000.f;
	ZoneColoursDirty = 1;

	Level->BuildRenderLists();
	EXPECT_TRUE(Level->RenderListsBuilt);
	EXPECT_FALSE(ZoneColoursDirty);
	EXPECT_EQ(RenderZoneDistance, 4000.f);
	EXPECT_EQ(Level->LeafActors.Num, 0) << "no model, no leaves";
	ASSERT_NE(Drawn->RenderInfo, nullptr);
	EXPECT_FALSE(Drawn->RenderInfo->IsStale());
	for (AActor* A : {(AActor*)Info, Undrawn, Moving, Unlisted})
		EXPECT_EQ(A->RenderInfo, nullptr) << A->GetName() << " is not refreshed";
}

TEST(LevelColours, HueSaturationValueToRGB)
{
	const struct
	{
		FLOAT H, S, V;
		FVector RGB;
	} Cases[] = {
		{0.f, 1.f, 1.f, FVector(1.f, 0.f, 0.f)},
		{360.f, 1.f, 1.f, FVector(1.f, 0.f, 0.f)}, // as a hue of 0
		{120.f, 1.f, 1.f, FVector(0.f, 1.f, 0.f)},
		{240.f, 1.f, 0.5f, FVector(0.f, 0.f, 0.5f)},
		{90.f, 0.f, 0.25f, FVector(0.25f, 0.25f, 0.25f)}, // grey whatever the hue
		{300.f, 0.5f, 1.f, FVector(1.f, 0.5f, 1.f)},
		{-30.f, 1.f, 1.f, FVector(1.f, 0.f, 0.f)},
		{std::nanf(""), 1.f, 1.f, FVector(1.f, 0.f, 0.f)}, // as a hue of 0
	};
	// With S 0.5 and V 1 the lowest channel is V * (1 - S) = 0.5, hence (1, 0.5, 1) at hue 300. A
	// hue of -30 is held at 0 and not wrapped to 330, which would give (1, 0, 0.5).
	for (const auto& C : Cases)
	{
		const FVector RGB = HSVToRGB(C.H, C.S, C.V);
		EXPECT_NEAR(RGB.X, C.RGB.X, 1e-5f) << C.H;
		EXPECT_NEAR(RGB.Y, C.RGB.Y, 1e-5f) << C.H;
		EXPECT_NEAR(RGB.Z, C.RGB.Z, 1e-5f) << C.H;
	}

	// Bytes through the level's scales: the hue scale stops at 360, the
	// value at 1, and the RGB factors clamp to 1.
	FHSVScale HSV;
	FRGBScale RGB;
	HSV.X = 4.f;
	HSV.Z = 3.f;
	RGB.Y = 0.5f;
	RGB.Z = 2.f;
	// Hue byte 170 is about 240 degrees; times 4 it passes 360 and is held there, which is red.
	// Value 128 is about 0.5; times 3 it is held at 1. The result is (1, 0, 0).
	const FVector C = ScaledZoneColor(170, 255, 128, HSV, RGB);
	EXPECT_NEAR(C.X, 1.f, 1e-5f);
	EXPECT_NEAR(C.Y, 0.f, 1e-5f);
	EXPECT_NEAR(C.Z, 0.f, 1e-5f);
	// Without saturation all channels equal the value, 51 / 255 = 0.2. The factors 1, 0.5 and 2
	// make that 0.2, 0.1 and 0.4: the factor 2 counts in full, as it is the product that may not
	// exceed 1.
	const FVector Grey = ScaledZoneColor(0, 0, 51, FHSVScale(), RGB);
	EXPECT_NEAR(Grey.X, 0.2f, 1e-5f);
	EXPECT_NEAR(Grey.Y, 0.1f, 1e-5f);
	EXPECT_NEAR(Grey.Z, 0.4f, 1e-5f);
	// Scales that are no number give finite colours.
	HSV.X = HSV.Y = HSV.Z = std::nanf("");
	const FVector Damaged = ScaledZoneColor(170, 200, 128, HSV, RGB);
	EXPECT_TRUE(std::isfinite(Damaged.X) && std::isfinite(Damaged.Y) && std::isfinite(Damaged.Z));
}

TEST_F(LevelOperations, PostLoadSetsTheOwningLevelButOfControllersThatKeepTheirs)
{
	struct FShowFlags : public FTestPawns
	{
		std::map<AActor*, DWORD> Flags;
		DWORD GetShowFlags(AActor* Controller) override { return Flags.count(Controller) ? Flags[Controller] : 0; }
	} Shows;
	SetPawnLink(&Shows);
	AActor* Plain = NewActor("Plain");
	AActor* Keeps = NewActor("Keeps");
	AActor* Joins = NewActor("Joins");
	AActor* NotAController = NewActor("NotAController");
	Keeps->ActorFlags3 |= AActor::bIsPlayerController;
	Joins->ActorFlags3 |= AActor::bIsPlayerController;
	// Keeping the owner takes both this bit and the player controller flag. Joins has the flag
	// with a different bit, NotAController the bit without the flag, and both are given the level.
	Shows.Flags[Keeps] = 1u << 8;
	Shows.Flags[Joins] = 1u << 7;
	Shows.Flags[NotAController] = 1u << 8;
	UPackage* Elsewhere = UObject::CreatePackage(nullptr, "ElsewhereMap");
	// Built in another package and never passed to Add, so PostLoad must leave its owner null.
	AActor* Outside = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Elsewhere, FName("Outside"), 0);
	// Add has already set the owner of the first four; it is cleared so that what PostLoad writes
	// can be seen.
	for (AActor* A : {Plain, Keeps, Joins, NotAController, Outside})
		A->OwningLevel = nullptr;

	Level->PostLoad();
	EXPECT_EQ(Plain->OwningLevel, Level);
	EXPECT_EQ(Keeps->OwningLevel, nullptr);
	EXPECT_EQ(Joins->OwningLevel, Level);
	EXPECT_EQ(NotAController->OwningLevel, Level);
	EXPECT_EQ(Outside->OwningLevel, nullptr);
	EXPECT_STREQ(*Info->Title, "No Label");
}
