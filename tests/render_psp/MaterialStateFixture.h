#pragma once
// A render device with its interface in a fresh object system, for the
// material translation, the state commit and the clipper: materials and
// textures made by hand, the words each step writes into the open frame
// list, and a frame run by the host graphics engine.
#include "core/base/Memory.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/render/Texture.h"
#include "platform/Clock.h"
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeExecutor.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTextures.h"
#include "render_psp/DisplayListCacheLink.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPRenderDevice.h"
#include "render_psp/PSPRenderInterface.h"
#include "tests/render_psp/PSPDeviceFixture.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

class FMaterialStateFixture : public FPSPDeviceFixture
{
public:
	int Names = 0;

	// The words written since the last call.
	std::vector<uint32_t> Take() { return TakeWords(); }
	static bool HasWord(const std::vector<uint32_t>& Words, uint32_t Word)
	{
		for (uint32_t W : Words)
			if (W == Word)
				return true;
		return false;
	}
	static int CountCommand(const std::vector<uint32_t>& Words, uint32_t Command)
	{
		int N = 0;
		for (uint32_t W : Words)
			N += GeWordCommand(W) == Command ? 1 : 0;
		return N;
	}
	// The argument of the last word of Command, or -1 when there is none.
	static int64_t LastArg(const std::vector<uint32_t>& Words, uint32_t Command)
	{
		int64_t A = -1;
		for (uint32_t W : Words)
			if (GeWordCommand(W) == Command)
				A = GeWordArgument(W);
		return A;
	}

	template<class T> T* Make()
	{
		char Name[32];
		snprintf(Name, sizeof(Name), "M%d", Names++);
		return (T*)UObject::ConstructObject(T::GetClassObject(), Pkg, FName(Name, FNAME_Add), 0);
	}
	UTexture* SmallTexture(DWORD Flags = 0) { return MakeTexture(TF_RGBA8, 4, 4, std::vector<BYTE>(64, 0x80), Flags); }
};
