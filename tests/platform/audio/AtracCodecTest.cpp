/*
 * Tests the ATRAC layer from container parsing to decoded samples. Damaged containers must be
 * refused by both the parser and the call that hands out an id. A fake codec with predictable
 * samples then shows that a small buffer, refilled between decodes, yields each frame once and in
 * order. The last test runs FFmpeg's decoder, where available, over silent and random frames. Ids
 * are a shared resource, so each test releases the one it takes.
 */
#include "devkit/sound/SndAtracContainerWriter.h"
#include "platform/FfmpegLibrary.h"
#include "platform/audio/AtracCodec.h"
#include "tests/support/SndFakeAtracCodec.h"

#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
	// Copies in the host's byte order, which suits RIFF's little-endian fields on a little-endian
	// host. At + 4 must not pass the end of the vector.
	void Put32(std::vector<BYTE>& B, size_t At, uint32_t V)
	{
		memcpy(&B[At], &V, 4);
	}
}

TEST(AtracCodec, ContainersThatDoNotFitWhatWasGivenAreRefused)
{
	FSndAtracContainer C;
	C.BlockAlign = 376;
	C.CodecData = {1, 2, 3, 4};
	C.Frames.assign(6, std::vector<BYTE>(376, 0));
	const std::vector<BYTE> Good = SndWriteAtracContainer(C);
	FPlatformAtracFormat Format;
	ASSERT_TRUE(PlatformAtracParseContainer(Good.data(), (uint32_t)Good.size(), &Format));
	EXPECT_EQ(Format.Channels, 2);
	EXPECT_EQ(Format.BlockAlign, 376);
	EXPECT_EQ(Format.Frames, 6u);
	EXPECT_EQ(Format.DataOffset, SndAtracDataSizeOffset(C) + 4);
	EXPECT_EQ(Format.CodecDataSize, 4u);
	// The head alone is enough: the frames come later.
	EXPECT_TRUE(PlatformAtracParseContainer(Good.data(), Format.DataOffset + 1, &Format));

	struct FCase
	{
		const char* Name;
		std::function<void(std::vector<BYTE>&)> Damage;
		size_t Given; // 0: all
	};
	const size_t DataSize = SndAtracDataSizeOffset(C);
	// The fixed offsets are those of a WAVE head: RIFF size at 4, format size at 16, channels at
	// 22, block align at 32 and extra codec bytes at 36. A data size of 100 is too small because
	// one frame takes 376. The last case ends exactly where the data starts, one byte short of the
	// head accepted above.
	const FCase Cases[] = {
		{"not RIFF", [](std::vector<BYTE>& B) { B[0] = 'X'; }, 0},
		{"not WAVE", [](std::vector<BYTE>& B) { B[8] = 'X'; }, 0},
		{"RIFF size too small", [](std::vector<BYTE>& B) { Put32(B, 4, 2); }, 0},
		{"format chunk past the bytes", [](std::vector<BYTE>& B) { Put32(B, 16, 0x7FFFFFF0u); }, 0},
		{"format chunk too short", [](std::vector<BYTE>& B) { Put32(B, 16, 12); }, 0},
		{"three channels", [](std::vector<BYTE>& B) { B[22] = 3; }, 0},
		{"block align 0", [](std::vector<BYTE>& B) { B[32] = B[33] = 0; }, 0},
		{"block align too large", [](std::vector<BYTE>& B) { B[32] = 0; B[33] = 0x40; }, 0},
		{"codec data past its chunk", [](std::vector<BYTE>& B) { B[36] = 60; }, 0},
		{"data chunk past the RIFF", [DataSize](std::vector<BYTE>& B) { Put32(B, DataSize, 0x7FFFFFF0u); }, 0},
		{"less data than a frame", [DataSize](std::vector<BYTE>& B) { Put32(B, DataSize, 100); }, 0},
		{"cut in the head", [](std::vector<BYTE>&) {}, 30},
		{"cut before the data", [DataSize](std::vector<BYTE>&) {}, DataSize + 4},
	};
	for (const FCase& Case : Cases)
	{
		std::vector<BYTE> B = Good;
		Case.Damage(B);
		const uint32_t Given = Case.Given ? (uint32_t)Case.Given : (uint32_t)B.size();
		EXPECT_FALSE(PlatformAtracParseContainer(B.data(), Given, &Format)) << Case.Name;
		EXPECT_LT(PlatformAtracSetDataAndGetID(B.data(), Given), 0) << Case.Name;
	}
	// A refused container must not keep an id taken.
	EXPECT_EQ(PlatformAtracIdsInUse(), 0);
}

// The stream buffer refills: the writable bytes, where they go and which
// file offset they come from, and the remaining frames as they fall.
TEST(AtracCodec, StreamBufferRefillsFromTheFile)
{
	FSndFakeAtracCodec Fake;
	std::vector<BYTE> File = FSndFakeAtracCodec::Container(40, 500);
	std::vector<BYTE> Buffer(4096);
	// Only the first 4096 bytes are handed over, so the rest of the file can reach the decoder
	// only through the refills below.
	memcpy(Buffer.data(), File.data(), Buffer.size());
	const int Id = PlatformAtracSetDataAndGetID(Buffer.data(), (uint32_t)Buffer.size());
	ASSERT_GE(Id, 0);
	std::vector<int16_t> Pcm(2 * PLATFORM_ATRAC_FRAME_SAMPLES);
	uint32_t Frame = 0;
	int End = 0;
	// The step limit ends the loop if decoding stalls before End is set.
	for (int Step = 0; Step < 400 && !End; Step++)
	{
		int Samples = 0, Remain = 0;
		const int Answer = PlatformAtracDecodeData(Id, Pcm.data(), &Samples, &End, &Remain);
		if (Samples)
		{
			// The fake's samples depend on the frame number, so a skipped or repeated frame shows
			// up here. Frame advances only when samples came out.
			EXPECT_EQ(Pcm[0], FSndFakeAtracCodec::Sample(Frame, 0));
			Frame++;
		}
		else
			EXPECT_EQ(Answer, PLATFORM_ATRAC_ERROR_NO_DATA);
		uint8_t* Write = nullptr;
		uint32_t Writable = 0, Offset = 0;
		ASSERT_EQ(PlatformAtracGetStreamDataInfo(Id, &Write, &Writable, &Offset), 0);
		ASSERT_GE(Write, Buffer.data());
		ASSERT_LE(Write + Writable, Buffer.data() + Buffer.size());
		// Near the end the free space can exceed what is left of the file. With 300 bytes left and
		// 1000 writable, 300 are copied.
		const uint32_t N = std::min<uint32_t>(Writable, (uint32_t)(File.size() - Offset));
		memcpy(Write, File.data() + Offset, N);
		EXPECT_EQ(PlatformAtracAddStreamData(Id, N), 0);
		// More than the whole buffer holds must be refused without disturbing the stream, since
		// decoding goes on from here.
		EXPECT_LT(PlatformAtracAddStreamData(Id, 100000), 0);
	}
	EXPECT_EQ(Frame, 40u);
	EXPECT_EQ(End, 1);
	int Remain = 0;
	PlatformAtracGetRemainFrame(Id, &Remain);
	EXPECT_EQ(Remain, PLATFORM_ATRAC_ALL_DATA_LOADED);
	EXPECT_EQ(PlatformAtracReleaseAtracID(Id), 0);
	EXPECT_LT(PlatformAtracReleaseAtracID(Id), 0);
}

// FFmpeg's decoder opens from a container built here and meets frames it
// cannot make sense of without harm.
TEST(AtracCodec, FfmpegDecoderOpensAndSurvivesDamagedFrames)
{
	if (!PlatformFfmpeg())
		GTEST_SKIP() << "FFmpeg's libraries are not available";
	FSndAtracContainer C;
	C.BlockAlign = 0x178;
	C.CodecData.assign(14, 0);
	std::vector<BYTE> Noise(0x178);
	// A fixed seed gives the same noise on every run.
	uint32_t Seed = 7;
	for (int f = 0; f < 12; f++)
	{
		for (BYTE& B : Noise)
			B = (BYTE)((Seed = Seed * 1103515245u + 12345u) >> 24);
		// Frames 0, 3, 6 and 9 are all zeros and the other eight are noise, so the decoder meets
		// good input again after damage.
		C.Frames.push_back(f % 3 == 0 ? std::vector<BYTE>(0x178, 0) : Noise);
	}
	std::vector<BYTE> File = SndWriteAtracContainer(C);
	const int Id = PlatformAtracSetDataAndGetID(File.data(), (uint32_t)File.size());
	ASSERT_GE(Id, 0);
	std::vector<int16_t> Pcm(2 * PLATFORM_ATRAC_FRAME_SAMPLES);
	int End = 0, Calls = 0;
	// Twelve frames should end well within 20 calls; a frame error does not stop the loop.
	while (!End && Calls++ < 20)
	{
		// Samples starts at -1, which the check below rejects, so the call has to set it even when
		// a frame fails.
		int Samples = -1, Remain = 0;
		const int Answer = PlatformAtracDecodeData(Id, Pcm.data(), &Samples, &End, &Remain);
		EXPECT_TRUE(Answer == 0 || Answer == PLATFORM_ATRAC_ERROR_FRAME) << std::hex << Answer;
		EXPECT_TRUE(Samples == 0 || Samples == PLATFORM_ATRAC_FRAME_SAMPLES);
	}
	EXPECT_EQ(End, 1);
	EXPECT_EQ(PlatformAtracReleaseAtracID(Id), 0);
}
