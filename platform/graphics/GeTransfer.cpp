/*
 * Copies a rectangle of 2- or 4-byte pixels within graphics memory, row by row from the top, and
 * reports one byte range spanning the rows written, empty if none was.
 */
#include "platform/graphics/GeTransfer.h"

#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeMemory.h"
#include "platform/graphics/GeState.h"

#include <cstring>

namespace
{
	uint32_t BufferAddress(const FGeState& S, uint32_t Pointer, uint32_t Width)
	{
		return GeSplitAddress(S.Regs[Pointer], S.Regs[Width]);
	}
}

void PlatformGeBlockTransfer(const FGeState& S, uint32_t* First, uint32_t* End)
{
	*First = *End = 0;
	const uint64_t Bytes = (S.Regs[GE_CMD_TRXKICK] & 1) ? 4 : 2;
	const uint64_t Source = BufferAddress(S, GE_CMD_TRXSBP, GE_CMD_TRXSBW);
	const uint64_t Dest = BufferAddress(S, GE_CMD_TRXDBP, GE_CMD_TRXDBW);
	const uint64_t SourceStride = S.Regs[GE_CMD_TRXSBW] & 0xFFFF, DestStride = S.Regs[GE_CMD_TRXDBW] & 0xFFFF;
	const uint32_t Sp = S.Regs[GE_CMD_TRXSPOS], Dp = S.Regs[GE_CMD_TRXDPOS], Size = S.Regs[GE_CMD_TRXSIZE];
	const uint64_t Sx = Sp & 0x3FF, Sy = (Sp >> 10) & 0x3FF, Dx = Dp & 0x3FF, Dy = (Dp >> 10) & 0x3FF;
	// The fields hold the size less one: 479 and 271 give 480 by 272 pixels, and 0 still gives
	// one.
	const uint64_t Width = (Size & 0x3FF) + 1, Height = ((Size >> 10) & 0x3FF) + 1;
	const uint32_t RowBytes = (uint32_t)(Width * Bytes);
	for (uint64_t Row = 0; Row < Height; Row++)
	{
		const uint64_t From = Source + ((Sy + Row) * SourceStride + Sx) * Bytes;
		const uint64_t To = Dest + ((Dy + Row) * DestStride + Dx) * Bytes;
		// The sums are 64-bit, so a row starting past the mask is seen here and skipped instead of
		// wrapping to a low address.
		if (From > GE_ADDRESS_MASK || To > GE_ADDRESS_MASK)
			continue;
		const uint8_t* In = PlatformGeBytes((uint32_t)From, RowBytes);
		uint8_t* Out = (uint8_t*)PlatformGeBytes((uint32_t)To, RowBytes);
		if (!In || !Out)
			continue;
		memmove(Out, In, RowBytes);
		// Equal bounds mean no row is copied yet; later rows never start lower, so only End moves.
		if (*First == *End)
			*First = (uint32_t)To;
		*End = (uint32_t)To + RowBytes;
	}
}
