// The Germans' fire at the player as qoroff boots and plays the stored
// walk (M01_BEACH.input) with QOR_AUDIO_WAV set: German2, under the MG42
// gunner's mind and with the machine-gunner's firing controller, sees
// the player from his gun through the doorway and fires at him; every
// shot at him is counted on his pawn, each one from beyond the close-aim
// range a purposeful miss that leaves his health as it was; once the walk
// brings him within 400 units of the gun, the shots wound him. The MG42's
// loop tone sounds from the first shots on. On a walk of the test's own
// (M01_BEACH_enemy_grenade.input) the sentry German0 throws a hand
// grenade at the player once he stands beyond the grenade's blast from
// him: the state line follows its flight, it lands by the player's place
// and its blast wounds him.
#include "tests/launch/SampleRunFixture.h"
#include "devkit/game/SampleGrenadeScript.h"
#include "devkit/game/SampleSoldierFiring.h"
#include "devkit/sound/SampleSound.h"
#include "core/base/Random.h"
#include "core/object/Property.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/Grenades.h"
#include "game/weapons/MountedGuns.h"
#include "game/weapons/WeaponReport.h"
#include "platform/VectorUnit.h"
#include "tests/sound/TonePeak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
	// The player after a frame: how far from the MG42's muzzle, his health
	// and the shots counted at him.
	struct FUnderFire
	{
		INT Frame = 0;
		FLOAT Distance = 0.f;
		INT Health = 0;
		INT ShotsAt = 0;
	};

	// The first grenade German0 throws, after a frame: where it is, whether
	// the state line tells that place, and the player's place and health.
	struct FThrownGrenade
	{
		INT Frame = 0;
		bool bFlying = false;
		bool bLineTells = false;
		FVector Location;
		FVector PlayerAt;
		INT Health = 0;
	};

	using FSampleSoldierFireBootTest = FSampleRunTest;

	// One soldier after a frame, as the exchange of fire goes: his health,
	// the rounds in his weapon's clip and in the pocket, his mind's enemy,
	// and whether his mind holds the other soldier as a contacted target.
	struct FExchanger
	{
		INT Health = 0;
		INT Clip = 0;
		INT Pocket = 0;
		// A sub-machine gun's firing sequence has played its sound.
		bool bSequenceSounded = false;
		APawn* Enemy = nullptr;
		bool bKnowsOther = false;
	};
	struct FExchange
	{
		INT Frame = 0;
		// Rifleman1 as he knows German1, German1 as he knows Rifleman1,
		// German2 as he is known to Rifleman1, and Rifleman0 as he knows
		// the sentry German0.
		FExchanger Rifleman, German, Gunner, Partner;
		bool bRiflemanKnowsGunner = false;
		// German1's unit's controller remembers Rifleman1's unit.
		bool bUnitKnows = false;
		// The player's health (0 once he has no pawn) and the rounds in
		// German2's MG42.
		INT PlayerHealth = 0;
		INT GunnerClip = 0;
	};

	FExchanger ExchangerOf(APawn* Soldier, APawn* Other)
	{
		FExchanger Now;
		if (!Soldier)
			return Now;
		Now.Health = Soldier->Health;
		if (auto* Gun = Cast<AWeapon>(Soldier->Weapon))
		{
			Now.Clip = Gun->ClipAmt;
			Now.Pocket = Gun->Ammo[0] ? Gun->Ammo[0]->AmmoAmount : 0;
			if (auto* Mode = Cast<AFireSubMachineGun>(Gun->FireModes[0]))
				Now.bSequenceSounded = Mode->FireLoopSoundStarted != 0;
		}
		if (auto* Mind = Cast<AMind>(Soldier->Controller))
		{
			Now.Enemy = Mind->Enemy;
			const INT At = Mind->FindTargetInQueue(Other);
			Now.bKnowsOther = At >= 0 && !Mind->TargetQueue[At].bUncontacted;
		}
		return Now;
	}
}

TEST_F(FSampleSoldierFireBootTest, GermanTwoFiresAtThePlayerMissingFromAfarAndWoundingHimNear)
{
	const FSampleSoundEvent* Loop = FindSampleSoundEvent("MG42Loop");
	ASSERT_NE(Loop, nullptr);
	constexpr INT Frames = 600;
	const std::string Stored = std::string(QOR_REPLAY_DIR) + "/M01_BEACH.input";
	const std::string Wav = (std::filesystem::temp_directory_path() / ("qor-soldier-fire-" + std::to_string(getpid()) + ".wav")).string();
	// What it checks is the game's state and the sound: the frames go
	// undrawn.
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	setenv("QOR_AUDIO_WAV", Wav.c_str(), 1);
	struct FFireWatch : FRunFrameWatch
	{
		std::vector<FUnderFire> Seen;
		void AfterFrame(INT Frame) override
		{
			ULevel* Level = GameEngineObject ? GameEngineObject->CurrentLevel : nullptr;
			UClient* Client = GameEngineObject ? GameEngineObject->Client : nullptr;
			if (!Level || !Client || Client->Viewports.Num == 0 || !Client->Viewports[0]->Actor)
				return;
			APawn* Own = Client->Viewports[0]->Actor->Pawn;
			auto* Gunner = Cast<AjexPawn>(FindActor(Level, "German2"));
			auto* Gun = Gunner ? Cast<AWeapDEMG42_>(Gunner->MountedGun) : nullptr;
			UIntProperty* Count = Own ? FindField<UIntProperty>(Own->GetClass(), SampleShotAtCountName) : nullptr;
			if (!Gun || !Count)
				return;
			Seen.push_back({Frame, (Own->Location - Gun->GetFireOrigin()).Size(), Own->Health, *(INT*)((BYTE*)Own + Count->Offset)});
		}
	} Watch;
	SetRunFrameWatch(&Watch);
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", Stored, Frames);
	SetRunFrameWatch(nullptr);
	unsetenv("QOR_AUDIO_WAV");
	const std::vector<int16_t> Samples = WavFileSamples(Wav);
	std::remove(Wav.c_str());
	ASSERT_NE(Engine, nullptr) << LastOutput;
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	auto* Gunner = Cast<AjexPawn>(FindActor(Level, "German2"));
	ASSERT_TRUE(Gunner && Gunner->Controller);
	auto* Mind = Cast<AMindMG42Gunner>(Gunner->Controller);
	ASSERT_NE(Mind, nullptr) << "German2 under the gunner's mind";
	ASSERT_NE(Mind->FiringController, nullptr);
	EXPECT_EQ(Mind->FiringController->GetClass(), AFiringControllerMG::GetClassObject());
	EXPECT_EQ(Mind->FiringController->GrenadeController, nullptr) << "the gunner keeps to his gun";
	ASSERT_EQ(Watch.Seen.size(), (size_t)Frames);

	// Far from the gun (through the doorway, in room A) the shots come and
	// miss; his health holds until the walk brings him within the close-aim
	// range.
	const INT Start = Watch.Seen.front().Health;
	INT FarShots = 0, NearFrame = -1;
	for (size_t i = 1; i < Watch.Seen.size(); i++)
	{
		const FUnderFire& Now = Watch.Seen[i];
		SCOPED_TRACE(Now.Frame);
		if (Now.Distance > Mind->CloseAimRange)
		{
			FarShots += Now.ShotsAt - Watch.Seen[i - 1].ShotsAt;
			EXPECT_EQ(Now.Health, Start) << "a shot from beyond " << Mind->CloseAimRange << " hurt him";
		}
		else if (NearFrame < 0 && Now.Distance < 400.f)
			NearFrame = (INT)i;
	}
	EXPECT_GT(FarShots, 5) << "German2 fires at him from afar";
	ASSERT_GE(NearFrame, 0) << "the walk brings him within 400 units of the gun";
	EXPECT_LT(Watch.Seen.back().Health, Start) << "near the gun the shots wound him";
	EXPECT_GT(Watch.Seen.back().ShotsAt, FarShots);

	// The shots are heard: the MG42's loop tone from the first shot on.
	size_t FirstShot = 0;
	while (FirstShot < Watch.Seen.size() && Watch.Seen[FirstShot].ShotsAt == 0)
		FirstShot++;
	ASSERT_LT(FirstShot, Watch.Seen.size());
	const size_t Window = 2205;
	const std::vector<double> Levels = ToneByWindow(Samples, Loop->Tone, Window);
	ASSERT_GT(Levels.size(), 150u) << "the run's sound was written";
	// Frames of 1/60 s, windows of 1/20 s.
	const size_t From = FirstShot / 3 + 4;
	double Quiet = 0, Heard = 0;
	for (size_t w = 0; w < From - 8 && w < Levels.size(); w++)
		Quiet = std::max(Quiet, Levels[w]);
	for (size_t w = From; w < Levels.size(); w++)
		Heard = std::max(Heard, Levels[w]);
	EXPECT_GT(Heard, 0.25 * Loop->Amplitude) << "the loop tone sounds while he fires";
	EXPECT_LT(Quiet, 0.25 * Loop->Amplitude) << "and not before";
}

TEST_F(FSampleSoldierFireBootTest, GermanZeroThrowsAGrenadeThatLandsAndBurstsByThePlayer)
{
	constexpr INT Frames = 360;
	const std::string Walk = std::string(QOR_REPLAY_DIR) + "/M01_BEACH_enemy_grenade.input";
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	struct FGrenadeWatch : FRunFrameWatch
	{
		std::vector<FThrownGrenade> Seen;
		AjexGrenade* Thrown = nullptr;
		bool bBurst = false;
		FVector ThrownFrom;
		// The place the player stood as the grenade left German0's hand:
		// the candidate's, which the arc aims at.
		FVector AimedAt;
		void AfterFrame(INT Frame) override
		{
			ULevel* Level = GameEngineObject ? GameEngineObject->CurrentLevel : nullptr;
			UClient* Client = GameEngineObject ? GameEngineObject->Client : nullptr;
			if (!Level || !Client || Client->Viewports.Num == 0 || !Client->Viewports[0]->Actor || !Client->Viewports[0]->Actor->Pawn)
				return;
			APlayerController* Player = Client->Viewports[0]->Actor;
			APawn* Sentry = Cast<APawn>(FindActor(Level, "German0"));
			if (!Thrown && !bBurst)
				for (INT i = 0; i < Level->Actors.Num; i++)
					if (auto* Grenade = Cast<AjexGrenade>(Level->Actors[i]);
						Grenade && Sentry && Grenade->Instigator == Sentry && (Grenade->ActorFlags5 & AActor::bReleased))
					{
						Thrown = Grenade;
						ThrownFrom = Sentry->Location;
						AimedAt = Player->Pawn->Location;
					}
			FThrownGrenade Now;
			Now.Frame = Frame;
			Now.PlayerAt = Player->Pawn->Location;
			Now.Health = Player->Pawn->Health;
			bool bAlive = false;
			// Only a grenade still listed is looked into: a burst one is gone.
			for (INT i = 0; Thrown && i < Level->Actors.Num; i++)
				bAlive = bAlive || Level->Actors[i] == Thrown;
			if (bAlive && !Thrown->IsPendingDelete())
			{
				Now.bFlying = true;
				Now.Location = Thrown->Location;
				TCHAR Line[1024] = {0};
				DescribeWeapons(Level, Player, Line, (INT)(sizeof(Line) / sizeof(Line[0])));
				char Place[96];
				snprintf(Place, sizeof(Place), " grenade at (%.1f, %.1f, %.1f)", Now.Location.X, Now.Location.Y, Now.Location.Z);
				Now.bLineTells = strstr(Line, Place) != nullptr;
			}
			else if (Thrown)
			{
				Thrown = nullptr;
				bBurst = true;
			}
			Seen.push_back(Now);
		}
	} Watch;
	SetRunFrameWatch(&Watch);
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", Walk, Frames);
	SetRunFrameWatch(nullptr);
	ASSERT_NE(Engine, nullptr) << LastOutput;
	ASSERT_EQ(Watch.Seen.size(), (size_t)Frames);
	ASSERT_TRUE(Watch.bBurst || Watch.Thrown) << "German0 threw no grenade";
	ASSERT_TRUE(Watch.bBurst) << "the grenade never burst";
	// He throws only beyond his own grenade's blast.
	EXPECT_GT((Watch.AimedAt - Watch.ThrownFrom).Size(), SampleGrenadeBlastRadius);

	size_t First = 0;
	while (First < Watch.Seen.size() && !Watch.Seen[First].bFlying)
		First++;
	size_t Last = First;
	while (Last + 1 < Watch.Seen.size() && Watch.Seen[Last + 1].bFlying)
		Last++;
	ASSERT_LT(Last + 1, Watch.Seen.size());
	FLOAT Apex = -1e9f;
	for (size_t i = First; i <= Last; i++)
	{
		SCOPED_TRACE(Watch.Seen[i].Frame);
		EXPECT_TRUE(Watch.Seen[i].bLineTells) << "the state line tells the grenade's place";
		Apex = std::max(Apex, Watch.Seen[i].Location.Z);
	}
	// It leaves his hand, rises on its arc and comes down.
	EXPECT_GT(Apex, Watch.Seen[First].Location.Z + 100.f);
	const FThrownGrenade& Landed = Watch.Seen[Last];
	EXPECT_LT(Landed.Location.Z, Watch.Seen[First].Location.Z);
	const FVector Miss = Landed.Location - Watch.AimedAt;
	EXPECT_LT(FVector(Miss.X, Miss.Y, 0.f).Size(), 200.f) << "the grenade lands by its candidate";
	// It bursts beside the player (he has walked on within the blast) and
	// wounds him; nothing hurt him before.
	const FThrownGrenade& Burst = Watch.Seen[Last + 1];
	EXPECT_LT((Burst.PlayerAt - Landed.Location).Size(), SampleGrenadeBlastRadius);
	EXPECT_EQ(Landed.Health, Watch.Seen.front().Health);
	EXPECT_LT(Burst.Health, Landed.Health) << "the blast wounded him";
}

// No computer soldier is shown another by the engine's sight (it shows the
// players only): each mind looks for the enemy soldiers itself on its beat,
// and a soldier shot at learns of the shooter. On the fire walk
// (tests/launch/replay/make-fire.py) Rifleman0, his unit ordered at the
// start to the place ahead of the player's view ("PathNodeB5"), stands
// back in room A (his place keeps his offset from the unit's previous
// destination, the doorway's node), learns of the sentry German0 there and
// fires at him until the player's shots kill him; Rifleman1 stands back
// too, out of the sentry's view and of German2's MG42's.
//
// The player walks into room B, stands in the MG42's fire, steps out of it
// behind the ramp and orders the squad twice: into room B (the riflemen
// walk to their places on its south side, where the ramp's high end hides
// them from German1, who crouches beside "CornerB0"), then on east
// ("CornerB3", OrderedEastAt). Between the ramp's high end and the crate
// stack Rifleman1's look finds German2 at his gun, he takes him as his
// enemy and fires the Thompson's bursts at him, a clip of 20 and a reload,
// and the riflemen's shots wound German2; German1 sees Rifleman1, queues
// him, and his StG44's bursts wound him; German1's unit remembers
// Rifleman1's. With QOR_AUDIO_WAV set the Thompson's tone sounds once a
// burst.
TEST_F(FSampleSoldierFireBootTest, TheSquadOrderedIntoRoomBAndTheGermansThereLearnOfEachOtherAndExchangeBursts)
{
	// The walk's length and the frame of its last order (make-fire.py),
	// which sends the unit on east.
	constexpr INT Frames = 2350;
	constexpr INT OrderedEastAt = 1359;
	const FSampleSoundEvent* Burst = FindSampleSoundEvent("ThompsonBurst");
	ASSERT_NE(Burst, nullptr);
	const std::string Wav = (std::filesystem::temp_directory_path() / ("qor-exchange-" + std::to_string(getpid()) + ".wav")).string();
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	setenv("QOR_AUDIO_WAV", Wav.c_str(), 1);
	struct FExchangeWatch : FRunFrameWatch
	{
		std::vector<FExchange> Seen;
		void AfterFrame(INT Frame) override
		{
			ULevel* Level = GameEngineObject ? GameEngineObject->CurrentLevel : nullptr;
			auto* Rifleman = Level ? Cast<APawn>(FindActor(Level, "Rifleman1")) : nullptr;
			auto* German = Level ? Cast<APawn>(FindActor(Level, "German1")) : nullptr;
			auto* Gunner = Level ? Cast<APawn>(FindActor(Level, "German2")) : nullptr;
			if (!Rifleman || !German || !Gunner)
				return;
			FExchange Now;
			Now.Frame = Frame;
			Now.Rifleman = ExchangerOf(Rifleman, German);
			Now.German = ExchangerOf(German, Rifleman);
			Now.Gunner = ExchangerOf(Gunner, Rifleman);
			Now.bRiflemanKnowsGunner = ExchangerOf(Rifleman, Gunner).bKnowsOther;
			Now.Partner = ExchangerOf(Cast<APawn>(FindActor(Level, "Rifleman0")), Cast<APawn>(FindActor(Level, "German0")));
			auto* Own = Cast<AjexPawn>(German);
			auto* Foe = Cast<AjexPawn>(Rifleman);
			if (Own && Foe && Own->Unit && Own->Unit->UnitController)
				for (INT i = 0; i < Own->Unit->UnitController->EnemyUnitsSeen.Num; i++)
					Now.bUnitKnows = Now.bUnitKnows || Own->Unit->UnitController->EnemyUnitsSeen[i].Unit == Foe->Unit;
			UClient* Client = GameEngineObject->Client;
			APawn* Player = Client && Client->Viewports.Num > 0 && Client->Viewports[0]->Actor ? Client->Viewports[0]->Actor->Pawn : nullptr;
			Now.PlayerHealth = Player ? Player->Health : 0;
			auto* Gun = Cast<AjexPawn>(Gunner) ? Cast<AWeapDEMG42_>(Cast<AjexPawn>(Gunner)->MountedGun) : nullptr;
			Now.GunnerClip = Gun ? Gun->ClipAmt : 0;
			Seen.push_back(Now);
		}
	} Watch;
	SetRunFrameWatch(&Watch);
	// The run draws what the executable's run of the walk draws (the stored
	// replay's): the generators as they stand at load, not where the runs
	// before left them.
	ResetFastRandomSeed();
	PlatformVfpuRestart();
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", std::string(QOR_REPLAY_DIR) + "/M01_BEACH_fire.input", Frames);
	SetRunFrameWatch(nullptr);
	unsetenv("QOR_AUDIO_WAV");
	const std::vector<int16_t> Samples = WavFileSamples(Wav);
	std::remove(Wav.c_str());
	ASSERT_NE(Engine, nullptr) << LastOutput;
	ASSERT_EQ(Watch.Seen.size(), (size_t)Frames);
	// The Thompson's tone, heard once a firing sequence: as many runs of it
	// (twentieths of a second above a quarter of its level) as sequences
	// whose sound started. The sound runs about half a second behind the
	// level's frames; a sequence in the first seconds or the last one
	// would miss its tone, so those are left out (Rifleman1 fires none in
	// the first seconds).
	const std::vector<double> Levels = ToneByWindow(Samples, Burst->Tone, 2205);
	constexpr INT CountedFromFrame = 150;
	constexpr size_t CountedFromWindow = 60;
	constexpr INT CountedToFrame = Frames - 60;
	INT ToneRuns = 0, Sequences = 0;
	for (size_t i = CountedFromWindow; i < Levels.size(); i++)
		ToneRuns += Levels[i] > 0.25 * Burst->Amplitude && Levels[i - 1] <= 0.25 * Burst->Amplitude;
	INT LastSequence = 0;
	for (INT i = CountedFromFrame; i < Frames; i++)
		if (Watch.Seen[i].Rifleman.bSequenceSounded && !Watch.Seen[i - 1].Rifleman.bSequenceSounded)
		{
			Sequences += i < CountedToFrame;
			LastSequence = i;
		}
	EXPECT_GT(Sequences, 1) << "bursts in room B";
	// A sequence of the last second may have its tone's start in the file.
	const bool bLateSequence = LastSequence >= CountedToFrame;
	EXPECT_TRUE(ToneRuns == Sequences || (bLateSequence && ToneRuns == Sequences + 1))
		<< "the Thompson's tone once a burst: " << ToneRuns << " runs, " << Sequences << " sequences";
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	APawn* Rifleman = Cast<APawn>(FindActor(Level, "Rifleman1"));
	APawn* Sentry = Cast<APawn>(FindActor(Level, "German0"));
	APawn* German = Cast<APawn>(FindActor(Level, "German1"));
	APawn* Gunner = Cast<APawn>(FindActor(Level, "German2"));
	ASSERT_TRUE(Rifleman && Sentry && German && Gunner);

	// In room A Rifleman0 sees the sentry, holds him as his enemy and fires
	// his carbine at him until the player's shots kill him. Until the last
	// order neither rifleman's place, in room A or on room B's south side,
	// lets Rifleman1 and German1 see each other.
	bool bSentryFoe = false;
	const INT FullClip = Watch.Seen.front().Partner.Clip;
	INT LeastClip = FullClip;
	for (INT i = 0; i < OrderedEastAt; i++)
	{
		const FExchange& Now = Watch.Seen[i];
		bSentryFoe = bSentryFoe || (Now.Partner.bKnowsOther && Now.Partner.Enemy == Sentry);
		LeastClip = std::min(LeastClip, Now.Partner.Clip);
		EXPECT_FALSE(Now.Rifleman.bKnowsOther) << "German1 is out of Rifleman1's sight before the last order, at " << Now.Frame;
		EXPECT_FALSE(Now.German.bKnowsOther) << "and Rifleman1 out of German1's, at " << Now.Frame;
	}
	EXPECT_TRUE(bSentryFoe) << "Rifleman0 learned of German0 by his look";
	EXPECT_LT(LeastClip, FullClip) << "and fired at him";
	EXPECT_TRUE(Watch.Seen.front().bUnitKnows) << "German0 sees the riflemen from the start: his unit remembers theirs";

	// Past the ramp's high end: German2's eyes over his gun are in view,
	// and German1 beside his corner.
	const FExchange& Ordered = Watch.Seen[OrderedEastAt];
	INT LearnedGunner = -1, GermanFiring = -1, Reloaded = -1, LeastHealth = Ordered.Rifleman.Health;
	bool bGermanKnows = false, bFiredAt = false, bLearnedGerman = false;
	for (INT i = OrderedEastAt + 1; i < Frames; i++)
	{
		const FExchange& Now = Watch.Seen[i];
		const FExchange& Before = Watch.Seen[i - 1];
		if (LearnedGunner < 0 && Now.bRiflemanKnowsGunner && Now.Rifleman.Enemy == Gunner)
			LearnedGunner = Now.Frame;
		bLearnedGerman = bLearnedGerman || Now.Rifleman.bKnowsOther;
		if (Now.German.bKnowsOther && Now.German.Enemy == Rifleman)
			bGermanKnows = true;
		if (GermanFiring < 0 && Now.German.Clip < Ordered.German.Clip)
			GermanFiring = Now.Frame;
		bFiredAt = bFiredAt || Now.Rifleman.Clip < Ordered.Rifleman.Clip;
		// A reload: the clip full again, the pocket the poorer.
		if (Reloaded < 0 && Now.Rifleman.Clip > Before.Rifleman.Clip && Now.Rifleman.Pocket == Before.Rifleman.Pocket && bFiredAt)
			Reloaded = Now.Frame;
		LeastHealth = std::min(LeastHealth, Now.Rifleman.Health);
	}
	EXPECT_GE(LearnedGunner, 0) << "Rifleman1 learned of German2 by his look and took him as his enemy";
	EXPECT_TRUE(bFiredAt) << "his Thompson's bursts";
	EXPECT_LT(Watch.Seen.back().Gunner.Health, Ordered.Gunner.Health) << "the riflemen's shots wounded German2";
	EXPECT_GT(Reloaded, LearnedGunner) << "a clip emptied and reloaded";
	EXPECT_TRUE(bLearnedGerman) << "Rifleman1 learned of German1";
	EXPECT_TRUE(bGermanKnows) << "German1 learned of Rifleman1 and took him as his enemy";
	EXPECT_GT(GermanFiring, OrderedEastAt) << "German1's StG44 fired";
	EXPECT_LT(LeastHealth, Ordered.Rifleman.Health) << "and wounded Rifleman1";
	EXPECT_TRUE(Watch.Seen[OrderedEastAt + 1].bUnitKnows) << "German1's unit remembers Rifleman1's";

	// Who wounded whom: a bullet's damage lands in the frame of its shot,
	// so a fall of health in a frame where one soldier alone fired (his
	// clip the poorer by a round) is his. Rifleman1's Thompson wounds
	// German1; once both riflemen have fallen German1 sees the player
	// behind the ramp's low end past its corner and his StG44 wounds him.
	INT GermanWoundedAt = -1, PlayerWoundedAt = -1;
	for (INT i = OrderedEastAt + 1; i < Frames; i++)
	{
		const FExchange& Now = Watch.Seen[i];
		const FExchange& Before = Watch.Seen[i - 1];
		const bool bRiflemanShot = Now.Rifleman.Clip == Before.Rifleman.Clip - 1;
		const bool bPartnerShot = Now.Partner.Clip == Before.Partner.Clip - 1;
		const bool bGermanShot = Now.German.Clip == Before.German.Clip - 1;
		const bool bGunnerShot = Now.GunnerClip < Before.GunnerClip;
		if (GermanWoundedAt < 0 && Now.German.Health < Before.German.Health && bRiflemanShot && !bPartnerShot && !bGunnerShot)
			GermanWoundedAt = Now.Frame;
		if (PlayerWoundedAt < 0 && Now.PlayerHealth < Before.PlayerHealth && Now.PlayerHealth > 0 && bGermanShot && !bGunnerShot &&
			!bRiflemanShot && !bPartnerShot)
			PlayerWoundedAt = Now.Frame;
	}
	EXPECT_GT(GermanWoundedAt, OrderedEastAt) << "Rifleman1's Thompson wounded German1";
	EXPECT_LT(Watch.Seen.back().German.Health, Ordered.German.Health);
	ASSERT_GT(PlayerWoundedAt, GermanWoundedAt) << "German1's StG44 wounded the player";
	EXPECT_LT(Watch.Seen.back().PlayerHealth, Watch.Seen[PlayerWoundedAt - 1].PlayerHealth);
	EXPECT_GT(Watch.Seen.back().PlayerHealth, 0) << "the walk ends before German1 kills him";
}
