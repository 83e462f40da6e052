// The line-of-sight trigger's look each tick: the first local player near
// enough decides whether it sees the watched actor, looking toward it with
// nothing in between, once the actor has been drawn since the last look.
#include "engine/actor/Triggers.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Primitive.h"
#include "tests/engine/level/ShapedActor.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <string>

namespace
{
	// Viewports are the objects named "Viewport...".
	struct FViewportClient : FClientLink
	{
		bool IsViewport(UObject* Player) override { return Player && std::string(Player->GetName()).rfind("Viewport", 0) == 0; }
	};

	struct LineOfSightTriggers : public ControllerWorld
	{
		FViewportClient Client;
		void SetUp() override
		{
			// The base fixture comes first because it provides the level. Collision is switched on
			// after that, since the pillar case files its actor in the level's hash.
			ControllerWorld::SetUp();
			SetClientLink(&Client);
			Level->SwitchActorCollision(1, 0);
		}
		void TearDown() override
		{
			// Teardown runs in the reverse order, while the level still exists.
			Level->SwitchActorCollision(0, 0);
			SetClientLink(nullptr);
			ControllerWorld::TearDown();
		}
	};
}

TEST_F(LineOfSightTriggers, SendsPlayerSeesMeWhenALocalPlayerLooksAtTheWatchedActor)
{
	// The class records its "PlayerSeesMe" event in Heard, which is how a case learns whether the
	// trigger fired.
	UClass* TriggerClass = RecordingClass("SightTrigger", ALineOfSightTrigger::GetClassObject(), {{"PlayerSeesMe", UObjectProperty::GetClassObject()}});
	auto* Trigger = (ALineOfSightTrigger*)SpawnOf(TriggerClass, "Trigger");
	AActor* Statue = Spawn<AActor>("Statue");
	APlayerController* Player = Spawn<APlayerController>("Player");
	APawn* Eye = Spawn<APawn>("Eye");
	ASSERT_TRUE(Trigger && Statue && Player && Eye);
	Player->AddController();
	// The look starts at the view target's location, while its direction comes from the player's
	// own rotation; the cases therefore move the eye and turn the player.
	Player->ViewTarget = Eye;
	// A pillar of the level's own geometry, filed where the case puts it.
	auto* Pillar = (AShapedActor*)SpawnOf(AShapedActor::GetClassObject(), "Pillar");
	ASSERT_NE(Pillar, nullptr);
	Pillar->Shape = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("PillarShape"), 0);
	Pillar->ActorFlags2 |= AActor::bWorldGeometry;
	Pillar->CollisionRadius = Pillar->CollisionHeight = 30.f;

	const struct
	{
		const char* Case;
		DWORD Flags;
		// The drawn time is held against the last look at 9: 10 counts as drawn since then, 8 does
		// not. The distance limit is held against the 100 units between the eye and the trigger,
		// so 1000 passes and 50 fails.
		FLOAT Rendered, MaxViewDist;
		// A full turn is 65536, so 16384 looks along +Y. The statue lies almost along +X, which
		// gives a cosine of about 0.04 against the required 0.9; at yaw 0 it is about 0.999.
		INT Yaw;
		const char* PlayerName;
		bool Pillar;
		bool Sees;
	} Cases[] = {
		{"in view", ALineOfSightTrigger::bEnabled, 10.f, 1000.f, 0, "Viewport0", false, true},
		{"disabled", 0, 10.f, 1000.f, 0, "Viewport0", false, false},
		{"already triggered", ALineOfSightTrigger::bEnabled | ALineOfSightTrigger::bTriggered, 10.f, 1000.f, 0, "Viewport0", false, false},
		{"not drawn since the last look", ALineOfSightTrigger::bEnabled, 8.f, 1000.f, 0, "Viewport0", false, false},
		{"the view stands too far from the trigger", ALineOfSightTrigger::bEnabled, 10.f, 50.f, 0, "Viewport0", false, false},
		{"looking away", ALineOfSightTrigger::bEnabled, 10.f, 1000.f, 16384, "Viewport0", false, false},
		{"a remote player", ALineOfSightTrigger::bEnabled, 10.f, 1000.f, 0, "Connection0", false, false},
		{"behind a pillar", ALineOfSightTrigger::bEnabled, 10.f, 1000.f, 0, "Viewport0", true, false},
	};
	for (const auto& C : Cases)
	{
		// Everything a tick reads is set afresh, because the tick itself writes to the trigger, as
		// the check time at the end of the loop shows.
		Heard.clear();
		Info->TimeSeconds = 10.f;
		Trigger->Location = FVector(100.f, 0.f, 0.f);
		Trigger->LineOfSightFlags = C.Flags;
		Trigger->SeenActor = Statue;
		Trigger->MaxViewDist = C.MaxViewDist;
		Trigger->RequiredViewCos = 0.9f;
		Trigger->LastCheckTime = 9.f;
		Statue->Location = FVector(500.f, 20.f, 0.f);
		Statue->LastRenderedTime = C.Rendered;
		Eye->Location = FVector(0.f, 0.f, 0.f);
		Player->Rotation = FRotator(0, C.Yaw, 0);
		// Only the name of the player object matters to the client link, so a package with the
		// right name will do.
		Player->Player = UObject::CreatePackage(Map, C.PlayerName);
		// The line from the eye to the statue at (500, 20) has its midpoint at (250, 10), so it
		// runs through the middle of the pillar.
		Pillar->Location = FVector(250.f, 10.f, 0.f);
		Pillar->SetCollision(C.Pillar, false, false);
		Pillar->ActorFlags4 = C.Pillar ? (Pillar->ActorFlags4 | AActor::bBlockRayTraces) : (Pillar->ActorFlags4 & ~AActor::bBlockRayTraces);
		// The hash files an actor by where it stands, so the pillar is added after it has been
		// placed and made to block. This case is the last, so no other case runs with the pillar
		// filed.
		if (C.Pillar)
			Level->Hash->AddActor(Pillar);
		Trigger->Tick(2, 0.1f);
		EXPECT_EQ(!Heard.empty(), C.Sees) << C.Case;
		if (C.Sees)
		{
			// The whole list is compared, so a second event in the same tick would fail too.
			EXPECT_EQ(Heard, std::vector<std::string>{"Trigger PlayerSeesMe"}) << C.Case;
		}
		// The look is stamped with the level's time in every case, even when the trigger is
		// disabled or has already fired.
		EXPECT_EQ(Trigger->LastCheckTime, 10.f) << C.Case;
	}
}
