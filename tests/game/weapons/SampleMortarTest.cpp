// The sample's mortar in the loaded mission: German3 to German5 serve it in
// the pit beyond the second room, of no unit and without minds; the
// gunner's controller beat starts each shot, which queues the crew's three
// animations (played on the crew's channel) and plays the mortar's shot
// sound at once; the ends of the gunner's and the first loader's
// animations run their callbacks' script, which clears the shot's flags,
// so that the next beat's shot goes the same way.
#include "devkit/game/SampleMortar.h"
#include "engine/actor/InventoryActors.h"
#include "engine/audio/Sound.h"
#include "engine/pawn/Controllers.h"
#include "game/ai/mind/Mind.h"
#include "game/squads/Unit.h"
#include "game/weapons/MountedGunReport.h"
#include "game/weapons/MountedGuns.h"
#include "game/weapons/WeaponClasses.h"
#include "core/script/Script.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/support/LogLinesCapture.h"

#include <cstring>
#include <string>

namespace
{
	struct SampleMortar : public FGamePawnTest
	{
		AWeapDEMortar* Mortar = nullptr;
		APawn* Crew[3] = {};

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			const char* Names[3] = {SampleMortarGunnerName, SampleMortarLoaderName, SampleMortarSecondLoaderName};
			for (INT i = 0; i < 3; i++)
			{
				Crew[i] = Cast<APawn>(World.Find(Names[i]));
				ASSERT_NE(Crew[i], nullptr) << Names[i];
			}
			Mortar = Cast<AWeapDEMortar>(World.Find("MortarGun0"));
			ASSERT_NE(Mortar, nullptr);
		}
		void TearDown() override
		{
			if (Mortar)
				Mortar->ResetFireState();
			FGamePawnTest::TearDown();
		}

		void At(FLOAT T) { World.Info->TimeSeconds = World.Level->TimeSeconds = T; }
		// The gunner's controller beat at level time T, and the mortar's
		// ticks of the next tenth of a second, which fire the shot a start
		// asked for.
		void Beat(FLOAT T)
		{
			At(T);
			Crew[0]->Controller->SendEvent(FName("Timer", FNAME_Find), nullptr);
			for (INT i = 1; i <= 3; i++)
			{
				At(T + (FLOAT)i / 30.f);
				Mortar->Tick(0, 1.f / 30.f);
			}
		}
		// The crew's animations run for Seconds in frames of a thirtieth.
		void Animate(FLOAT Seconds)
		{
			for (FLOAT T = 0.f; T < Seconds; T += 1.f / 30.f)
				for (APawn* P : Crew)
					P->AdvanceAnimation(1.f / 30.f);
		}
		INT Queued(APawn* P) { return ScriptInt(P, "QueuedAnims"); }
		static INT ScriptInt(UObject* O, const TCHAR* Name)
		{
			UProperty* Prop = FindField<UProperty>(O->GetClass(), Name);
			return Prop ? *(INT*)((BYTE*)O + Prop->Offset) : -1;
		}
		FName PlayingOnCrewChannel(APawn* P)
		{
			FName Sequence;
			P->GetAnimParams(SampleMortarCrewChannel, &Sequence, nullptr, nullptr);
			return P->IsAnimating(SampleMortarCrewChannel) ? Sequence : FName();
		}
		std::string GunsLine()
		{
			TCHAR Line[512] = "";
			DescribeMountedGuns(World.Level, Line, (INT)sizeof(Line));
			const char* Part = std::strstr(Line, "MortarGun0");
			return Part ? std::string(Part) : std::string();
		}
	};
}

TEST_F(SampleMortar, TheCrewServesTheMortarInThePitOfNoUnitAndWithoutMinds)
{
	EXPECT_EQ(Mortar->Gunner, Crew[0]);
	EXPECT_EQ(Mortar->Loader, Crew[1]);
	EXPECT_EQ(Mortar->SecondLoader, Crew[2]);
	EXPECT_EQ(Crew[0]->Weapon, Mortar);
	ASSERT_NE(Mortar->MortarFireSound, nullptr);
	EXPECT_STREQ(Mortar->MortarFireSound->GetName(), "MortarShot");
	EXPECT_GT(RaisePlaySoundEvt(Mortar, Mortar->MortarFireSound, 11, 1.f), 0) << "its script plays the shot, a play of the mission bank";
	for (APawn* P : Crew)
	{
		const FVector& L = P->Location;
		EXPECT_TRUE(L.X > SampleMortarPitMin.X && L.X < SampleMortarPitMax.X && L.Y > SampleMortarPitMin.Y && L.Y < SampleMortarPitMax.Y)
			<< P->GetName() << " stands in the pit";
		EXPECT_STREQ(P->GetClass()->GetName(), SampleMortarCrewClassName);
		ASSERT_NE(P->Controller, nullptr) << P->GetName();
		EXPECT_EQ(Cast<AMind>(P->Controller), nullptr) << P->GetName() << " has no mind";
		auto* Soldier = Cast<AjexPawn>(P);
		ASSERT_NE(Soldier, nullptr);
		EXPECT_EQ(Soldier->Unit, nullptr) << P->GetName() << " is of no unit";
	}
	EXPECT_STREQ(Crew[0]->Controller->GetClass()->GetName(), SampleMortarGunnerControllerName);
	EXPECT_STREQ(Crew[1]->Controller->GetClass()->GetName(), SampleMortarCrewControllerName);
}

TEST_F(SampleMortar, EachBeatsShotQueuesTheCrewsThreeAnimationsAndTheirEndsFinishTheShot)
{
	const FName Anims[3] = {FName(NAME_de_mortar_gunner_adjust), FName(NAME_de_mortar_loader_1_fire), FName(NAME_de_mortar_loader_2_fire)};
	INT Before[3];
	for (INT i = 0; i < 3; i++)
		Before[i] = Queued(Crew[i]);
	FLOAT T = 100.f;
	for (INT Shot = 1; Shot <= 2; Shot++, T += 2.f * SampleMortarBeat)
	{
		// The beat after a shot ends it; the next starts one.
		Beat(T);
		if (!(Mortar->MortarFlags & AWeapDEMortar::bMortarFiring))
			Beat(T += SampleMortarBeat);
		ASSERT_TRUE(Mortar->MortarFlags & AWeapDEMortar::bMortarFiring) << "shot " << Shot;
		EXPECT_EQ(Mortar->MortarFlags & (AWeapDEMortar::bCrewAnimQueued | AWeapDEMortar::bGunnerAdjusting),
			AWeapDEMortar::bCrewAnimQueued | AWeapDEMortar::bGunnerAdjusting);
		for (INT i = 0; i < 3; i++)
		{
			EXPECT_EQ(Queued(Crew[i]), Before[i] + Shot) << Crew[i]->GetName() << ", shot " << Shot;
			EXPECT_EQ(PlayingOnCrewChannel(Crew[i]), Anims[i]) << Crew[i]->GetName() << ", shot " << Shot;
		}
		EXPECT_NE(GunsLine().find("burst 1 crew 111"), std::string::npos) << GunsLine();
		// The animations play out (a second at the crew's rate); the
		// callbacks end the shot.
		Animate(1.5f);
		EXPECT_EQ(Mortar->MortarFlags, 0u) << "shot " << Shot;
		EXPECT_NE(GunsLine().find("burst 0 crew 000"), std::string::npos) << GunsLine();
	}
}

TEST_F(SampleMortar, ASecondShotWhileTheCrewStillWorksQueuesNothing)
{
	Beat(200.f);
	if (!(Mortar->MortarFlags & AWeapDEMortar::bMortarFiring))
		Beat(200.f + SampleMortarBeat);
	ASSERT_TRUE(Mortar->MortarFlags & AWeapDEMortar::bGunnerAdjusting);
	const INT Gunner = Queued(Crew[0]), Loader = Queued(Crew[1]);
	Mortar->FireModes[0]->PlayFiring();
	EXPECT_EQ(Queued(Crew[0]), Gunner);
	EXPECT_EQ(Queued(Crew[1]), Loader);
	Animate(1.5f);
	EXPECT_EQ(Mortar->MortarFlags, 0u);
}

// A soldier who cannot play his animation (here: one without a mesh) ends
// his part of the shot on his next tick, after the mortar has marked the
// crew's work: the shot still ends, and the next beat's shot goes the same
// way instead of finding the mortar busy for good.
TEST_F(SampleMortar, ACrewSoldierWhoCannotPlayHisAnimationStillEndsTheShot)
{
	const struct
	{
		const char* What;
		INT Lacking;
		bool bSkipLoaders;
	} Cases[] = {
		{"the gunner", 0, false},
		{"the first loader", 1, false},
		{"the gunner, loaders skipped", 0, true},
	};
	FLOAT T = 300.f;
	for (const auto& C : Cases)
	{
		APawn* Lacking = Crew[C.Lacking];
		UMesh* Mesh = Lacking->Mesh;
		Lacking->Mesh = nullptr;
		const DWORD Idle = C.bSkipLoaders ? AWeapDEMortar::bSkipLoaders : 0u;
		Mortar->MortarFlags = Idle;
		for (INT Shot = 1; Shot <= 2; Shot++, T += 2.f * SampleMortarBeat)
		{
			const INT Before = Queued(Lacking);
			Beat(T);
			if (Queued(Lacking) == Before)
				Beat(T += SampleMortarBeat);
			ASSERT_EQ(Queued(Lacking), Before + 1) << C.What << ", shot " << Shot;
			EXPECT_TRUE(Mortar->MortarFlags & AWeapDEMortar::bCrewAnimQueued) << C.What << ", shot " << Shot;
			// The crew live on: the others' animations play out, his end
			// comes with his next tick.
			for (FLOAT Left = 1.5f; Left > 0.f; Left -= 1.f / 30.f)
				for (APawn* P : Crew)
					P->Tick(0, 1.f / 30.f);
			EXPECT_EQ(Mortar->MortarFlags, Idle) << C.What << ", shot " << Shot;
		}
		Lacking->Mesh = Mesh;
		Mortar->MortarFlags = 0;
	}
}

namespace
{
	// The mission booted with the script's reports kept: the crew's begin
	// play, which gives them controllers of no mind, runs to its end.
	struct SampleMortarBoot : public FGamePawnTest
	{
		static FLogLinesCapture* Reports;
		static void SetUpTestSuite()
		{
			Reports = new FLogLinesCapture(false);
			ScriptReportDevice = Reports;
			FGamePawnTest::SetUpTestSuite();
		}
		static void TearDownTestSuite()
		{
			FGamePawnTest::TearDownTestSuite();
			ScriptReportDevice = nullptr;
			delete Reports;
			Reports = nullptr;
		}
	};
	FLogLinesCapture* SampleMortarBoot::Reports = nullptr;
}

TEST_F(SampleMortarBoot, TheCrewsBeginPlayStopsOnNoMissingFunction)
{
	ASSERT_NE(Reports, nullptr);
	for (const std::string& Line : Reports->Lines)
		EXPECT_EQ(Line.find("not found"), std::string::npos) << Line;
}
