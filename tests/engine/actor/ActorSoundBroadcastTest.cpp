// A broadcast sound reaches the level's player controllers (radius 0 as
// 80), a pawn whose owner plays its sounds is passed by in a network game,
// and the sequence number wraps from 65535 to 0x8000.
#include "engine/audio/Sound.h"
#include "engine/pawn/PawnLink.h"
#include "tests/engine/pawn/ControllerWorld.h"

namespace
{
	// The engine's link, with each hearing written down.
	struct FHearingLink : FPawnLink
	{
		std::vector<std::pair<AActor*, FSoundBroadcast>> Heard;
		// The record lives only during the call.
		std::vector<FVector> Records;
		void HearSound(AActor* Controller, const FSoundBroadcast& Sound) override
		{
			Heard.push_back({Controller, Sound});
			Records.push_back(*Sound.Record);
		}
	};

	struct ActorSoundBroadcast : public ControllerWorld
	{
		FHearingLink Hearing;
		void SetUp() override
		{
			ControllerWorld::SetUp();
			SetPawnLink(&Hearing);
		}
		void TearDown() override
		{
			SetPawnLink(GetEnginePawnLink());
			ControllerWorld::TearDown();
		}
		AController* Listener(const TCHAR* Name, APawn* Pawn)
		{
			AController* C = Spawn<AController>(Name);
			C->ControllerFlags |= AController::bCountsAsPlayer;
			C->Pawn = Pawn;
			C->NextControllerLink = Info->FirstController;
			Info->FirstController = C;
			return C;
		}
	};
}

TEST_F(ActorSoundBroadcast, PlayersHearWithRadiusEightyForNoneAndTheSequenceWraps)
{
	APawn* Noisy = Spawn<APawn>("Noisy");
	APawn* Other = Spawn<APawn>("Other");
	AController* Own = Listener("OwnListener", Noisy);
	AController* Second = Listener("SecondListener", Other);
	USound* Sound = (USound*)UObject::ConstructObject(USound::GetClassObject(), Map, FName("Bang"), 0);

	EXPECT_EQ(Noisy->BroadcastSound(nullptr, 1, 0, 0, 0, 1.f, 0.f, 1.f), 0);
	EXPECT_TRUE(Hearing.Heard.empty());

	AActor::SoundSequence = 65535;
	EXPECT_EQ(Noisy->BroadcastSound(Sound, 3, 1, 7, 8, 0.5f, 0.f, 1.f), 65535);
	ASSERT_EQ(Hearing.Heard.size(), 2u);
	for (const FVector& Record : Hearing.Records)
		EXPECT_EQ(Record, FVector(0.5f, 0.f, 1.f)) << "the record keeps the radius given";
	for (const auto& H : Hearing.Heard)
	{
		EXPECT_EQ(H.second.Radius, 80.f);
		EXPECT_EQ(H.second.Id, (INT)(Noisy->Index * 16 + 3 * 2 + 1));
		EXPECT_EQ(H.second.Sequence, 65535);
	}
	EXPECT_EQ(AActor::SoundSequence, 0x8000) << "0 is never a sequence number";

	// In a network game a pawn whose owner plays its sounds is passed by
	// unless it is controlled here.
	Info->NetMode = ALevelInfo::NM_ListenServer;
	Noisy->PawnFlags3 |= APawn::bSoundsPlayedByOwner;
	Hearing.Heard.clear();
	EXPECT_EQ(Noisy->BroadcastSound(Sound, 0, 0, 0, 0, 1.f, 300.f, 1.f), 0x8000);
	ASSERT_EQ(Hearing.Heard.size(), 1u);
	EXPECT_EQ(Hearing.Heard[0].first, Second);
	EXPECT_EQ(Hearing.Heard[0].second.Radius, 300.f);
	(void)Own;
}
