#include "platform/DisplayWindow.h"
#include "platform/Controller.h"
#include "platform/Display.h"
#include "platform/HostLibrary.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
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
	X(SDL_GetCurrentVideoDriver) \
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

	// How long a frame waits for the window's set-up, and the end of the
	// process for the window's thread to finish.
	constexpr auto SetUpWait = std::chrono::seconds(10);
	constexpr auto StopWait = std::chrono::seconds(2);

	struct FWindow
	{
		std::mutex Mutex;
		std::condition_variable Signal;
		std::vector<uint8_t> Pending;
		bool HasPending = false;
		bool Stop = false;
		bool Failed = false;
		// The set-up has ended (with a window or without one), and the
		// thread has let go of the host's display libraries.
		bool SetUpDone = false;
		bool Ended = false;
		std::thread Thread;

		~FWindow() { StopThread(); }

		// Tells the thread to end and waits a while for it; a thread that
		// does not end in that time is left behind.
		void StopThread()
		{
			std::unique_lock<std::mutex> Lock(Mutex);
			Stop = true;
			Signal.notify_all();
			if (!Thread.joinable())
				return;
			const bool Done = Signal.wait_for(Lock, StopWait, [this] { return Ended; });
			Lock.unlock();
			if (Done)
				Thread.join();
			else
				Thread.detach();
		}
	};

	FWindow& Window()
	{
		static FWindow W;
		return W;
	}

	// Run when the process ends, before the exit handlers of the libraries
	// the set-up loaded (it is registered after them), which would
	// otherwise tear those libraries down under the window's thread.
	void StopWindowAtExit()
	{
		Window().StopThread();
	}

	// The drivers that open a window nobody sees: without a display to
	// show it on, there is no window.
	bool ShowsNothing(const char* Driver)
	{
		return Driver && (strcmp(Driver, "offscreen") == 0 || strcmp(Driver, "dummy") == 0);
	}

	// A controller axis (-32768 ... 32767) as the stick's byte.
	uint8_t AxisByte(Sint16 Value)
	{
		return (uint8_t)(((int)Value + 32768) >> 8);
	}

	// A key let go again before the game read the controller (a tap
	// shorter than a frame, one while a frame takes long, or one during a
	// movie, whose skip check reads the controller only now and then)
	// would go unseen: each key pressed counts as held until the
	// controller has been read twice after its press was passed on (a read
	// may already be under way as it is passed on: the second one has
	// read it down).
	struct FKeyTaps
	{
		static constexpr uint64_t NotPassedOn = ~0ull;
		// The controller's live reads until which each key is held.
		uint64_t HeldUntil[SDL_NUM_SCANCODES] = {};
		std::vector<SDL_Scancode> Fresh;

		void Pressed(SDL_Scancode Key)
		{
			if (Key >= 0 && Key < SDL_NUM_SCANCODES)
			{
				HeldUntil[Key] = NotPassedOn;
				Fresh.push_back(Key);
			}
		}
		bool Holds(SDL_Scancode Key, uint64_t Reads) const { return HeldUntil[Key] > Reads; }
		// The fresh presses have been passed on with Reads live reads of
		// the controller made.
		void PassedOn(uint64_t Reads)
		{
			for (SDL_Scancode Key : Fresh)
				HeldUntil[Key] = Reads + 2;
			Fresh.clear();
		}
	};

	// The keyboard (with its taps, Reads the controller's live reads so
	// far) and the first game controller, joined.
	void ReadKeyboard(const FSdlLibrary& Sdl, SDL_GameController* Pad, const FKeyTaps& Taps, uint64_t Reads)
	{
		const Uint8* Keys = Sdl.SDL_GetKeyboardState(nullptr);
		auto Down = [&](SDL_Scancode Key) { return Keys[Key] || Taps.Holds(Key, Reads); };
		uint32_t Buttons = 0;
		for (const FKeyButton& K : KeyButtons)
			if (Down(K.Key))
				Buttons |= K.Button;
		uint8_t X = 128, Y = 128;
		if (Down(StickLeft) != Down(StickRight))
			X = Down(StickLeft) ? 0 : 255;
		if (Down(StickUp) != Down(StickDown))
			Y = Down(StickUp) ? 0 : 255;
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

	// Without the host's display library there is no window: told once,
	// and frames go on without it.
	void GoOnWithoutWindow(FWindow* W, const char* Why)
	{
		fprintf(stderr, "display: no window (%s); going on without one\n", Why);
		{
			std::lock_guard<std::mutex> Lock(W->Mutex);
			W->Failed = true;
			W->SetUpDone = true;
			W->Ended = true;
		}
		W->Signal.notify_all();
	}

	void WindowMain(FWindow* W)
	{
		const FSdlLibrary& Sdl = SdlLibrary();
		if (!Sdl.Opened)
			return GoOnWithoutWindow(W, Sdl.Error);
		SDL_Window* Win = nullptr;
		SDL_Renderer* Renderer = nullptr;
		SDL_Texture* Texture = nullptr;
		const char* Why = nullptr;
		if (Sdl.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
			Why = Sdl.SDL_GetError();
		else if (ShowsNothing(Sdl.SDL_GetCurrentVideoDriver()))
			Why = "no display to show it on";
		else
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
		bool GivenUp;
		{
			std::lock_guard<std::mutex> Lock(W->Mutex);
			GivenUp = W->Failed;
			if (!Texture)
				W->Failed = true;
			W->SetUpDone = true;
		}
		W->Signal.notify_all();
		if (!Texture)
			fprintf(stderr, "display: no window (%s); going on without one\n", Why ? Why : Sdl.SDL_GetError());
		else if (!GivenUp)
			std::atexit(StopWindowAtExit);
		std::vector<uint8_t> Frame;
		FKeyTaps Taps;
		for (;;)
		{
			bool Draw = false;
			// The controller's live reads before this turn's events.
			uint64_t Reads;
			{
				std::unique_lock<std::mutex> Lock(W->Mutex);
				W->Signal.wait_for(Lock, std::chrono::milliseconds(10), [W] { return W->Stop || W->HasPending; });
				if (W->Stop || W->Failed)
					break;
				Reads = PlatformCtrlLiveReads();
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
				else if (Event.type == SDL_KEYDOWN && !Event.key.repeat)
					Taps.Pressed(Event.key.keysym.scancode);
				else if (Event.type == SDL_CONTROLLERDEVICEADDED && PadSystem && !Pad)
					Pad = OpenFirstPad(Sdl);
				else if (Event.type == SDL_CONTROLLERDEVICEREMOVED && Pad &&
					Event.cdevice.which == Sdl.SDL_JoystickInstanceID(Sdl.SDL_GameControllerGetJoystick(Pad)))
				{
					Sdl.SDL_GameControllerClose(Pad);
					Pad = OpenFirstPad(Sdl);
				}
			}
			ReadKeyboard(Sdl, Pad, Taps, Reads);
			if (!Taps.Fresh.empty())
				Taps.PassedOn(PlatformCtrlLiveReads());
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
		{
			std::lock_guard<std::mutex> Lock(W->Mutex);
			W->Ended = true;
		}
		W->Signal.notify_all();
	}
}

void DisplayWindowShow(const uint8_t* Rgb)
{
	FWindow& W = Window();
	{
		std::unique_lock<std::mutex> Lock(W.Mutex);
		if (W.Failed || W.Stop)
			return;
		W.Pending.assign(Rgb, Rgb + (size_t)DISPLAY_WIDTH * DISPLAY_HEIGHT * 3);
		W.HasPending = true;
		if (!W.Thread.joinable())
		{
			// The first frame waits for the set-up, so that the process
			// cannot end while the set-up loads the host's display
			// libraries.
			try
			{
				W.Thread = std::thread(WindowMain, &W);
			}
			catch (const std::system_error&)
			{
				W.Failed = true;
				fprintf(stderr, "display: no window (no thread for it); going on without one\n");
				return;
			}
			if (!W.Signal.wait_for(Lock, SetUpWait, [&W] { return W.SetUpDone; }))
			{
				W.Failed = true;
				fprintf(stderr, "display: the window did not open within %lld s; going on without one\n",
					(long long)std::chrono::seconds(SetUpWait).count());
				return;
			}
			if (W.Failed)
				return;
		}
	}
	W.Signal.notify_all();
}
