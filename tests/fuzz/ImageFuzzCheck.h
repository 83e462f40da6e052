#pragma once
// The checks the memory-image fuzz target runs on one input; the corpus
// replay test runs the same ones. The input is an image file, checked by
// the loader's own validation pass against a small fixed layout in the
// scratchpad (so that images of a few kilobytes, written by the real
// writer, pass); nothing is ever restored.
#include "launch/MemoryImage.h"
#include "platform/MemoryMap.h"
#include "platform/RawDeflate.h"

#include <cstring>
#include <vector>

// Three small blocks in the scratchpad, stored whole, and an identity no
// executable has.
inline FImageLayout FuzzImageLayout()
{
	FImageLayout Layout = {};
	Layout.Version = IMAGE_VERSION_ONLINE;
	Layout.Build = 0;
	const char Identity[] = "image fuzz layout";
	Layout.IdentitySize = (BYTE)(sizeof(Identity) - 1);
	memcpy(Layout.Identity, Identity, sizeof(Identity) - 1);
	Layout.Blocks[0] = {IMAGE_BLOCK_Heap, SCRATCHPAD_BASE, 0x800, 0x800};
	Layout.Blocks[1] = {IMAGE_BLOCK_Globals, SCRATCHPAD_BASE + 0x800, 0x400, 0x400};
	Layout.Blocks[2] = {IMAGE_BLOCK_Scratchpad, SCRATCHPAD_BASE + 0xC00, 0x100, 0x100};
	Layout.Count = 3;
	return Layout;
}

struct FImageCheckResult
{
	bool Accepted = false; // the input as given passed every check
	bool Untouched = true; // memory of the layout's blocks never changed
	bool Answered = true;  // a refusal came with a reason, an acceptance with a format
};

// Checks the input, and a copy whose header checksum is made right (so
// that changed header fields reach the checks behind it).
inline FImageCheckResult CheckImageInput(const BYTE* Data, size_t Size)
{
	FImageCheckResult Result;
	const FImageLayout Layout = FuzzImageLayout();
	const BYTE* Scratchpad = (const BYTE*)PlatformPtr(SCRATCHPAD_BASE);
	const DWORD Before = PlatformCrc32(0, Scratchpad, SCRATCHPAD_SIZE);
	auto Check = [&](const BYTE* Bytes, size_t Count) {
		FMemoryImageSource In(Bytes, Count);
		const TCHAR* Why = nullptr;
		BYTE Format = CheckMemoryImage(In, Layout, Why);
		if (Format ? (Why != nullptr || (Format != IMAGE_FORMAT_RAW && Format != IMAGE_FORMAT_COMPRESSED)) : Why == nullptr)
			Result.Answered = false;
		return Format != 0;
	};
	Result.Accepted = Check(Data, Size);
	// Format, version, build, count, identity length, 3 zero bytes, the
	// identity, 20 bytes per block, then the header's checksum.
	const size_t HeaderCrcAt = 8 + IMAGE_IDENTITY_SIZE + 20 * (size_t)Layout.Count;
	if (Size >= HeaderCrcAt + 4)
	{
		std::vector<BYTE> Fixed(Data, Data + Size);
		DWORD Crc = PlatformCrc32(0, Fixed.data(), (DWORD)HeaderCrcAt);
		for (INT i = 0; i < 4; i++)
			Fixed[HeaderCrcAt + i] = (BYTE)(Crc >> (8 * i));
		Check(Fixed.data(), Fixed.size());
	}
	Result.Untouched = PlatformCrc32(0, Scratchpad, SCRATCHPAD_SIZE) == Before;
	return Result;
}
