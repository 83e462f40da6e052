/*
 * Mixes compressed sample voices into the caller's stereo buffer, one grain at a time. Setters
 * store a voice's data, pitch and volumes; keying it on decodes its first frame, and each mix then
 * draws interpolated samples, decoding further frames as they run out. The voices' effect sends
 * feed one shared delay line, whose output joins the sum. The state sits in one library object
 * behind one lock, and PlatformSasInit must succeed before voices can be set, keyed or mixed.
 */
#include "platform/audio/SoundVoices.h"
#include "platform/MemoryMap.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
	// Weights of the last two samples, in 64ths: with the pair {60, 0} and a last sample of 640,
	// the prediction is (640 * 60 + 32) >> 6 = 600.
	const int FilterPairs[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};

	// The reverb's base delays in frames, by type.
	const int ReverbBase[8] = {0, 1024, 2048, 3072, 4096, 6144, 8192, 12288};
	constexpr int ReverbDelayStep = 64;
	// The longest delay is 12288 + 127 * 64 = 20416 frames, one less than the line, so the read
	// position in the mix cannot go negative before its modulo.
	constexpr int ReverbLineFrames = 12288 + 127 * ReverbDelayStep + 1;

	struct FVoice
	{
		uint32_t Data = 0;
		int Size = 0;
		int Loop = 0;
		int Pitch = SAS_PITCH_BASE;
		int Left = 0, Right = 0, EffectLeft = 0, EffectRight = 0;
		uint32_t Adsr[4] = {};
		int AdsrFlags = 0;
		// Playing state.
		bool Sounding = false;
		int Frame = 0;     // the frame the decoded samples came from
		int LoopFrame = 0; // where a loop goes back to
		int Index = 0;     // next sample of Decoded to take
		int16_t Decoded[SAS_FRAME_SAMPLES] = {};
		int History1 = 0, History2 = 0;
		// The two source samples Render interpolates between; Phase is how far it has come from
		// Current towards Next.
		int Current = 0, Next = 0;
		uint32_t Phase = 0;
		bool EndAfterFrame = false;
		bool LoopAfterFrame = false;
		// The last sample is being heard; the voice is silent after it.
		bool Finishing = false;
	};

	struct FLibrary
	{
		std::mutex Lock;
		bool Initialised = false;
		int Grain = 0;
		int VoiceCount = 0;
		FVoice Voices[SAS_MAX_VOICES];
		int RevType = -1;
		int RevDelay = 0, RevFeedback = 0;
		int RevLeft = 0, RevRight = 0;
		int Dry = 1, Wet = 0;
		std::vector<int32_t> Line;
		int LinePos = 0;
		std::vector<int32_t> Sum, Send;
	};

	FLibrary& Library()
	{
		static FLibrary L;
		return L;
	}

	bool InEngineMemory(uint32_t Address, int Size)
	{
		const void* P = PlatformPtr(Address);
		return Size > 0 && (PlatformInRegion(P, (size_t)Size, USER_MEMORY_BASE, PlatformUserMemorySize()) || PlatformInRegion(P, (size_t)Size, VOLATILE_BASE, VOLATILE_SIZE));
	}

	// Decodes frame F of the voice into Decoded; false past the data.
	bool DecodeFrame(FVoice& V, int F)
	{
		// Tested before anything is changed, so a refused frame leaves the voice's decoding state
		// as it was.
		if ((F + 1) * SAS_FRAME_BYTES > V.Size)
			return false;
		const uint8_t* P = (const uint8_t*)PlatformPtr(V.Data) + F * SAS_FRAME_BYTES;
		// A shift above 12 counts as 12, which brings the 4-bit code down to its own value, -8 to
		// 7.
		const int Shift = std::min(P[0] & 15, 12);
		const int Filter = (P[0] >> 4) > 4 ? 0 : (P[0] >> 4);
		const uint8_t Flags = P[1];
		if (Flags & SAS_FLAG_LOOP_START)
			V.LoopFrame = F;
		for (int i = 0; i < SAS_FRAME_SAMPLES; i++)
		{
			const int Nibble = (P[2 + i / 2] >> ((i & 1) * 4)) & 15;
			// The nibble goes to the top of 16 bits to get its sign: 15 becomes 0xF000, which is
			// -4096, and a Shift of 4 makes that -256.
			const int Code = (int16_t)(uint16_t)(Nibble << 12);
			int S = (Code >> Shift) + ((V.History1 * FilterPairs[Filter][0] + V.History2 * FilterPairs[Filter][1] + 32) >> 6);
			S = std::clamp(S, -32768, 32767);
			// The history carries over into the next frame, also after a loop, because each sample
			// is predicted from the two before it.
			V.History2 = V.History1;
			V.History1 = S;
			V.Decoded[i] = (int16_t)S;
		}
		V.Frame = F;
		V.Index = 0;
		// A loop asked for by the frame or by the voice turns the end mark into a jump back
		// instead of a stop.
		const bool Loops = (Flags & SAS_FLAG_LOOP) || V.Loop;
		V.EndAfterFrame = (Flags & SAS_FLAG_END) && !Loops;
		V.LoopAfterFrame = (Flags & SAS_FLAG_END) && Loops;
		return true;
	}

	// The voice's next source sample; the voice stops sounding at its end.
	int NextSample(FVoice& V, bool* Ended)
	{
		if (V.Index >= SAS_FRAME_SAMPLES)
		{
			// The end mark of the frame just used up decides first, then its loop mark. Data that
			// runs out without a mark loops only when the voice's own Loop is set.
			int F = V.Frame + 1;
			if (V.EndAfterFrame)
			{
				*Ended = true;
				return 0;
			}
			if (V.LoopAfterFrame)
				F = V.LoopFrame;
			else if ((F + 1) * SAS_FRAME_BYTES > V.Size)
			{
				if (!V.Loop)
				{
					*Ended = true;
					return 0;
				}
				F = V.LoopFrame;
			}
			if (!DecodeFrame(V, F))
			{
				*Ended = true;
				return 0;
			}
		}
		return V.Decoded[V.Index++];
	}

	void KeyOn(FVoice& V)
	{
		V.History1 = V.History2 = 0;
		// A loop goes back to the start of the data unless a decoded frame marks another place.
		V.LoopFrame = 0;
		V.Phase = 0;
		V.Finishing = false;
		V.Sounding = DecodeFrame(V, 0);
		if (!V.Sounding)
			return;
		bool Ended = false;
		V.Current = NextSample(V, &Ended);
		// Render needs a pair from the start. If the data ends already, Next becomes silence and
		// Current is still heard.
		V.Next = NextSample(V, &Ended);
		if (Ended)
		{
			V.Next = 0;
			V.Finishing = true;
		}
	}

	// One output sample of a sounding voice.
	int Render(FVoice& V)
	{
		// Phase counts in 4096ths: from Current 100 to Next 200 at Phase 1024, the output is 125.
		const int Out = V.Current + (int)(((int64_t)(V.Next - V.Current) * (int64_t)V.Phase) >> 12);
		V.Phase += (uint32_t)V.Pitch;
		// A pitch above SAS_PITCH_BASE can pass several source samples for one output; one below
		// it stays on the same pair for several outputs.
		while (V.Phase >= SAS_PITCH_BASE && V.Sounding)
		{
			V.Phase -= SAS_PITCH_BASE;
			// The slide from the last sample down to 0 is complete, so the voice stops here and
			// not when its data ran out.
			if (V.Finishing)
			{
				V.Sounding = false;
				break;
			}
			V.Current = V.Next;
			bool Ended = false;
			V.Next = NextSample(V, &Ended);
			if (Ended)
			{
				V.Next = 0;
				V.Finishing = true;
			}
		}
		return Out;
	}

	bool ValidVoice(const FLibrary& L, int Voice)
	{
		return Voice >= 0 && Voice < L.VoiceCount;
	}
}

int PlatformSasInit(int Grain, int Voices, int OutputMode, int Rate)
{
	FLibrary& L = Library();
	std::lock_guard<std::mutex> Held(L.Lock);
	// Everything is checked before the state is touched, so a refused call leaves a running
	// library as it was.
	if (Grain < 64 || Grain > 2048 || Grain % 32 != 0 || Voices < 1 || Voices > SAS_MAX_VOICES || OutputMode != 0 ||
		(Rate != 44100 && Rate != 48000))
		return SAS_ERROR_BAD_ARGUMENT;
	L.Initialised = true;
	L.Grain = Grain;
	L.VoiceCount = Voices;
	for (FVoice& V : L.Voices)
		V = FVoice();
	L.RevType = -1;
	L.RevDelay = L.RevFeedback = L.RevLeft = L.RevRight = 0;
	L.Dry = 1;
	L.Wet = 0;
	L.Line.assign((size_t)ReverbLineFrames * 2, 0);
	L.LinePos = 0;
	L.Sum.assign((size_t)Grain * 2, 0);
	L.Send.assign((size_t)Grain * 2, 0);
	return SAS_OK;
}

int PlatformSasExit()
{
	FLibrary& L = Library();
	std::lock_guard<std::mutex> Held(L.Lock);
	if (!L.Initialised)
		return SAS_ERROR_NOT_INIT;
	L.Initialised = false;
	L.Line.clear();
	L.Line.shrink_to_fit();
	L.Sum.clear();
	L.Sum.shrink_to_fit();
	L.Send.clear();
	L.Send.shrink_to_fit();
	return SAS_OK;
}

bool PlatformSasInitialised()
{
	FLibrary& L = Library();
	std::lock_guard<std::mutex> Held(L.Lock);
	return L.Initialised;
}

// Expands without a block of its own, so the lock and V last until the calling function returns.
// The caller's parameter must be named Voice.
#define QOR_SAS_VOICE_CALL \
	FLibrary& L = Library(); \
	std::lock_guard<std::mutex> Held(L.Lock); \
	if (!L.Initialised) \
		return SAS_ERROR_NOT_INIT; \
	if (!ValidVoice(L, Voice)) \
		return SAS_ERROR_BAD_VOICE; \
	FVoice& V = L.Voices[Voice];

int PlatformSasSetVoice(int Voice, uint32_t Data, int Size, int Loop)
{
	QOR_SAS_VOICE_CALL
	if (Size < SAS_FRAME_BYTES || !InEngineMemory(Data, Size))
		return SAS_ERROR_BAD_ADDRESS;
	// Only the address is kept. Frames are decoded from it while the voice plays, so the data must
	// stay in place.
	V.Data = Data;
	// Drops an incomplete frame at the end.
	V.Size = Size - Size % SAS_FRAME_BYTES;
	V.Loop = Loop != 0;
	return SAS_OK;
}

int PlatformSasSetPitch(int Voice, int Pitch)
{
	QOR_SAS_VOICE_CALL
	if (Pitch < 1 || Pitch > SAS_PITCH_MAX)
		return SAS_ERROR_BAD_ARGUMENT;
	V.Pitch = Pitch;
	return SAS_OK;
}

int PlatformSasSetADSR(int Voice, int Flags, uint32_t AttackRate, uint32_t DecayRate, uint32_t SustainRate, uint32_t ReleaseRate)
{
	QOR_SAS_VOICE_CALL
	V.AdsrFlags = Flags;
	V.Adsr[0] = AttackRate;
	V.Adsr[1] = DecayRate;
	V.Adsr[2] = SustainRate;
	V.Adsr[3] = ReleaseRate;
	return SAS_OK;
}

int PlatformSasSetVolume(int Voice, int Left, int Right, int EffectLeft, int EffectRight)
{
	QOR_SAS_VOICE_CALL
	for (int Level : {Left, Right, EffectLeft, EffectRight})
		if (Level < 0 || Level > SAS_VOLUME_MAX)
			return SAS_ERROR_BAD_ARGUMENT;
	// Stored once all four levels have passed, so a refused call changes none of them.
	V.Left = Left;
	V.Right = Right;
	V.EffectLeft = EffectLeft;
	V.EffectRight = EffectRight;
	return SAS_OK;
}

int PlatformSasSetKeyOn(int Voice)
{
	QOR_SAS_VOICE_CALL
	if (!V.Data)
		return SAS_ERROR_BAD_ADDRESS;
	KeyOn(V);
	return SAS_OK;
}

int PlatformSasSetKeyOff(int Voice)
{
	QOR_SAS_VOICE_CALL
	V.Sounding = false;
	return SAS_OK;
}

#undef QOR_SAS_VOICE_CALL

int PlatformSasGetEndFlag(uint32_t* Out)
{
	FLibrary& L = Library();
	std::lock_guard<std::mutex> Held(L.Lock);
	if (!L.Initialised)
		return SAS_ERROR_NOT_INIT;
	if (!Out)
		return SAS_ERROR_BAD_ADDRESS;
	// A set bit means the voice is silent, and bits past VoiceCount stay set. With voices 0 and 2
	// sounding the answer is 0xFFFFFFFA.
	uint32_t Flags = 0xFFFFFFFFu;
	for (int i = 0; i < L.VoiceCount; i++)
		if (L.Voices[i].Sounding)
			Flags &= ~(1u << i);
	*Out = Flags;
	return SAS_OK;
}

int PlatformSasCoreWithMix(void* Buffer, int Left, int Right)
{
	FLibrary& L = Library();
	std::lock_guard<std::mutex> Held(L.Lock);
	if (!L.Initialised)
		return SAS_ERROR_NOT_INIT;
	if (!Buffer || ((uintptr_t)Buffer & 63) != 0)
		return SAS_ERROR_BAD_ADDRESS;
	int16_t* Out = (int16_t*)Buffer;
	const int Frames = L.Grain;
	for (int i = 0; i < Frames; i++)
	{
		// The buffer's own content is mixed in first, before the result overwrites it; a level of
		// 4096 keeps it unchanged.
		L.Sum[(size_t)i * 2] = (Out[i * 2] * Left) >> 12;
		L.Sum[(size_t)i * 2 + 1] = (Out[i * 2 + 1] * Right) >> 12;
	}
	std::fill(L.Send.begin(), L.Send.end(), 0);
	for (int v = 0; v < L.VoiceCount; v++)
	{
		FVoice& V = L.Voices[v];
		for (int i = 0; i < Frames && V.Sounding; i++)
		{
			const int S = Render(V);
			if (L.Dry)
			{
				L.Sum[(size_t)i * 2] += (S * V.Left) >> 12;
				L.Sum[(size_t)i * 2 + 1] += (S * V.Right) >> 12;
			}
			// The send is taken whether or not Dry is on, so a voice can be heard through the
			// reverb alone.
			L.Send[(size_t)i * 2] += (S * V.EffectLeft) >> 12;
			L.Send[(size_t)i * 2 + 1] += (S * V.EffectRight) >> 12;
		}
	}
	if (L.RevType >= 0 && L.Wet)
	{
		// Type 1 with RevDelay 2 gives 1024 + 128 = 1152 frames. At least 1 is needed: with 0 the
		// read would hit the slot about to be written, which holds the oldest frame of the line.
		const int Delay = std::max(1, ReverbBase[L.RevType] + L.RevDelay * ReverbDelayStep);
		for (int i = 0; i < Frames; i++)
		{
			const int Read = (L.LinePos - Delay + ReverbLineFrames) % ReverbLineFrames;
			for (int c = 0; c < 2; c++)
			{
				const int32_t Delayed = L.Line[(size_t)Read * 2 + c];
				L.Sum[(size_t)i * 2 + c] += (Delayed * (c == 0 ? L.RevLeft : L.RevRight)) >> 12;
				// Feedback counts in 128ths, so 64 sends half of the delayed sample round again
				// and 127, the most allowed, still lets the echo fade.
				const int32_t Fed = L.Send[(size_t)i * 2 + c] + ((Delayed * L.RevFeedback) >> 7);
				L.Line[(size_t)L.LinePos * 2 + c] = std::clamp(Fed, -32768, 32767);
			}
			L.LinePos = (L.LinePos + 1) % ReverbLineFrames;
		}
	}
	// Clamped once, after all voices and the reverb are summed in 32 bits, so loud parts that
	// cancel each other are not cut early.
	for (int i = 0; i < Frames * 2; i++)
		Out[i] = (int16_t)std::clamp(L.Sum[(size_t)i], -32768, 32767);
	return SAS_OK;
}

int PlatformSasRevType(int Type)
{
	FLibrary& L = Library();
	std::lock_guard<std::mutex> Held(L.Lock);
	if (!L.Initialised)
		return SAS_ERROR_NOT_INIT;
	if (Type < -1 || Type > 7)
		return SAS_ERROR_BAD_ARGUMENT;
	// A new type reads at another delay, so the old echoes are cleared; setting the same type
	// again keeps them.
	if (Type != L.RevType)
		std::fill(L.Line.begin(), L.Line.end(), 0);
	L.RevType = Type;
	return SAS_OK;
}

int PlatformSasRevParam(int Delay, int Feedback)
{
	FLibrary& L = Library();
	std::lock_guard<std::mutex> Held(L.Lock);
	if (!L.Initialised)
		return SAS_ERROR_NOT_INIT;
	if (Delay < 0 || Delay > 127 || Feedback < 0 || Feedback > 127)
		return SAS_ERROR_BAD_ARGUMENT;
	L.RevDelay = Delay;
	L.RevFeedback = Feedback;
	return SAS_OK;
}

int PlatformSasRevEVOL(int Left, int Right)
{
	FLibrary& L = Library();
	std::lock_guard<std::mutex> Held(L.Lock);
	if (!L.Initialised)
		return SAS_ERROR_NOT_INIT;
	if (Left < -4096 || Left > 4095 || Right < -4096 || Right > 4095)
		return SAS_ERROR_BAD_ARGUMENT;
	// A negative level adds the echo with its sign turned.
	L.RevLeft = Left;
	L.RevRight = Right;
	return SAS_OK;
}

int PlatformSasRevVON(int Dry, int Wet)
{
	FLibrary& L = Library();
	std::lock_guard<std::mutex> Held(L.Lock);
	if (!L.Initialised)
		return SAS_ERROR_NOT_INIT;
	// Dry switches just the voices' direct part; the buffer's own content is mixed either way.
	// While Wet is off the delay line stands still and keeps its echoes.
	L.Dry = Dry != 0;
	L.Wet = Wet != 0;
	return SAS_OK;
}

int PlatformLoadAvModule(int)
{
	return 0;
}

int PlatformUnloadAvModule(int)
{
	return 0;
}
