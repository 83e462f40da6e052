#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/tools/SndMixer.h"
#include "tests/sound/tools/SndTestTools.h"

#include <gtest/gtest.h>

namespace
{
	struct FMixerFixture
	{
		TMixer* Mixer = nullptr;
		std::vector<TTestSource*> Sources;

		explicit FMixerFixture(const SndFormat& Format = SND_TEST_STEREO) { EXPECT_EQ(TMixer::Create(&Mixer, Format), 0); }
		~FMixerFixture()
		{
			TMixer::Destroy(&Mixer);
			for (TTestSource* S : Sources)
				delete S;
		}
		TTestSource* Add(SWORD Value, std::vector<TTestSource::FStep> Script = {}, const SndFormat& Format = SND_TEST_STEREO)
		{
			TTestSource* S = new TTestSource(Format, SndConstant(Value));
			S->Script = std::move(Script);
			Sources.push_back(S);
			return S;
		}
		// One block of Count frames over a buffer filled with Fill.
		INT Block(INT Count, std::vector<SWORD>& Out, INT* Produced, SWORD Fill = 0x5555)
		{
			Out.assign((size_t)Count * 2, Fill);
			SndRequest Request = {Count, Out.data()};
			return Mixer->GetData(Request, Produced, nullptr);
		}
	};
}

TEST(SndMixer, SumsSaturateAndShortInputsLeaveZeros)
{
	struct FCase
	{
		SWORD A, B, Sum;
	};
	for (const FCase& C : std::vector<FCase>{{30000, 30000, 32767}, {-30000, -30000, -32768}, {1000, -250, 750}})
	{
		FMixerFixture F;
		F.Mixer->AttachInput(F.Add(C.A));
		F.Mixer->AttachInput(F.Add(C.B));
		std::vector<SWORD> Out;
		INT Produced = 0;
		EXPECT_EQ(F.Block(256, Out, &Produced), C_OK);
		EXPECT_EQ(Produced, 256);
		for (size_t i = 0; i < Out.size(); i++)
			ASSERT_EQ(Out[i], C.Sum) << C.A << " + " << C.B << " at " << i;
	}
	// The first input delivers 100 of 256 frames: 100 to 255 are zero
	// where no later input wrote, and hold the later input where it did.
	for (int Inputs : {1, 2, 3})
	{
		FMixerFixture F;
		F.Mixer->AttachInput(F.Add(1200, {{C_OK, 100}}));
		if (Inputs >= 2)
			F.Mixer->AttachInput(F.Add(7, {{C_OK, 50}}));
		if (Inputs >= 3)
			F.Mixer->AttachInput(F.Add(-3, {{C_OK, 200}}));
		std::vector<SWORD> Out;
		INT Produced = 0;
		F.Block(256, Out, &Produced);
		EXPECT_EQ(Produced, Inputs == 3 ? 200 : 100);
		for (INT i = 0; i < 256; i++)
		{
			const INT Want = (i < 100 ? 1200 : 0) + (Inputs >= 2 && i < 50 ? 7 : 0) + (Inputs >= 3 && i < 200 ? -3 : 0);
			ASSERT_EQ(Out[i * 2], Want) << Inputs << " inputs, frame " << i;
			ASSERT_EQ(Out[i * 2 + 1], Want) << Inputs << " inputs, frame " << i;
		}
	}
}

TEST(SndMixer, MergedReadResults)
{
	struct FCase
	{
		std::vector<INT> Codes;
		INT Block;
	};
	// 4 only when every earlier input had finished; 5 and -1 stick against
	// 0 and 1; a silent input sets 0; 6 and 2 only from the first input.
	const std::vector<FCase> Cases = {{{4, 0}, C_OK}, {{0, 4}, C_OK}, {{5, 0}, 5}, {{0, 5}, 5}, {{-1, 3}, C_OK}, {{-1, 0}, -1},
		{{0, -1}, -1}, {{-1, 5}, 5}, {{2, 4}, 4}, {{2, 7}, 4}, {{2, 2}, 2}, {{6, 0}, C_OK}, {{0, 6}, C_OK}, {{6, 2}, 6},
		{{1, 5}, 5}, {{5, 1}, 5}, {{8, 0}, 5}, {{4, 4}, 4}, {{2, 2, 4}, 4}, {{0, 2, 4}, C_OK}, {{9, 0}, C_OK}};
	for (const FCase& C : Cases)
	{
		FMixerFixture F;
		for (INT Code : C.Codes)
			F.Mixer->AttachInput(F.Add(10, {{Code, -1}}));
		std::vector<SWORD> Out;
		INT Produced = 0;
		std::string Name;
		for (INT Code : C.Codes)
			Name += std::to_string(Code) + " ";
		EXPECT_EQ(F.Block(64, Out, &Produced), C.Block) << Name;
	}
	// One input: a silent answer is C_SILENT with the full count and the
	// buffer untouched; other answers pass through with the input's count.
	for (INT Code : {3, 7, 8})
	{
		FMixerFixture F;
		F.Mixer->AttachInput(F.Add(10, {{Code, 5}}));
		std::vector<SWORD> Out;
		INT Produced = 0;
		EXPECT_EQ(F.Block(64, Out, &Produced), C_SILENT) << Code;
		EXPECT_EQ(Produced, 64);
		EXPECT_EQ(Out[0], 0x5555);
	}
	FMixerFixture F;
	F.Mixer->AttachInput(F.Add(10, {{C_END_OF_STREAM, 20}}));
	std::vector<SWORD> Out;
	INT Produced = 0;
	EXPECT_EQ(F.Block(64, Out, &Produced), C_END_OF_STREAM);
	EXPECT_EQ(Produced, 20);
}

TEST(SndMixer, SilentInputsAreNotTakenAndNoDataIsSilence)
{
	FMixerFixture F;
	std::vector<SWORD> Out;
	INT Produced = 0;
	// No input: silence with the full count, the buffer untouched.
	EXPECT_EQ(F.Block(64, Out, &Produced), C_SILENT);
	EXPECT_EQ(Produced, 64);
	EXPECT_EQ(Out[0], 0x5555);
	// The silent first input writes nothing: the second is the first data.
	TTestSource* Silent = F.Add(99, {{C_SILENT, -1}, {C_SILENT, -1}});
	F.Mixer->AttachInput(Silent);
	F.Mixer->AttachInput(F.Add(40, {{C_OK, 30}, {C_OK, 0}}));
	EXPECT_EQ(F.Block(64, Out, &Produced), C_OK);
	EXPECT_EQ(Produced, 30);
	EXPECT_EQ(Out[59], 40);
	EXPECT_EQ(Out[60], 0);
	// No input with data: silence with the full count.
	EXPECT_EQ(F.Block(64, Out, &Produced), C_SILENT);
	EXPECT_EQ(Produced, 64);
	EXPECT_EQ(Out[0], 0x5555);
}

TEST(SndMixer, InputsIdsAndPaths)
{
	FMixerFixture F;
	EXPECT_FALSE(F.Mixer->IsMixing());
	// Kind, bits or rate of another value are refused; channels are not.
	EXPECT_EQ(F.Mixer->AttachInput(F.Add(1, {}, {1, 16, 2, 22050})), -1);
	EXPECT_EQ(F.Mixer->AttachInput(F.Add(1, {}, {2, 16, 2, 44100})), -1);
	EXPECT_EQ(F.Mixer->AttachInput(F.Add(1)), 1);
	EXPECT_FALSE(F.Mixer->IsMixing());
	EXPECT_EQ(F.Mixer->AttachInput(F.Add(2)), 2);
	EXPECT_TRUE(F.Mixer->IsMixing());
	EXPECT_EQ(F.Mixer->DetachInput(2), 1);
	EXPECT_FALSE(F.Mixer->IsMixing());
	EXPECT_EQ(F.Mixer->DetachInput(2), 0);
	EXPECT_EQ(F.Mixer->AttachInput(F.Add(3)), 3);
	EXPECT_TRUE(F.Mixer->IsMixing());
	// Replacing keeps the id; an unknown id changes nothing.
	EXPECT_EQ(F.Mixer->ReplaceInput(F.Add(5), 3), 1);
	EXPECT_EQ(F.Mixer->ReplaceInput(F.Add(6), 9), 0);
	EXPECT_EQ(F.Mixer->ReplaceInput(F.Add(6, {}, {1, 16, 2, 8000}), 1), 0);
	std::vector<SWORD> Out;
	INT Produced = 0;
	EXPECT_EQ(F.Block(16, Out, &Produced), C_OK);
	EXPECT_EQ(Out[0], 1 + 5);
	// The scratch grows to the largest block only.
	EXPECT_EQ(F.Mixer->ScratchCapacity(), 16 * 4);
	F.Block(8, Out, &Produced);
	EXPECT_EQ(F.Mixer->ScratchCapacity(), 16 * 4);
	F.Block(40, Out, &Produced);
	EXPECT_EQ(F.Mixer->ScratchCapacity(), 40 * 4);
	EXPECT_EQ(F.Mixer->DetachInput(1), 1);
	EXPECT_EQ(F.Mixer->DetachInput(3), 1);
	EXPECT_EQ(F.Block(16, Out, &Produced), C_SILENT);
	EXPECT_EQ(F.Mixer->AttachInput(F.Add(4)), 4);
}

TEST(SndMixer, ChannelMismatchAndFailedScratchAbandonTheBlock)
{
	// The mono input is taken but stops the block at its turn: the input
	// before it has written, the one after is not pulled.
	FMixerFixture F;
	TTestSource* First = F.Add(11);
	TTestSource* Mono = F.Add(22, {}, SND_TEST_MONO);
	TTestSource* Last = F.Add(33);
	F.Mixer->AttachInput(First);
	EXPECT_EQ(F.Mixer->AttachInput(Mono), 2);
	F.Mixer->AttachInput(Last);
	std::vector<SWORD> Out;
	INT Produced = 0;
	EXPECT_EQ(F.Block(16, Out, &Produced), C_FAILED);
	EXPECT_EQ(Out[0], 11);
	EXPECT_EQ(Mono->Asked.size(), 0u);
	EXPECT_EQ(Last->Asked.size(), 0u);
	// Alone, the mono input fails every block before it is pulled.
	F.Mixer->DetachInput(1);
	F.Mixer->DetachInput(3);
	EXPECT_EQ(F.Block(16, Out, &Produced), C_FAILED);
	EXPECT_EQ(Mono->Asked.size(), 0u);

	// A scratch that cannot be had: -1, nothing produced, nothing pulled.
	FMixerFixture G;
	G.Mixer->AttachInput(G.Add(1));
	G.Mixer->AttachInput(G.Add(2));
	CSndReportRecorder Reports;
	const INT Huge = 8 << 20; // 32 MiB of stereo frames, more than the heap
	std::vector<SWORD> Big((size_t)Huge * 2, 0x5555);
	SndRequest Request = {Huge, Big.data()};
	Produced = 7;
	EXPECT_EQ(G.Mixer->GetData(Request, &Produced, nullptr), C_FAILED);
	EXPECT_EQ(Produced, 0);
	EXPECT_EQ(G.Sources[0]->Asked.size(), 0u);
	EXPECT_EQ(Big[0], 0x5555);
	// The mixer goes on with smaller blocks.
	EXPECT_EQ(G.Block(16, Out, &Produced), C_OK);
	EXPECT_EQ(Out[0], 3);
}

TEST(SndMixer, StateAndFactory)
{
	FMixerFixture F;
	F.Mixer->AttachInput(F.Add(1));
	std::vector<SWORD> Out;
	INT Produced = 5;
	F.Mixer->Pause();
	EXPECT_EQ(F.Block(16, Out, &Produced), C_PAUSED);
	EXPECT_EQ(Produced, 0);
	F.Mixer->Resume();
	EXPECT_EQ(F.Block(16, Out, &Produced), C_OK);
	// A refused format leaves the caller's pointer as it was.
	TMixer* Kept = (TMixer*)&F;
	for (const SndFormat& Bad : std::vector<SndFormat>{{1, 8, 2, 44100}, {0, 16, 2, 44100}, {1, 16, 3, 44100}})
	{
		EXPECT_EQ(TMixer::Create(&Kept, Bad), -1);
		EXPECT_EQ(Kept, (TMixer*)&F);
	}
}
