#include "platform/DisplayWindow.h"
#include "platform/Controller.h"
#include "platform/Display.h"
#include "platform/HostLibrary.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
	constexpr int WindowScale = 2;

	// SDL2 is opened when the first frame opens the window.
#define QOR_SDL_FUNCTIONS(X) \
	X(SDL_CreateRenderer) \
	X(SDL_CreateTexture) \
	X(SDL_CreateWindow) \
	X(SDL_DestroyRenderer) \
	X(SDL_DestroyTexture) \
	X(SDL_DestroyWindow) \
	X(SDL_GameControllerClose) \
	X(SDL_GameControllerGetAxis) \
	X(SDL_GameControllerGetButton) \
	X(SDL_GameControllerGetJoystick) \
	X(SDL_GameControllerOpen) \
	X(SDL_GetError) \
	X(SDL_GetKeyboardState) \
	X(SDL_InitSubSystem) \
	X(SDL_IsGameController) \
	X(SDL_JoystickInstanceID) \
	X(SDL_NumJoysticks) \
	X(SDL_PollEvent) \
	X(SDL_Quit) \
	X(SDL_RenderClear) \
	X(SDL_RenderCopy) \
	X(SDL_RenderPresent) \
	X(SDL_UpdateTexture)

	struct FSdlLibrary
	{
#define QOR_SDL_SLOT(Name) decltype(&::Name) Name = nullptr;
		QOR_SDL_FUNCTIONS(QOR_SDL_SLOT)
#undef QOR_SDL_SLOT
		bool Opened = false;
		char Error[512] = {};

		FSdlLibrary()
		{
			const FHostSymbol Symbols[] = {
#define QOR_SDL_SYMBOL(Name) {#Name, (void**)&this->Name},
				QOR_SDL_FUNCTIONS(QOR_SDL_SYMBOL)
#undef QOR_SDL_SYMBOL
			};
			const char* Soname = DISPLAY_WINDOW_LIBRARY;
			Opened = PlatformOpenHostLibraries(&Soname, 1, Symbols, (int)(sizeof(Symbols) / sizeof(Symbols[0])), Error, sizeof(Error));
		}
	};

	// Opened once, by the window's thread.
	const FSdlLibrary& SdlLibrary()
	{
		static const FSdlLibrary Library;
		return Library;
	}

	struct FKeyButton
	{
		SDL_Scancode Key;
		uint32_t Button;
	};

	// The keyboard's stand-in for the buttons.
	const FKeyButton KeyButtons[] = {
		{SDL_SCANCODE_UP, PAD_UP},
		{SDL_SCANCODE_DOWN, PAD_DOWN},
		{SDL_SCANCODE_LEFT, PAD_LEFT},
		{SDL_SCANCODE_RIGHT, PAD_RIGHT},
		{SDL_SCANCODE_X, PAD_CROSS},
		{SDL_SCANCODE_RETURN, PAD_CROSS},
		{SDL_SCANCODE_C, PAD_CIRCLE},
		{SDL_SCANCODE_ESCAPE, PAD_CIRCLE},
		{SDL_SCANCODE_A, PAD_SQUARE},
		{SDL_SCANCODE_S, PAD_TRIANGLE},
		{SDL_SCANCODE_Q, PAD_LTRIGGER},
		{SDL_SCANCODE_W, PAD_RTRIGGER},
		{SDL_SCANCODE_SPACE, PAD_START},
		{SDL_SCANCODE_BACKSPACE, PAD_SELECT},
		{SDL_SCANCODE_H, PAD_HOME},
	};

	// The keyboard's stand-in for the stick: each key pushes it fully one way.
	const SDL_Scancode StickLeft = SDL_SCANCODE_J;
	const SDL_Scancode StickRight = SDL_SCANCODE_L;
	const SDL_Scancode StickUp = SDL_SCANCODE_I;
	const SDL_Scancode StickDown = SDL_SCANCODE_K;

	struct FPadButtonMap
	{
		SDL_GameControllerButton Button;
		uint32_t Pad;
	};

	// A game controller's buttons, by their place on the pad.
	const FPadButtonMap PadButtons[] = {
		{SDL_CONTROLLER_BUTTON_A, PAD_CROSS},
		{SDL_CONTROLLER_BUTTON_B, PAD_CIRCLE},
		{SDL_CONTROLLER_BUTTON_X, PAD_SQUARE},
		{SDL_CONTROLLER_BUTTON_Y, PAD_TRIANGLE},
		{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_LTRIGGER},
		{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_RTRIGGER},
		{SDL_CONTROLLER_BUTTON_BACK, PAD_SELECT},
		{SDL_CONTROLLER_BUTTON_START, PAD_START},
		{SDL_CONTROLLER_BUTTON_GUIDE, PAD_HOME},
		{SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_UP},
		{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_RIGHT},
		{SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DOWN},
		{SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_LEFT},
	};

	struct FWindow
	{
		std::mutex Mutex;
		std::condition_variable Signal;
		std::vector<uint8_t> Pending;
		bool HasPending = false;
		bool Stop = false;
		bool Failed = false;
		std::thread Thread;

		~FWindow()
		{
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				Stop = true;
			}
			Signal.notify_all();
			if (Thread.joinable())
				Thread.join();
		}
	};

	FWindow& Window()
	{
		static FWindow W;
		return W;
	}

	// A controller axis (-32768 ... 32767) as the stick's byte.
	uint8_t AxisByte(Sint16 Value)
	{
		return (uint8_t)(((int)Value + 32768) >> 8);
	}

	// The keyboard and the first game controller, joined.
	void ReadKeyboard(const FSdlLibrary& Sdl, SDL_GameController* Pad)
	{
		const Uint8* Keys = Sdl.SDL_GetKeyboardState(nullptr);
		uint32_t Buttons = 0;
		for (const FKeyButton& K : KeyButtons)
			if (Keys[K.Key])
				Buttons |= K.Button;
		uint8_t X = 128, Y = 128;
		if (Keys[StickLeft] != Keys[StickRight])
			X = Keys[StickLeft] ? 0 : 255;
		if (Keys[StickUp] != Keys[StickDown])
			Y = Keys[StickUp] ? 0 : 255;
		if (Pad)
		{
			for (const FPadButtonMap& B : PadButtons)
				if (Sdl.SDL_GameControllerGetButton(Pad, B.Button))
					Buttons |= B.Pad;
			// The analog triggers count as the shoulder buttons.
			if (Sdl.SDL_GameControllerGetAxis(Pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 16384)
				Buttons |= PAD_LTRIGGER;
			if (Sdl.SDL_GameControllerGetAxis(Pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 16384)
				Buttons |= PAD_RTRIGGER;
			if (X == 128 && Y == 128)
			{
				X = AxisByte(Sdl.SDL_GameControllerGetAxis(Pad, SDL_CONTROLLER_AXIS_LEFTX));
				Y = AxisByte(Sdl.SDL_GameControllerGetAxis(Pad, SDL_CONTROLLER_AXIS_LEFTY));
			}
		}
		PlatformCtrlSetKeyboardButtons(Buttons);
		PlatformCtrlSetWindowStick(X, Y);
	}

	SDL_GameController* OpenFirstPad(const FSdlLibrary& Sdl)
	{
		for (int i = 0; i < Sdl.SDL_NumJoysticks(); i++)
			if (Sdl.SDL_IsGameController(i))
				if (SDL_GameController* Pad = Sdl.SDL_GameControllerOpen(i))
					return Pad;
		return nullptr;
	}

	// A window that cannot open is told once; frames go on without it.
	void GoOnWithoutWindow(FWindow* W, const char* Why)
	{
		fprintf(stderr, "display: no window (%s); going on without one\n", Why);
		std::lock_guard<std::mutex> Lock(W->Mutex);
		W->Failed = true;
	}

	void WindowMain(FWindow* W)
	{
		const FSdlLibrary& Sdl = SdlLibrary();
		if (!Sdl.Opened)
			return GoOnWithoutWindow(W, Sdl.Error);
		SDL_Window* Win = nullptr;
		SDL_Renderer* Renderer = nullptr;
		SDL_Texture* Texture = nullptr;
		if (Sdl.SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
		{
			Win = Sdl.SDL_CreateWindow("Qor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
				DISPLAY_WIDTH * WindowScale, DISPLAY_HEIGHT * WindowScale, 0);
			Renderer = Win ? Sdl.SDL_CreateRenderer(Win, -1, 0) : nullptr;
			Texture = Renderer ? Sdl.SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
									 DISPLAY_WIDTH, DISPLAY_HEIGHT)
							   : nullptr;
		}
		// A game controller is optional: without the subsystem the keyboard alone drives.
		SDL_GameController* Pad = nullptr;
		bool PadSystem = Texture && Sdl.SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
		if (PadSystem)
			Pad = OpenFirstPad(Sdl);
		if (!Texture)
			GoOnWithoutWindow(W, Sdl.SDL_GetError());
		std::vector<uint8_t> Frame;
		for (;;)
		{
			bool Draw = false;
			{
				std::unique_lock<std::mutex> Lock(W->Mutex);
				W->Signal.wait_for(Lock, std::chrono::milliseconds(10), [W] { return W->Stop || W->HasPending; });
				if (W->Stop || W->Failed)
					break;
				if (W->HasPending)
				{
					Frame.swap(W->Pending);
					W->HasPending = false;
					Draw = true;
				}
			}
			SDL_Event Event;
			while (Sdl.SDL_PollEvent(&Event))
			{
				if (Event.type == SDL_QUIT)
					raise(SIGTERM);
				else if (Event.type == SDL_CONTROLLERDEVICEADDED && PadSystem && !Pad)
					Pad = OpenFirstPad(Sdl);
				else if (Event.type == SDL_CONTROLLERDEVICEREMOVED && Pad &&
					Event.cdevice.which == Sdl.SDL_JoystickInstanceID(Sdl.SDL_GameControllerGetJoystick(Pad)))
				{
					Sdl.SDL_GameControllerClose(Pad);
					Pad = OpenFirstPad(Sdl);
				}
			}
			ReadKeyboard(Sdl, Pad);
			if (Draw)
			{
				Sdl.SDL_UpdateTexture(Texture, nullptr, Frame.data(), DISPLAY_WIDTH * 3);
				Sdl.SDL_RenderClear(Renderer);
				Sdl.SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
				Sdl.SDL_RenderPresent(Renderer);
			}
		}
		if (Pad)
			Sdl.SDL_GameControllerClose(Pad);
		// The window's input ends with it.
		PlatformCtrlSetKeyboardButtons(0);
		PlatformCtrlSetWindowStick(128, 128);
		if (Texture)
			Sdl.SDL_DestroyTexture(Texture);
		if (Renderer)
			Sdl.SDL_DestroyRenderer(Renderer);
		if (Win)
			Sdl.SDL_DestroyWindow(Win);
		Sdl.SDL_Quit();
	}
}

void DisplayWindowShow(const uint8_t* Rgb)
{
	FWindow& W = Window();
	{
		std::lock_guard<std::mutex> Lock(W.Mutex);
		if (W.Failed)
			return;
		W.Pending.assign(Rgb, Rgb + (size_t)DISPLAY_WIDTH * DISPLAY_HEIGHT * 3);
		W.HasPending = true;
		if (!W.Thread.joinable())
			W.Thread = std::thread(WindowMain, &W);
	}
	W.Signal.notify_all();
}
