#pragma once
// The console render device made and initialised in a fresh object system
// with the engine classes registered, its render interface, and the words
// written into the open frame list since the last look.
#include "engine/game_engine/EngineClasses.h"
#include "engine/render/Texture.h"
#include "platform/Clock.h"
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeExecutor.h"
#include "platform/graphics/GfxLists.h"
#include "render_psp/DisplayListCacheLink.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPRenderDevice.h"
#include "render_psp/PSPRenderInterface.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <vector>

class FPSPDeviceFixture : public testing::Test
{
public:
	UPSPRenderDevice* Device = nullptr;
	FPSPRenderInterface* RI = nullptr;
	UPackage* Pkg = nullptr;
	uint32_t Mark = 0;
	int TextureNames = 0;

	void SetUp() override
	{
		PlatformSetManualClock(true, 1000000);
		StartPackageSystem();
		RegisterEngineClasses();
		for (INT i = 0; i < PSPRenderClassCount; i++)
			PSPRenderClassAccessors[i]();
		Pkg = UObject::CreatePackage(nullptr, "PSPDeviceTest");
		Device = (UPSPRenderDevice*)UObject::ConstructObject(UPSPRenderDevice::GetClassObject(), Pkg, FName("PSP", FNAME_Add), 0);
		ASSERT_NE(Device, nullptr);
		SetupGEDefaultState(0);
		ASSERT_TRUE(Device->Init());
		RI = GPSPRenderInterface;
		ASSERT_NE(RI, nullptr);
	}
	void TearDown() override
	{
		Device->Exit(nullptr);
		FreeGEDisplayLists();
		DisplayListCache = nullptr;
		StopPackageSystem();
		PlatformGfxInit();
		// The frames run here leave depth, blend and texture state in the
		// host graphics engine: later tests start from a fresh one.
		PlatformGeResetExecutor(PlatformGeEngine());
		PlatformSetManualClock(false);
	}

	// Opens a frame through the device and starts watching its list.
	void Lock()
	{
		ASSERT_EQ(Device->Lock(nullptr, nullptr, nullptr), RI);
		Mark = PlatformGfxListCursor();
	}
	void Unlock() { Device->Unlock(RI); }
	// A texture whose one mip holds Bytes, kept in memory as given (bound
	// directly, not through the display-list cache).
	UTexture* MakeTexture(BYTE Format, INT USize, INT VSize, const std::vector<BYTE>& Bytes, DWORD Flags = 0)
	{
		char Name[32];
		snprintf(Name, sizeof(Name), "Texture%d", TextureNames++);
		UTexture* T = (UTexture*)UObject::ConstructObject(UTexture::GetClassObject(), Pkg, FName(Name, FNAME_Add), 0);
		T->Format = Format;
		T->USize = USize;
		T->VSize = VSize;
		T->TextureFlags = Flags | TEXF_KeepData;
		FTextureMip* Mip = new (T->Mips.AddNew()) FTextureMip();
		Mip->USize = USize;
		Mip->VSize = VSize;
		for (BYTE B : Bytes)
			Mip->DataArray.AddItem(B);
		return T;
	}
	// The words written since the last call.
	std::vector<uint32_t> TakeWords()
	{
		std::vector<uint32_t> Out;
		const uint32_t End = PlatformGfxListCursor();
		for (; Mark < End; Mark += 4)
			Out.push_back(*(const uint32_t*)PlatformPtr(Mark & ~UNCACHED_ALIAS_BIT));
		return Out;
	}
};
