// The pawn's tick: who drives it, the after-physics step, where "AnimEnd"
// goes; and the actor natives that live with pawns, MakeNoise and
// PlayerCanSeeMe.
#include "engine/actor/WeaponLink.h"
#include "engine/game_engine/ClientLink.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <cmath>

namespace
{
	// A pawn whose noises are heard here.
	class ANoisyPawn : public APawn
	{
		DECLARE_CLASS(ANoisyPawn, APawn, UObject)
	public:
		// Shared by every pawn of this class, so a test reads one list whichever pawn made the
		// noise; SetUp empties it between tests.
		static std::vector<FLOAT> Noises;
		ANoisyPawn() {}
		// Records the loudness and does not call the base class, so the noise goes no further than
		// this list.
		void BroadcastNoise(FLOAT Loudness) override { Noises.push_back(Loudness); }
	};

	// A player controller whose line of sight the test decides.
	class ASightedPlayer : public APlayerController
	{
		DECLARE_CLASS(ASightedPlayer, APlayerController, UObject)
	public:
		// The answer LineOfSightTo gives whatever actor it is asked about; no trace is made.
		UBOOL InSight = 0;
		UBOOL BehindView = 0;
		ASightedPlayer() {}
		UBOOL LineOfSightTo(AActor* Other, UBOOL bMaySkip) override
		{
			(void)Other;
			(void)bMaySkip;
			return InSight;
		}
		UBOOL IsInBehindView() override { return BehindView; }
	};

	// Viewports are the objects named "Viewport...".
	struct FViewportClient : FClientLink
	{
		// A prefix test: rfind from position 0 can only match at the start. Thus "Viewport0" makes
		// a local player and "Connection0" a remote one, and null is no viewport.
		bool IsViewport(UObject* Player) override { return Player && std::string(Player->GetName()).rfind("Viewport", 0) == 0; }
	};

	// A pawn whose movement-animation updates are counted.
	class ACountingPawn : public APawn
	{
		DECLARE_CLASS(ACountingPawn, APawn, UObject)
	public:
		INT AnimUpdates = 0;
		ACountingPawn() {}
		// Replaces the real update, so a test can count calls without a usable mesh behind the
		// pawn.
		void UpdateMovementAnimation(FLOAT DeltaTime) override
		{
			(void)DeltaTime;
			AnimUpdates++;
		}
	};

	// Weapons that stay where they are.
	struct FStayingWeapons : FWeaponLink
	{
		bool StaysPut(AActor*) override { return true; }
	};
}
IMPLEMENT_CLASS(ANoisyPawn, "EngineTest", "NoisyPawn", 0)
IMPLEMENT_CLASS(ACountingPawn, "EngineTest", "CountingPawn", 0)
IMPLEMENT_CLASS(ASightedPlayer, "EngineTest", "SightedPlayer", 0)
std::vector<FLOAT> ANoisyPawn::Noises;

struct PawnTicks : public ControllerWorld
{
	// A member rather than a local, since the global link points at it from SetUp until TearDown
	// clears it.
	FViewportClient Client;
	void SetUp() override
	{
		ControllerWorld::SetUp();
		SetClientLink(&Client);
		ANoisyPawn::Noises.clear();
	}
	void TearDown() override
	{
		ANoisyPawn::Noises = {};
		// Unset before the world goes down, and before the Client member it points at is
		// destroyed.
		SetClientLink(nullptr);
		ControllerWorld::TearDown();
	}
	// Spawns a pawn whose script events "Tick" and "AnimEnd" are noted in Heard as "name event".
	// The class is built on the first call and found again in Map after that, so several pawns can
	// be spawned in one test.
	APawn* SpawnRecordingPawn(const TCHAR* Name)
	{
		UClass* Class = FindObject<UClass>(Map, "RecordingPawn");
		if (!Class)
			Class = RecordingClass("RecordingPawn", APawn::GetClassObject(),
				{{"Tick", UFloatProperty::GetClassObject()}, {"AnimEnd", UIntProperty::GetClassObject()}});
		return (APawn*)SpawnOf(Class, Name);
	}
};

TEST_F(PawnTicks, APawnIsDrivenHereInStandalonePlayByAnAIOrByALocalPlayer)
{
	APawn* Body = Spawn<APawn>("Body");
	AController* Bot = Spawn<AAIController>("Bot");
	APlayerController* Remote = Spawn<APlayerController>("Remote");
	APlayerController* Local = Spawn<APlayerController>("Local");
	// The name of the Player object is all that tells the two apart; FViewportClient goes by it.
	Remote->Player = UObject::CreatePackage(Map, "Connection0");
	Local->Player = UObject::CreatePackage(Map, "Viewport0");
	const struct
	{
		const char* Case;
		BYTE NetMode;
		AController* By;
		bool Local;
	} Cases[] = {
		{"standalone, uncontrolled", ALevelInfo::NM_Standalone, nullptr, true},
		{"server, uncontrolled", ALevelInfo::NM_ListenServer, nullptr, false},
		{"server, an AI", ALevelInfo::NM_ListenServer, Bot, true},
		{"server, a remote player", ALevelInfo::NM_ListenServer, Remote, false},
		{"client, a local player", ALevelInfo::NM_Client, Local, true},
	};
	for (const auto& Case : Cases)
	{
		Info->NetMode = Case.NetMode;
		// A null By means the pawn should have no controller, so one left from an earlier row is
		// removed; the first row has none to remove.
		if (Case.By)
			Case.By->Possess(Body);
		else if (Body->Controller)
			Body->Controller->UnPossess();
		EXPECT_EQ(Body->IsLocallyControlled() != 0, Case.Local) << Case.Case;
	}
	// Relies on the last row of the table, which leaves Local in possession on a client.
	EXPECT_TRUE(Body->IsFirstPersonLocalView());
	Remote->Possess(Body);
	// Possession by the remote player is enough to change the answer; the net mode is still the
	// client's.
	EXPECT_FALSE(Body->IsFirstPersonLocalView());
}

TEST_F(PawnTicks, AViewportTickTicksOnlyLocallyControlledPawns)
{
	APawn* Body = SpawnRecordingPawn("Body");
	APlayerController* Remote = Spawn<APlayerController>("Remote");
	Remote->Player = UObject::CreatePackage(Map, "Connection0");
	// On a listen server this makes the pawn one that is not locally controlled, which is what the
	// viewport tick passes over.
	Remote->Possess(Body);
	Info->NetMode = ALevelInfo::NM_ListenServer;
	// The first argument is the kind of tick: 1 is the viewport tick, while 2 below ticks the same
	// pawn without regard to who controls it.
	Body->Tick(1, 0.1f);
	EXPECT_TRUE(Heard.empty());
	// The mark must be made even when the tick is skipped. Actors waiting for this one compare its
	// bit with the level's parity and would otherwise still see it as not ticked.
	EXPECT_EQ((Body->ActorFlags2 & AActor::bTickedParity) != 0, (Level->TickParity & 1) != 0) << "passed over, but marked";
	Body->Tick(2, 0.1f);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Body Tick"}));
	// In standalone play the pawn counts as locally controlled whoever possesses it, so the
	// viewport tick now goes through.
	Info->NetMode = ALevelInfo::NM_Standalone;
	Heard.clear();
	Body->Tick(1, 0.1f);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Body Tick"}));
}

TEST_F(PawnTicks, AfterPhysicsTheWeaponFollowsAndAPlayersEyeIsUpdated)
{
	APawn* Body = Spawn<APawn>("Body");
	APlayerController* Player = Spawn<APlayerController>("Player");
	AActor* Gun = Spawn<AActor>("Gun");
	Gun->ActorFlags3 |= AActor::bMovable;
	// The controller has no Player yet, so on this listen server it counts as a remote player.
	Player->Possess(Body);
	Body->Location = FVector(100.f, 50.f, 0.f);
	Body->Weapon = Gun;
	Body->BaseEyeHeight = 40.f;
	Body->EyeHeight = 0.f;
	Body->PawnFlags1 |= APawn::bNoEyeSmoothing;
	Info->NetMode = ALevelInfo::NM_ListenServer;

	// One tick does both: the weapon is moved to the pawn, and the eye goes from 0 toward 40,
	// covering half the distance to reach 20.
	Body->Tick(2, 0.05f);
	EXPECT_EQ(Gun->Location, Body->Location) << "a remote player's pawn carries its weapon in the world";
	EXPECT_NEAR(Body->EyeHeight, 20.f, 1e-3f) << "half way at 0.05 s";

	// Seen through the local player's own eyes, the weapon stays.
	Player->Player = UObject::CreatePackage(Map, "Viewport0");
	// Both conditions are needed for the first-person case: a viewport as Player and the pawn as
	// view target. The weapon therefore keeps the place it had before the pawn moved.
	Player->ViewTarget = Body;
	Body->Location = FVector(300.f, 0.f, 0.f);
	Body->Tick(2, 0.05f);
	EXPECT_EQ(Gun->Location, FVector(100.f, 50.f, 0.f));
	// Looking through anything but the pawn ends the first-person case, so the weapon catches up
	// at (300, 0, 0).
	Player->ViewTarget = Gun;
	Body->Tick(2, 0.05f);
	EXPECT_EQ(Gun->Location, Body->Location);

	// A weapon that stays put is left where it is.
	FStayingWeapons Staying;
	SetWeaponLink(&Staying);
	Body->Location = FVector(0.f, 300.f, 0.f);
	Body->Tick(2, 0.05f);
	// Taken out straight after the tick, since the link is a local of this test.
	SetWeaponLink(nullptr);
	EXPECT_EQ(Gun->Location, FVector(300.f, 0.f, 0.f));
}

TEST_F(PawnTicks, AfterPhysicsADeathIsPlayedAndAHeldBreathRunsOut)
{
	// Built on ACountingPawn, so one pawn both reports its script events through Heard and counts
	// its native animation updates. A null in the list means an event without a parameter.
	UClass* Class = RecordingClass("DyingPawn", ACountingPawn::GetClassObject(), {{"PlayDying", nullptr}, {"BreathTimer", nullptr}});
	auto* Body = (ACountingPawn*)SpawnOf(Class, "Body");
	ASSERT_NE(Body, nullptr);

	// A death is played while script has not marked it played.
	Body->PawnTickFlags = APawn::bDying;
	// Ticked twice to show that the event is repeated on each tick until bDyingEventFired is set;
	// the tick itself does not set it.
	Body->Tick(2, 0.1f);
	Body->Tick(2, 0.1f);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Body PlayDying", "Body PlayDying"}));
	Body->PawnTickFlags |= APawn::bDyingEventFired;
	Heard.clear();
	Body->Tick(2, 0.1f);
	EXPECT_TRUE(Heard.empty());

	// The authority counts a held breath down to its end.
	Body->PawnTickFlags = 0;
	Body->BreathTime = 0.25f;
	Body->Tick(2, 0.1f);
	EXPECT_NEAR(Body->BreathTime, 0.15f, 1e-6f);
	EXPECT_TRUE(Heard.empty());
	// 0.15 - 0.1495 leaves 0.0005, under the 0.001 limit, so the time is set to exactly 0 and the
	// event fires now rather than a tick later.
	Body->Tick(2, 0.1495f);
	EXPECT_EQ(Body->BreathTime, 0.f) << "below a thousandth it has run out";
	EXPECT_EQ(Heard, (std::vector<std::string>{"Body BreathTimer"}));
	Heard.clear();
	// At 0 the countdown is off, so the event fires once for a breath and not again on each tick.
	Body->Tick(2, 0.1f);
	EXPECT_TRUE(Heard.empty()) << "an empty breath stays empty";
	Body->Role = AActor::ROLE_Authority - 1;
	Body->BreathTime = 0.25f;
	// The step is longer than the breath left, so a countdown on this role would have been seen at
	// once.
	Body->Tick(2, 0.5f);
	EXPECT_EQ(Body->BreathTime, 0.25f) << "only the authority breathes";
	Body->Role = AActor::ROLE_Authority;

	// The movement animation follows the pawn's physics unless it is left
	// alone; a pawn without a mesh has none.
	Body->Mesh = (UMesh*)(UObject*)Map;
	// bPhysicsAnimUpdate asks for the update and bSkipAnimUpdate overrules it when both are set.
	const struct
	{
		DWORD Flags;
		bool Updates;
	} Anims[] = {{APawn::bPhysicsAnimUpdate, true}, {0, false}, {APawn::bPhysicsAnimUpdate | APawn::bSkipAnimUpdate, false}};
	for (const auto& A : Anims)
	{
		Body->AnimUpdates = 0;
		Body->PawnTickFlags = A.Flags;
		Body->Tick(2, 0.1f);
		EXPECT_EQ(Body->AnimUpdates, A.Updates ? 1 : 0) << A.Flags;
	}
	Body->Mesh = nullptr;
	// The flags that gave an update in the first row, so the missing mesh alone accounts for the
	// zero.
	Body->PawnTickFlags = APawn::bPhysicsAnimUpdate;
	Body->AnimUpdates = 0;
	Body->Tick(2, 0.1f);
	EXPECT_EQ(Body->AnimUpdates, 0);
}

TEST_F(PawnTicks, AnimEndGoesToTheControllerWhenItListensElseToThePawn)
{
	APawn* Body = SpawnRecordingPawn("Body");
	AAIController* Mind = SpawnRecording("Mind");
	// Each bit of ProbeMask belongs to one event name, counted from name index 300. The cast comes
	// before the shift because the mask is 64 bits wide.
	const QWORD AnimEndBit = (QWORD)1 << (NAME_AnimEnd - 300);

	Body->NotifyAnimEnd(0);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Body AnimEnd"})) << "no controller";
	Mind->Possess(Body);
	// Emptied after Possess, so that only what NotifyAnimEnd sends is compared.
	Heard.clear();
	Body->NotifyAnimEnd(0);
	// Without a state frame there is no mask to refuse the event, so the controller counts as
	// listening and the pawn hears nothing.
	EXPECT_EQ(Heard, (std::vector<std::string>{"Mind AnimEnd"})) << "a controller without a state";

	Mind->CreateStateFrame();
	// Only this one event is turned off; the notification then falls back to the pawn instead of
	// being lost.
	Mind->StateFrame->ProbeMask &= ~AnimEndBit;
	Heard.clear();
	Body->NotifyAnimEnd(0);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Body AnimEnd"})) << "a controller whose state ignores it";

	Body->CreateStateFrame();
	// With both masks closed there is no further listener, and the event is dropped.
	Body->StateFrame->ProbeMask &= ~AnimEndBit;
	Heard.clear();
	Body->NotifyAnimEnd(0);
	EXPECT_TRUE(Heard.empty()) << "nobody listens";
}

TEST_F(PawnTicks, NoiseIsScaledByItsMakerAndSoftenedForAnInstigatorHardToSee)
{
	auto* Maker = (ANoisyPawn*)SpawnOf(ANoisyPawn::GetClassObject(), "Maker");
	auto* Other = (ANoisyPawn*)SpawnOf(ANoisyPawn::GetClassObject(), "Other");
	auto* Owned = (ANoisyPawn*)SpawnOf(ANoisyPawn::GetClassObject(), "Owned");
	Maker->NoiseScale = 0.5f;
	// Makes the second row an owned actor's noise, scaled by the maker's NoiseScale although the
	// source is a different pawn.
	Owned->Owner = Maker;
	const struct
	{
		const char* Case;
		ANoisyPawn* Source;
		APawn* Instigator;
		BYTE Visibility;
		BYTE NetMode;
		// Expected loudness for a noise of 1. Its own at visibility 0: 1 x 0.5 x 0.3 = 0.15. The
		// owned actor's at 128: 1 x 0.5, not softened. An unrelated source is not scaled, and an
		// empty list means no broadcast at all.
		std::vector<FLOAT> Heard;
	} Cases[] = {
		{"its own noise, barely visible", Maker, Maker, 0, ALevelInfo::NM_Standalone, {0.15f}},
		{"an owned actor's", Owned, Maker, 128, ALevelInfo::NM_Standalone, {0.5f}},
		{"another actor's", Other, Maker, 128, ALevelInfo::NM_ListenServer, {1.f}},
		{"no instigator", Other, nullptr, 128, ALevelInfo::NM_Standalone, {}},
		{"on a client", Maker, Maker, 128, ALevelInfo::NM_Client, {}},
	};
	for (const auto& Case : Cases)
	{
		ANoisyPawn::Noises.clear();
		Case.Source->Instigator = Case.Instigator;
		Maker->VisibilityLevel = Case.Visibility;
		Info->NetMode = Case.NetMode;
		FScriptAssembler Code;
		// Calls the native as script would, with a loudness of 1; the source pawn is the object
		// the code runs on.
		Code.Native(NATIVE_MakeNoise).FloatConst(1.f).EndParms();
		RunScriptStatements(Case.Source, Map, Code);
		// Must stop the test on a mismatch, because the loop below indexes Noises by the expected
		// count.
		ASSERT_EQ(ANoisyPawn::Noises.size(), Case.Heard.size()) << Case.Case;
		for (size_t i = 0; i < Case.Heard.size(); i++)
			EXPECT_NEAR(ANoisyPawn::Noises[i], Case.Heard[i], 1e-6f) << Case.Case;
	}
}

TEST_F(PawnTicks, PlayerCanSeeMeByRenderTimeAloneOrByAPlayersViewOnAServer)
{
	AActor* Me = Spawn<AActor>("Me");
	// Runs the native from script with Me as the object and returns its answer, so each call
	// reflects the fields as they are at that moment.
	auto Sees = [&]() {
		FScriptAssembler Code;
		Code.Native(NATIVE_PlayerCanSeeMe).EndParms();
		INT Result = -1;
		RunScriptStatements(Me, Map, Code, 1, &Result, sizeof(Result));
		return Result != 0;
	};
	Info->TimeSeconds = 10.f;
	Me->LastRenderedTime = 9.5f;
	EXPECT_TRUE(Sees());
	// 10 - 9 is exactly one second, which is already too long; the half second before it still
	// counted.
	Me->LastRenderedTime = 9.f;
	EXPECT_FALSE(Sees()) << "a full second ago";

	// On a listen server the players' views decide.
	Info->NetMode = ALevelInfo::NM_ListenServer;
	// Rendered this very moment, which would be enough in standalone play. The false answer shows
	// that render time is not used on the listen server.
	Me->LastRenderedTime = 10.f;
	EXPECT_FALSE(Sees()) << "no player";
	auto* Player = (ASightedPlayer*)SpawnOf(ASightedPlayer::GetClassObject(), "Player");
	Player->ActorFlags3 |= AActor::bIsPlayerController;
	// Puts the player among the level's controllers, where the check can find it.
	Player->AddController();
	APawn* Eye = Spawn<APawn>("Eye");
	Player->ViewTarget = Eye;
	// Facing along +X, so in the table below X is ahead or behind and Y is beside.
	Player->Rotation = FRotator(0, 0, 0);
	Me->CollisionRadius = 0.f;
	// At 300 the target is in range, at 700 it is not. A point exactly behind is treated like one
	// ahead and depends on the line of sight, while one beside is refused even in sight unless the
	// player is in behind view.
	const struct
	{
		const char* Case;
		FVector At;
		UBOOL InSight;
		UBOOL BehindView;
		bool Sees;
	} Cases[] = {
		{"ahead, in sight", FVector(300.f, 0.f, 0.f), 1, 0, true},
		{"exactly behind, in sight", FVector(-300.f, 0.f, 0.f), 1, 0, true},
		{"exactly behind, out of sight", FVector(-300.f, 0.f, 0.f), 0, 0, false},
		{"beside", FVector(0.f, 300.f, 0.f), 1, 0, false},
		{"beside, in behind view", FVector(0.f, 300.f, 0.f), 1, 1, true},
		{"out of range", FVector(700.f, 0.f, 0.f), 1, 0, false},
	};
	for (const auto& Case : Cases)
	{
		Me->Location = Case.At;
		Player->InSight = Case.InSight;
		Player->BehindView = Case.BehindView;
		EXPECT_EQ(Sees(), Case.Sees) << Case.Case;
	}
	// The player's view target itself is always seen.
	Player->InSight = 0;
	// Me is still 700 away from the last row and out of sight, so being the view target outranks
	// both range and sight.
	Player->ViewTarget = Me;
	EXPECT_TRUE(Sees());
	// Without a view target the player looks from its pawn.
	Player->ViewTarget = nullptr;
	// With the pawn as viewpoint the same rules hold: ahead is seen, beside is not, since
	// BehindView is still 0 from the last row.
	Player->Possess(Eye);
	Player->InSight = 1;
	Me->Location = FVector(300.f, 0.f, 0.f);
	EXPECT_TRUE(Sees());
	Me->Location = FVector(0.f, 300.f, 0.f);
	EXPECT_FALSE(Sees());
}

TEST_F(PawnTicks, APawnWaitsForItsControllerAsForItsOwner)
{
	APawn* Body = Spawn<APawn>("Body");
	AController* Mind = Spawn<AAIController>("Mind");
	AActor* Boss = Spawn<AActor>("Boss");
	// The parity bit an actor has once it has ticked in the level's current round; Before is the
	// opposite value, left over from the previous round.
	const DWORD Now = (Level->TickParity & 1) ? AActor::bTickedParity : 0;
	const DWORD Before = Now ^ AActor::bTickedParity;
	const struct
	{
		const char* Case;
		bool Possessed, Owned;
		DWORD MindParity, BossParity;
		bool Updated;
	} Cases[] = {
		{"alone", false, false, Before, Before, true},
		{"controller ticked", true, false, Now, Before, true},
		{"controller not yet", true, false, Before, Now, false},
		{"owner not yet", true, true, Now, Before, false},
		{"both ticked", true, true, Now, Now, true},
	};
	for (const auto& Case : Cases)
	{
		// Deferred tick entries made during a row are released with this mark, so each row starts
		// with the frame memory as it was.
		FMemMark Mark(GetFrameMem());
		Level->DeferredTicks = nullptr;
		// Possessing null lets go of the pawn, so rows without a controller do not depend on the
		// order of the table.
		Mind->Possess(Case.Possessed ? Body : nullptr);
		Body->Owner = Case.Owned ? Boss : nullptr;
		// The old bit is cleared before the new one is put in; a plain or could never set it back
		// to 0.
		Mind->ActorFlags2 = (Mind->ActorFlags2 & ~AActor::bTickedParity) | Case.MindParity;
		Boss->ActorFlags2 = (Boss->ActorFlags2 & ~AActor::bTickedParity) | Case.BossParity;
		EXPECT_EQ(Body->IsOwnerUpdated() != 0, Case.Updated) << Case.Case;
		// A refusal must also queue the pawn, or its tick would be lost for this round; when
		// nothing is waited for, the queue stays empty.
		EXPECT_EQ(Level->DeferredTicks && Level->DeferredTicks->Actor == Body, !Case.Updated) << Case.Case;
		// Dropped before the mark is popped, as the list would otherwise point into memory already
		// given back.
		Level->DeferredTicks = nullptr;
		Mark.Pop();
	}
}
