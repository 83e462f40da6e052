#pragma once
// The checks the boot-image fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is a file description: the
// first three bytes (little-endian) give the file's length, up to a little
// past the largest image, and the rest is its content, repeated to that
// length (a length of zero takes the rest as it is). The file is shown as a
// map's loading image, copied block by block into both engine frame
// buffers, and read as a mission's title image into a block of the engine
// heap. Both must hold the file's first bytes and nothing else may change.
#include "core/base/CoreGlobals.h"
#include "core/base/Memory.h"
#include "launch/BootScreens.h"
#include "platform/MemoryMap.h"
#include "platform/RawDeflate.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

constexpr size_t BOOT_IMAGE_FUZZ_LONGEST = (size_t)TITLE_IMAGE_BYTES + 4096;

inline std::vector<BYTE> BootImageFuzzFile(const uint8_t* Bytes, size_t Size)
{
	if (Size < 3)
		return std::vector<BYTE>(Bytes, Bytes + Size);
	size_t Length = ((size_t)Bytes[0] | ((size_t)Bytes[1] << 8) | ((size_t)Bytes[2] << 16)) % (BOOT_IMAGE_FUZZ_LONGEST + 1);
	const uint8_t* Body = Bytes + 3;
	const size_t BodySize = Size - 3;
	if (Length == 0 || BodySize == 0)
		return std::vector<BYTE>(Body, Body + BodySize);
	std::vector<BYTE> File(Length);
	for (size_t i = 0; i < Length; i++)
		File[i] = Body[i % BodySize];
	return File;
}

// Null when every check holds, else what broke. HostDir is the host
// device's folder; the host must be the data device.
inline const char* RunBootImageFuzzInput(const uint8_t* Bytes, size_t Size, const std::string& HostDir)
{
	const std::vector<BYTE> File = BootImageFuzzFile(Bytes, Size);
	for (const char* Name : {"/rawfiles/FUZZ.RAW", "/FUZZ.TI1"})
	{
		std::ofstream Out(HostDir + Name, std::ios::binary | std::ios::trunc);
		Out.write((const char*)File.data(), (std::streamsize)File.size());
		if (!Out)
			return "the fuzz file could not be written";
	}

	// Both frame buffers get a pattern; the rest of graphics memory is
	// watched whole.
	BYTE* Edram = (BYTE*)PlatformPtr(EDRAM_BASE);
	const size_t Buffers = (size_t)ENGINE_FRAME_B_OFFSET + RAW_IMAGE_BYTES;
	memset(Edram, 0xA5, Buffers);
	const DWORD RestBefore = PlatformCrc32(0, Edram + Buffers, (uint32_t)(EDRAM_SIZE - Buffers));
	if (ShowRawImage("fuzz") != 0)
		return "the loading image was not shown";
	const size_t Copied = File.size() < (size_t)RAW_IMAGE_BYTES ? File.size() : (size_t)RAW_IMAGE_BYTES;
	for (DWORD Offset : {0u, (DWORD)ENGINE_FRAME_B_OFFSET})
	{
		if (Copied && memcmp(Edram + Offset, File.data(), Copied) != 0)
			return "a frame buffer does not hold the loading image";
		for (size_t i = Copied; i < (size_t)RAW_IMAGE_BYTES; i++)
			if (Edram[Offset + i] != 0xA5)
				return "a frame buffer changed past the loading image's end";
	}
	if (PlatformCrc32(0, Edram + Buffers, (uint32_t)(EDRAM_SIZE - Buffers)) != RestBefore)
		return "graphics memory outside the frame buffers changed";

	BYTE* Title = ReadTitleImage("host0:FUZZ.TI1");
	if (!Title)
		return "the title image was not read";
	const size_t Read = File.size() < (size_t)TITLE_IMAGE_BYTES ? File.size() : (size_t)TITLE_IMAGE_BYTES;
	const char* Fault = nullptr;
	if (Read && memcmp(Title, File.data(), Read) != 0)
		Fault = "the title image does not hold the file";
	for (size_t i = Read; !Fault && i < (size_t)TITLE_IMAGE_BYTES; i++)
		if (Title[i] != 0)
			Fault = "the title image is not black past the file's end";
	GlobalAllocator->Free(Title);
	return Fault;
}
