#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/tools/SndPartPlayer.h"
#include "tests/sound/tools/SndTestTools.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// A player made while a renderer with 46 ms of latency (2,028 frames at
	// 44,100 Hz, more than two blocks of 512) exists, with every callback
	// logged as "block:name".
	struct FPlayerFixture : TPartPlayerOwner
	{
		TStubRenderer Renderer;
		TPartPlayer* Player = nullptr;
		TTestSource First{SND_TEST_MONO, SndRamp(1, 1)};
		TTestSource Second{SND_TEST_MONO, SndConstant(7777)};
		std::vector<std::string> Log;
		INT BlockIndex = 0;
		bool SwitchOnEnd = true;
		SWORD Buffer[512];

		explicit FPlayerFixture(bool NoLatency = false)
		{
			Renderer.Latency = 3014;
			g_pSndRenderer = &Renderer;
			EXPECT_EQ(TPartPlayer::Create(&Player, SND_TEST_MONO), 0);
			g_pSndRenderer = nullptr;
			Player->SetPartOwner(this);
			EXPECT_EQ(Player->AttachInput(&First), 0);
			// The loop voice sets the flag after the first attachment.
			if (NoLatency)
				Player->SetNoLatency(1);
		}
		~FPlayerFixture() { TPartPlayer::Destroy(&Player); }

		void Note(char Name) { Log.push_back(std::to_string(BlockIndex) + ":" + Name); }
		void OnNearEnd() override { Note('N'); }
		void OnHeard() override { Note('H'); }
		void OnStopped() override { Note('S'); }
		// The owner's switch: the next part's input replaces the current.
		void OnPartEnd() override
		{
			Note('E');
			if (SwitchOnEnd)
			{
				EXPECT_EQ(Player->DetachInput(0), 1);
				EXPECT_EQ(Player->AttachInput(&Second), 0);
			}
		}
		INT Block(INT* Produced, INT Count = 512)
		{
			SndRequest Request = {Count, Buffer};
			const INT Result = Player->GetData(Request, Produced, nullptr);
			BlockIndex++;
			return Result;
		}
	};
}

TEST(SndPartPlayer, EndsGapsAndTheHeardPosition)
{
	FPlayerFixture F;
	// Five plain blocks, a near end, then the end 200 frames into block 6;
	// the next part plays the rest of that block, reports its near end in
	// the gap (block 7) and runs short in block 8.
	F.First.Script = {{0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {C_STREAM_SWITCHED, -1}, {C_END_OF_STREAM, 200}};
	F.Second.Script = {{0, -1}, {C_STREAM_SWITCHED, -1}, {C_DATA_NOT_READY, 100}};
	const std::vector<INT> Results = {0, 0, 0, 0, 0, C_STREAM_SWITCHED, 0, 0, C_DATA_NOT_READY, 0, 0};
	const std::vector<INT> Produced = {512, 512, 512, 512, 512, 512, 512, 512, 100, 512, 512};
	// The start countdown ends in block 3 (2,048 frames past 2,028); from
	// the end's block on the gap counts the frames requested.
	const std::vector<INT> Positions = {0, 0, 0, 20, 532, 1044, 1556, 2068, 2580, 20, 532};
	for (size_t b = 0; b < Results.size(); b++)
	{
		INT Got = 0;
		EXPECT_EQ(F.Block(&Got), Results[b]) << "block " << b;
		EXPECT_EQ(Got, Produced[b]) << "block " << b;
		EXPECT_EQ(F.Player->GetPositionFrames(), Positions[b]) << "block " << b;
		if (b == 6)
		{
			EXPECT_EQ(F.Buffer[199], 1 + 6 * 512 + 199); // the ramp's frame 3,271
			EXPECT_EQ(F.Buffer[200], 7777);
			EXPECT_EQ(F.Buffer[511], 7777);
		}
	}
	// The held-back near end comes right after onHeard.
	EXPECT_EQ(F.Log, (std::vector<std::string>{"5:N", "6:E", "9:H", "9:N"}));
	EXPECT_EQ(F.Player->GetPos(), SND_fn_xDivFloat(532, 44100));
	EXPECT_EQ(F.Player->IsFinished(), 0);
}

TEST(SndPartPlayer, AFinishedInputInTheGapIsNotReadyUntilHeard)
{
	FPlayerFixture F;
	F.SwitchOnEnd = false;
	F.First.Script = {{0, -1}, {0, -1}, {0, -1}, {0, -1}, {C_END_OF_STREAM, 100}, {C_FINISHED, 0}};
	const std::vector<INT> Results = {0, 0, 0, 0, C_DATA_NOT_READY, C_DATA_NOT_READY, C_DATA_NOT_READY, C_FINISHED, C_FINISHED};
	for (size_t b = 0; b < Results.size(); b++)
	{
		INT Got = 0;
		EXPECT_EQ(F.Block(&Got), Results[b]) << "block " << b;
		EXPECT_EQ(F.Player->IsFinished(), b >= 7) << "block " << b;
	}
	EXPECT_EQ(F.Log, (std::vector<std::string>{"4:N", "4:E", "7:H"}));
	// The input is not asked again once it has finished.
	EXPECT_EQ(F.First.Asked.size(), 6u);
}

TEST(SndPartPlayer, NoLatencyNearEndsAndStops)
{
	{
		// Without latency accounting onHeard runs in the block of the end;
		// the start countdown armed at attachment still runs.
		FPlayerFixture F(true);
		F.First.Script = {{0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {C_END_OF_STREAM, 300}};
		for (INT b = 0; b < 7; b++)
		{
			INT Got = 0;
			EXPECT_EQ(F.Block(&Got), C_OK) << b;
			EXPECT_EQ(Got, 512);
		}
		EXPECT_EQ(F.Log, (std::vector<std::string>{"5:N", "5:E", "5:H"}));
		EXPECT_EQ(F.Player->GetPos(), SND_NO_TIME);
	}
	{
		// Two near ends in one part call onNearEnd twice; only an end clears
		// the mark, so the next part's end calls it again first.
		FPlayerFixture F(true);
		F.First.Script = {{C_STREAM_SWITCHED, -1}, {C_SILENT_STREAM_SWITCHED, -1}, {C_END_OF_STREAM, 10}};
		F.Second.Script = {{C_OK, 502}, {C_SILENT_END_OF_STREAM, 0}};
		INT Got = 0;
		EXPECT_EQ(F.Block(&Got), C_STREAM_SWITCHED);
		EXPECT_EQ(F.Block(&Got), C_SILENT_STREAM_SWITCHED);
		EXPECT_EQ(F.Block(&Got), C_OK);
		EXPECT_EQ(Got, 512);
		F.SwitchOnEnd = false;
		// An end with no frames and no next part: one more pull goes on.
		EXPECT_EQ(F.Block(&Got), C_OK);
		EXPECT_EQ(Got, 512);
		// The attachment in block 2 left the start countdown 0 frames, so
		// that block ends the countdown, and the first gap is heard with
		// the second end's.
		EXPECT_EQ(F.Log, (std::vector<std::string>{"0:N", "1:N", "2:E", "3:N", "3:E", "3:H"}));
	}
	{
		// StopAfter(0) fires at the end of the next block and starts over.
		FPlayerFixture F;
		INT Got = 0;
		for (INT b = 0; b < 5; b++)
			F.Block(&Got);
		EXPECT_EQ(F.Player->GetPositionFrames(), 532);
		F.Player->StopAfter(0);
		F.Block(&Got);
		EXPECT_EQ(F.Log, (std::vector<std::string>{"5:S"}));
		EXPECT_EQ(F.Player->GetPositionFrames(), 0);
		// After 0.1 s (4,409 frames) of requested frames: in the ninth
		// block after.
		F.Player->StopAfter(0x10000 / 10);
		for (INT b = 0; b < 8; b++)
			F.Block(&Got);
		EXPECT_EQ(F.Log.size(), 1u);
		F.Block(&Got);
		EXPECT_EQ(F.Log, (std::vector<std::string>{"5:S", "14:S"}));
		// Without an input a pending stop fires at once, and nothing plays.
		F.Player->Reset();
		F.Player->StopAfter(0x10000);
		EXPECT_EQ(F.Block(&Got), C_FINISHED);
		EXPECT_EQ(Got, 0);
		EXPECT_EQ(F.Log.back(), "15:S");
	}
}

TEST(SndPartPlayer, InputsAndTheFactory)
{
	FPlayerFixture F;
	TTestSource Stereo(SND_TEST_STEREO, SndConstant(0)), Slow({SND_KIND_PCM, 16, 1, 22050}, SndConstant(0));
	EXPECT_EQ(F.Player->AttachInput(&Stereo), -1);
	EXPECT_EQ(F.Player->AttachInput(&Slow), -1);
	EXPECT_EQ(F.Player->ReplaceInput(&F.Second, 0), 0);
	EXPECT_EQ(F.Player->DetachInput(5), 1);
	EXPECT_EQ(F.Player->DetachInput(0), 0);
	// No renderer: no latency, so the position counts from the first block.
	TPartPlayer* Plain = nullptr;
	ASSERT_EQ(TPartPlayer::Create(&Plain, SND_TEST_MONO), 0);
	Plain->AttachInput(&F.First);
	SWORD Buffer[64];
	SndRequest Request = {64, Buffer};
	INT Got = 0;
	Plain->GetData(Request, &Got, nullptr);
	EXPECT_EQ(Plain->GetPositionFrames(), 64);
	Plain->GetData(Request, &Got, nullptr);
	EXPECT_EQ(Plain->GetPositionFrames(), 128);
	TPartPlayer::Destroy(&Plain);
	EXPECT_EQ(Plain, nullptr);
	TPartPlayer* Kept = F.Player;
	for (const SndFormat& Bad : std::vector<SndFormat>{{1, 8, 1, 44100}, {0, 16, 1, 44100}, {1, 16, 3, 44100}})
	{
		TPartPlayer* Out = Kept;
		EXPECT_EQ(TPartPlayer::Create(&Out, Bad), -1);
		EXPECT_EQ(Out, Kept);
	}
}
