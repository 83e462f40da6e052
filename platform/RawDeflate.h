#pragma once
#include <cstdint>

// The platform's deflate services (RFC 1951) over zlib.

// Inflates raw deflate data (no zlib header) from Src into Dest, which
// takes at most DestSize bytes. Answers the bytes produced when the final
// block ended within both buffers (anything after it is ignored), or -1
// for damaged data or output that would not fit.
int PlatformRawInflate(void* Dest, uint32_t DestSize, const void* Src, uint32_t SrcSize);

// Compresses Src into a zlib stream (RFC 1950: a 2-byte header, raw
// deflate data, a checksum). Answers its size, or -1 when it does not fit
// DestSize bytes. PlatformZlibBound gives a size that always fits.
int PlatformZlibCompress(void* Dest, uint32_t DestSize, const void* Src, uint32_t SrcSize, int Level);
uint32_t PlatformZlibBound(uint32_t SrcSize);

// The CRC-32 of RFC 1952, continued from Crc (0 to start).
uint32_t PlatformCrc32(uint32_t Crc, const void* Data, uint32_t Size);
// The same continued over Count zero bytes, in time that grows with the
// count's number of digits, not the count.
uint32_t PlatformCrc32Zeros(uint32_t Crc, uint64_t Count);
