/*
 * Drives the voice mixer one grain at a time and compares its output with the encoder's own
 * reconstruction or with simple levels. A test opens a session, copies encoded data into engine
 * memory, gives a voice its data and volume, keys it on and then mixes stereo blocks. The calls
 * take no session handle, so the open session is shared state and its scope decides which calls
 * are answered. In the end flags a set bit means that the voice is not sounding.
 */
#include "devkit/sound/SndDataWriter.h"
#include "core/base/Memory.h"
#include "platform/MemoryMap.h"
#include "platform/audio/SoundVoices.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
	constexpr int VoiceGrain = 256;

	// Voice data lives in engine memory (the engine heap).
	struct FVoiceData
	{
		std::vector<void*> Blocks;
		~FVoiceData()
		{
			for (void* B : Blocks)
				OrvelFree(B);
		}
		// Copies the bytes, so the encoder's vector may go away while the voice plays. The copy
		// stays owned here and is freed with this object, so the returned address must not be
		// mixed from after that.
		uint32_t operator()(const std::vector<BYTE>& Bytes)
		{
			void* At = OrvelMalloc(Bytes.size());
			Blocks.push_back(At);
			memcpy(At, Bytes.data(), Bytes.size());
			return PlatformAddr32(At);
		}
	};

	struct alignas(64) FMixBlock
	{
		int16_t Samples[VoiceGrain * 2 + 32];
	};

	struct FSasSession
	{
		// EXPECT, because a constructor cannot use gtest's ASSERT macros, which return from the
		// function.
		FSasSession() { EXPECT_EQ(PlatformSasInit(VoiceGrain, SAS_MAX_VOICES, 0, 44100), SAS_OK); }
		~FSasSession() { PlatformSasExit(); }
	};

	uint32_t EndFlags()
	{
		uint32_t Flags = 0;
		EXPECT_EQ(PlatformSasGetEndFlag(&Flags), SAS_OK);
		return Flags;
	}
}

TEST(SoundVoices, CallsOutsideInitAnswerNotInitialised)
{
	FMixBlock Block = {};
	uint32_t Flags = 0;
	EXPECT_EQ(PlatformSasSetKeyOn(0), SAS_ERROR_NOT_INIT);
	EXPECT_EQ(PlatformSasGetEndFlag(&Flags), SAS_ERROR_NOT_INIT);
	EXPECT_EQ(PlatformSasCoreWithMix(Block.Samples, 4096, 4096), SAS_ERROR_NOT_INIT);
	EXPECT_EQ(PlatformSasRevType(1), SAS_ERROR_NOT_INIT);
	{
		FSasSession Session;
		// A voice that was never keyed on counts as ended, so a new session starts with all 32
		// bits set.
		EXPECT_EQ(EndFlags(), 0xFFFFFFFFu);
		EXPECT_EQ(PlatformSasCoreWithMix(nullptr, 4096, 4096), SAS_ERROR_BAD_ADDRESS);
		// The block is aligned to 64 bytes, so two bytes further on is a misaligned address.
		EXPECT_EQ(PlatformSasCoreWithMix((char*)Block.Samples + 2, 4096, 4096), SAS_ERROR_BAD_ADDRESS);
		EXPECT_EQ(PlatformSasSetVoice(32, VOLATILE_BASE, 16, 0), SAS_ERROR_BAD_VOICE);
		// Data must lie in engine memory.
		static BYTE Outside[64];
		EXPECT_EQ(PlatformSasSetVoice(0, PlatformAddr32(Outside), 64, 0), SAS_ERROR_BAD_ADDRESS);
	}
	// The session's destructor has run at the brace above, so the calls are refused again.
	EXPECT_EQ(PlatformSasSetPitch(0, 4096), SAS_ERROR_NOT_INIT);
}

// At pitch 4096 a one-shot voice plays the encoder's reconstruction sample
// for sample over the block's own samples, then falls silent and sets its
// end flag.
TEST(SoundVoices, AVoicePlaysItsSamplesOnceAtBasePitchThenEnds)
{
	FSasSession Session;
	FVoiceData VoiceData;
	std::vector<SWORD> Sine;
	for (int i = 0; i < 300; i++)
		Sine.push_back((SWORD)std::lround(12000 * std::sin(2 * M_PI * 1000 * i / 22050.0)));
	const FSndCoded Coded = SndWriteHardwareAdpcm(Sine, false, false);
	// The encoder works in blocks of 28 samples: 300 are filled up to 11 blocks, 308 samples.
	ASSERT_EQ(Coded.Reconstruction.size(), 308u);
	ASSERT_EQ(PlatformSasSetVoice(3, VoiceData(Coded.Bytes), (int)Coded.Bytes.size(), 0), SAS_OK);
	ASSERT_EQ(PlatformSasSetVolume(3, 4095, 2048, 0, 0), SAS_OK);
	ASSERT_EQ(PlatformSasSetKeyOn(3), SAS_OK);
	EXPECT_EQ(EndFlags(), ~(1u << 3));
	std::vector<int16_t> Heard;
	// Two grains are 512 frames: the voice must carry on at sample 256 in the second call, and its
	// end at 308 leaves 204 frames that hold just the 100 already in the block.
	for (int b = 0; b < 2; b++)
	{
		FMixBlock Block;
		for (int i = 0; i < VoiceGrain * 2; i++)
			Block.Samples[i] = 100;
		ASSERT_EQ(PlatformSasCoreWithMix(Block.Samples, 4096, 4096), SAS_OK);
		Heard.insert(Heard.end(), Block.Samples, Block.Samples + VoiceGrain * 2);
	}
	for (size_t i = 0; i < Heard.size() / 2; i++)
	{
		const int S = i < Coded.Reconstruction.size() ? Coded.Reconstruction[i] : 0;
		// A volume of 4096 would be full level: a sample of 12000 gives 11997 on the left and 6000
		// on the right, each added to 100.
		ASSERT_EQ(Heard[i * 2], 100 + ((S * 4095) >> 12)) << i;
		ASSERT_EQ(Heard[i * 2 + 1], 100 + ((S * 2048) >> 12)) << i;
	}
	EXPECT_EQ(EndFlags(), 0xFFFFFFFFu);
}

// Voices sum with 16-bit saturation; a looping voice keeps sounding until
// it is keyed off.
TEST(SoundVoices, VoicesSaturateAndLoopsLastUntilKeyOff)
{
	FSasSession Session;
	FVoiceData VoiceData;
	const std::vector<SWORD> Loud(56, 30000);
	const FSndCoded Coded = SndWriteHardwareAdpcm(Loud, true, false);
	// Both voices play from the same copy of the data.
	const uint32_t Data = VoiceData(Coded.Bytes);
	for (int v : {0, 1})
	{
		ASSERT_EQ(PlatformSasSetVoice(v, Data, (int)Coded.Bytes.size(), 0), SAS_OK);
		ASSERT_EQ(PlatformSasSetVolume(v, 4095, 4095, 0, 0), SAS_OK);
		ASSERT_EQ(PlatformSasSetKeyOn(v), SAS_OK);
	}
	FMixBlock Block = {};
	// 1024 frames go far past the 56 samples, so a voice without a loop would have ended by now.
	for (int b = 0; b < 4; b++)
		ASSERT_EQ(PlatformSasCoreWithMix(Block.Samples, 4096, 4096), SAS_OK);
	EXPECT_EQ(Block.Samples[VoiceGrain], 32767);
	EXPECT_EQ(EndFlags() & 3u, 0u);
	ASSERT_EQ(PlatformSasSetKeyOff(0), SAS_OK);
	ASSERT_EQ(PlatformSasSetKeyOff(1), SAS_OK);
	EXPECT_EQ(EndFlags() & 3u, 3u);
	// The mix adds to what the block holds, so the loud grain must be cleared before silence can
	// be checked.
	memset(Block.Samples, 0, sizeof(Block.Samples));
	ASSERT_EQ(PlatformSasCoreWithMix(Block.Samples, 4096, 4096), SAS_OK);
	EXPECT_EQ(Block.Samples[VoiceGrain], 0);
}

// The reverb returns a voice's send after its delay.
TEST(SoundVoices, TheReverbEchoesTheSendAfterItsDelay)
{
	FSasSession Session;
	FVoiceData VoiceData;
	const std::vector<SWORD> Click(28, 8000);
	const FSndCoded Coded = SndWriteHardwareAdpcm(Click, false, false);
	ASSERT_EQ(PlatformSasSetVoice(0, VoiceData(Coded.Bytes), (int)Coded.Bytes.size(), 0), SAS_OK);
	// The direct volumes are zero, so whatever is heard has come through the reverb.
	ASSERT_EQ(PlatformSasSetVolume(0, 0, 0, 4095, 4095), SAS_OK);
	ASSERT_EQ(PlatformSasRevType(1), SAS_OK);
	ASSERT_EQ(PlatformSasRevParam(0, 0), SAS_OK);
	ASSERT_EQ(PlatformSasRevEVOL(4095, 4095), SAS_OK);
	ASSERT_EQ(PlatformSasRevVON(1, 1), SAS_OK);
	ASSERT_EQ(PlatformSasSetKeyOn(0), SAS_OK);
	std::vector<int16_t> Heard;
	for (int b = 0; b < 6; b++)
	{
		FMixBlock Block = {};
		ASSERT_EQ(PlatformSasCoreWithMix(Block.Samples, 4096, 4096), SAS_OK);
		Heard.insert(Heard.end(), Block.Samples, Block.Samples + VoiceGrain * 2);
	}
	// Type 1 delays by 1024 frames.
	for (int i = 0; i < 1024; i++)
		ASSERT_EQ(Heard[(size_t)i * 2], 0) << i;
	// Ten frames into the echo; the limit lies below 8000 to leave room for coding and volume
	// losses.
	EXPECT_GT(Heard[(1024 + 10) * 2], 6000);
	EXPECT_EQ(PlatformLoadAvModule(1), 0);
	EXPECT_EQ(PlatformUnloadAvModule(1), 0);
}
