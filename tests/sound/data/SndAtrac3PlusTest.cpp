#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/base/SndMemory.h"
#include "platform/audio/AudioOutput.h"
#include "sound/tumsa/data/SndAtrac3Plus.h"
#include "tests/support/SndFakeAtracCodec.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
	constexpr int BLOCK_ALIGN = 700;

	// The stream as a data source gives it: 4 skipped bytes, then the
	// container. After it answered the end, it starts again at byte 0 (as a
	// stream does).
	class TStreamSource : public TTool
	{
	public:
		std::vector<BYTE> Bytes;
		size_t Position = 0;
		INT Rewinds = 0;
		// After its end, answers the end once more with nothing.
		bool EndTwice = false;
		bool EndPending = false;

		explicit TStreamSource(const std::vector<BYTE>& Container) : Bytes({0xA1, 0xA2, 0xA3, 0xA4})
		{
			Bytes.insert(Bytes.end(), Container.begin(), Container.end());
			OutputFormat = {SND_KIND_CODED, 0, 0, 0};
		}
		INT AttachInput(TTool*) override { return -1; }
		INT ReplaceInput(TTool*, INT) override { return 0; }
		INT DetachInput(INT) override { return 0; }
		INT IsInputFormatSupported(const SndFormat&) override { return 0; }
		void SetPosByte(INT P) override
		{
			Position = (size_t)P;
			Rewinds++;
		}
		INT GetDataByte(SndRequest& Request, INT* OutCount, TTool* = nullptr) override
		{
			if (EndPending)
			{
				EndPending = false;
				*OutCount = 0;
				return C_END_OF_STREAM;
			}
			if (Position >= Bytes.size())
				Position = 0;
			const size_t N = std::min((size_t)Request.Count, Bytes.size() - Position);
			memcpy(Request.Data, Bytes.data() + Position, N);
			Position += N;
			*OutCount = (INT)N;
			EndPending = EndTwice && Position == Bytes.size();
			return Position == Bytes.size() ? C_END_OF_STREAM : C_OK;
		}
	};

	// A sample's record as far as the decoder reads it: kind 1, the loop
	// flag.
	struct FDescription
	{
		BYTE Bytes[148] = {};
		explicit FDescription(bool Loop)
		{
			const DWORD Kind = 1, Flag = Loop ? 1 : 0;
			memcpy(Bytes + 4, &Kind, 4);
			memcpy(Bytes + 24, &Flag, 4);
		}
	};

	constexpr SndFormat STEREO = {SND_KIND_PCM, 16, 2, 44100};

	struct FAtracRig
	{
		TStreamSource Source;
		FDescription Description;
		TDecoder* Decoder = nullptr;
		std::vector<INT> Answers;

		FAtracRig(int Frames, bool Loop) : Source(FSndFakeAtracCodec::Container(Frames, BLOCK_ALIGN)),
										   Description(Loop)
		{
			EXPECT_EQ(Create_TDecoder(&Decoder, STEREO, SND_DECODER_ATRAC3PLUS, Description.Bytes), 0);
			if (Decoder)
			{
				EXPECT_EQ(Decoder->AttachInput(&Source), 0);
			}
		}
		~FAtracRig() { DestroyDecoder(Decoder); }

		// Requests of Size frames until the decoder has given Limit frames
		// or ends; not-ready answers are asked again.
		std::vector<SWORD> Pull(INT Limit, INT Size = 2048)
		{
			std::vector<SWORD> Out, Buffer((size_t)Size * 2);
			for (INT Tries = 0; (INT)Out.size() / 2 < Limit && Tries < 1000000; Tries++)
			{
				SndRequest Request = {Size, Buffer.data()};
				INT Frames = -1;
				const INT Answer = Decoder->GetData(Request, &Frames, nullptr);
				Answers.push_back(Answer);
				EXPECT_GE(Frames, 0);
				EXPECT_LE(Frames, Size);
				Out.insert(Out.end(), Buffer.begin(), Buffer.begin() + Frames * 2);
				if (Answer == C_DATA_NOT_READY)
					std::this_thread::yield();
				else if (Answer != C_OK && Answer != C_STREAM_SWITCHED)
					break;
			}
			return Out;
		}
	};

	// The frames' PCM in order.
	std::vector<SWORD> Expected(const std::vector<uint32_t>& Frames)
	{
		std::vector<SWORD> Out;
		for (uint32_t F : Frames)
			for (int i = 0; i < PLATFORM_ATRAC_FRAME_SAMPLES; i++)
			{
				Out.push_back(FSndFakeAtracCodec::Sample(F, i));
				Out.push_back((SWORD)-FSndFakeAtracCodec::Sample(F, i));
			}
		return Out;
	}
}

class FSndAtrac3Plus : public testing::Test
{
protected:
	FSndFakeAtracCodec Codec;
	void SetUp() override { SndMemInit(); }
};

TEST_F(FSndAtrac3Plus, EveryFrameOnceThenTheEnd)
{
	for (INT Size : {2048, 700})
	{
		FAtracRig Rig(30, false);
		const std::vector<SWORD> Got = Rig.Pull(1 << 20, Size);
		std::vector<uint32_t> All;
		for (uint32_t f = 0; f < 30; f++)
			All.push_back(f);
		EXPECT_EQ(Got, Expected(All)) << Size;
		EXPECT_EQ(Rig.Answers.back(), C_END_OF_STREAM);
		EXPECT_EQ(Rig.Decoder->GetState(), SND_TOOL_FINISHED);
		EXPECT_EQ(Rig.Decoder->GetPos(), SND_FINISHED_TIME);
	}
}

// After the source's end the next refill reads the 4 skipped bytes and the
// container's head again; a source that answers its end to that read makes
// the call answer 5.
TEST_F(FSndAtrac3Plus, LoopingStreamStartsAgainAfterItsEnd)
{
	for (bool EndTwice : {false, true})
	{
		FAtracRig Rig(30, true);
		Rig.Source.EndTwice = EndTwice;
		const std::vector<SWORD> Got = Rig.Pull(2048 * 75);
		std::vector<uint32_t> Order;
		for (uint32_t f = 0; f < 75; f++)
			Order.push_back(f % 30);
		EXPECT_EQ(Got, Expected(Order));
		EXPECT_EQ(Rig.Decoder->GetState(), SND_TOOL_RUNNING);
		const bool Switched = std::find(Rig.Answers.begin(), Rig.Answers.end(), C_STREAM_SWITCHED) != Rig.Answers.end();
		EXPECT_EQ(Switched, EndTwice);
	}
}

// While a replay's frames pace the sound, every request is answered with
// its frames at once (decoded on the caller's thread, never "not ready"),
// for a stream that plays once and one that loops.
TEST_F(FSndAtrac3Plus, PacedByTheFramesEveryRequestGetsItsFrames)
{
	struct FPaced
	{
		FPaced() { PlatformAudioPaceByFrames(true); }
		~FPaced() { PlatformAudioPaceByFrames(false); }
	} Paced;
	for (bool Loop : {false, true})
	{
		FAtracRig Rig(30, Loop);
		const std::vector<SWORD> Got = Rig.Pull(Loop ? 2048 * 75 : 1 << 20, 700);
		std::vector<uint32_t> Order;
		for (uint32_t f = 0; f < (Loop ? 80u : 30u); f++)
			Order.push_back(f % 30);
		std::vector<SWORD> Want = Expected(Order);
		if (Loop)
		{
			ASSERT_LE(Got.size(), Want.size());
			Want.resize(Got.size());
		}
		EXPECT_EQ(Got, Want) << Loop;
		EXPECT_EQ(std::count(Rig.Answers.begin(), Rig.Answers.end(), C_DATA_NOT_READY), 0) << Loop;
		EXPECT_EQ(Rig.Answers.back(), Loop ? C_OK : C_END_OF_STREAM);
	}
}

TEST_F(FSndAtrac3Plus, ThreeAtATimeAndTheirBuffersComeBackClear)
{
	CSndReportRecorder Reports;
	FAtracRig A(20, false), B(20, false), C(20, false);
	TDecoder* Fourth = nullptr;
	FDescription Plain(false);
	EXPECT_EQ(Create_TDecoder(&Fourth, STEREO, SND_DECODER_ATRAC3PLUS, Plain.Bytes), -1);
	EXPECT_EQ(Reports.Total(), 0);
	EXPECT_EQ(A.Pull(4096), Expected({0, 1}));
	EXPECT_EQ(B.Pull(2048), Expected({0}));
	EXPECT_EQ(C.Pull(2048), Expected({0}));
	for (INT Set = 0; Set < SND_ATRAC_MAX_DECODERS; Set++)
		EXPECT_TRUE(TAtrac3Plus::BufferSetInUse(Set));
	DestroyDecoder(B.Decoder);
	EXPECT_FALSE(TAtrac3Plus::BufferSetInUse(1));
	EXPECT_TRUE(TAtrac3Plus::BufferSetClear(1));
	FAtracRig D(20, false);
	EXPECT_TRUE(TAtrac3Plus::BufferSetInUse(1));
	EXPECT_EQ(D.Pull(2048), Expected({0}));
	EXPECT_EQ(A.Pull(2048), Expected({2}));
}

TEST_F(FSndAtrac3Plus, StereoOnlyAndRewindWithoutMoving)
{
	TDecoder* Mono = nullptr;
	FDescription Plain(false);
	EXPECT_EQ(Create_TDecoder(&Mono, {SND_KIND_PCM, 16, 1, 44100}, SND_DECODER_ATRAC3PLUS, Plain.Bytes), -1);
	EXPECT_EQ(TAtrac3Plus::LiveCount(), 0);
	FAtracRig Rig(20, false);
	Rig.Pull(2048);
	EXPECT_EQ(Rig.Decoder->GetPos(), 0);
	Rig.Decoder->SetPos(3 * 65536);
	EXPECT_EQ(Rig.Source.Rewinds, 1);
	EXPECT_EQ(Rig.Source.Position, 0u);
	EXPECT_EQ(Rig.Decoder->GetInputBlockSize(), 1024);
}

TEST_F(FSndAtrac3Plus, DamagedContainerIsRefused)
{
	std::vector<BYTE> Container = FSndFakeAtracCodec::Container(20, BLOCK_ALIGN);
	Container[16] = 0xF0; // the format chunk's size
	Container[17] = 0xFF;
	TStreamSource Source(Container);
	FDescription Plain(false);
	TDecoder* Decoder = nullptr;
	ASSERT_EQ(Create_TDecoder(&Decoder, STEREO, SND_DECODER_ATRAC3PLUS, Plain.Bytes), 0);
	ASSERT_EQ(Decoder->AttachInput(&Source), 0);
	std::vector<SWORD> Buffer(4096);
	SndRequest Request = {2048, Buffer.data()};
	INT Frames = -1;
	EXPECT_EQ(Decoder->GetData(Request, &Frames, nullptr), C_FAILED);
	EXPECT_EQ(Frames, 0);
	DestroyDecoder(Decoder);
	EXPECT_EQ(PlatformAtracIdsInUse(), 0);
}

// Every cycle's thread ends and is joined; every stream and buffer set is
// given back.
TEST_F(FSndAtrac3Plus, CreatePlayAndDestroyCyclesLeaveNothingBehind)
{
	for (INT Cycle = 0; Cycle < 1000; Cycle++)
	{
		FAtracRig Rig(4, Cycle % 2 == 0);
		std::vector<SWORD> Buffer(4096);
		SndRequest Request = {2048, Buffer.data()};
		INT Frames = 0;
		Rig.Decoder->GetData(Request, &Frames, nullptr);
	}
	EXPECT_EQ(TAtrac3Plus::LiveCount(), 0);
	EXPECT_EQ(PlatformAtracIdsInUse(), 0);
	for (INT Set = 0; Set < SND_ATRAC_MAX_DECODERS; Set++)
		EXPECT_FALSE(TAtrac3Plus::BufferSetInUse(Set));
}
