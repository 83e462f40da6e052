// The hand grenade in the running sample mission: its lob arc (through
// its script native), the aimed throw by view and pitch with its short
// throw and speed cap, the standalone release from the hand and the
// network copy; the usable hand grenade's throw animations.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/object/ObjectFlags.h"
#include "core/script/NativeOperands.h"
#include "devkit/game/SampleGrenadeScript.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/actor/Volumes.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/weapons/Grenades.h"
#include "game/weapons/HandGrenadeItem.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

#include <cmath>

namespace
{
	// A client whose players are all local viewports.
	class FGrenadeTestClient : public FClientLink
	{
	public:
		bool IsViewport(UObject* Player) override { return Player != nullptr; }
	};

	struct GrenadeThrows : public FGamePawnTest
	{
		FGrenadeTestClient Client;
		FClientLink* ClientBefore = nullptr;
		void SetUp() override
		{
			FGamePawnTest::SetUp();
			ClientBefore = ClientLink;
			SetClientLink(&Client);
		}
		void TearDown() override
		{
			SetClientLink(ClientBefore);
			FGamePawnTest::TearDown();
		}

		// A grenade of the sample's first room at At, with the lob's
		// tuning of the examples and the aimed throw's speeds.
		AjexGrenade* Grenade(const FVector& At = FVector(0.f, 0.f, 100.f))
		{
			static INT Made_ = 0;
			auto* G = (AjexGrenade*)World.Level->SpawnActor(
				AjexGrenade::GetClassObject(), FName(*FString::Printf("TestGrenade%d", ++Made_), FNAME_Add), At, FRotator(), nullptr, 1);
			EXPECT_NE(G, nullptr);
			if (!G)
				return nullptr;
			Made.push_back(G);
			G->LobHeight = 300.f;
			G->LobDistance = 1500.f;
			G->GravityScale = 1.f;
			G->CeilingClearance = 20.f;
			G->ThrowPitchRange = 8192.f;
			G->MinThrowSpeed = 400.f;
			G->MaxThrowSpeed = 1000.f;
			G->MinUpSpeed = 100.f;
			return G;
		}
		// A thrower in the first room looking with Pitch (its controller's
		// rotation), the grenade's instigator.
		AjexPawn* Thrower(AjexGrenade* G, INT Pitch)
		{
			AjexPawn* P = Pawn(*FString::Printf("Thrower%d", Spots), 1);
			AController* C = Control<AController>(P);
			C->Rotation = FRotator(Pitch, 0, 0);
			G->Thrower = P;
			G->Instigator = P;
			return P;
		}
		// The lob as script calls it: bool CalculateLobVector(Target, out
		// Velocity, out Time), the outputs starting at Velocity and Time.
		bool Lob(AjexGrenade* G, const FVector& Target, FVector& Velocity, FLOAT& Time)
		{
			UFunction* F = FindObject<UFunction>(AjexGrenade::GetClassObject(), "CalculateLobVector");
			EXPECT_TRUE(F && F->NativeEntry);
			if (!F)
				return false;
			UStruct* Holder = MakeStruct(UObject::GetTransientPackage(), "LobCall");
			UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
			UProperty* V = AddStructProperty(Holder, "V", Vector, 0);
			UProperty* T = AddScriptProperty(Holder, UFloatProperty::GetClassObject(), "T");
			LinkStruct(Holder);
			BYTE Locals[64] = {};
			WriteVector(Locals + V->Offset, Velocity);
			memcpy(Locals + T->Offset, &Time, sizeof(Time));
			FScriptAssembler Code;
			Code.FinalCall(F).VectorConst(Target.X, Target.Y, Target.Z).Local(V).Local(T).EndParms();
			const bool bLobbed = RunScriptCall<UBOOL>(G, Holder, Code, Locals) != 0;
			const FScriptVector* Out = (const FScriptVector*)(Locals + V->Offset);
			Velocity = FVector(Out->X, Out->Y, Out->Z);
			memcpy(&Time, Locals + T->Offset, sizeof(Time));
			return bLobbed;
		}
	};

	void ExpectNear(const FVector& Got, const FVector& Want, FLOAT Within, const char* What)
	{
		EXPECT_NEAR(Got.X, Want.X, Within) << What;
		EXPECT_NEAR(Got.Y, Want.Y, Within) << What;
		EXPECT_NEAR(Got.Z, Want.Z, Within) << What;
	}
}

TEST_F(GrenadeThrows, TheLobArcMeetsItsExamplesAndFailsWithoutTouchingItsOutputs)
{
	AjexGrenade* G = Grenade();
	ASSERT_NE(G, nullptr);
	ASSERT_TRUE(G->PhysicsVolume);
	EXPECT_EQ(G->PhysicsVolume->Gravity.Z, -950.f) << "the mission's gravity";
	const FVector Target(1000.f, 0.f, 0.f);
	FVector V(0.f, 0.f, 0.f);
	FLOAT T = 0.f;
	ASSERT_TRUE(Lob(G, Target, V, T));
	EXPECT_NEAR(T, 1.291f, 0.001f);
	ExpectNear(V, FVector(774.7f, 0.f, 535.6f), 0.2f, "open sky");

	// A ceiling at 200 over the way up (a slab the line to the raised
	// midpoint meets), 20 below it.
	struct FPlacedSlab
	{
		ULevel* Level;
		AStaticMeshActor* Actor;
		~FPlacedSlab()
		{
			Level->Hash->RemoveActor(Actor);
			for (INT i = Level->Actors.Num - 1; i >= 0; i--)
				if (Level->Actors[i] == Actor)
					Level->Actors.Remove(i);
		}
	} Slab{World.Level, PlaceMapBox(World.Level->GetOuter(), World.Level, World.Info, "LobCeilingSlab", FVector(100.f, -100.f, 200.f), FVector(400.f, 100.f, 220.f), nullptr, 64.f)};
	ASSERT_NE(Slab.Actor, nullptr);
	World.Level->Hash->AddActor(Slab.Actor);
	// The line check stops a hair short of the slab (its hit lies about
	// half a unit below 200), which the arc follows.
	ASSERT_TRUE(Lob(G, Target, V, T));
	EXPECT_NEAR(T, 1.026f, 0.003f);
	ExpectNear(V, FVector(974.7f, 0.f, 389.9f), 2.5f, "under the ceiling");
}

TEST_F(GrenadeThrows, ALobFailsBelowATargetOrWithoutGravityAndRisesNotFromAboveItsApex)
{
	AjexGrenade* G = Grenade();
	ASSERT_NE(G, nullptr);
	struct FLobCase
	{
		const char* What;
		FVector Start, Target;
		FLOAT GravityScale, LobHeight, LobDistance;
		bool bLobbed;
	} Cases[] = {
		{"a target above the apex", {0.f, 0.f, 100.f}, {1000.f, 0.f, 700.f}, 1.f, 300.f, 1500.f, false},
		{"no gravity to fall by", {0.f, 0.f, 100.f}, {1000.f, 0.f, 0.f}, 0.f, 300.f, 1500.f, false},
		{"gravity turned upward", {0.f, 0.f, 100.f}, {1000.f, 0.f, 0.f}, -1.f, 300.f, 1500.f, false},
		{"no time to fly: start, apex and target level", {0.f, 0.f, 100.f}, {0.f, 0.f, 100.f}, 1.f, 0.f, 1500.f, false},
		{"no lob distance: the whole height", {0.f, 0.f, 100.f}, {1000.f, 0.f, 0.f}, 1.f, 300.f, 0.f, true},
	};
	for (const FLobCase& C : Cases)
	{
		G->Location = C.Start;
		G->GravityScale = C.GravityScale;
		G->LobHeight = C.LobHeight;
		G->LobDistance = C.LobDistance;
		FVector V(1.f, 2.f, 3.f);
		FLOAT T = 4.f;
		EXPECT_EQ(Lob(G, C.Target, V, T), C.bLobbed) << C.What;
		if (!C.bLobbed)
		{
			EXPECT_EQ(V, FVector(1.f, 2.f, 3.f)) << C.What;
			EXPECT_EQ(T, 4.f) << C.What;
		}
		else
			EXPECT_TRUE(std::isfinite(V.X) && std::isfinite(V.Z) && std::isfinite(T)) << C.What;
	}
	// From above the apex (500 over a target at 0, apex about 473.6): no
	// rise, the whole flight is the fall.
	G->Location = FVector(0.f, 0.f, 500.f);
	G->GravityScale = 1.f;
	G->LobHeight = 300.f;
	G->LobDistance = 1500.f;
	FVector V(0.f, 0.f, 0.f);
	FLOAT T = 0.f;
	ASSERT_TRUE(Lob(G, FVector(1000.f, 0.f, 0.f), V, T));
	const FLOAT Apex = 250.f + std::sqrt(1000.f * 1000.f + 500.f * 500.f) / 1500.f * 300.f;
	EXPECT_NEAR(T, std::sqrt(2.f * Apex / 950.f), 0.001f);
	EXPECT_EQ(V.Z, 0.f);
	EXPECT_NEAR(V.X, 1000.f / T, 0.1f);
}

TEST_F(GrenadeThrows, TheAimedThrowBlendsByPitchShortensUnderWaterAndKeepsUnderItsCap)
{
	// Without gravity every lob fails: the throw is the pitch blend.
	struct FPitchCase
	{
		const char* What;
		INT Pitch;
		FLOAT Range, Share;
		bool bHeadUnderWater, bInstigator;
	} Cases[] = {
		{"level", 0, 8192.f, 0.5f, false, true},
		{"up 4096", 4096, 8192.f, 1.f, false, true},
		{"down 4096", 65536 - 4096, 8192.f, 0.f, false, true},
		{"straight down past the bands", 30000, 8192.f, 0.f, false, true},
		{"odd range, level", 0, 8191.f, 4096.f / 8191.f, false, true},
		{"odd range, up 4096", 4096, 8191.f, 8192.f / 8191.f, false, true},
		{"odd range, down 4096", 65536 - 4096, 8191.f, 0.f, false, true},
		{"no range: the low speeds", 4096, 0.f, 0.f, false, true},
		{"head under water", 0, 8192.f, 0.5f, true, true},
		{"under water without an instigator", 0, 8192.f, 0.5f, true, false},
	};
	auto* Water = (APhysicsVolume*)World.Level->SpawnActor(APhysicsVolume::GetClassObject(), FName("ThrowWater", FNAME_Add),
		FVector(200.f, 256.f, 46.f), FRotator(), nullptr, 1);
	ASSERT_NE(Water, nullptr);
	Made.push_back(Water);
	Water->PhysicsVolumeFlags |= APhysicsVolume::bWaterVolume;
	for (const FPitchCase& C : Cases)
	{
		AjexGrenade* G = Grenade(FVector(700.f, 600.f, 90.f));
		ASSERT_NE(G, nullptr);
		AjexPawn* P = Thrower(G, C.Pitch);
		G->Location = P->Location + FVector(0.f, 0.f, 40.f);
		G->GravityScale = 0.f;
		G->ThrowPitchRange = C.Range;
		// The head volume as the pawn's zone bookkeeping keeps it.
		P->HeadVolume = C.bHeadUnderWater ? Water : nullptr;
		if (!C.bInstigator)
			G->Instigator = nullptr;
		G->ThrowGrenade(FVector(0.f, 0.f, 0.f));
		const FVector X = (GlobalMath.UnitCoords / FRotator(C.Pitch, 0, 0)).XAxis;
		FVector Want = X * (400.f + C.Share * 600.f) + FVector(0.f, 0.f, 100.f + C.Share * 200.f);
		const bool bShort = C.bHeadUnderWater && C.bInstigator;
		if (bShort)
			Want = Want * 0.6f;
		if (Want.Size() > 1000.f)
			Want = Want * (1000.f / Want.Size());
		ExpectNear(G->ThrowVelocity, Want, 0.05f, C.What);
		EXPECT_EQ(G->Velocity, G->ThrowVelocity) << C.What;
		EXPECT_EQ((G->GrenadeFlags & AjexGrenade::bShortThrow) != 0, bShort) << C.What;
	}

	// A still blend (every speed 0) stays still.
	AjexGrenade* Still = Grenade(FVector(700.f, 600.f, 90.f));
	ASSERT_NE(Still, nullptr);
	Still->Location = Thrower(Still, 0)->Location + FVector(0.f, 0.f, 40.f);
	Still->GravityScale = 0.f;
	Still->MinThrowSpeed = Still->MaxThrowSpeed = Still->MinUpSpeed = Still->LobHeight = 0.f;
	Still->ThrowGrenade(FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(Still->ThrowVelocity, FVector(0.f, 0.f, 0.f));

	// A long lob (at what the thrower looks at 3000 ahead) faster than the
	// cap is slowed to it along its way; a given velocity is used as given.
	AjexGrenade* Long = Grenade(FVector(700.f, 600.f, 90.f));
	ASSERT_NE(Long, nullptr);
	AjexPawn* Far = Thrower(Long, 0);
	Long->Location = Far->Location + FVector(0.f, 0.f, 40.f);
	Long->LobDistance = 3000.f;
	Long->MaxThrowSpeed = 600.f;
	FVector AimPoint(0.f, 0.f, 0.f);
	const FVector AimEnd = Long->Location + FVector(3000.f, 0.f, 0.f);
	if (!Long->Trace(&AimPoint, nullptr, AimEnd, Far->Location + Far->GetEyeOffset(), 1, FVector(0.f, 0.f, 0.f), nullptr, 0, 0, nullptr, Long, 3, 1))
		AimPoint = AimEnd;
	FVector Lobbed(0.f, 0.f, 0.f);
	FLOAT Time = 0.f;
	ASSERT_TRUE(Long->CalculateLobVector(AimPoint, Lobbed, Time));
	ASSERT_GT(Lobbed.Size(), 600.f);
	Long->ThrowGrenade(FVector(0.f, 0.f, 0.f));
	EXPECT_NEAR(Long->ThrowVelocity.Size(), 600.f, 0.01f);
	ExpectNear(Long->ThrowVelocity.NormalOrZero(), Lobbed.NormalOrZero(), 0.001f, "along the lob");
	EXPECT_FALSE(Long->GrenadeFlags & AjexGrenade::bShortThrow);

	AjexGrenade* Given = Grenade(FVector(700.f, 600.f, 90.f));
	ASSERT_NE(Given, nullptr);
	Thrower(Given, 0);
	Given->ThrowGrenade(FVector(5000.f, 0.f, 10.f));
	EXPECT_EQ(Given->ThrowVelocity, FVector(5000.f, 0.f, 10.f));
	EXPECT_EQ(Given->Velocity, FVector(5000.f, 0.f, 10.f));
}

TEST_F(GrenadeThrows, AStandaloneThrowReleasesTheHeldGrenadeBesideTheEyeAndANetworkThrowACopy)
{
	AjexPawn* Hand = Pawn("GrenadeHand", 1);
	auto* Player = Control<APlayerController>(Hand);
	// The client takes any player for a local viewport.
	Player->Player = UObject::GetTransientPackage();
	Player->Rotation = FRotator(0, 0, 0);
	ASSERT_TRUE(Hand->IsFirstPersonLocalView());

	AjexGrenade* Held = Grenade(Hand->Location);
	ASSERT_NE(Held, nullptr);
	Held->Holder = Hand;
	Held->Instigator = Hand;
	Held->ThrowGrenade(FVector(300.f, 0.f, 200.f));
	// No weapon: a quarter turn of yaw, 16 units to the side.
	const FVector Eye = Hand->Location + Hand->GetEyeOffset();
	ExpectNear(Held->Location, Eye + FVector(0.f, 16.f, 0.f), 0.01f, "beside the eye");
	EXPECT_EQ(Held->Thrower, Hand);
	EXPECT_EQ(Held->Holder, nullptr);
	EXPECT_EQ(Held->Physics, AActor::PHYS_Falling);
	EXPECT_EQ(Held->Velocity, FVector(300.f, 0.f, 200.f));
	EXPECT_TRUE(Held->ActorFlags5 & AActor::bReleased);
	EXPECT_TRUE(Held->ActorFlags5 & AActor::bThrowPhysics);
	EXPECT_TRUE(Held->ActorFlags4 & AActor::bCollideWorld);
	EXPECT_TRUE(Held->ActorFlags4 & AActor::bCollideActors);
	EXPECT_FALSE(Held->ActorFlags4 & (AActor::bBlockActors | AActor::bBlockPlayers));
	EXPECT_FALSE(Held->IsPendingDelete());

	// Network play: the held one goes, a fresh one flies with its fuse
	// running from the throw and the settings of the held one.
	World.Info->NetPlayMode = 1;
	AjexGrenade* Kept = Grenade(Hand->Location);
	ASSERT_NE(Kept, nullptr);
	Kept->Holder = Hand;
	Kept->Instigator = Hand;
	Kept->FuseTime = 2.5f;
	Kept->ExplosiveSettingA = 7.f;
	Kept->ExplosiveSettingB = 8.f;
	Kept->TimerCounter = 1.f;
	TArray<AActor*> Before = World.Level->Actors;
	Kept->ThrowGrenade(FVector(300.f, 0.f, 200.f));
	EXPECT_TRUE(Kept->IsPendingDelete());
	// The grenade a throw brought into the level.
	auto NewGrenade = [&](const TArray<AActor*>& Old) {
		AjexGrenade* Found = nullptr;
		for (INT i = 0; i < World.Level->Actors.Num; i++)
			if (auto* G = Cast<AjexGrenade>(World.Level->Actors[i]); G && !Old.ContainsItem(G) && !G->IsPendingDelete())
				Found = G;
		return Found;
	};
	AjexGrenade* Copy = NewGrenade(Before);
	ASSERT_NE(Copy, nullptr);
	Made.push_back(Copy);
	ExpectNear(Copy->Location, Eye + FVector(0.f, 16.f, 0.f), 0.01f, "the copy leaves the hand");
	EXPECT_EQ(Copy->Thrower, Hand);
	EXPECT_EQ(Copy->TimerInterval, 2.5f);
	EXPECT_EQ(Copy->TimerCounter, 0.f);
	EXPECT_TRUE(Copy->ActorFlags2 & AActor::bLoopTimer);
	EXPECT_EQ(Copy->ExplosiveSettingA, 7.f);
	EXPECT_EQ(Copy->ExplosiveSettingB, 8.f);
	EXPECT_TRUE(Copy->Flags & OF_TagImp);
	EXPECT_EQ(Copy->Velocity, FVector(300.f, 0.f, 200.f));
	EXPECT_EQ(Copy->Physics, AActor::PHYS_Falling);
	EXPECT_EQ(Kept->Holder, nullptr);
	EXPECT_TRUE(Copy->ActorFlags5 & AActor::bReleased) << "the copy is the released one";

	// An aimed network throw is aimed from where the copy leaves the hand,
	// and the copy, not the held grenade that goes, is cut short when the
	// thrower's head is under water.
	auto* Water = (APhysicsVolume*)World.Level->SpawnActor(APhysicsVolume::GetClassObject(), FName("CopyWater", FNAME_Add), Hand->Location,
		FRotator(), nullptr, 1);
	ASSERT_NE(Water, nullptr);
	Made.push_back(Water);
	Water->PhysicsVolumeFlags |= APhysicsVolume::bWaterVolume;
	Hand->HeadVolume = Water;
	// The sample's grenade, whose tuning a fresh copy takes from its class;
	// looking steeply up at the ceiling, the lob fails and the throw blends.
	UClass* Sample = FindObject<UClass>(UObject::CreatePackage(nullptr, "jexInventory"), SampleGrenadeClassName);
	ASSERT_NE(Sample, nullptr);
	auto SpawnSample = [&](const FVector& At, const char* Name) {
		auto* G = (AjexGrenade*)World.Level->SpawnActor(Sample, FName(Name, FNAME_Add), At, FRotator(), nullptr, 1);
		EXPECT_NE(G, nullptr) << Name;
		if (G)
			Made.push_back(G);
		return G;
	};
	Player->Rotation = FRotator(16000, 0, 0);
	AjexGrenade* Aimed = SpawnSample(Hand->Location + FVector(0.f, 0.f, -30.f), "CopyAimedHeld");
	ASSERT_NE(Aimed, nullptr);
	Aimed->Holder = Hand;
	Aimed->Instigator = Hand;
	Before = World.Level->Actors;
	Aimed->ThrowGrenade(FVector(0.f, 0.f, 0.f));
	AjexGrenade* AimedCopy = NewGrenade(Before);
	ASSERT_NE(AimedCopy, nullptr);
	Made.push_back(AimedCopy);
	EXPECT_TRUE(Aimed->IsPendingDelete());
	// The same aim worked out by a grenade lying where the copy left the hand.
	AjexGrenade* There = SpawnSample(AimedCopy->Location, "CopyAimedThere");
	ASSERT_NE(There, nullptr);
	There->Thrower = Hand;
	There->Instigator = Hand;
	There->AimThrow();
	ExpectNear(AimedCopy->ThrowVelocity, There->ThrowVelocity, 0.01f, "aimed from the release point");
	EXPECT_EQ(AimedCopy->Velocity, AimedCopy->ThrowVelocity);
	EXPECT_NE(AimedCopy->ThrowVelocity, FVector(0.f, 0.f, 0.f));
	EXPECT_TRUE(AimedCopy->GrenadeFlags & AjexGrenade::bShortThrow) << "the copy is cut short";
	EXPECT_TRUE(AimedCopy->ActorFlags5 & AActor::bReleased);
	EXPECT_EQ(AimedCopy->Instigator, Hand);
	Hand->HeadVolume = nullptr;
	Player->Rotation = FRotator(0, 0, 0);

	// Without authority nothing is thrown.
	AjexGrenade* Proxy = Grenade(Hand->Location);
	ASSERT_NE(Proxy, nullptr);
	Proxy->Holder = Hand;
	Proxy->Role = 2;
	Proxy->ThrowGrenade(FVector(300.f, 0.f, 200.f));
	EXPECT_EQ(Proxy->Holder, Hand);
	EXPECT_FALSE(Proxy->IsPendingDelete());
	Player->Player = nullptr;
}

TEST_F(GrenadeThrows, TheUsableHandGrenadeThrowsForwardOrBackward)
{
	auto* Item = Make<AUsableHandGrenade>("TestUsableGrenade");
	ASSERT_NE(Item, nullptr);
	const FName Ahead = Item->GetUseAnim(0);
	const FName Back = Item->GetUseAnim(1);
	EXPECT_EQ(Ahead, FName("grenade_throw", FNAME_Find));
	EXPECT_EQ(Back, FName("grenade_throw_back", FNAME_Find));
	EXPECT_NE(Ahead, FName());
	EXPECT_EQ(Item->GetUseAnim(0), Ahead) << "the same name every call";
	AjexUsableItem* Base = Item;
	EXPECT_EQ(Base->GetUseAnim(1), Back) << "through the item's slot";
}
