// The sample mission's story rules as qoroff boots and runs them: the
// state line names the mission the start URL chose with its difficulty,
// the player's own soldier and its controller; the level holds one mission
// manager; the level takes its difficulty from the URL; and the frames the
// player sees from its own soldier's eyes leave that soldier out while
// German0, in view of the player start, is drawn. The list's texts of the
// mission come from the disc's localisation. The game controller's assists
// project through the player's view: its aim assist turns toward German0
// after its delay, ramping up to its rate, and its soft lock pulls the
// crosshair toward him; on the stored aim input the controller's own tick
// does so with German0 as its chosen aim target, and L zooms in with the
// zoom-in tone in the WAV output.
#include "tests/launch/SampleRunFixture.h"
#include "devkit/sound/SampleSound.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "engine/framework/Interactions.h"
#include "game/rules/GameInfos.h"
#include "game/rules/JexPlayerController.h"
#include "game/rules/MissionList.h"
#include "game/rules/MissionManager.h"
#include "game/pawns/JexPawn.h"
#include "game/rules/PlayerPawn.h"
#include "game/weapons/CrosshairQueries.h"

#include "tests/sound/TonePeak.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
	using FSampleGameRulesBootTest = FSampleRunTest;
}

TEST_F(FSampleGameRulesBootTest, TheStoryRulesPlayTheMissionOfTheURL)
{
	// Past the opening scene (two moves of 1.25 s): the view is the
	// player's own soldier's.
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap?Diff=2?QTP=1", Idle(180), 180);
	ASSERT_NE(Engine, nullptr) << LastOutput;
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	ALevelInfo* Info = Level->GetLevelInfo();
	EXPECT_NE(Cast<AWargameGameInfo>(Info->Game), nullptr);
	EXPECT_EQ(Info->DifficultyLevel, 2);
	INT Managers = 0;
	for (INT i = 0; i < Level->Actors.Num; i++)
		Managers += Cast<AjexMissionMan>(Level->Actors[i]) != nullptr;
	EXPECT_EQ(Managers, 1);

	TCHAR Line[1024];
	DescribeStateLine(Line, sizeof(Line));
	EXPECT_NE(std::string(Line).find("; mission story 0 M01_BEACH difficulty 2, controller WargamePlayerController, pawn jexPlayerPawn"),
		std::string::npos)
		<< Line;

	// The title, briefing, picture and date of the mission the URL chose;
	// a skirmish has no date, and an entry the disc does not name reads as
	// the localisation's marker.
	ASSERT_NE(GMissionList, nullptr);
	FString Text;
	GMissionList->GetCurrentLongName(Text);
	EXPECT_STREQ(*Text, "The Beach");
	GMissionList->GetBriefing(Text, 0, MK_Story);
	EXPECT_STREQ(*Text, "Get off the beach and clear the bunker room behind the ramp.");
	GMissionList->GetImage(Text, 0, MK_Story);
	EXPECT_STREQ(*Text, "M01_BEACH");
	GMissionList->GetDate(Text, 0, MK_Story);
	EXPECT_STREQ(*Text, "June 6, 1944");
	GMissionList->GetDate(Text, 0, MK_SoloSkirmish);
	EXPECT_STREQ(*Text, "June 6, 1944") << "left as it was";
	GMissionList->GetLongName(Text, 1, MK_Story);
	EXPECT_STREQ(*Text, "The Crossing") << "the tank map, the story's second mission";
	GMissionList->GetLongName(Text, 2, MK_Story);
	EXPECT_STREQ(*Text, "<?int?NewLocalize.StoryMissionListData.NameLong(2)?>");

	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	ASSERT_TRUE(Player && Player->Pawn);
	APawn* Own = Player->Pawn;
	AActor* Sentry = FindActor(Level, "German0");
	ASSERT_NE(Sentry, nullptr);
	ASSERT_FALSE(Player->PlayerFlags1 & APlayerController::bThirdPersonView);
	// The last frames, from the player's eyes: German0 is drawn in them,
	// the player's own soldier no longer since the scene ended (its last
	// drawing is the scene camera's).
	const FLOAT Now = Info->TimeSeconds;
	EXPECT_TRUE(Own->ActorFlags2 & AActor::bNotDrawnForOwner);
	EXPECT_GT(Sentry->LastRenderedTime, Now - 0.05f) << "German0 is drawn; now " << Now;
	EXPECT_LT(Own->LastRenderedTime, Now - 0.25f) << "the player's own soldier is left out; now " << Now;

	// The story rules' player controller is the game's, linked to its game
	// pawn, with the sample's assist defaults and an interaction on its
	// viewport through which its assists project; it allows firing.
	auto* Game = Cast<AjexPlayerController>(Player);
	ASSERT_NE(Game, nullptr);
	EXPECT_EQ((APawn*)Game->JexPawn, Own);
	EXPECT_EQ(Game->AimTraceRange, 8000.f);
	EXPECT_TRUE(Game->JexFlags & AjexPlayerController::bSoftLockEnabled);
	EXPECT_TRUE(Game->JexFlags & AjexPlayerController::bAimAssistEnabled);
	EXPECT_TRUE(Game->AllowsFiring());
	ASSERT_NE(Game->ProjectionInteraction, nullptr);
	EXPECT_EQ(Game->ProjectionInteraction->OwnerViewport, Player->Player);
	// The assists' projection sees through the player's last view:
	// German0, drawn in it, lies on the screen and off its centre (with no
	// camera every point would be the centre).
	TArray<FVector> Points;
	Points.AddItem(Sentry->Location);
	Game->ProjectionInteraction->ProjectPointsToScreen(Points, 1);
	EXPECT_TRUE(Points[0].X >= 0.f && Points[0].X <= 480.f && Points[0].Y >= 0.f && Points[0].Y <= 272.f)
		<< Points[0].X << ", " << Points[0].Y;
	EXPECT_FALSE(Points[0].X == AjexPlayerController::ScreenCentreX && Points[0].Y == AjexPlayerController::ScreenCentreY);

	// The aim assist with the sample's settings, the view aimed at
	// German0's feet (his centre above them, inside his circle on the
	// screen): no turn until AimAssistDelay has passed, then a turn toward
	// his centre (up) that grows over AimAssistRampTime to
	// AimAssistTurnRate.
	// The assists work toward a target off the crosshair: the player's own
	// tick has German0 as its direct target, under which they hold still.
	Game->SetRotation((Sentry->Location - (Own->Location + Own->GetEyeOffset())).ToRotator());
	Game->DirectAimTarget = nullptr;
	AActor* ViewActor = Game;
	FVector CameraLocation;
	FRotator CameraRotation;
	Game->PlayerCalcView(ViewActor, CameraLocation, CameraRotation);
	const FLOAT Step = 0.02f;
	INT Turn = 0;
	bool Turned = false;
	for (INT i = 0; i < 60; i++)
	{
		SCOPED_TRACE(i);
		Game->UpdateAimAssist(Sentry, Step);
		const bool Turning = (Game->JexFlags & AjexPlayerController::bAimAssistTurning) != 0;
		if (Game->AimAssistTimer <= Game->AimAssistDelay)
		{
			EXPECT_FALSE(Turning);
			EXPECT_EQ(Game->AimAssistDelta, FRotator(0, 0, 0));
			continue;
		}
		ASSERT_TRUE(Turning);
		EXPECT_EQ(Game->AimAssistDelta.Yaw, 0);
		EXPECT_GE(Game->AimAssistDelta.Pitch, 0);
		if (Turned && Game->AimAssistTimer - Game->AimAssistDelay < Game->AimAssistRampTime)
		{
			EXPECT_GT(Game->AimAssistDelta.Pitch, Turn);
		}
		Turn = Game->AimAssistDelta.Pitch;
		Turned = true;
	}
	EXPECT_TRUE(Turned);
	EXPECT_GT(Turn, 0);
	EXPECT_NEAR((FLOAT)Turn, Step * Game->AimAssistTurnRate * 65536.f / 360.f, 3.f);
	// The soft lock, German0 as the aim target: the crosshair is pulled up
	// from the centre toward his middle, at most its speed a step.
	Game->AimTarget = Sentry;
	Game->SoftLockCrosshairOffset = FVector(0.f, 0.f, 0.f);
	Game->UpdateTargetScreenExtent(Sentry);
	EXPECT_GT(Game->TargetScreenSizeSq, 0.f);
	EXPECT_TRUE(Game->UpdateSoftLockCrosshair(Step));
	EXPECT_NEAR(Game->SoftLockCrosshairOffset.X, 0.f, 0.5f);
	EXPECT_LT(Game->SoftLockCrosshairOffset.Y, 0.f);
	EXPECT_LE(Game->SoftLockCrosshairOffset.Size(), Game->SoftLockCrosshairSpeed * Step + 1e-3f);
	Game->AimTarget = nullptr;
}

namespace
{
	// What the player's controller and the crosshair's seam hold after a
	// frame.
	struct FAimFrame
	{
		std::string Aim;
		bool Direct = false;
		INT Yaw = 0;
		FVector Pull;
		bool SeamPulls = false;
		FLOAT SeamX = 0.f, SeamY = 0.f;
		// The held weapon's class, the game weapons carried, and whether
		// the controller's game pawn is its pawn.
		std::string Weapon;
		INT GameWeapons = 0;
		bool bLinked = false;
		// A rifleman of the squad's walk at the mission's start is near the
		// line between the player and the sentry (within two of his radii of
		// it, seen from above).
		bool bRiflemanBetween = false;
	};

	bool StandsBetween(const APawn* Other, const FVector& From, const FVector& To)
	{
		const FVector A(From.X, From.Y, 0.f), B(To.X, To.Y, 0.f), P(Other->Location.X, Other->Location.Y, 0.f);
		const FVector Line = B - A;
		const FLOAT Along = ((P - A) | Line) / (Line | Line);
		return Along > 0.f && Along < 1.f && (A + Line * Along - P).Size() < 2.f * Other->CollisionRadius;
	}
}

// The stored input M01_BEACH_aim: the player faces the sentry "German0"
// from the start, turns right for six frames at frame 170 and then leaves
// the stick still. The controller's own tick (read each frame) keeps
// German0 as the aim target off the crosshair, since the wall the aim now
// meets is near him; the soft lock pulls the crosshair toward him (the
// crosshair's seam answering the same offset), and after the aim assist's
// delay the view turns back onto him with the stick still; once he is
// under the crosshair again the pull eases back.
TEST_F(FSampleGameRulesBootTest, TheAimInputKeepsTheSentryAsTheAimTargetPullsTheCrosshairAndTurnsTheViewBack)
{
	// The run goes on past the zoom at frame 305 (L), whose tone the WAV
	// output holds.
	constexpr INT Frames = 300, RunFrames = 360, ZoomFrame = 305, TurnStart = 170, TurnEnd = 176;
	struct FWatch : FRunFrameWatch
	{
		std::vector<FAimFrame> Seen;
		void AfterFrame(INT Frame) override
		{
			(void)Frame;
			APlayerController* P = GameEngineObject->Client->Viewports[0]->Actor;
			auto* J = Cast<AjexPlayerController>(P);
			FAimFrame F;
			FCrosshairControllerState S;
			if (J && CrosshairQueries->ReadCrosshairState(J, S))
			{
				F.Aim = J->AimTarget ? J->AimTarget->GetName() : "none";
				F.Direct = J->DirectAimTarget != nullptr;
				F.Yaw = J->Rotation.Yaw;
				F.Pull = J->SoftLockCrosshairOffset;
				F.SeamPulls = S.bSoftLockCrosshair;
				F.SeamX = S.SoftLockCrosshairX;
				F.SeamY = S.SoftLockCrosshairY;
				auto* Body = Cast<AjexPawn>(J->Pawn);
				F.Weapon = Body && Body->Weapon ? Body->Weapon->GetClass()->GetName() : "none";
				F.GameWeapons = Body ? Body->CountGameWeapons() : 0;
				F.bLinked = Body && J->JexPawn == Body;
				ULevel* Level = GameEngineObject->CurrentLevel;
				APawn* Sentry = nullptr;
				std::vector<APawn*> Riflemen;
				for (INT i = 0; Level && i < Level->Actors.Num; i++)
					if (auto* Pawn = Cast<APawn>(Level->Actors[i]))
					{
						if (!strcmp(Pawn->GetName(), "German0"))
							Sentry = Pawn;
						else if (!strncmp(Pawn->GetName(), "Rifleman", 8))
							Riflemen.push_back(Pawn);
					}
				for (APawn* Rifleman : Riflemen)
					F.bRiflemanBetween |= Sentry && Body && StandsBetween(Rifleman, Body->Location, Sentry->Location);
			}
			Seen.push_back(F);
		}
	} Watch;
	// What it reads is the game's state: the frames go undrawn.
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	const std::string Wav = Root + "/aim.wav";
	setenv("QOR_AUDIO_WAV", Wav.c_str(), 1);
	SetRunFrameWatch(&Watch);
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", QOR_REPLAY_DIR "/M01_BEACH_aim.input", RunFrames);
	SetRunFrameWatch(nullptr);
	unsetenv("QOR_AUDIO_WAV");
	ASSERT_NE(Engine, nullptr) << LastOutput;
	const std::vector<FAimFrame>& Seen = Watch.Seen;
	ASSERT_GE((INT)Seen.size(), RunFrames);
	auto* Game = Cast<AjexPlayerController>(Engine->Client->Viewports[0]->Actor);
	ASSERT_NE(Game, nullptr);
	EXPECT_STREQ(Game->GetClass()->GetName(), "WargamePlayerController");

	// Every frame: German0 is the aim target, and the seam answers the
	// controller's pull.
	for (INT i = 0; i < Frames; i++)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(Seen[i].Aim, "German0");
		EXPECT_TRUE(Seen[i].SeamPulls);
		EXPECT_EQ(Seen[i].SeamX, Seen[i].Pull.X);
		EXPECT_EQ(Seen[i].SeamY, Seen[i].Pull.Y);
	}
	// Under the crosshair until the turn, with no pull, but for the frames
	// in which Rifleman0, setting off for the doorway, passes between.
	INT Hidden = 0;
	for (INT i = 0; i < TurnStart; i++)
	{
		Hidden += !Seen[i].Direct;
		if (!Seen[i].bRiflemanBetween)
		{
			EXPECT_TRUE(Seen[i].Direct) << i;
		}
		EXPECT_EQ(Seen[i].Pull, FVector(0.f, 0.f, 0.f)) << i;
	}
	EXPECT_LT(Hidden, 30) << "a rifleman only passes";
	// Off the crosshair after the turn: the crosshair is pulled, the view
	// holds still, then turns back while the stick is still.
	INT Off = TurnStart;
	while (Off < Frames && Seen[Off].Direct)
		Off++;
	ASSERT_LT(Off, TurnEnd + 1);
	const INT TurnedTo = Seen[TurnEnd].Yaw;
	EXPECT_GT(TurnedTo, 0);
	INT Back = TurnEnd;
	while (Back < Frames && Seen[Back].Yaw == TurnedTo)
		Back++;
	ASSERT_LT(Back, Frames);
	EXPECT_GE(Back - Off, 20) << "the aim assist waits for its delay";
	EXPECT_LT(Seen[Back].Yaw, TurnedTo);
	for (INT i = Off; i < Back; i++)
	{
		EXPECT_FALSE(Seen[i].Direct) << i;
		EXPECT_GT(Seen[i].Pull.SizeSquared(), 1.f) << i;
	}
	INT Again = Back;
	while (Again < Frames && !Seen[Again].Direct)
		Again++;
	ASSERT_LT(Again, Frames) << "the view turned back onto German0";
	EXPECT_LT(Seen[Again].Yaw < 32768 ? Seen[Again].Yaw : Seen[Again].Yaw - 65536, TurnedTo);
	EXPECT_EQ(Seen[Frames - 1].Pull, FVector(0.f, 0.f, 0.f)) << "the pull eased back";
	EXPECT_TRUE(Seen[Frames - 1].Direct);

	// Select at frames 200 and 250 toggles the player's soldier from the M1
	// to the carbine it carries beside it and back: the login linked the
	// controller to its game pawn, which carries both.
	constexpr INT FirstSelect = 200, SecondSelect = 250;
	for (INT i = TurnStart; i < Frames; i++)
	{
		SCOPED_TRACE(i);
		EXPECT_TRUE(Seen[i].bLinked);
		EXPECT_EQ(Seen[i].GameWeapons, 2);
		EXPECT_EQ(Seen[i].Weapon, i >= FirstSelect && i < SecondSelect ? "WeapUSM1Carbine" : "WeapUSM1_");
	}

	// L at frame 305 zooms in: the zoom-in tone plays once, after the
	// press and not before (the WAV's tenths of a second).
	const FSampleSoundEvent* ZoomIn = FindSampleSoundEvent("ZoomIn");
	ASSERT_NE(ZoomIn, nullptr);
	const std::vector<double> Levels = ToneByWindow(WavFileSamples(Wav), ZoomIn->Tone, 4410);
	const size_t Pressed = ZoomFrame / 6; // frames of 1/60 s
	ASSERT_GT(Levels.size(), Pressed + 4) << "the sound goes on past the press";
	EXPECT_LT(*std::max_element(Levels.begin(), Levels.begin() + (long)Pressed), 100.0);
	EXPECT_GT(*std::max_element(Levels.begin() + (long)Pressed, Levels.end()), 1000.0);
}
