/*
 * Checks the PCM and ADPCM decoders from creation to the end of their streams. Most tests write a
 * stream with a devkit writer, put it behind a memory source with FSndDecoderRig, pull frames with
 * GetData and compare them with the reconstruction the writer returned. That makes the comparison
 * exact although the coding is lossy. Others seek, damage header words or use a source that
 * delivers a state group in halves. SndMemInit comes first in each test because the streams and
 * decoders use sound memory.
 */
#include "tests/sound/data/SndDecoderFixture.h"
#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/data/SndAdpcm.h"
#include "sound/tumsa/manager/SndManager.h"
#include "tests/sound/tools/SndTestTools.h"

namespace
{
	struct FSndCodecCase
	{
		INT Type, Channels, Rate;
	};

	// Any type but IMA goes to the block writer. Its 512 samples per block are shared by the
	// channels, so a stereo block holds 256 frames; three blocks form a group.
	FSndCoded WriteCase(const FSndCodecCase& C, const std::vector<SWORD>& Sine)
	{
		return C.Type == SND_DECODER_IMA_ADPCM ? SndWriteImaAdpcm(Sine, C.Channels) : SndWriteBlockAdpcm(Sine, C.Channels, 512, 3);
	}
}

TEST(SndDecoder, FactoryTypesAndTheBaseAnswers)
{
	SndMemInit();
	CSndReportRecorder Reports;
	TDecoder* Decoder = nullptr;
	const SndFormat Mono = {SND_KIND_PCM, 16, 1, 22050};
	// These two types are refused without a report, while the unknown types 0 and 6 below each
	// leave one.
	EXPECT_EQ(Create_TDecoder(&Decoder, Mono, SND_DECODER_NONE, nullptr), -1);
	EXPECT_EQ(Create_TDecoder(&Decoder, Mono, SND_DECODER_ATRAC3PLUS, nullptr), -1);
	EXPECT_EQ(Reports.Total(), 0);
	EXPECT_EQ(Create_TDecoder(&Decoder, Mono, 0, nullptr), -1);
	EXPECT_EQ(Create_TDecoder(&Decoder, Mono, 6, nullptr), -1);
	EXPECT_EQ(Reports.Count(SND_ERR_INVALID_TYPE, "Create_TDecoder : Invalid decoder type"), 2);
	EXPECT_EQ(Decoder, nullptr);
	const SndFormat Bad = {SND_KIND_PCM, 8, 1, 22050};
	EXPECT_EQ(Create_TDecoder(&Decoder, Bad, SND_DECODER_PCM, nullptr), -1) << "PCM needs 16 bits";

	g_pSndRenderer = nullptr;
	TStubRenderer Renderer;
	// The latency is 16.16 fixed point and sets how much input the PCM and IMA decoders ask for.
	Renderer.Latency = 0x8000; // half a second
	g_pSndRenderer = &Renderer;
	for (INT Type : {SND_DECODER_PCM, SND_DECODER_ADPCM, SND_DECODER_IMA_ADPCM})
	{
		SCOPED_TRACE(Type);
		const SndFormat Stereo = {SND_KIND_PCM, 16, 2, 22050};
		ASSERT_EQ(Create_TDecoder(&Decoder, Stereo, Type, nullptr), 0);
		SndRequest Request = {10, nullptr};
		INT Count = 0;
		EXPECT_EQ(Decoder->GetDataByte(Request, &Count), C_FAILED);
		EXPECT_EQ(Decoder->GetPosByte(), SND_NO_TIME);
		// Half a second at 22050 Hz is 11025 frames. At 4 bytes each, PCM asks for 44100 bytes;
		// IMA asks for a quarter of that plus one, 11026.
		const INT Expected = Type == SND_DECODER_PCM ? 11025 * 4 : Type == SND_DECODER_IMA_ADPCM ? 11025 * 4 / 4 + 1
																								 : 1153;
		EXPECT_EQ(Decoder->GetInputBlockSize(), Expected);
		TTestSource Pcm(SND_TEST_MONO, SndConstant(0));
		EXPECT_EQ(Decoder->AttachInput(&Pcm), -1) << "frames are no coded bytes";
		DestroyDecoder(Decoder);
		// DestroyDecoder clears the caller's pointer, so the next round starts from null again.
		EXPECT_EQ(Decoder, nullptr);
	}
	// Renderer is a local, so the global pointer is cleared before it goes out of scope.
	g_pSndRenderer = nullptr;
}

// PCM passes bytes through, asking its source for frames << channels.
TEST(SndDecoder, PcmReadsFramesAsBytes)
{
	SndMemInit();
	const std::vector<SWORD> Frames = SndSineFrames(1000, 22050, 300, 2, 8000);
	FSndDecoderRig Rig(SndWritePcm16(Frames), SND_DECODER_PCM, 2, 22050);
	std::vector<SWORD> Out(200);
	SndRequest Request = {100, Out.data()};
	INT Got = 0;
	EXPECT_EQ(Rig.Decoder->GetData(Request, &Got, nullptr), C_OK);
	EXPECT_EQ(Got, 100);
	// 100 stereo frames of 16 bits are 400 bytes, read with nothing beyond them.
	EXPECT_EQ(Rig.Source->GetPosByte(), 400);
	EXPECT_EQ(0, memcmp(Out.data(), Frames.data(), 400));
	// The time is truncated: 250 / 22050 becomes 743 in 16.16, and 743 * 22050 / 65536 is 249.99.
	// The seek may thus land just before frame 250, so the test reads the real position from the
	// source and derives its other expectations from it.
	Rig.Decoder->SetPos(SND_fn_xDivFloat(250, 22050));
	const INT At = Rig.Source->GetPosByte();
	EXPECT_EQ(At % 4, 0);
	EXPECT_EQ(Rig.Decoder->GetPos(), SND_fn_xDivFloat(At / 4, 22050));
	// Only about 50 of the 300 frames are left, so the request for 100 comes back short together
	// with the end.
	EXPECT_EQ(Rig.Decoder->GetData(Request, &Got, nullptr), C_END_OF_STREAM);
	EXPECT_EQ(Got, 300 - At / 4);
}

// A 1 kHz sine through both ADPCM writers decodes, in requests of every
// size, to exactly the writer's reconstruction, which follows the sine.
TEST(SndDecoder, AdpcmStreamsDecodeToTheirReconstruction)
{
	SndMemInit();
	const FSndCodecCase Cases[] = {{SND_DECODER_IMA_ADPCM, 1, 22050}, {SND_DECODER_IMA_ADPCM, 2, 44100}, {SND_DECODER_IMA_ADPCM, 1, 44100},
		{SND_DECODER_ADPCM, 1, 22050}, {SND_DECODER_ADPCM, 2, 44100}, {SND_DECODER_ADPCM, 2, 22050}};
	for (const FSndCodecCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << "type " << C.Type << ", " << C.Channels << " channels at " << C.Rate);
		// In mono this makes 11 full blocks of 512 frames and one of 375, spread over four groups.
		const INT Frames = 6007; // several groups and a short last block
		const std::vector<SWORD> Sine = SndSineFrames(1000, C.Rate, Frames, C.Channels, 12000);
		const FSndCoded Coded = WriteCase(C, Sine);
		ASSERT_EQ(Coded.Reconstruction.size(), Sine.size());
		// At 20 dB the error has a hundredth of the signal's power. This checks the writer, so
		// that matching its reconstruction below means something.
		EXPECT_GE(SndSignalToError(Sine, Coded.Reconstruction), 20.0);
		// Sizes 1 and 7 stop inside blocks, so decoder state must carry over between calls; 5000
		// crosses many blocks and leaves 1007 frames for the second request.
		for (INT Size : {1, 7, 2048, 5000})
		{
			SCOPED_TRACE(Size);
			FSndDecoderRig Rig(Coded.Bytes, C.Type, C.Channels, C.Rate);
			INT Answer = 0;
			const std::vector<SWORD> Out = Rig.DecodeAll({Size}, C.Channels, &Answer);
			EXPECT_EQ(Answer, C_END_OF_STREAM);
			ASSERT_EQ(Out.size(), Coded.Reconstruction.size());
			EXPECT_TRUE(Out == Coded.Reconstruction);
			EXPECT_EQ(Rig.Decoder->IsFinished(), 1);
			// The null buffer is deliberate: a finished decoder must answer without writing a
			// frame.
			SndRequest Request = {4, nullptr};
			INT Got = 0;
			EXPECT_EQ(Rig.Decoder->GetData(Request, &Got, nullptr), C_FINISHED);
		}
	}
}

// IMA: a first request of 7 mono frames reads the header and 7 plain
// frames; an end whose final sample finds no room stays pending.
TEST(SndDecoder, ImaReadsWhatItsFramesNeedAndHoldsItsEnd)
{
	SndMemInit();
	const std::vector<SWORD> Samples = SndSineFrames(1000, 22050, 15, 1, 9000);
	const FSndCoded Coded = SndWriteImaAdpcm(Samples, 1);
	ASSERT_EQ(Coded.Bytes.size(), 28u + 20 + 2);
	ASSERT_EQ(Coded.Bytes[24], 1) << "15 frames: the last one is the final sample";
	FSndDecoderRig Rig(Coded.Bytes, SND_DECODER_IMA_ADPCM, 1, 22050, 0x10002, nullptr, 0);
	SWORD Out[8];
	SndRequest Request = {7, Out};
	INT Got = 0;
	EXPECT_EQ(Rig.Decoder->GetData(Request, &Got, nullptr), C_OK);
	EXPECT_EQ(Got, 7);
	// Exactly the 28 header bytes and seven 2-byte samples have been taken, with no reading ahead.
	EXPECT_EQ(Rig.Source->GetPosByte(), 28 + 14);
	Request.Count = 3;
	EXPECT_EQ(Rig.Decoder->GetData(Request, &Got, nullptr), C_OK);
	EXPECT_EQ(Got, 3);
	Request.Count = 4;
	// Frames 10 to 13 fill the request, so the answer is still C_OK and the fifteenth frame waits.
	// Reporting the end here would make a caller stop and lose it.
	EXPECT_EQ(Rig.Decoder->GetData(Request, &Got, nullptr), C_OK) << "no room for the final sample";
	EXPECT_EQ(Got, 4);
	EXPECT_EQ(0, memcmp(Out, &Coded.Reconstruction[10], 8));
	EXPECT_EQ(Rig.Decoder->GetData(Request, &Got, nullptr), C_END_OF_STREAM);
	EXPECT_EQ(Got, 1);
	// The final sample is compared with the input itself, not the reconstruction, since it is
	// stored uncoded.
	EXPECT_EQ(Out[0], Samples[14]);
	EXPECT_EQ(Rig.Decoder->GetPos(), SND_FINISHED_TIME);
}

// Block ADPCM seeks: to an odd block, an even one and a block of a later
// group, each giving from its target what a decode from the start gives.
TEST(SndDecoder, BlockAdpcmSeeksGiveTheDecodeFromTheStart)
{
	SndMemInit();
	for (INT Channels : {1, 2})
	{
		const INT Rate = 22050;
		const DWORD S = 256, G = 4;
		// The channels share a block's samples: 256 frames in mono, 128 in stereo.
		const INT PerBlock = (INT)S / Channels;
		const std::vector<SWORD> Sine = SndSineFrames(1000, Rate, PerBlock * 13 + 31, Channels, 12000);
		const FSndCoded Coded = SndWriteBlockAdpcm(Sine, Channels, S, G);
		FSndDecoderRig Rig(Coded.Bytes, SND_DECODER_ADPCM, Channels, Rate);
		// With four blocks to a group, block 3 is the last of group 0, block 9 is the second of
		// group 2 and block 12 opens group 3. Going back to 0 after block 9 also covers a seek to
		// an earlier place.
		for (INT Target : {PerBlock * 3 + 17, PerBlock * 2, PerBlock * 9 + 5, 0, PerBlock * 12 + 40})
		{
			SCOPED_TRACE(testing::Message() << Channels << " channels, frame " << Target);
			// The extra unit makes up for truncation. Mono frame 785 gives 2333, which would
			// convert back to 784; 2334 converts back to 785. One unit is only about a third of a
			// frame at this rate, so it cannot skip one.
			const SndFixed Time = SND_fn_xDivFloat(Target, Rate) + 1;
			const INT Frame = SND_fn_xMul(Time, Rate);
			ASSERT_LE(Frame, Target + 1);
			// Each earlier round ran the decoder to its end. It is reset and given its source
			// again before the seek, since SetPos has to reach the source through that connection.
			Rig.Decoder->Reset();
			ASSERT_EQ(Rig.Decoder->AttachInput(Rig.Source), 0);
			Rig.Decoder->SetPos(Time);
			const std::vector<SWORD> Out = Rig.DecodeAll({333}, Channels);
			// The expected rest starts at Frame, the frame the time converts to, because the
			// decoder is given only the time.
			const std::vector<SWORD> Rest(Coded.Reconstruction.begin() + (size_t)Frame * Channels, Coded.Reconstruction.end());
			ASSERT_EQ(Out.size(), Rest.size());
			EXPECT_TRUE(Out == Rest);
		}
	}
}

// Damaged headers are refused with their reports; the decoder stays
// finished.
TEST(SndDecoder, DamagedHeadersAreRefused)
{
	SndMemInit();
	const std::vector<SWORD> Mono = SndSineFrames(1000, 22050, 700, 1, 9000);
	const std::vector<SWORD> Stereo = SndSineFrames(1000, 22050, 700, 2, 9000);
	const FSndCoded Ima = SndWriteImaAdpcm(Mono, 1);
	const FSndCoded Block = SndWriteBlockAdpcm(Mono, 1, 256, 2);
	const FSndCoded BlockStereo = SndWriteBlockAdpcm(Stereo, 2, 256, 2);
	// Bytes is taken by value, so the good stream stays intact and calls can be nested to change
	// two words. Index counts 4-byte words from byte 8: word 4 lies at byte 24.
	auto Word = [](std::vector<BYTE> Bytes, INT Index, DWORD Value) {
		memcpy(&Bytes[8 + 4 * Index], &Value, 4);
		return Bytes;
	};
	std::vector<BYTE> OldIma = Ima.Bytes;
	OldIma[0] = 4;
	std::vector<BYTE> StereoFlag = Ima.Bytes;
	StereoFlag[12] = 1;
	const char* Damaged = "ADPCM file used by ResId 10002 (file=unknown) has a damaged header.";
	struct FCase
	{
		const char* Name;
		std::vector<BYTE> Bytes;
		// Answer is what the first request returns, and Code and Text belong to the one report it
		// must leave.
		INT Type, Channels, Answer, Code;
		const char* Text;
		const char* File;
	};
	// Each row spoils one thing, except the four-channel rows, which need a permitted channel
	// count to get as far as the next check. The limits are tested closely where they can be: 255
	// samples per block is odd, and a last block of 257 is one longer than the block size of 256.
	const FCase Cases[] = {
		{"IMA version", OldIma, SND_DECODER_IMA_ADPCM, 1, C_FAILED, SND_ERR_FAILED, "TImaAdpcm: IMA-ADPCM version seems to be too old (res id 0x10002).", nullptr},
		{"IMA stereo flag", StereoFlag, SND_DECODER_IMA_ADPCM, 1, C_FAILED, SND_ERR_FAILED, "TImaAdpcm: Incoherency in IMA-ADPCM resource header (res id 0x10002).", nullptr},
		{"IMA mono for stereo", Ima.Bytes, SND_DECODER_IMA_ADPCM, 2, C_FAILED, SND_ERR_FAILED, "TImaAdpcm: Incoherency in IMA-ADPCM resource header (res id 0x10002).", nullptr},
		{"version 7", Word(Block.Bytes, 0, 7), SND_DECODER_ADPCM, 1, C_FINISHED, SND_ERR_FILE_READ,
			"ADPCM file used by ResId 10002 (file=unknown) is too old.\n\n Please recompress the original wave file with Maravel", nullptr},
		{"version 7, named", Word(Block.Bytes, 0, 7), SND_DECODER_ADPCM, 1, C_FINISHED, SND_ERR_FILE_READ,
			"ADPCM file used by ResId 10002 (file=music/intro.wav) is too old.\n\n Please recompress the original wave file with Maravel", "music/intro.wav"},
		{"3 channels", Word(Block.Bytes, 11, 3), SND_DECODER_ADPCM, 1, C_FAILED, SND_ERR_INVALID_STATE, "Adpcm allows only sound files with 1, 2, 4 and 6 channels", nullptr},
		{"4 channels, variant 3", Word(Word(Block.Bytes, 11, 4), 10, 3), SND_DECODER_ADPCM, 2, C_FAILED, SND_ERR_INVALID_STATE,
			"Only adpcm 4 Bits Separate work with sounds having more than 2 channels", nullptr},
		{"4 channels, word 7", Word(Word(Block.Bytes, 11, 4), 7, 1), SND_DECODER_ADPCM, 2, C_FAILED, SND_ERR_INVALID_STATE,
			"Only adpcm 4 Bits Separate work with sounds having more than 2 channels", nullptr},
		{"no samples per block", Word(Block.Bytes, 4, 0), SND_DECODER_ADPCM, 1, C_FINISHED, SND_ERR_FILE_READ, Damaged, nullptr},
		{"no blocks per group", Word(Block.Bytes, 5, 0), SND_DECODER_ADPCM, 1, C_FINISHED, SND_ERR_FILE_READ, Damaged, nullptr},
		{"odd samples per block", Word(Block.Bytes, 4, 255), SND_DECODER_ADPCM, 1, C_FINISHED, SND_ERR_FILE_READ, Damaged, nullptr},
		{"huge block", Word(Block.Bytes, 4, 0x40000000), SND_DECODER_ADPCM, 1, C_FINISHED, SND_ERR_FILE_READ, Damaged, nullptr},
		{"8 bits", Word(Block.Bytes, 9, 8), SND_DECODER_ADPCM, 1, C_FINISHED, SND_ERR_FILE_READ, Damaged, nullptr},
		{"stereo for mono", BlockStereo.Bytes, SND_DECODER_ADPCM, 1, C_FINISHED, SND_ERR_FILE_READ, Damaged, nullptr},
		{"long last block", Word(Block.Bytes, 3, 257), SND_DECODER_ADPCM, 1, C_FINISHED, SND_ERR_FILE_READ, Damaged, nullptr},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		// A new recorder for each case keeps the count of one from mixing with earlier rows. It
		// stands before the rig so that reports made while building the decoder are caught too.
		CSndReportRecorder Reports;
		FSndDecoderRig Rig(C.Bytes, C.Type, C.Channels, 22050, 0x10002, C.File);
		std::vector<SWORD> Out(64 * 2);
		SndRequest Request = {64, Out.data()};
		INT Got = -1;
		EXPECT_EQ(Rig.Decoder->GetData(Request, &Got, nullptr), C.Answer);
		EXPECT_EQ(Got, 0);
		EXPECT_EQ(Reports.Count(C.Code, C.Text), 1);
		EXPECT_EQ(Rig.Decoder->GetState(), SND_TOOL_FINISHED);
		// Whether the first answer was C_FAILED or C_FINISHED, the next one is C_FINISHED: a
		// refused header is not read again.
		EXPECT_EQ(Rig.Decoder->GetData(Request, &Got, nullptr), C_FINISHED);
	}

	// Four channels with variant 1 and word 7 = 0 pass the check.
	CSndReportRecorder Reports;
	FSndDecoderRig Four(Word(BlockStereo.Bytes, 11, 4), SND_DECODER_ADPCM, 2, 22050);
	std::vector<SWORD> Out(64 * 2);
	SndRequest Request = {64, Out.data()};
	INT Got = 0;
	EXPECT_EQ(Four.Decoder->GetData(Request, &Got, nullptr), C_OK);
	EXPECT_EQ(Got, 64);
	EXPECT_EQ(Reports.Total(), 0);
}

namespace
{
	// Coded bytes whose state groups arrive in two pieces: the first half
	// with "not ready", the rest at the next request.
	class TPiecewiseSource : public TTool
	{
	public:
		std::vector<BYTE> Bytes;
		size_t Position = 0;
		// A request of exactly this many bytes is taken to be for a state group; nothing else
		// marks one.
		INT GroupSize = 0;
		// Lets the test prove that splitting really took place.
		INT Cuts = 0;

		TPiecewiseSource(std::vector<BYTE> Data, INT Group) : Bytes(std::move(Data)),
															  GroupSize(Group) { OutputFormat = {SND_KIND_CODED, 0, 0, 0}; }
		INT AttachInput(TTool*) override { return -1; }
		INT ReplaceInput(TTool*, INT) override { return 0; }
		INT DetachInput(INT) override { return 0; }
		INT IsInputFormatSupported(const SndFormat&) override { return 0; }
		INT GetDataByte(SndRequest& Request, INT* OutCount, TTool* = nullptr) override
		{
			INT N = Request.Count;
			bool Cut = false;
			// Only the full size is cut. The decoder's follow-up for the missing half has another
			// size and is served whole, so a group is split once and decoding moves on.
			if (N == GroupSize)
			{
				N /= 2;
				Cut = true;
				Cuts++;
			}
			// The count is held to what is left, so the copy stays inside Bytes and a read at the
			// end gives 0 bytes.
			const size_t Left = Bytes.size() - Position;
			if ((size_t)N > Left)
				N = (INT)Left;
			memcpy(Request.Data, Bytes.data() + Position, (size_t)N);
			Position += (size_t)N;
			*OutCount = N;
			// A cut is answered as "not ready" before the end is considered, although bytes were
			// delivered. The decoder must keep those bytes, as Position has already moved past
			// them.
			return Cut ? C_DATA_NOT_READY : Position == Bytes.size() ? C_END_OF_STREAM
																	 : C_OK;
		}
	};
}

// State groups that arrive in pieces are joined across requests.
TEST(SndDecoder, BlockAdpcmJoinsAStateGroupThatArrivesInPieces)
{
	SndMemInit();
	const std::vector<SWORD> Sine = SndSineFrames(1000, 22050, 3000, 2, 12000);
	const FSndCoded Coded = SndWriteBlockAdpcm(Sine, 2, 256, 2);
	// Stereo has one state per channel, so a group's states take twice the single size.
	TPiecewiseSource Source(Coded.Bytes, 2 * SND_ADPCM_STATE_SIZE);
	TDecoder* Decoder = nullptr;
	const SndFormat Stereo = {SND_KIND_PCM, 16, 2, 22050};
	ASSERT_EQ(Create_TDecoder(&Decoder, Stereo, SND_DECODER_ADPCM, nullptr), 0);
	ASSERT_EQ(Decoder->AttachInput(&Source), 0);
	std::vector<SWORD> Out, Buffer(700 * 2);
	INT Answer = C_OK, NotReady = 0;
	// The round limit keeps a decoder that never reaches its end from hanging the test.
	for (INT Round = 0; Round < 1000 && Answer != C_END_OF_STREAM; Round++)
	{
		SndRequest Request = {700, Buffer.data()};
		INT Frames = 0;
		Answer = Decoder->GetData(Request, &Frames, nullptr);
		NotReady += Answer == C_DATA_NOT_READY;
		// Frames are collected whatever the answer is, since a "not ready" request may still have
		// decoded some before it met the split group.
		Out.insert(Out.end(), Buffer.begin(), Buffer.begin() + Frames * 2);
	}
	EXPECT_EQ(Answer, C_END_OF_STREAM);
	// The stream has 24 blocks of 128 frames in groups of two, so there are about a dozen groups
	// to split.
	EXPECT_GT(Source.Cuts, 3);
	EXPECT_GT(NotReady, 0);
	EXPECT_TRUE(Out == Coded.Reconstruction);
	DestroyDecoder(Decoder);
}
