#include "platform/DisplayWindow.h"
#include "platform/Controller.h"
#include "platform/Display.h"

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

	// The keyboard and the first game controller, joined.
	void ReadKeyboard(SDL_GameController* Pad)
	{
		const Uint8* Keys = SDL_GetKeyboardState(nullptr);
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
				if (SDL_GameControllerGetButton(Pad, B.Button))
					Buttons |= B.Pad;
			// The analog triggers count as the shoulder buttons.
			if (SDL_GameControllerGetAxis(Pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 16384)
				Buttons |= PAD_LTRIGGER;
			if (SDL_GameControllerGetAxis(Pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 16384)
				Buttons |= PAD_RTRIGGER;
			if (X == 128 && Y == 128)
			{
				X = AxisByte(SDL_GameControllerGetAxis(Pad, SDL_CONTROLLER_AXIS_LEFTX));
				Y = AxisByte(SDL_GameControllerGetAxis(Pad, SDL_CONTROLLER_AXIS_LEFTY));
			}
		}
		PlatformCtrlSetKeyboardButtons(Buttons);
		PlatformCtrlSetWindowStick(X, Y);
	}

	SDL_GameController* OpenFirstPad()
	{
		for (int i = 0; i < SDL_NumJoysticks(); i++)
			if (SDL_IsGameController(i))
				if (SDL_GameController* Pad = SDL_GameControllerOpen(i))
					return Pad;
		return nullptr;
	}

	void WindowMain(FWindow* W)
	{
		SDL_Window* Win = nullptr;
		SDL_Renderer* Renderer = nullptr;
		SDL_Texture* Texture = nullptr;
		const char* Why = nullptr;
		if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
			Why = SDL_GetError();
		else if (ShowsNothing(SDL_GetCurrentVideoDriver()))
			Why = "no display to show it on";
		else
		{
			Win = SDL_CreateWindow("Qor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
				DISPLAY_WIDTH * WindowScale, DISPLAY_HEIGHT * WindowScale, 0);
			Renderer = Win ? SDL_CreateRenderer(Win, -1, 0) : nullptr;
			Texture = Renderer ? SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
									 DISPLAY_WIDTH, DISPLAY_HEIGHT)
							   : nullptr;
		}
		// A game controller is optional: without the subsystem the keyboard alone drives.
		SDL_GameController* Pad = nullptr;
		bool PadSystem = Texture && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
		if (PadSystem)
			Pad = OpenFirstPad();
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
			fprintf(stderr, "display: no window (%s); going on without one\n", Why ? Why : SDL_GetError());
		else if (!GivenUp)
			std::atexit(StopWindowAtExit);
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
			while (SDL_PollEvent(&Event))
			{
				if (Event.type == SDL_QUIT)
					raise(SIGTERM);
				else if (Event.type == SDL_CONTROLLERDEVICEADDED && PadSystem && !Pad)
					Pad = OpenFirstPad();
				else if (Event.type == SDL_CONTROLLERDEVICEREMOVED && Pad &&
					Event.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Pad)))
				{
					SDL_GameControllerClose(Pad);
					Pad = OpenFirstPad();
				}
			}
			ReadKeyboard(Pad);
			if (Draw)
			{
				SDL_UpdateTexture(Texture, nullptr, Frame.data(), DISPLAY_WIDTH * 3);
				SDL_RenderClear(Renderer);
				SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
				SDL_RenderPresent(Renderer);
			}
		}
		if (Pad)
			SDL_GameControllerClose(Pad);
		// The window's input ends with it.
		PlatformCtrlSetKeyboardButtons(0);
		PlatformCtrlSetWindowStick(128, 128);
		if (Texture)
			SDL_DestroyTexture(Texture);
		if (Renderer)
			SDL_DestroyRenderer(Renderer);
		if (Win)
			SDL_DestroyWindow(Win);
		SDL_Quit();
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
