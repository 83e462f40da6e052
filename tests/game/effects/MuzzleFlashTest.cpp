// The muzzle flashes' operations on their emitters: a flash's burst
// triggers emitters 1 to the last and never 0, the machine gun's burst only
// emitter 1, its hold suspends emitter 0 and its release triggers it twice
// and lets it spawn again; a plain flash ignores hold and release, and a
// flash with fewer emitters than its operation names (or a null entry)
// skips what is not there.
#include "tests/game/GamePawnFixture.h"
#include "tests/game/effects/MuzzleFlashRig.h"

#include <vector>

namespace
{
	struct MuzzleFlashes : public FGamePawnTest
	{
		template<class T> T* Flash(INT Emitters) { return (T*)MuzzleFlashRig::MakeFlash(T::GetClassObject(), Emitters); }
		static std::vector<INT> Pending(const AEmitter* A) { return MuzzleFlashRig::PendingSpawns(A); }
		static bool Suspended(const AEmitter* A) { return MuzzleFlashRig::SteadyPartHeld(A); }
	};
}

TEST_F(MuzzleFlashes, AFlashsBurstTriggersEveryEmitterButTheFirst)
{
	auto* Plain = Flash<AjexMuzzleFlash>(3);
	Plain->TriggerFlash();
	EXPECT_EQ(Pending(Plain), (std::vector<INT>{0, 3, 3}));
	// Hold and release leave a plain flash as it was.
	Plain->HoldFlash();
	EXPECT_FALSE(Suspended(Plain));
	Plain->ReleaseFlash();
	EXPECT_EQ(Pending(Plain), (std::vector<INT>{0, 3, 3}));
	// One emitter: nothing to trigger; a null entry is passed over.
	auto* Single = Flash<AjexMuzzleFlash>(1);
	Single->TriggerFlash();
	EXPECT_EQ(Pending(Single), (std::vector<INT>{0}));
	Single->Emitters.AddItem(nullptr);
	Single->TriggerFlash();
	EXPECT_EQ(Pending(Single), (std::vector<INT>{0, -1}));
}

TEST_F(MuzzleFlashes, TheMachineGunsFlashHoldsAndReleasesItsFirstEmitter)
{
	auto* MG = Flash<AMuzzleFlashMG42_>(3);
	MG->TriggerFlash();
	EXPECT_EQ(Pending(MG), (std::vector<INT>{0, 3, 0}));
	MG->HoldFlash();
	EXPECT_TRUE(Suspended(MG));
	MG->ReleaseFlash();
	EXPECT_FALSE(Suspended(MG)) << "emitter 0 runs again";
	EXPECT_EQ(Pending(MG), (std::vector<INT>{6, 3, 0})) << "with two triggers' worth pending";

	// With one emitter the burst has nothing to trigger; with none, hold
	// and release have nothing to act on either.
	auto* Short = Flash<AMuzzleFlashMG42_>(1);
	Short->TriggerFlash();
	EXPECT_EQ(Pending(Short), (std::vector<INT>{0}));
	Short->HoldFlash();
	Short->ReleaseFlash();
	EXPECT_EQ(Pending(Short), (std::vector<INT>{6}));
	auto* Empty = Flash<AMuzzleFlashMG42_>(0);
	Empty->TriggerFlash();
	Empty->HoldFlash();
	Empty->ReleaseFlash();
	EXPECT_TRUE(Pending(Empty).empty());
}
