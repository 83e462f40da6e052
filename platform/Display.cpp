#include "platform/Display.h"
#include "platform/graphics/GeRun.h"
#include "platform/HostSettings.h"
#include "platform/Clock.h"
#include "platform/DisplayWindow.h"
#include "platform/MemoryMap.h"

#include <algorithm>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
	struct FVblankSlot
	{
		FVblankHandler Handler = nullptr;
		void* Arg = nullptr;
		bool Enabled = false;
	};

	// Interrupts: the vertical-blank thread holds this while handlers run.
	std::recursive_mutex InterruptLock;

	struct FDisplay
	{
		std::mutex Mutex;
		std::condition_variable VblankSignal;

		FDisplayFrame Frame{0, 512, DISPLAY_PSM_5650};
		// A frame set for the next vertical blank, not presented yet.
		FDisplayFrame Pending{0, 512, DISPLAY_PSM_5650};
		bool HasPending = false;
		bool On = true;
		uint64_t Presents = 0;
		FDisplayPresentHook Hook = nullptr;
		void* HookArg = nullptr;

		bool OutputRead = false;
		std::string Folder;
		int Every = 1;
		bool Window = false;
		// A frame file that could not be written is told once a run.
		std::atomic<bool> ToldFrameFailure{false};
		// The next present is marked; the marked frame's picture, kept
		// until it is taken.
		bool MarkNext = false;
		bool HasMarked = false;
		uint64_t MarkedIndex = 0;
		std::vector<uint8_t> Marked;

		FVblankSlot Slots[VBLANK_SUB_INTERRUPTS];
		uint64_t Vblanks = 0;
		// The presents counted at the last blank, and the blanks since then
		// before which no frame was presented.
		uint64_t PresentsAtBlank = 0;
		uint64_t PresentsAtRestart = 0;
		uint64_t RepeatRun = 0;
		FDisplayPacing Pacing;
		bool Virtual = false;
		bool Stop = false;
		std::thread Thread;

		~FDisplay() { StopThread(); }

		void StopThread()
		{
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				Stop = true;
			}
			VblankSignal.notify_all();
			if (Thread.joinable())
				Thread.join();
			std::lock_guard<std::mutex> Lock(Mutex);
			Stop = false;
		}
	};

	FDisplay& Display()
	{
		static FDisplay D;
		return D;
	}

	// The settings, read once (and again after a reset).
	void ReadOutputSettings(FDisplay& D)
	{
		if (D.OutputRead)
			return;
		D.OutputRead = true;
		const char* Folder = getenv("QOR_FRAME_DIR");
		D.Folder = Folder ? Folder : "";
		D.Every = 1;
		PlatformNumberSetting("QOR_FRAME_EVERY", 1, INT_MAX, D.Every);
		D.Window = PlatformWindowSettingOn(getenv("QOR_WINDOW"));
		// The count the previous module of this process presented.
		if (const char* Resume = getenv("QOR_FRAME_RESUME"))
		{
			char* End = nullptr;
			const unsigned long long Count = strtoull(Resume, &End, 10);
			if (End != Resume && *End == 0 && Resume[0] != '-')
				D.Presents = Count;
			unsetenv("QOR_FRAME_RESUME");
		}
	}

	uint64_t VblankTime(uint64_t Origin, uint64_t Index)
	{
		return Origin + Index * DISPLAY_VBLANK_NUMERATOR / DISPLAY_VBLANK_DENOMINATOR;
	}

	void RunHandlers(FDisplay& D)
	{
		std::lock_guard<std::recursive_mutex> Interrupts(InterruptLock);
		FVblankSlot Slots[VBLANK_SUB_INTERRUPTS];
		{
			std::lock_guard<std::mutex> Lock(D.Mutex);
			for (int i = 0; i < VBLANK_SUB_INTERRUPTS; i++)
				Slots[i] = D.Slots[i];
		}
		for (int i = 0; i < VBLANK_SUB_INTERRUPTS; i++)
		{
			if (Slots[i].Handler && Slots[i].Enabled)
				Slots[i].Handler(i, Slots[i].Arg);
		}
	}

	void VblankThreadMain(FDisplay* D)
	{
		using namespace std::chrono;
		const steady_clock::time_point Origin = steady_clock::now();
		uint64_t Index = 0;
		uint64_t VirtualBase = 0; // manual-clock time of the first virtual vertical blank
		uint64_t VirtualIndex = 0;
		bool WasVirtual = false;
		uint64_t EndedAtLastBlank = ~0ull;
		steady_clock::time_point LastVirtualBlank = Origin;
		for (;;)
		{
			bool Virtual;
			{
				std::unique_lock<std::mutex> Lock(D->Mutex);
				Virtual = D->Virtual && PlatformManualClockOn();
				if (Virtual)
				{
					// Time passes only while somebody waits for it, one blank
					// a wait: after a blank the next one waits until a wait has
					// ended (or a little real time has passed, for waits that
					// need more than one).
					D->VblankSignal.wait_for(Lock, microseconds(50), [D] { return D->Stop; });
					if (D->Stop)
						return;
					if (PlatformClockWaiters() == 0)
						continue;
					if (PlatformClockWaitsEnded() == EndedAtLastBlank && steady_clock::now() - LastVirtualBlank < milliseconds(20))
						continue;
				}
				else
				{
					Index++;
					steady_clock::time_point Due = Origin + microseconds(VblankTime(0, Index));
					if (steady_clock::now() > Due + milliseconds(100))
					{
						// Fell far behind (a stopped process): start counting again from now.
						Index = (uint64_t)duration_cast<microseconds>(steady_clock::now() - Origin).count() * DISPLAY_VBLANK_DENOMINATOR / DISPLAY_VBLANK_NUMERATOR + 1;
						Due = Origin + microseconds(VblankTime(0, Index));
					}
					D->VblankSignal.wait_until(Lock, Due, [D] { return D->Stop; });
				}
				if (D->Stop)
					return;
			}
			if (Virtual)
			{
				uint64_t Now = PlatformSystemTime64();
				if (!WasVirtual)
				{
					VirtualBase = Now;
					VirtualIndex = 0;
				}
				VirtualIndex++;
				uint64_t Due = VblankTime(VirtualBase, VirtualIndex);
				if (Due <= Now)
				{
					// The clock was moved past the blank by hand: count from there.
					VirtualBase = Now;
					VirtualIndex = 1;
					Due = VblankTime(VirtualBase, VirtualIndex);
				}
				PlatformAdvanceManualClock(Due - Now);
				EndedAtLastBlank = PlatformClockWaitsEnded();
				LastVirtualBlank = steady_clock::now();
			}
			WasVirtual = Virtual;
			RunHandlers(*D);
			{
				std::lock_guard<std::mutex> Lock(D->Mutex);
				D->Vblanks++;
				D->Pacing.Blanks++;
				if (D->Presents == D->PresentsAtBlank)
				{
					D->Pacing.Repeats++;
					D->Pacing.LongestRepeat = std::max(D->Pacing.LongestRepeat, ++D->RepeatRun);
				}
				else
					D->RepeatRun = 0;
				D->PresentsAtBlank = D->Presents;
			}
			D->VblankSignal.notify_all();
		}
	}

	void EnsureThread(FDisplay& D)
	{
		// Called with the lock held.
		if (!D.Thread.joinable())
			D.Thread = std::thread(VblankThreadMain, &D);
	}

	bool FrameInMemory(const FDisplayFrame& F)
	{
		if (F.Address == 0 || F.Stride < DISPLAY_WIDTH || F.Format < DISPLAY_PSM_5650 || F.Format > DISPLAY_PSM_8888)
			return false;
		uint32_t Base = PlatformCachedAddr(F.Address);
		size_t Bytes = ((size_t)F.Stride * (DISPLAY_HEIGHT - 1) + DISPLAY_WIDTH) * (size_t)DisplayPixelBytes(F.Format);
		return PlatformInRegion(PlatformPtr(Base), Bytes, EDRAM_BASE, EDRAM_SIZE);
	}

	inline uint8_t Expand5(uint32_t V) { return (uint8_t)((V << 3) | (V >> 2)); }
	inline uint8_t Expand6(uint32_t V) { return (uint8_t)((V << 2) | (V >> 4)); }
	inline uint8_t Expand4(uint32_t V) { return (uint8_t)((V << 4) | V); }

	void WriteFrameFile(FDisplay& D, const std::string& Folder, uint64_t Index, const uint8_t* Rgb)
	{
		char Name[64];
		snprintf(Name, sizeof(Name), "/frame%06llu.png", (unsigned long long)Index);
		std::string Path = Folder + Name;
		if (PlatformWritePng(Path.c_str(), Rgb, DISPLAY_WIDTH, DISPLAY_HEIGHT))
			return;
		int Err = errno;
		// A name that is refused is named for each frame it holds back;
		// any other failure (no folder, a full disk) once.
		const bool Refused = Err == ELOOP || Err == EEXIST;
		if (!Refused && D.ToldFrameFailure.exchange(true))
			return;
		if (Err == ELOOP)
			fprintf(stderr, "display: %s is a symbolic link; frames are never written through a link\n", Path.c_str());
		else if (Err == EEXIST)
			fprintf(stderr, "display: %s is not a plain file of its own (a device, a pipe or a file with other names); not written\n",
				Path.c_str());
		else
			fprintf(stderr, "display: cannot write %s: %s\n", Path.c_str(), strerror(Err));
	}
}

namespace
{
	// Counts Frame, writes and shows it as the settings ask and hands it
	// to the hook.
	void PresentFrame(FDisplay& D, const FDisplayFrame& Frame)
	{
		// The picture is read once the graphics engine has drawn it.
		PlatformGeWaitIdle();
		FDisplayPresentHook Hook;
		void* HookArg;
		uint64_t Index;
		std::string Folder;
		bool Write, Window, On, Mark;
		{
			std::lock_guard<std::mutex> Lock(D.Mutex);
			ReadOutputSettings(D);
			Index = D.Presents++;
			Hook = D.Hook;
			HookArg = D.HookArg;
			Folder = D.Folder;
			Mark = D.MarkNext;
			D.MarkNext = false;
			Write = !D.Folder.empty() && (Index % (uint64_t)D.Every == 0 || Mark);
			Window = D.Window;
			On = D.On;
		}
		if (Write || Window || Mark)
		{
			std::vector<uint8_t> Rgb((size_t)DISPLAY_WIDTH * DISPLAY_HEIGHT * 3, 0);
			if (On)
				PlatformDisplayFrameToRgb(Frame, Rgb.data());
			if (Write)
				WriteFrameFile(D, Folder, Index, Rgb.data());
			if (Window)
				DisplayWindowShow(Rgb.data());
			if (Mark)
			{
				std::lock_guard<std::mutex> Lock(D.Mutex);
				D.Marked.swap(Rgb);
				D.MarkedIndex = Index;
				D.HasMarked = true;
			}
		}
		if (Hook)
			Hook(Index, Frame, HookArg);
	}
}

int PlatformDisplaySetFrameBuf(uint32_t Address, int Stride, int Format, int Mode)
{
	FDisplayFrame Frame{Address, Stride, Format};
	if (Format < DISPLAY_PSM_5650 || Format > DISPLAY_PSM_8888 || Stride < DISPLAY_WIDTH || (Address && !FrameInMemory(Frame)))
		return DISPLAY_ERROR_INVALID_ARGUMENT;
	FDisplay& D = Display();
	PlatformDisplayLatch();
	{
		std::lock_guard<std::mutex> Lock(D.Mutex);
		D.Frame = Frame;
		if (Mode == DISPLAY_SETBUF_NEXTFRAME)
		{
			D.Pending = Frame;
			D.HasPending = true;
			return DISPLAY_OK;
		}
	}
	PresentFrame(D, Frame);
	return DISPLAY_OK;
}

void PlatformDisplayLatch()
{
	FDisplay& D = Display();
	FDisplayFrame Frame;
	{
		std::lock_guard<std::mutex> Lock(D.Mutex);
		if (!D.HasPending)
			return;
		D.HasPending = false;
		Frame = D.Pending;
	}
	PresentFrame(D, Frame);
}

void PlatformDisplayGetFrameBuf(FDisplayFrame* Out)
{
	FDisplay& D = Display();
	std::lock_guard<std::mutex> Lock(D.Mutex);
	*Out = D.Frame;
}

void PlatformDisplaySetOn(bool On)
{
	FDisplay& D = Display();
	std::lock_guard<std::mutex> Lock(D.Mutex);
	D.On = On;
}

bool PlatformDisplayIsOn()
{
	FDisplay& D = Display();
	std::lock_guard<std::mutex> Lock(D.Mutex);
	return D.On;
}

uint64_t PlatformDisplayVblankCount()
{
	FDisplay& D = Display();
	std::lock_guard<std::mutex> Lock(D.Mutex);
	EnsureThread(D);
	return D.Vblanks;
}

void PlatformDisplayWaitVblankStart()
{
	FDisplay& D = Display();
	std::unique_lock<std::mutex> Lock(D.Mutex);
	EnsureThread(D);
	uint64_t Start = D.Vblanks;
	PlatformClockWaitBegin();
	while (D.Vblanks == Start)
	{
		// Slices, so that a reset that stopped the thread meanwhile is seen.
		EnsureThread(D);
		D.VblankSignal.wait_for(Lock, std::chrono::milliseconds(20));
	}
	PlatformClockWaitEnd();
	Lock.unlock();
	PlatformDisplayLatch();
}

FDisplayPacing PlatformDisplayPacing()
{
	FDisplay& D = Display();
	std::lock_guard<std::mutex> Lock(D.Mutex);
	FDisplayPacing Pacing = D.Pacing;
	Pacing.Presented = D.Presents - D.PresentsAtRestart;
	return Pacing;
}

void PlatformDisplayRestartPacing()
{
	FDisplay& D = Display();
	std::lock_guard<std::mutex> Lock(D.Mutex);
	// The next blank is judged as before: by the frames presented since
	// the blank before it.
	D.Pacing = FDisplayPacing{};
	D.PresentsAtRestart = D.Presents;
	D.RepeatRun = 0;
}

int PlatformVblankRegister(int Sub, FVblankHandler Handler, void* Arg)
{
	if (Sub < 0 || Sub >= VBLANK_SUB_INTERRUPTS || !Handler)
		return DISPLAY_ERROR_INVALID_ARGUMENT;
	FDisplay& D = Display();
	std::lock_guard<std::recursive_mutex> Interrupts(InterruptLock);
	std::lock_guard<std::mutex> Lock(D.Mutex);
	if (D.Slots[Sub].Handler)
		return DISPLAY_ERROR_BUSY;
	D.Slots[Sub] = FVblankSlot{Handler, Arg, false};
	EnsureThread(D);
	return DISPLAY_OK;
}

int PlatformVblankRelease(int Sub)
{
	if (Sub < 0 || Sub >= VBLANK_SUB_INTERRUPTS)
		return DISPLAY_ERROR_INVALID_ARGUMENT;
	FDisplay& D = Display();
	// Taking the interrupt lock waits for a handler that is running.
	std::lock_guard<std::recursive_mutex> Interrupts(InterruptLock);
	std::lock_guard<std::mutex> Lock(D.Mutex);
	if (!D.Slots[Sub].Handler)
		return DISPLAY_ERROR_NOT_FOUND;
	D.Slots[Sub] = FVblankSlot{};
	return DISPLAY_OK;
}

static int SetEnabled(int Sub, bool Enabled)
{
	if (Sub < 0 || Sub >= VBLANK_SUB_INTERRUPTS)
		return DISPLAY_ERROR_INVALID_ARGUMENT;
	FDisplay& D = Display();
	std::lock_guard<std::mutex> Lock(D.Mutex);
	if (!D.Slots[Sub].Handler)
		return DISPLAY_ERROR_NOT_FOUND;
	D.Slots[Sub].Enabled = Enabled;
	return DISPLAY_OK;
}

int PlatformVblankEnable(int Sub)
{
	return SetEnabled(Sub, true);
}

int PlatformVblankDisable(int Sub)
{
	return SetEnabled(Sub, false);
}

void PlatformDisplaySetVirtualVblank(bool On)
{
	FDisplay& D = Display();
	{
		std::lock_guard<std::mutex> Lock(D.Mutex);
		D.Virtual = On;
		EnsureThread(D);
	}
	D.VblankSignal.notify_all();
}

uint32_t PlatformSuspendInterrupts()
{
	InterruptLock.lock();
	return 1;
}

void PlatformResumeInterrupts(uint32_t State)
{
	if (State)
		InterruptLock.unlock();
}

void PlatformDisplaySetFrameOutput(const char* HostFolder, int Every)
{
	FDisplay& D = Display();
	std::lock_guard<std::mutex> Lock(D.Mutex);
	ReadOutputSettings(D);
	D.Folder = HostFolder ? HostFolder : "";
	D.Every = Every < 1 ? 1 : Every;
}

uint64_t PlatformDisplayPresentCount()
{
	FDisplay& D = Display();
	std::lock_guard<std::mutex> Lock(D.Mutex);
	return D.Presents;
}

void PlatformDisplayHandOver()
{
	FDisplay& D = Display();
	std::lock_guard<std::mutex> Lock(D.Mutex);
	setenv("QOR_FRAME_RESUME", std::to_string(D.Presents).c_str(), 1);
}

void PlatformDisplayTakeBack()
{
	unsetenv("QOR_FRAME_RESUME");
}

void PlatformDisplaySetPresentHook(FDisplayPresentHook Hook, void* Arg)
{
	FDisplay& D = Display();
	std::lock_guard<std::mutex> Lock(D.Mutex);
	D.Hook = Hook;
	D.HookArg = Arg;
}

void PlatformDisplayMarkNextFrame()
{
	FDisplay& D = Display();
	std::lock_guard<std::mutex> Lock(D.Mutex);
	D.MarkNext = true;
}

bool PlatformDisplayTakeMarkedFrame(std::vector<uint8_t>& Rgb, uint64_t* Index)
{
	FDisplay& D = Display();
	std::lock_guard<std::mutex> Lock(D.Mutex);
	if (!D.HasMarked)
		return false;
	D.HasMarked = false;
	Rgb.swap(D.Marked);
	if (Index)
		*Index = D.MarkedIndex;
	return true;
}

void PlatformDisplayFrameToRgb(const FDisplayFrame& Frame, uint8_t* Rgb)
{
	if (!FrameInMemory(Frame))
	{
		memset(Rgb, 0, (size_t)DISPLAY_WIDTH * DISPLAY_HEIGHT * 3);
		return;
	}
	const uint8_t* Base = (const uint8_t*)PlatformPtr(PlatformCachedAddr(Frame.Address));
	for (int y = 0; y < DISPLAY_HEIGHT; y++)
	{
		uint8_t* Out = Rgb + (size_t)y * DISPLAY_WIDTH * 3;
		if (Frame.Format == DISPLAY_PSM_8888)
		{
			const uint8_t* Row = Base + (size_t)y * Frame.Stride * 4;
			for (int x = 0; x < DISPLAY_WIDTH; x++, Out += 3, Row += 4)
			{
				Out[0] = Row[0];
				Out[1] = Row[1];
				Out[2] = Row[2];
			}
			continue;
		}
		const uint8_t* Row = Base + (size_t)y * Frame.Stride * 2;
		for (int x = 0; x < DISPLAY_WIDTH; x++, Out += 3)
		{
			uint32_t P = (uint32_t)Row[x * 2] | ((uint32_t)Row[x * 2 + 1] << 8);
			switch (Frame.Format)
			{
			case DISPLAY_PSM_5650:
				Out[0] = Expand5(P & 31);
				Out[1] = Expand6((P >> 5) & 63);
				Out[2] = Expand5((P >> 11) & 31);
				break;
			case DISPLAY_PSM_5551:
				Out[0] = Expand5(P & 31);
				Out[1] = Expand5((P >> 5) & 31);
				Out[2] = Expand5((P >> 10) & 31);
				break;
			default:
				Out[0] = Expand4(P & 15);
				Out[1] = Expand4((P >> 4) & 15);
				Out[2] = Expand4((P >> 8) & 15);
				break;
			}
		}
	}
}

bool PlatformWindowSettingOn(const char* Value)
{
	if (!Value || !Value[0] || strcmp(Value, "0") == 0)
		return false;
	if (strcmp(Value, "1") == 0)
		return true;
	fprintf(stderr, "QOR_WINDOW=%.64s is neither 0 nor 1; the display stays headless\n", Value);
	return false;
}

bool PlatformWritePng(const char* HostPath, const uint8_t* Rgb, int Width, int Height)
{
	if (!HostPath || !Rgb || Width <= 0 || Height <= 0)
		return false;
	// The name is opened without following a link, and only a plain file
	// that no other name shares is written: whatever the folder holds under
	// the name, the picture never lands anywhere else.
	int Fd = open(HostPath, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
	if (Fd < 0)
	{
		// A pipe without a reader or a socket: not a plain file either.
		if (errno == ENXIO)
			errno = EEXIST;
		return false;
	}
	struct stat St;
	if (fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode) || St.st_nlink != 1)
	{
		close(Fd);
		errno = EEXIST;
		return false;
	}
	int Flags = fcntl(Fd, F_GETFL);
	FILE* File = nullptr;
	if (Flags == -1 || fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK) != 0 || ftruncate(Fd, 0) != 0 ||
		(File = fdopen(Fd, "wb")) == nullptr)
	{
		int Err = errno;
		close(Fd);
		errno = Err;
		return false;
	}
	png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
	bool Ok = false;
	if (Png && Info && !setjmp(png_jmpbuf(Png)))
	{
		png_init_io(Png, File);
		png_set_compression_level(Png, 1);
		// Rows go in unfiltered: libpng's default tries each of the five
		// row filters on every row, which for the rasteriser's frames took
		// half of a frame's writing and gave larger files (a walk frame:
		// 198 KB in 9.6 ms against 161 KB in 5.0 ms, read back in 3.0
		// against 2.0 ms). The pixels are the same either way.
		png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
		png_set_IHDR(Png, Info, (png_uint_32)Width, (png_uint_32)Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
			PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		png_write_info(Png, Info);
		for (int y = 0; y < Height; y++)
			png_write_row(Png, (png_const_bytep)(Rgb + (size_t)y * Width * 3));
		png_write_end(Png, Info);
		Ok = true;
	}
	png_destroy_write_struct(Png ? &Png : nullptr, Info ? &Info : nullptr);
	return fclose(File) == 0 && Ok;
}

void PlatformDisplayReset()
{
	FDisplay& D = Display();
	D.StopThread();
	std::lock_guard<std::recursive_mutex> Interrupts(InterruptLock);
	std::lock_guard<std::mutex> Lock(D.Mutex);
	for (FVblankSlot& S : D.Slots)
		S = FVblankSlot{};
	D.Frame = FDisplayFrame{0, 512, DISPLAY_PSM_5650};
	D.HasPending = false;
	D.On = true;
	D.Presents = 0;
	D.Vblanks = 0;
	D.PresentsAtBlank = 0;
	D.PresentsAtRestart = 0;
	D.RepeatRun = 0;
	D.Pacing = FDisplayPacing{};
	D.Virtual = false;
	D.Hook = nullptr;
	D.HookArg = nullptr;
	D.OutputRead = false;
	D.ToldFrameFailure = false;
	D.MarkNext = false;
	D.HasMarked = false;
}
