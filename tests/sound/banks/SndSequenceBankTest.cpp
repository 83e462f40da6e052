#include "SndBankFixture.h"
#include "tests/sound/banks/SndProjectFixture.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/voices/SndPanLaw.h"

#include <cmath>

namespace
{
	std::vector<SWORD> Tone(INT Frames, double Frequency, double Amplitude)
	{
		std::vector<SWORD> V((size_t)Frames);
		for (INT i = 0; i < Frames; i++)
			V[(size_t)i] = (SWORD)std::lround(Amplitude * std::cos(2 * M_PI * Frequency * i / 44100.0));
		return V;
	}
}

// Banks of sequences and random resources loaded by the bank layer's
// reader under a bank-mode project and played by their events, heard from
// the pumped output.
class FSndSequenceBank : public FSndProjectTest
{
protected:
	void SetUp() override
	{
		FSndProjectTest::SetUp();
		LoadBankModeProject();
	}

	void Frames(std::vector<int16_t>* Left, INT Updates)
	{
		for (INT F = 0; F < Updates; F++)
		{
			SND_fn_vSynchroSound();
			for (INT b = 0; b < SND_BLOCKS_PER_UPDATE; b++)
			{
				std::vector<int16_t> Heard;
				Pump(Left ? &Heard : nullptr);
				for (size_t i = 0; Left && i < Heard.size(); i += 2)
					Left->push_back(Heard[i]);
			}
		}
	}

	static size_t FirstSoundFrom(const std::vector<int16_t>& Left, size_t From)
	{
		while (From < Left.size() && Left[From] == 0)
			From++;
		return From;
	}
};

// A sequence of a random resource (one PCM entry) and a PCM sample plays
// the entry's data and then the sample's, each at the volume the offsets
// give.
TEST_F(FSndSequenceBank, SequenceOfRandomOfSamplesIsHeardInOrder)
{
	const std::vector<SWORD> A = Tone(8192, 441, 8000);
	const std::vector<SWORD> B = Tone(8192, 882, 6000);
	FSndBankWriter W;
	W.AddSample(SndBankPcmSample(0x10001, A, 1));
	W.AddSample(SndBankPcmSample(0x10002, B, 1));
	W.AddRandom({0x10003, {{0x10001, SND_FIXED_ONE}}, -6 * SND_FIXED_ONE});
	W.AddSequence({0x10004, {0x10003, 0x10002}});
	W.AddEvent(FSndBankWriter::PlayEvent(0x101, 0x10004));
	PutBank("Bank1", W.Write());

	SndBankLoader* L = SND_fn_pGetBankReader();
	ASSERT_NE(L, nullptr);
	SndBankRecord Bank = Record("Bank1");
	SND_fn_vStartBankLoad(L, &Bank);
	ASSERT_EQ(LoadToEnd(L), SND_BANK_STATUS_LOADED);
	for (DWORD r = 0; r < 4; r++)
		EXPECT_EQ(Bank.Resources[r].Loaded, 1) << r;

	Frames(nullptr, 4);
	SndFixed GL, GR;
	SND_fn_vGetStereoVolumes(0, 64, &GL, &GR);
	const double Gain = SND_fn_xDbToLinear16(GL) / 65536.0;
	const double GainA = SND_fn_xDbToLinear16(GL - 6 * SND_FIXED_ONE) / 65536.0;
	std::vector<int16_t> Left;
	const INT Id = Send(&Bank.Entries[0]);
	ASSERT_NE(Id, -1);
	Frames(&Left, 12);
	const size_t At = FirstSoundFrom(Left, 0);
	ASSERT_LT(At + A.size(), Left.size());
	for (size_t i = 0; i < A.size(); i++)
		ASSERT_NEAR(Left[At + i], A[i] * GainA, 1.0) << "the random entry, frame " << i;
	const size_t AtB = FirstSoundFrom(Left, At + A.size());
	ASSERT_LT(AtB + B.size(), Left.size()) << "the sequence's second element follows";
	for (size_t i = 0; i < B.size(); i++)
		ASSERT_NEAR(Left[AtB + i], B[i] * Gain, 1.0) << "the sample, frame " << i;
	SND_fn_vStopSoundEvent(Id);
	Frames(nullptr, 4);

	SndBankUnloader* U = SND_fn_pCreateBankUnloader();
	SND_fn_vStartBankUnload(U, &Bank);
	UnloadToEnd(U);
	FreeManagerPart(Bank);
	SND_fn_vDestroyBankUnloader(U, 1);
}

// Unloading a bank while its sample plays on a handle of its own (not an
// event's, which the unload stops first) stops the sample with the
// warning; the handle stays its owner's until the owner's next update,
// which answers 0 and frees it.
TEST_F(FSndSequenceBank, UnloadWhilePlayingStopsWithTheWarning)
{
	FSndBankWriter W;
	W.AddSample(SndBankPcmSample(0x10001, Tone(44100, 441, 8000), 1));
	W.AddEvent(FSndBankWriter::PlayEvent(0x101, 0x10001));
	PutBank("Bank1", W.Write());
	SndBankLoader* L = SND_fn_pGetBankReader();
	SndBankRecord Bank = Record("Bank1");
	SND_fn_vStartBankLoad(L, &Bank);
	ASSERT_EQ(LoadToEnd(L), SND_BANK_STATUS_LOADED);
	Frames(nullptr, 2);
	const Snd3DParams P = SndDefault2DParams();
	const INT H = SND_fn_vPlaySnd(&Bank.Resources[0], -1, &P, 0, 0, nullptr);
	ASSERT_NE(H, -1);
	Frames(nullptr, 2);
	EXPECT_EQ(SND_fn_lUpdateHandle(H, &P, nullptr), 1);

	Reports.Clear();
	SndBankUnloader* U = SND_fn_pCreateBankUnloader();
	SND_fn_vStartBankUnload(U, &Bank);
	UnloadToEnd(U);
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED,
				  "WARNING: Resource 0x10001 needed to be stopped because an unload needs to be done. The gamedata should be "
				  "modified so that never happens again."),
		1);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 1) << "the owner's until it hears of the stop";
	EXPECT_EQ(SND_fn_lUpdateHandle(H, &P, nullptr), 0);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
	FreeManagerPart(Bank);
	SND_fn_vDestroyBankUnloader(U, 1);
}
