#pragma once

#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"
#include "platform/VolatileMemory.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GfxLists.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <vector>

// A send list open in the volatile block, written through the uncached
// alias as the engine does, and a reader for the words written since the
// last look.
class FGfxListFixture : public testing::Test
{
protected:
	static constexpr uint32_t LIST_BASE = VOLATILE_BASE;
	static constexpr uint32_t LIST_SIZE = 0x10000;
	static constexpr uint32_t LIST = LIST_BASE | UNCACHED_ALIAS_BIT;
	uint32_t Mark = LIST;

	void SetUp() override
	{
		ASSERT_TRUE(PlatformAcquireVolatileBlock());
		PlatformGfxListInit();
		PlatformGfxStartList(GFX_LIST_SEND, LIST, LIST_SIZE);
	}

	void TearDown() override
	{
		PlatformGfxListTerm();
		PlatformReleaseVolatileBlock();
		PlatformGfxInit();
	}

	static uint32_t WordAt(uint32_t Address)
	{
		return *(const uint32_t*)PlatformPtr(Address & ~UNCACHED_ALIAS_BIT);
	}

	// The words written since the last call.
	std::vector<uint32_t> Take()
	{
		std::vector<uint32_t> Out;
		uint32_t End = PlatformGfxListCursor();
		for (; Mark < End; Mark += 4)
			Out.push_back(WordAt(Mark));
		return Out;
	}
};
