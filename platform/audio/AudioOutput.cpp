#include "platform/audio/AudioOutput.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/HostSettings.h"
#include "platform/audio/AudioSinks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
	enum class ESink
	{
		Null,
		Device,
		Pump
	};

	// How long a pump waits for the output's caller, in real time: only a
	// test that forgot its output thread waits this long.
	constexpr auto PumpPatience = std::chrono::seconds(5);

	struct FChannel
	{
		std::mutex Lock;
		std::condition_variable Changed;
		bool Reserved = false;
		int Frames = 0;
		ESink Sink = ESink::Null;
		std::atomic<bool> Interrupted{false};
		bool ManualPump = false;
		FAudioDevice Device;
		FAudioWavFile Wav;
		// Null sink: the platform-clock time the next block is due.
		uint64_t NextDue = 0;
		// Pump: the block waiting to be pumped, and the pumps answered.
		const int16_t* Waiting = nullptr;
		uint64_t WaitingSerial = 0;
		uint64_t Released = 0;
		uint64_t BlocksOut = 0;
		// Outputs inside PlatformAudioOutputBlocking now.
		int Inside = 0;
		std::vector<int16_t> Scaled;
		// Pacing by frames: whether it is on, whether this reservation
		// keeps its own clock, the frames' total time and samples so far,
		// the samples they let out that no block has taken yet, and how
		// much of the waiting block they let out.
		bool FramePaced = false;
		bool OwnClock = false;
		double FrameSeconds = 0.0;
		uint64_t FrameSamples = 0;
		uint64_t Owed = 0;
		int WaitingUsed = 0;
		// A frame wants the next block mixed.
		bool Wanted = false;

		bool PacedNow() const { return FramePaced && !OwnClock && Sink != ESink::Pump; }
	};

	FChannel& Channel()
	{
		static FChannel C;
		return C;
	}

	bool SettingIsOne(const char* Name)
	{
		const char* Value = PlatformGetSetting(Name);
		return Value && strcmp(Value, "1") == 0;
	}

	// A block paced by the frames waits until they have let all of it out;
	// a null block stands for silence. Answers whether the sink is still
	// to have it (it is let go, or the pacing went off before: the rest
	// of it is heard at the sink's pace); false once the channel stops.
	bool WaitForFrames(FChannel& C, std::unique_lock<std::mutex>& Held, const int16_t* Heard)
	{
		if (!Heard)
			std::fill(C.Scaled.begin(), C.Scaled.end(), (int16_t)0);
		C.Waiting = C.Scaled.data();
		C.WaitingUsed = 0;
		const uint64_t Serial = ++C.WaitingSerial;
		C.Changed.notify_all();
		C.Changed.wait(Held,
			[&] { return C.Released >= Serial || C.Interrupted.load() || !C.Reserved || !C.PacedNow(); });
		const bool LetGo = C.Released >= Serial;
		if (!LetGo && !C.Interrupted.load() && C.Reserved && C.Wav.IsOpen())
			C.Wav.Write(C.Scaled.data() + (size_t)C.WaitingUsed * AUDIO_OUTPUT_CHANNELS, C.Frames - C.WaitingUsed);
		C.Waiting = nullptr;
		if (C.Interrupted.load() || !C.Reserved)
			return false;
		// Let go by the frames: the device plays it, the null sink has had
		// its time.
		if (LetGo && C.Sink == ESink::Null)
			return false;
		return true;
	}

	// The null sink's pacing: a block is due Frames frames after the one
	// before; a caller that fell behind by more than a block starts afresh.
	void PaceOnClock(FChannel& C, std::unique_lock<std::mutex>& Held)
	{
		const uint64_t Length = (uint64_t)C.Frames * 1000000u / AUDIO_OUTPUT_RATE;
		const uint64_t Now = PlatformSystemTime64();
		if (C.NextDue + Length < Now)
			C.NextDue = Now;
		C.NextDue += Length;
		const uint64_t Due = C.NextDue;
		Held.unlock();
		PlatformSleepUntil(Due, C.Interrupted);
		Held.lock();
	}
}

int PlatformAudioReserve(int Frames, bool OwnClock)
{
	FChannel& C = Channel();
	std::lock_guard<std::mutex> Held(C.Lock);
	if (C.Reserved)
		return AUDIO_ERROR_BUSY;
	if (Frames < AUDIO_MIN_BLOCK_FRAMES || Frames > AUDIO_MAX_BLOCK_FRAMES || Frames % 64 != 0)
		return AUDIO_ERROR_BAD_SIZE;
	C.Reserved = true;
	C.Frames = Frames;
	C.Interrupted.store(false);
	C.BlocksOut = 0;
	C.NextDue = PlatformSystemTime64();
	C.Scaled.assign((size_t)Frames * AUDIO_OUTPUT_CHANNELS, 0);
	C.OwnClock = OwnClock;
	C.Owed = 0;
	C.Wanted = false;
	C.Sink = ESink::Null;
	if (C.ManualPump)
		C.Sink = ESink::Pump;
	else if (SettingIsOne("QOR_AUDIO") || PlatformWindowSettingOn(PlatformGetSetting("QOR_WINDOW")))
	{
		char Error[512] = {};
		if (C.Device.Open(Frames, Error, sizeof(Error)))
			C.Sink = ESink::Device;
		else
			fprintf(stderr, "Warning: the audio device cannot be opened (%s); sound goes nowhere\n", Error);
	}
	if (const char* Wav = PlatformGetSetting("QOR_AUDIO_WAV"))
		if (*Wav)
			C.Wav.Open(Wav);
	return AUDIO_OK;
}

int PlatformAudioOutputBlocking(int Volume, const void* Block)
{
	FChannel& C = Channel();
	std::unique_lock<std::mutex> Held(C.Lock);
	if (!C.Reserved)
		return AUDIO_ERROR_NOT_RESERVED;
	if (Volume < 0 || Volume > AUDIO_MAX_VOLUME)
		return AUDIO_ERROR_BAD_VOLUME;
	if (C.Interrupted.load())
		return AUDIO_OK;
	C.Inside++;
	const size_t Samples = (size_t)C.Frames * AUDIO_OUTPUT_CHANNELS;
	const int16_t* Heard = nullptr;
	if (Block)
	{
		const int16_t* In = (const int16_t*)Block;
		for (size_t i = 0; i < Samples; i++)
			C.Scaled[i] = (int16_t)(((int32_t)In[i] * Volume) >> 15);
		Heard = C.Scaled.data();
		// The pump writes its blocks when they are pumped, the frames as
		// they let them out.
		if (C.Wav.IsOpen() && C.Sink != ESink::Pump && !C.PacedNow())
			C.Wav.Write(Heard, C.Frames);
	}
	if (C.PacedNow() && !WaitForFrames(C, Held, Heard))
	{
		C.BlocksOut++;
		C.Inside--;
		C.Changed.notify_all();
		return AUDIO_OK;
	}
	switch (C.Sink)
	{
	case ESink::Null:
		PaceOnClock(C, Held);
		break;
	case ESink::Device:
		if (Heard)
		{
			Held.unlock();
			C.Device.Play(Heard, C.Frames, C.Interrupted);
			Held.lock();
		}
		break;
	case ESink::Pump:
	{
		// A null block waits for a pump too (as silence): it stands for the
		// device's time.
		C.Waiting = Heard ? Heard : C.Scaled.data();
		if (!Heard)
			std::fill(C.Scaled.begin(), C.Scaled.end(), (int16_t)0);
		const uint64_t Serial = ++C.WaitingSerial;
		C.Changed.notify_all();
		C.Changed.wait(Held, [&] { return C.Released >= Serial || C.Interrupted.load() || !C.Reserved; });
		C.Waiting = nullptr;
		break;
	}
	}
	C.BlocksOut++;
	C.Inside--;
	C.Changed.notify_all();
	return AUDIO_OK;
}

int PlatformAudioRelease()
{
	FChannel& C = Channel();
	std::unique_lock<std::mutex> Held(C.Lock);
	if (!C.Reserved)
		return AUDIO_ERROR_NOT_RESERVED;
	C.Interrupted.store(true);
	PlatformWakeSleepers();
	C.Changed.notify_all();
	// An output inside its wait leaves it at once.
	C.Changed.wait(Held, [&] { return C.Inside == 0; });
	C.Reserved = false;
	if (C.Sink == ESink::Device)
		C.Device.Close();
	C.Wav.Close();
	C.Changed.notify_all();
	return AUDIO_OK;
}

void PlatformAudioHandOver()
{
	FChannel& C = Channel();
	std::lock_guard<std::mutex> Held(C.Lock);
	C.Wav.HandOver();
}

void PlatformAudioTakeBack()
{
	FChannel& C = Channel();
	std::lock_guard<std::mutex> Held(C.Lock);
	C.Wav.TakeBack();
}

uint64_t PlatformAudioWavFrames()
{
	FChannel& C = Channel();
	std::lock_guard<std::mutex> Held(C.Lock);
	return C.Wav.Frames();
}

bool PlatformAudioReserved()
{
	FChannel& C = Channel();
	std::lock_guard<std::mutex> Held(C.Lock);
	return C.Reserved;
}

void PlatformAudioInterrupt()
{
	FChannel& C = Channel();
	std::lock_guard<std::mutex> Held(C.Lock);
	if (!C.Reserved)
		return;
	C.Interrupted.store(true);
	PlatformWakeSleepers();
	C.Changed.notify_all();
}

void PlatformAudioPaceByFrames(bool On)
{
	FChannel& C = Channel();
	std::lock_guard<std::mutex> Held(C.Lock);
	if (C.FramePaced == On)
		return;
	C.FramePaced = On;
	C.FrameSeconds = 0.0;
	C.FrameSamples = 0;
	C.Owed = 0;
	C.Wanted = false;
	C.Changed.notify_all();
}

bool PlatformAudioPacedByFrames()
{
	FChannel& C = Channel();
	std::lock_guard<std::mutex> Held(C.Lock);
	return C.FramePaced;
}

void PlatformAudioAwaitMixTurn()
{
	FChannel& C = Channel();
	std::unique_lock<std::mutex> Held(C.Lock);
	auto Free = [&] { return C.Interrupted.load() || !C.Reserved || !C.PacedNow(); };
	C.Changed.wait(Held, [&] { return C.Wanted || Free(); });
	C.Wanted = false;
}

void PlatformAudioAdvanceFrame(double Seconds)
{
	FChannel& C = Channel();
	std::unique_lock<std::mutex> Held(C.Lock);
	if (!C.FramePaced || !(Seconds > 0.0))
		return;
	C.FrameSeconds += Seconds;
	// A sum of steps that lands on a whole sample (the sample logo's 24
	// pictures of 1/12 s) may fall a hair below it: it counts as that sample.
	const uint64_t Total = (uint64_t)(C.FrameSeconds * AUDIO_OUTPUT_RATE + 1e-6);
	const uint64_t Step = Total - std::min(Total, C.FrameSamples);
	C.FrameSamples = Total;
	if (!C.Reserved || !C.PacedNow())
		return;
	C.Owed += Step;
	auto Stopped = [&] { return C.Interrupted.load() || !C.Reserved || !C.PacedNow(); };
	while (C.Owed > 0)
	{
		if (!C.Waiting)
		{
			C.Wanted = true;
			C.Changed.notify_all();
		}
		if (!C.Changed.wait_for(Held, PumpPatience, [&] { return C.Waiting != nullptr || Stopped(); }) || Stopped())
			return;
		const int Take = (int)std::min<uint64_t>(C.Owed, (uint64_t)(C.Frames - C.WaitingUsed));
		if (C.Wav.IsOpen())
			C.Wav.Write(C.Waiting + (size_t)C.WaitingUsed * AUDIO_OUTPUT_CHANNELS, Take);
		C.WaitingUsed += Take;
		C.Owed -= (uint64_t)Take;
		if (C.WaitingUsed < C.Frames)
			continue;
		// The block is used up: it goes, and its caller mixes the next one
		// before this frame ends.
		const uint64_t Serial = C.WaitingSerial;
		C.Released = Serial;
		C.Wanted = true;
		C.Changed.notify_all();
		C.Changed.wait_for(Held, PumpPatience, [&] { return C.WaitingSerial > Serial || Stopped(); });
	}
}

void PlatformAudioSetManualPump(bool On)
{
	FChannel& C = Channel();
	std::lock_guard<std::mutex> Held(C.Lock);
	C.ManualPump = On;
}

bool PlatformAudioPump(int16_t* Out, bool AwaitNext)
{
	FChannel& C = Channel();
	std::unique_lock<std::mutex> Held(C.Lock);
	if (!C.Changed.wait_for(Held, PumpPatience, [&] { return C.Waiting != nullptr || !C.Reserved; }) || !C.Waiting)
		return false;
	if (Out)
		memcpy(Out, C.Waiting, (size_t)C.Frames * AUDIO_OUTPUT_CHANNELS * sizeof(int16_t));
	if (C.Wav.IsOpen())
		C.Wav.Write(C.Waiting, C.Frames);
	const uint64_t Serial = C.WaitingSerial;
	const uint64_t Out0 = C.BlocksOut;
	C.Released = Serial;
	C.Changed.notify_all();
	if (!AwaitNext)
	{
		C.Changed.wait_for(Held, PumpPatience, [&] { return C.BlocksOut > Out0 || !C.Reserved; });
		return true;
	}
	// Back when the caller waits with its next block, or stopped outputting.
	C.Changed.wait_for(Held, PumpPatience,
		[&] { return C.WaitingSerial > Serial || C.Interrupted.load() || !C.Reserved; });
	return true;
}

bool PlatformAudioWaitForOutput()
{
	FChannel& C = Channel();
	std::unique_lock<std::mutex> Held(C.Lock);
	return C.Changed.wait_for(Held, PumpPatience, [&] { return C.Waiting != nullptr || !C.Reserved; }) && C.Waiting;
}

uint64_t PlatformAudioBlocksOut()
{
	FChannel& C = Channel();
	std::lock_guard<std::mutex> Held(C.Lock);
	return C.BlocksOut;
}
