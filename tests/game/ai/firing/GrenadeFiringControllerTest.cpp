// The grenade controller on the loaded mission: which candidates it takes,
// keeps, rates and drops, and the lob arcs it finds in room B. Its
// "CalculateEffect" is a probe script class's, which counts the ratings.
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/pawns/JexPawn.h"
#include "tests/game/GamePawnFixture.h"

#include <cmath>

namespace
{
	INT GrenadeSpawns = 0;

	// var int Rated; var float EffectAnswer; var int DropFirst;
	// event float CalculateEffect(vector Location, float Radius)
	// { Rated += 1; if (DropFirst != 0) Candidates.Remove(0, 1); return EffectAnswer; }
	// and the state "WaitingForDestruction".
	UClass* GrenadeProbeClass()
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "GrenadeFiringTest");
		if (UClass* Found = FindObject<UClass>(Package, "GrenadeProbe"))
			return Found;
		UClass* Class = MakeScriptClass(Package, "GrenadeProbe", AGrenadeFiringController::GetClassObject());
		UProperty* Rated = AddScriptProperty(Class, IntKind(), "Rated");
		UProperty* Answer = AddScriptProperty(Class, FloatKind(), "EffectAnswer");
		UProperty* Drop = AddScriptProperty(Class, IntKind(), "DropFirst");
		UProperty* Candidates = FindScriptMember(AGrenadeFiringController::GetClassObject(), "Candidates");
		UFunction* F = MakeFunction(Class, "CalculateEffect", FF_Event);
		AddStructProperty(F, "Location", FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector"), PF_Parm);
		AddGameParm(F, FloatKind(), "Radius");
		AddGameReturn(F, FloatKind());
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(Rated).Native(GameNative::AddIntInt).Instance(Rated).Token(Tok::IntOne).EndParms();
		constexpr INT NATIVE_NotEqualIntInt = 155;
		const INT Keep = Code.JumpIfNotForward();
		Code.Native(NATIVE_NotEqualIntInt).Instance(Drop).Token(Tok::IntZero).EndParms();
		Code.Token(Tok::DynArrayRemove).Instance(Candidates).Token(Tok::IntZero).Token(Tok::IntOne);
		Code.PatchHere(Keep);
		Code.Token(Tok::Return).Instance(Answer);
		EndGameScript(Code, F);
		MakeState(Class, "WaitingForDestruction");
		FinishScriptClass(Class);
		return Class;
	}

	struct GrenadeFiring : public FGamePawnTest
	{
		AjexPawn* Thrower = nullptr;
		AGrenadeFiringController* Grenades = nullptr;
		UProperty* Rated = nullptr;
		UProperty* Answer = nullptr;
		UProperty* Drop = nullptr;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			Thrower = Pawn(*FString::Printf("GrenadeThrower%d", ++GrenadeSpawns), FVector(700.f, 250.f, 46.f), 2);
			ASSERT_NE(Thrower, nullptr);
			UClass* Probe = GrenadeProbeClass();
			Rated = FindScriptMember(Probe, "Rated");
			Answer = FindScriptMember(Probe, "EffectAnswer");
			Drop = FindScriptMember(Probe, "DropFirst");
			Grenades = (AGrenadeFiringController*)World.Level->SpawnActor(
				Probe, FName(*FString::Printf("GrenadeProbe%d", ++GrenadeSpawns), FNAME_Add), Thrower->Location, FRotator());
			ASSERT_NE(Grenades, nullptr);
			Made.push_back(Grenades);
			Grenades->Pawn = Thrower;
			Grenades->LobDistance = 1500.f;
			Grenades->LobHeight = 400.f;
			Grenades->CeilingClearance = 32.f;
			Grenades->GravityScale = 1.f;
			Grenades->RerateInterval = 1.f;
			Grenades->CandidateLifetime = 5.f;
			Grenades->CurrentTargetBonus = 1.5f;
			SetEffect(2.f);
			World.Info->TimeSeconds = 10.f;
		}
		INT RatedCount() const { return *(INT*)((BYTE*)Grenades + Rated->Offset); }
		void SetEffect(FLOAT E) { *(FLOAT*)((BYTE*)Grenades + Answer->Offset) = E; }
		void DropFirstOnRating(bool bDrop) { *(INT*)((BYTE*)Grenades + Drop->Offset) = bDrop ? 1 : 0; }
		AjexPawn* Foe(FLOAT Distance)
		{
			AjexPawn* P = Pawn(*FString::Printf("GrenadeFoe%d", ++GrenadeSpawns), 1);
			if (P)
				P->Location = Thrower->Location + FVector(Distance, 0.f, 0.f);
			return P;
		}
	};
}

// Strictly within LobDistance to be taken, up to it to be kept; a hand-in
// within RerateInterval updates the value without a rating.
TEST_F(GrenadeFiring, CandidatesAreTakenKeptAndRated)
{
	AjexPawn* Far = Foe(1500.f);
	ASSERT_NE(Far, nullptr);
	Grenades->AddGrenadeCandidate(Far, 1.f);
	EXPECT_EQ(Grenades->Candidates.Num, 0) << "exactly LobDistance is not taken";
	EXPECT_EQ(RatedCount(), 0);

	AjexPawn* Near = Foe(1000.f);
	Grenades->AddGrenadeCandidate(Near, 3.f);
	ASSERT_EQ(Grenades->Candidates.Num, 1);
	const FGrenadeCandidate& C = Grenades->Candidates[0];
	EXPECT_EQ(C.Target, Near);
	EXPECT_FLOAT_EQ(C.Value, 3.f);
	EXPECT_FLOAT_EQ(C.LastRatedTime, 10.f);
	EXPECT_FLOAT_EQ(C.Effect, 2.f);
	EXPECT_FLOAT_EQ(C.Score, 6.f);
	EXPECT_EQ(C.ThrowCount, 0);
	EXPECT_EQ(RatedCount(), 1);

	World.Info->TimeSeconds = 10.5f;
	Grenades->AddGrenadeCandidate(Near, 4.f);
	EXPECT_EQ(RatedCount(), 1) << "within RerateInterval: no new rating";
	EXPECT_FLOAT_EQ(Grenades->Candidates[0].Value, 4.f);
	EXPECT_FLOAT_EQ(Grenades->Candidates[0].Score, 6.f);

	// The current target's bonus, and no score without an effect.
	auto* Firing = Make<AFiringControllerInfantry>(*FString::Printf("GrenadeFiringOwner%d", ++GrenadeSpawns));
	ASSERT_NE(Firing, nullptr);
	Firing->Target = Near;
	Firing->TargetRamp = 0.5f;
	Grenades->FiringController = Firing;
	World.Info->TimeSeconds = 12.f;
	Grenades->AddGrenadeCandidate(Near, 4.f);
	EXPECT_EQ(RatedCount(), 2);
	EXPECT_FLOAT_EQ(Grenades->Candidates[0].LastRatedTime, 12.f);
	EXPECT_FLOAT_EQ(Grenades->Candidates[0].Score, 4.f * 2.f * 1.5f * 1.5f);
	SetEffect(-1.f);
	Grenades->RateCandidate(0);
	EXPECT_FLOAT_EQ(Grenades->Candidates[0].Score, 0.f);

	// Moved out to exactly LobDistance it stays; beyond it goes.
	Near->Location = Thrower->Location + FVector(1500.f, 0.f, 0.f);
	Grenades->MindTimerJob();
	EXPECT_EQ(Grenades->Candidates.Num, 1) << "kept at exactly LobDistance";
	Near->Location = Thrower->Location + FVector(1501.f, 0.f, 0.f);
	Grenades->MindTimerJob();
	EXPECT_EQ(Grenades->Candidates.Num, 0);
}

// The timer job drops every stale record, restarting after each removal,
// unless the candidates are held or the controller waits for destruction.
TEST_F(GrenadeFiring, PruningDropsTheStaleUnlessHeld)
{
	AjexPawn* Dead = Foe(300.f);
	AjexPawn* Old = Foe(400.f);
	AjexPawn* Live = Foe(500.f);
	ASSERT_TRUE(Dead && Old && Live);
	for (AjexPawn* P : {Dead, Old, Live})
		Grenades->AddGrenadeCandidate(P, 1.f);
	ASSERT_EQ(Grenades->Candidates.Num, 3);
	Dead->Health = 0;
	Grenades->Candidates[1].LastRatedTime = 10.f - 5.5f;

	Grenades->GrenadeControllerFlags |= AGrenadeFiringController::bHoldCandidates;
	Grenades->MindTimerJob();
	EXPECT_EQ(Grenades->Candidates.Num, 3) << "held: even the dead stay";
	Grenades->GrenadeControllerFlags &= ~AGrenadeFiringController::bHoldCandidates;

	Grenades->GotoState(FName("WaitingForDestruction", FNAME_Add));
	Grenades->MindTimerJob();
	EXPECT_EQ(Grenades->Candidates.Num, 3) << "waiting for destruction";
	Grenades->AddGrenadeCandidate(Foe(200.f), 1.f);
	EXPECT_EQ(Grenades->Candidates.Num, 3) << "nor taken then";
	Grenades->GotoState(NAME_None);

	Grenades->MindTimerJob();
	ASSERT_EQ(Grenades->Candidates.Num, 1);
	EXPECT_EQ(Grenades->Candidates[0].Target, Live);
	// A stale record of a target is passed over: a new one is added.
	Grenades->Candidates[0].LastRatedTime = 0.f;
	Grenades->AddGrenadeCandidate(Live, 2.f);
	EXPECT_EQ(Grenades->Candidates.Num, 2);
}

// The arcs in room B: across the floor (the apex under its ceiling) the arc
// lands on the target; a clearance deeper than the room's height puts the
// apex below the pawn; a target just below the pawn gets its apex twice the
// eye height above the midpoint; no gravity or no lob distance finds no arc
// and writes nothing.
TEST_F(GrenadeFiring, LobArcs)
{
	ASSERT_NE(Grenades->PhysicsVolume, nullptr);
	const FLOAT G = std::fabs(Grenades->PhysicsVolume->Gravity.Z);
	ASSERT_GT(G, 0.f);
	const FVector S = Thrower->Location;
	const FVector Across(1090.f, 250.f, 46.f);

	FVector V(7.f, 7.f, 7.f);
	FLOAT Time = 7.f;
	ASSERT_TRUE(Grenades->CalculateLobVector(Across, V, Time));
	const FVector Landing = S + V * Time - FVector(0.f, 0.f, 0.5f * G * Time * Time);
	EXPECT_LT((Landing - Across).Size(), 1.f) << "the arc lands on the target";
	EXPECT_GE(V.Z / G, 0.25f) << "a rise of at least a quarter second";

	const struct
	{
		const char* What;
		FLOAT Clearance, Gravity, LobDistance;
	} Refused[] = {
		{"a ceiling lower than the clearance", 100000.f, 1.f, 1500.f},
		{"no gravity", 32.f, 0.f, 1500.f},
		{"no lob distance", 32.f, 1.f, 0.f},
	};
	for (const auto& Case : Refused)
	{
		SCOPED_TRACE(Case.What);
		Grenades->CeilingClearance = Case.Clearance;
		Grenades->GravityScale = Case.Gravity;
		Grenades->LobDistance = Case.LobDistance;
		FVector Out(7.f, 7.f, 7.f);
		FLOAT OutTime = 7.f;
		EXPECT_FALSE(Grenades->CalculateLobVector(Across, Out, OutTime));
		EXPECT_EQ(Out, FVector(7.f, 7.f, 7.f)) << "nothing written";
		EXPECT_FLOAT_EQ(OutTime, 7.f);
	}
	Grenades->CeilingClearance = 32.f;
	Grenades->GravityScale = 1.f;
	Grenades->LobDistance = 1500.f;

	// Just below, a step away, with an apex check short of the room's
	// ceiling: the height share is small, the eye rule raises the apex to
	// twice the eye height over the midpoint.
	Grenades->LobHeight = 50.f;
	const FVector Below = S + FVector(40.f, 0.f, -20.f);
	const FLOAT EyeBefore = Thrower->EyeHeight;
	Thrower->EyeHeight = 60.f;
	ASSERT_TRUE(Grenades->CalculateLobVector(Below, V, Time));
	const FLOAT ApexZ = (S.Z + Below.Z) * 0.5f + 120.f;
	EXPECT_NEAR(V.Z, G * std::sqrt(2.f * (ApexZ - S.Z) / G), 0.01f);
	EXPECT_NEAR(Time, std::sqrt(2.f * (ApexZ - S.Z) / G) + std::sqrt(2.f * (ApexZ - Below.Z) / G), 1e-4f);
	Thrower->EyeHeight = EyeBefore;
}

// The rating's script may change the list: the record is found again by
// its target, and nothing is written when it went.
TEST_F(GrenadeFiring, ARatingWhoseScriptChangesTheListWritesTheRightRecord)
{
	AjexPawn* First = Foe(300.f);
	AjexPawn* Second = Foe(400.f);
	ASSERT_TRUE(First && Second);
	Grenades->AddGrenadeCandidate(First, 1.f);
	Grenades->AddGrenadeCandidate(Second, 1.f);
	ASSERT_EQ(Grenades->Candidates.Num, 2);
	SetEffect(5.f);
	DropFirstOnRating(true);
	Grenades->RateCandidate(1);
	ASSERT_EQ(Grenades->Candidates.Num, 1);
	EXPECT_EQ(Grenades->Candidates[0].Target, Second);
	EXPECT_FLOAT_EQ(Grenades->Candidates[0].Effect, 5.f) << "written to the moved record";
	// Now the record rated is the one removed.
	Grenades->RateCandidate(0);
	EXPECT_EQ(Grenades->Candidates.Num, 0) << "nothing written, nothing out of bounds";
	DropFirstOnRating(false);
}
