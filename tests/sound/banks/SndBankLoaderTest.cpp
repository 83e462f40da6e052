#include "SndBankFixture.h"
#include "tests/sound/banks/SndProjectFixture.h"
#include "sound/tumsa/banks/SndBankFormat.h"
#include "sound/tumsa/base/SndTransfer.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/voices/SndPanLaw.h"

namespace
{
	// A tone that starts loud, so that its first frame shows where it
	// begins in the output.
	std::vector<SWORD> BankTone(INT Frames, double Frequency, double Amplitude)
	{
		std::vector<SWORD> V((size_t)Frames);
		for (INT i = 0; i < Frames; i++)
			V[(size_t)i] = (SWORD)std::lround(Amplitude * std::cos(2 * M_PI * Frequency * i / 44100.0));
		return V;
	}
}

// The loads run on the bank layer's reader under a loaded bank-mode
// project, as the layer runs them; the records are the tests' own.
class FSndBankLoader : public FSndProjectTest
{
protected:
	void SetUp() override
	{
		FSndProjectTest::SetUp();
		LoadBankModeProject();
	}

	// Plays an event and collects the left channel of the frames after it.
	std::vector<int16_t> Hear(SndEvent* Event, int Frames)
	{
		std::vector<int16_t> Left;
		const INT Id = Send(Event);
		EXPECT_NE(Id, -1) << std::hex << Event->Id();
		for (int F = 0; F < Frames; F++)
		{
			SND_fn_vSynchroSound();
			for (int b = 0; b < SND_BLOCKS_PER_UPDATE; b++)
			{
				std::vector<int16_t> Heard;
				Pump(&Heard);
				for (size_t i = 0; i < Heard.size(); i += 2)
					Left.push_back(Heard[i]);
			}
		}
		if (Id != -1)
			SND_fn_vStopSoundEvent(Id);
		for (int F = 0; F < 4; F++)
		{
			SND_fn_vSynchroSound();
			for (int b = 0; b < SND_BLOCKS_PER_UPDATE; b++)
				Pump(nullptr);
		}
		return Left;
	}

	static size_t FirstSound(const std::vector<int16_t>& Left)
	{
		size_t i = 0;
		while (i < Left.size() && Left[i] == 0)
			i++;
		return i;
	}
};

// A bank of every playable kind loads from "host0:" over several ticks;
// each event plays the data written for it; after the unload only the
// entry table is left, and its events are no longer loaded.
TEST_F(FSndBankLoader, BankLoadsPlaysAndUnloads)
{
	const std::vector<SWORD> Pcm = BankTone(8192, 441, 8000);
	const std::vector<SWORD> Ima = BankTone(8192, 882, 8000);
	const std::vector<SWORD> Hw = BankTone(8192, 220.5, 8000);
	FSndBankWriter W;
	W.AddSample(SndBankPcmSample(0x10001, Pcm, 1));
	W.AddSample(SndBankImaAdpcmSample(0x10002, Ima, 1));
	FSndBankSample Hardware = SndBankHardwareSample(0x10003, Hw);
	Hardware.Resident = false;
	W.AddSample(Hardware);
	W.AddSilence(0x10004, SND_FIXED_ONE / 4);
	W.AddSwitch(0x10005, 1, 1, 0, 0, {{0x10001, 1}, {0x10002, 2}});
	W.AddMultiLayer(0x10006, {{0x10001}});
	W.AddTheme({0x10007, {{0x10001}, {0x10004}, {0x10002}}});
	for (DWORD i = 1; i <= 7; i++)
		W.AddEvent(FSndBankWriter::PlayEvent(0x100 + i, 0x10000 + i));
	W.AddEvent(FSndBankWriter::Event(0x108, EVT_STOP, {{SND_BANK_ENTRY_STOP_EVENT, 0x101}}));
	PutBank("Bank1", W.Write());

	SndBankLoader* L = SND_fn_pGetBankReader();
	ASSERT_NE(L, nullptr);
	SndBankRecord Bank = Record("Bank1");
	SND_fn_vStartBankLoad(L, &Bank);
	INT Ticks = 0;
	ASSERT_EQ(LoadToEnd(L, &Ticks), SND_BANK_STATUS_LOADED);
	EXPECT_GT(Ticks, 5) << "the load spreads over ticks";
	for (DWORD e = 0; e < 8; e++)
		EXPECT_EQ(Bank.Entries[e].Words[SND_BANK_ENTRY_LINKED_WORD], 1u) << e;
	for (DWORD r = 0; r < 7; r++)
		EXPECT_EQ(Bank.Resources[r].Loaded, 1) << r;
	// The stop event found the event it stops among the bank's own entries.
	EXPECT_EQ(Bank.Entries[7].Words[SND_BANK_ENTRY_STOP_EVENT], PlatformAddr32(&Bank.Entries[0]));

	// The output running before the first sound.
	for (int F = 0; F < 4; F++)
	{
		SND_fn_vSynchroSound();
		for (int b = 0; b < SND_BLOCKS_PER_UPDATE; b++)
			Pump(nullptr);
	}
	SndFixed GL, GR;
	SND_fn_vGetStereoVolumes(0, 64, &GL, &GR);
	const double Gain = SND_fn_xDbToLinear16(GL) / 65536.0;
	const FSndCoded ImaCoded = SndWriteImaAdpcm(Ima, 1);
	const FSndCoded HwCoded = SndWriteHardwareAdpcm(Hw, false);
	struct FCase
	{
		DWORD Event;
		const std::vector<SWORD>* Expected;
		double Tolerance;
	};
	const FCase Cases[] = {
		{0x101, &Pcm, 1.0},
		{0x102, &ImaCoded.Reconstruction, 1.0},
		// The hardware voices mix through their own volume law.
		{0x103, &HwCoded.Reconstruction, 4.0},
		{0x105, &Pcm, 1.0}, // the switch's default value 1
		{0x106, &Pcm, 1.0},
		{0x107, &Pcm, 1.0}, // the theme's first part
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << std::hex << C.Event);
		const std::vector<int16_t> Left = Hear(&Bank.Entries[C.Event - 0x101], 4);
		const size_t At = FirstSound(Left);
		ASSERT_LT(At, Left.size());
		for (size_t i = 0; i < 4096; i++)
			ASSERT_NEAR(Left[At + i], (*C.Expected)[i] * Gain, C.Tolerance) << i;
	}
	const std::vector<int16_t> Silence = Hear(&Bank.Entries[3], 3);
	EXPECT_EQ(FirstSound(Silence), Silence.size()) << "a silence is heard as nothing";

	SndBankUnloader* U = SND_fn_pCreateBankUnloader();
	ASSERT_NE(U, nullptr);
	SND_fn_vStartBankUnload(U, &Bank);
	UnloadToEnd(U);
	EXPECT_EQ(Bank.Header, nullptr);
	EXPECT_EQ(Bank.Resources, nullptr);
	EXPECT_EQ(Bank.Shared, nullptr);
	EXPECT_EQ(Bank.Blocks, nullptr);
	EXPECT_EQ(SND_fn_pGetResourceById(0x10001), nullptr);
	Reports.Clear();
	EXPECT_EQ(Send(&Bank.Entries[0]), -1);
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "Sound3D cannot play event 0x101; event is not loaded."), 1);
	FreeManagerPart(Bank);
	SND_fn_vDestroyBankUnloader(U, 1);
}
