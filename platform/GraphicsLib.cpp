/*
 * Keeps one record of the draw, display and depth buffers, the scissor and the clear values, and
 * clears or swaps the buffers from it. Calls that use the record hold its lock; the buffer setters
 * test new values against graphics memory and leave the record alone when they do not fit.
 * Callbacks hear of changes while the lock is still held. The clear and the CPU's drawing screen
 * wait for the engine before they lock, so other threads can use the record during the wait.
 */
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GePixels.h"
#include "platform/graphics/GeRun.h"

#include <cstring>
#include <mutex>

namespace
{
	struct FGfx
	{
		// Recursive because callbacks run with the lock held: one that calls back into the
		// library, say to read the buffers, would deadlock on a plain mutex.
		std::recursive_mutex Mutex;
		FGfxFrameBuffers Buffers;
		uint32_t ClearColour = 0;
		uint32_t ClearDepth = 0;
		uint32_t ClearStencil = 0;
		FGfxSwapCallbacks Callbacks{};
		bool HasCallbacks = false;

		FGfx() { SetDefaults(); }

		void SetDefaults()
		{
			// The display buffer starts where the draw buffer ends: 512 * 272 pixels of 2 bytes
			// are 0x44000 bytes. Depth follows after as many again, at 0x88000.
			Buffers = FGfxFrameBuffers{DISPLAY_PSM_5650, 0, 512, 0x44000, 512, DISPLAY_WIDTH, DISPLAY_HEIGHT,
				0x88000, 512, 0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT};
			ClearColour = 0;
			ClearDepth = 0;
			ClearStencil = 0;
		}

		void ReportFormat()
		{
			if (HasCallbacks && Callbacks.Format)
				Callbacks.Format(Buffers.Format, Buffers.Width, Buffers.Height);
		}

		void ReportBuffer()
		{
			if (HasCallbacks && Callbacks.Buffer)
				Callbacks.Buffer(Buffers.DrawOffset, Buffers.DrawStride);
		}
	};

	FGfx& Gfx()
	{
		// Built on the first call, and once only even when threads race for it, so the setters
		// find the default buffers before PlatformGfxInit has run.
		static FGfx G;
		return G;
	}

	// Width pixels of each of Rows rows, Stride pixels apart.
	bool BufferFits(uint32_t Offset, int Stride, int Width, int Rows, int Bytes)
	{
		if (Stride < Width || Stride > 4096 || Width < 1 || Rows < 1 || Rows > 4096)
			return false;
		// The last row counts only its Width pixels. Stride 512, width 480, 272 rows and 2 bytes
		// give (512 * 271 + 480) * 2 = 278464 bytes, 64 fewer than whole rows would take.
		uint64_t Size = ((uint64_t)Stride * (uint64_t)(Rows - 1) + (uint64_t)Width) * (uint64_t)Bytes;
		// The offset is tested first: for one past graphics memory the unsigned subtraction would
		// wrap.
		return Offset <= EDRAM_SIZE && Size <= EDRAM_SIZE - Offset;
	}

	// Whether the first Width pixels of row Y lie in graphics memory.
	bool RowFits(uint32_t Offset, int Stride, int Y, int Width, int Bytes)
	{
		return (uint64_t)Offset + ((uint64_t)Y * (uint64_t)Stride + (uint64_t)Width) * (uint64_t)Bytes <= EDRAM_SIZE;
	}

	// What the display shows and the CPU draws into: a whole screen at
	// Stride, which is at least the screen's width.
	bool WholeScreenFits(uint32_t Offset, int Stride, int Format)
	{
		return Stride >= DISPLAY_WIDTH && BufferFits(Offset, Stride, DISPLAY_WIDTH, DISPLAY_HEIGHT, DisplayPixelBytes(Format));
	}

	bool KnownFormat(int Format)
	{
		return Format >= DISPLAY_PSM_5650 && Format <= DISPLAY_PSM_8888;
	}

	uint8_t* EdramAt(uint32_t Offset)
	{
		// Tests nothing itself; callers check the row or the whole screen before they use the
		// pointer.
		return (uint8_t*)PlatformPtr(EDRAM_BASE + Offset);
	}
}

uint32_t PlatformGfxPackColour(uint32_t Abgr, int Format)
{
	// The display's formats are the engine's frame-buffer formats.
	return GePackPixel(Abgr, (uint32_t)Format);
}

void PlatformGfxInit()
{
	FGfx& G = Gfx();
	std::lock_guard<std::recursive_mutex> Lock(G.Mutex);
	G.SetDefaults();
	G.ReportFormat();
	G.ReportBuffer();
}

void PlatformGfxDrawBuffer(int Format, uint32_t Offset, int Stride)
{
	FGfx& G = Gfx();
	std::lock_guard<std::recursive_mutex> Lock(G.Mutex);
	// The format is tested first, so DisplayPixelBytes is asked about known ones only. A stride
	// below the shown width narrows the test: stride 256 at width 480 is tested as 256 pixels a
	// row.
	if (!KnownFormat(Format) || !BufferFits(Offset, Stride, Stride < G.Buffers.Width ? Stride : G.Buffers.Width, G.Buffers.Height, DisplayPixelBytes(Format)))
		return;
	G.Buffers.Format = Format;
	G.Buffers.DrawOffset = Offset;
	G.Buffers.DrawStride = Stride;
	G.ReportFormat();
	G.ReportBuffer();
}

void PlatformGfxDispBuffer(int Width, int Height, uint32_t Offset, int Stride)
{
	FGfx& G = Gfx();
	std::lock_guard<std::recursive_mutex> Lock(G.Mutex);
	// The display buffer has no format of its own and is tested in the draw buffer's present one,
	// so a new format has to be set before this call to count here.
	if (Width < 1 || Width > DISPLAY_WIDTH || Height < 1 || Height > DISPLAY_HEIGHT || !WholeScreenFits(Offset, Stride, G.Buffers.Format))
		return;
	G.Buffers.Width = Width;
	G.Buffers.Height = Height;
	G.Buffers.DispOffset = Offset;
	G.Buffers.DispStride = Stride;
	G.ReportFormat();
}

void PlatformGfxDepthBuffer(uint32_t Offset, int Stride)
{
	FGfx& G = Gfx();
	std::lock_guard<std::recursive_mutex> Lock(G.Mutex);
	if (!BufferFits(Offset, Stride, Stride < G.Buffers.Width ? Stride : G.Buffers.Width, G.Buffers.Height, 2))
		return;
	G.Buffers.DepthOffset = Offset;
	G.Buffers.DepthStride = Stride;
}

void PlatformGfxScissor(int X0, int Y0, int X1, int Y1)
{
	FGfx& G = Gfx();
	std::lock_guard<std::recursive_mutex> Lock(G.Mutex);
	auto Clamp = [](int V, int Max) { return V < 0 ? 0 : (V > Max ? Max : V); };
	// Values out of range are pulled in, not refused: -8 becomes 0 and 5000 becomes 4096. Edges in
	// the wrong order are kept, and the clear then does nothing.
	G.Buffers.ScissorX0 = Clamp(X0, 4096);
	G.Buffers.ScissorY0 = Clamp(Y0, 4096);
	G.Buffers.ScissorX1 = Clamp(X1, 4096);
	G.Buffers.ScissorY1 = Clamp(Y1, 4096);
}

void PlatformGfxClearColour(uint32_t Abgr)
{
	FGfx& G = Gfx();
	std::lock_guard<std::recursive_mutex> Lock(G.Mutex);
	G.ClearColour = Abgr;
}

void PlatformGfxClearDepth(uint32_t Depth)
{
	FGfx& G = Gfx();
	std::lock_guard<std::recursive_mutex> Lock(G.Mutex);
	G.ClearDepth = Depth & 0xFFFF;
}

void PlatformGfxClearStencil(uint32_t Stencil)
{
	FGfx& G = Gfx();
	std::lock_guard<std::recursive_mutex> Lock(G.Mutex);
	G.ClearStencil = Stencil & 0xFF;
}

void PlatformGfxGetClearValues(uint32_t* Abgr, uint32_t* Depth, uint32_t* Stencil)
{
	FGfx& G = Gfx();
	std::lock_guard<std::recursive_mutex> Lock(G.Mutex);
	*Abgr = G.ClearColour;
	*Depth = G.ClearDepth;
	*Stencil = G.ClearStencil;
}

void PlatformGfxClear(int Flags)
{
	// The CPU's clear comes after what the engine draws. The first row of
	// each buffer is filled pixel by pixel and copied into the rest, a
	// row at a time: the same bytes in one copy a row.
	PlatformGeWaitIdle();
	FGfx& G = Gfx();
	std::lock_guard<std::recursive_mutex> Lock(G.Mutex);
	const FGfxFrameBuffers& B = G.Buffers;
	// The scissor, within the buffers' rows and the screen's width.
	int X0 = B.ScissorX0, Y0 = B.ScissorY0;
	int X1 = B.ScissorX1 < DISPLAY_WIDTH ? B.ScissorX1 : DISPLAY_WIDTH;
	int Y1 = B.ScissorY1 < B.Height ? B.ScissorY1 : B.Height;
	if (X0 >= X1 || Y0 >= Y1)
		return;
	if (Flags & (GFX_CLEAR_COLOUR | GFX_CLEAR_STENCIL))
	{
		int Bytes = DisplayPixelBytes(B.Format);
		uint32_t Pixel = PlatformGfxPackColour(G.ClearColour, B.Format);
		// A narrow target's row ends at its stride; pixels past it would land in the next row.
		const int XC1 = X1 < B.DrawStride ? X1 : B.DrawStride;
		const uint8_t* First = nullptr;
		// Each row is tested because PlatformGfxDispBuffer can raise the height without testing
		// the draw buffer again. Rows lie at rising addresses, so the first that does not fit ends
		// the loop.
		for (int y = Y0; y < Y1 && X0 < XC1 && RowFits(B.DrawOffset, B.DrawStride, y, XC1, Bytes); y++)
		{
			uint8_t* Row = EdramAt(B.DrawOffset) + ((size_t)y * B.DrawStride + X0) * Bytes;
			if (First)
				memcpy(Row, First, (size_t)(XC1 - X0) * Bytes);
			else if (Bytes == 4)
			{
				for (int x = X0; x < XC1; x++)
					memcpy(Row + (size_t)(x - X0) * 4, &Pixel, 4);
			}
			else
			{
				uint16_t P16 = (uint16_t)Pixel;
				for (int x = X0; x < XC1; x++)
					memcpy(Row + (size_t)(x - X0) * 2, &P16, 2);
			}
			// Set once, by the first row filled. Later rows never overlap it, as the copied width
			// is at most the stride.
			First = First ? First : Row;
		}
	}
	if (Flags & GFX_CLEAR_DEPTH)
	{
		uint16_t Depth = (uint16_t)G.ClearDepth;
		const int XD1 = X1 < B.DepthStride ? X1 : B.DepthStride;
		const uint8_t* First = nullptr;
		for (int y = Y0; y < Y1 && X0 < XD1 && RowFits(B.DepthOffset, B.DepthStride, y, XD1, 2); y++)
		{
			uint8_t* Row = EdramAt(B.DepthOffset) + ((size_t)y * B.DepthStride + X0) * 2;
			if (First)
				memcpy(Row, First, (size_t)(XD1 - X0) * 2);
			else
				for (int x = X0; x < XD1; x++)
					memcpy(Row + (size_t)(x - X0) * 2, &Depth, 2);
			First = First ? First : Row;
		}
	}
}

int PlatformGfxSync(int)
{
	PlatformGeWaitIdle();
	return 0;
}

uint32_t PlatformGfxSwapBuffers(int Mode)
{
	FGfx& G = Gfx();
	std::lock_guard<std::recursive_mutex> Lock(G.Mutex);
	// Draw may move the buffers through the recursive lock, so their offsets are read only after
	// it returns. It has run even when the display then refuses the buffer; Swap has not.
	if (G.HasCallbacks && G.Callbacks.Draw)
		G.Callbacks.Draw();
	FGfxFrameBuffers& B = G.Buffers;
	// A draw buffer the display cannot show (a narrow target) stays as it
	// is: nothing is swapped.
	if (PlatformDisplaySetFrameBuf(EDRAM_BASE + B.DrawOffset, B.DrawStride, B.Format, Mode) != DISPLAY_OK)
		return B.DrawOffset;
	// From the default buffers, an accepted swap leaves the draw buffer at 0x44000 and the display
	// buffer at 0, and answers 0x44000.
	uint32_t Shown = B.DrawOffset;
	int ShownStride = B.DrawStride;
	B.DrawOffset = B.DispOffset;
	B.DrawStride = B.DispStride;
	B.DispOffset = Shown;
	B.DispStride = ShownStride;
	if (G.HasCallbacks && G.Callbacks.Swap)
		G.Callbacks.Swap();
	G.ReportBuffer();
	return B.DrawOffset;
}

uint8_t* PlatformGfxDrawScreen(int* Stride)
{
	// The CPU draws after the engine.
	PlatformGeWaitIdle();
	FGfx& G = Gfx();
	std::lock_guard<std::recursive_mutex> Lock(G.Mutex);
	const FGfxFrameBuffers& B = G.Buffers;
	*Stride = B.DrawStride;
	// The stride is written even when the answer is null. The pointer is used after the lock is
	// released, so it stays the draw buffer only until the next swap or buffer change.
	return WholeScreenFits(B.DrawOffset, B.DrawStride, B.Format) ? EdramAt(B.DrawOffset) : nullptr;
}

void PlatformGfxDisplay(bool On)
{
	PlatformDisplaySetOn(On);
}

void PlatformGfxGetFrameBuffers(FGfxFrameBuffers* Out)
{
	FGfx& G = Gfx();
	std::lock_guard<std::recursive_mutex> Lock(G.Mutex);
	*Out = G.Buffers;
}

void PlatformGfxSetSwapCallbacks(const FGfxSwapCallbacks* Callbacks)
{
	FGfx& G = Gfx();
	std::lock_guard<std::recursive_mutex> Lock(G.Mutex);
	G.HasCallbacks = Callbacks != nullptr;
	// The record is copied, so the caller's own need not outlive the call.
	G.Callbacks = Callbacks ? *Callbacks : FGfxSwapCallbacks{};
	G.ReportFormat();
	G.ReportBuffer();
}
