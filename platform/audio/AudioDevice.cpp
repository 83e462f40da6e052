/*
 * Plays blocks of 16-bit stereo through SDL2, whose functions are looked up at run time and
 * reached through one shared table of pointers. Open starts SDL's audio and an unpaused device,
 * Play queues a block and holds its caller back, and Close undoes Open. Device is nonzero just
 * while a device is open, so Play and Close do nothing without a successful Open.
 */
#include "platform/DisplayWindow.h"
#include "platform/HostLibrary.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSinks.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
	// SDL2's audio, opened when the first device opens.
#define QOR_SDL_AUDIO_FUNCTIONS(X) \
	X(SDL_InitSubSystem) \
	X(SDL_QuitSubSystem) \
	X(SDL_GetError) \
	X(SDL_OpenAudioDevice) \
	X(SDL_PauseAudioDevice) \
	X(SDL_QueueAudio) \
	X(SDL_GetQueuedAudioSize) \
	X(SDL_CloseAudioDevice)

	struct FSdlAudio
	{
#define QOR_SDL_AUDIO_SLOT(Name) decltype(&::Name) Name = nullptr;
		QOR_SDL_AUDIO_FUNCTIONS(QOR_SDL_AUDIO_SLOT)
#undef QOR_SDL_AUDIO_SLOT
		bool Opened = false;
		char Error[512] = {};

		FSdlAudio()
		{
			const FHostSymbol Symbols[] = {
#define QOR_SDL_AUDIO_SYMBOL(Name) {#Name, (void**)&this->Name},
				QOR_SDL_AUDIO_FUNCTIONS(QOR_SDL_AUDIO_SYMBOL)
#undef QOR_SDL_AUDIO_SYMBOL
			};
			const char* Soname = DISPLAY_WINDOW_LIBRARY;
			Opened = PlatformOpenHostLibraries(&Soname, 1, Symbols, (int)(sizeof(Symbols) / sizeof(Symbols[0])), Error, sizeof(Error));
		}
	};

	const FSdlAudio& SdlAudio()
	{
		// The lookup runs once, on first use. A failure is kept with its Error, so a later Open
		// gives the same reason.
		static const FSdlAudio Library;
		return Library;
	}
}

bool FAudioDevice::Open(int Frames, char* Error, int ErrorSize)
{
	const FSdlAudio& Sdl = SdlAudio();
	if (!Sdl.Opened)
	{
		snprintf(Error, (size_t)ErrorSize, "%s", Sdl.Error);
		return false;
	}
	if (Sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
	{
		snprintf(Error, (size_t)ErrorSize, "%s", Sdl.SDL_GetError());
		return false;
	}
	SDL_AudioSpec Want = {};
	Want.freq = AUDIO_OUTPUT_RATE;
	Want.format = AUDIO_S16LSB;
	Want.channels = AUDIO_OUTPUT_CHANNELS;
	// AUDIO_MAX_BLOCK_FRAMES, 65472, still fits the 16 bits of this field.
	Want.samples = (Uint16)Frames;
	SDL_AudioSpec Have = {};
	// The last 0 allows no changes, so SDL converts from Want itself and Have needs no check.
	const SDL_AudioDeviceID Id = Sdl.SDL_OpenAudioDevice(nullptr, 0, &Want, &Have, 0);
	if (Id == 0)
	{
		snprintf(Error, (size_t)ErrorSize, "%s", Sdl.SDL_GetError());
		Sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
		return false;
	}
	Device = Id;
	Sdl.SDL_PauseAudioDevice(Id, 0);
	return true;
}

void FAudioDevice::Play(const int16_t* Samples, int Frames, const std::atomic<bool>& Cancel)
{
	if (!Device)
		return;
	const FSdlAudio& Sdl = SdlAudio();
	// 1024 frames make 4096 bytes, so the wait below lasts while more than 8192 are queued.
	const Uint32 Bytes = (Uint32)Frames * AUDIO_OUTPUT_CHANNELS * sizeof(int16_t);
	Sdl.SDL_QueueAudio(Device, Samples, Bytes);
	// The device's own clock paces the caller: two blocks stay queued.
	while (!Cancel.load() && Sdl.SDL_GetQueuedAudioSize(Device) > 2 * Bytes)
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void FAudioDevice::Close()
{
	if (!Device)
		return;
	const FSdlAudio& Sdl = SdlAudio();
	Sdl.SDL_CloseAudioDevice(Device);
	Sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
	Device = 0;
}
