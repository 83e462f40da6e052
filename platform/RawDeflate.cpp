/*
 * Wraps one-shot zlib calls over buffers the caller owns, turning a zlib failure into -1 and
 * otherwise handing back the byte count.
 */
#include "platform/RawDeflate.h"

#include <zlib.h>

int PlatformRawInflate(void* Dest, uint32_t DestSize, const void* Src, uint32_t SrcSize)
{
	z_stream Z = {};
	// Negative window bits make zlib expect neither header nor trailer; 15 allows the full 32 KiB
	// window.
	if (inflateInit2(&Z, -15) != Z_OK)
		return -1;
	Z.next_in = (Bytef*)Src;
	Z.avail_in = SrcSize;
	Z.next_out = (Bytef*)Dest;
	Z.avail_out = DestSize;
	int Result = inflate(&Z, Z_FINISH);
	uLong Produced = Z.total_out;
	inflateEnd(&Z);
	if (Result != Z_STREAM_END)
		return -1;
	return (int)Produced;
}

int PlatformZlibCompress(void* Dest, uint32_t DestSize, const void* Src, uint32_t SrcSize, int Level)
{
	uLongf Size = DestSize;
	if (compress2((Bytef*)Dest, &Size, (const Bytef*)Src, SrcSize, Level) != Z_OK)
		return -1;
	return (int)Size;
}

uint32_t PlatformZlibBound(uint32_t SrcSize)
{
	return (uint32_t)compressBound(SrcSize);
}
