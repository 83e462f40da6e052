#include "SndEventFixture.h"
#include "sound/tumsa/base/SndVolume.h"

#include <functional>

using FSndEventFade = FSndEventTest;

// Each fade read at each update as the curve gives it at the stopwatch's
// seconds; the output's level on a constant sample follows the value of
// the update that fed each block.
TEST_F(FSndEventFade, FadesFollowTheirCurveBlockByBlock)
{
	constexpr uint64_t STEP_US = 150000;
	struct FCase
	{
		const char* Name;
		// Run before the first update; the play's fade-in seconds.
		std::function<INT(FSndEventFade*, SndEvent*)> Start;
		// Run at the given update (a stop, for instance).
		std::function<void(INT Id)> At;
		INT AtUpdate;
		// The volume an update at Us microseconds sets.
		std::function<SndFixed(uint64_t Us)> Volume;
	};
	static uint64_t Mark = 0;
	const FCase Cases[] = {
		{"type fade 2 s to -20 dB",
			[](FSndEventFade* T, SndEvent* E) {
				const INT Id = T->Send(E, -1, 0);
				SndEvent* V = T->Event(0x900, EVT_VOLUME);
				V->Set(8, 1);
				V->Set(12, -20 * 65536);
				V->Set(16, 2 * 65536);
				V->Set(20, 0);
				Mark = PlatformSystemTime64();
				T->Send(V, -1, 0);
				return Id;
			},
			nullptr, -1,
			[](uint64_t Us) {
				const SndFixed T = (SndFixed)((Us - Mark) / 15);
				return T < 2 * 65536 ? SND_fn_xFadeValue(SND_fn_xDiv(T, 2 * 65536), 0, 0, -20 * 65536) : -20 * 65536;
			}},
		{"fade-in 1 s",
			[](FSndEventFade*, SndEvent* E) {
				return SND_fn_lSendSoundEvent(-1, -1, 0, E, 0, 0, SND_NO_THEME_JUMP, 1.0f);
			},
			// The stopwatch waits for the player's first position: it
			// runs from the second update.
			[](INT) { Mark = PlatformSystemTime64(); }, 1,
			[](uint64_t Us) {
				if (Mark == 0)
					return SND_fn_xCurve(0, 0);
				const SndFixed T = (SndFixed)((Us - Mark) / 15);
				return T < 65536 ? SND_fn_xCurve(SND_fn_xDivFloat(T, 65536), 0) : 0;
			}},
		{"stop fade 0.5 s",
			[](FSndEventFade* T, SndEvent* E) { return T->Send(E, -1, 0); },
			[](INT Id) {
				Mark = PlatformSystemTime64();
				SND_fn_vStopSoundEventWithFade(Id, 0, 0.5f);
			},
			3,
			[](uint64_t Us) {
				if (Mark == 0 || Us < Mark)
					return 0;
				const SndFixed T = (SndFixed)((Us - Mark) / 15);
				// Past its end the record is gone.
				return T < 32768 ? SND_fn_xCurve(SND_fn_xDiv(32768 - T, 32768), 0) : SND_DB_FLOOR;
			}},
	};
	SndResource* R = Constant(0x20001, 8000, 44100 * 8);
	DWORD Id = 0x800;
	// The output runs on from case to case: one ring, updates counted
	// throughout.
	FRing Ring;
	std::vector<SndFixed> Volumes;
	int Updates = 0;
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		Mark = 0;
		SND_fn_vSetAllSoundObjectTypesVolume(0);
		SndEvent* E = Play(Id++, R);
		const int First = Updates;
		const INT Playing = C.Start(this, E);
		ASSERT_NE(Playing, -1);
		std::vector<std::pair<int, int16_t>> Levels;
		for (int U = 0; U < 14; U++)
		{
			if (U == C.AtUpdate)
				C.At(Playing);
			const uint64_t Now = PlatformSystemTime64();
			Volumes.push_back(C.Volume(Now));
			SND_fn_vSynchroSound();
			Ring.Update(Updates++);
			for (int b = 0; b < SND_BLOCKS_PER_UPDATE; b++)
			{
				std::vector<int16_t> Block;
				Pump(&Block);
				const int From = Ring.Pump();
				if (From >= First)
					Levels.push_back({From, Block[Block.size() - 2]});
			}
			PlatformAdvanceManualClock(STEP_US);
		}
		// The level at full volume: the first block at 0 dB.
		ASSERT_FALSE(Levels.empty());
		double Full = 0;
		for (const auto& L : Levels)
			if (Volumes[L.first] == 0)
				Full = L.second;
		ASSERT_GT(Full, 1000);
		for (const auto& L : Levels)
		{
			const double Expected = Full * SND_fn_xDbToLinear16(Volumes[L.first]) / 65536.0;
			EXPECT_NEAR(L.second, Expected, 0.01 * Full + 2) << "update " << L.first << " at " << Volumes[L.first] / 65536.0
															 << " dB";
		}
		SND_fn_vStopAllSoundEvents();
		Volumes.push_back(SND_DB_FLOOR);
		SND_fn_vSynchroSound();
		Ring.Update(Updates++);
	}
}
