// The console render device and its render interface: the interface's
// state stacks, culling, lights, fog, clears, targets and list calls as
// words in the open frame list, and the device's frames, commands and
// life cycle, ending in a frame drawn through the device and run by the
// host graphics engine.
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "engine/render/SolidColorTexture.h"
#include "engine/render/LightRenderInfo.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxStates.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPRenderDevice.h"
#include "render_psp/PSPRenderInterface.h"
#include "tests/support/PackageFixture.h"

#include "tests/render_psp/PSPDeviceFixture.h"
#include "tests/render_psp/StandInListCache.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
	struct PSPRenderDeviceTest : public FPSPDeviceFixture
	{
		std::vector<uint32_t> Take() { return TakeWords(); }
		static bool Has(const std::vector<uint32_t>& Words, uint32_t Word)
		{
			for (uint32_t W : Words)
				if (W == Word)
					return true;
			return false;
		}
	};
} // namespace

// Eight pushes nest; a ninth is dropped and counted, and so is a pop of the
// empty stack. Each pop restores and sends again the matrices, fog, cull
// mode and texture offset and scale saved by its push.
TEST_F(PSPRenderDeviceTest, StateStacksNestEightDeepAndRefuseMore)
{
	Lock();
	FPSPRenderErrors Before = PSPRenderErrorCounts();
	FMatrix World = IdentityMatrix;
	for (int i = 0; i < 8; i++)
	{
		World.M[3][0] = (float)i;
		RI->SetTransform(0, World);
		RI->SetCullMode(i % 2);
		RI->PushState();
	}
	EXPECT_EQ(RI->StackDepth, 8);
	RI->PushState();
	EXPECT_EQ(PSPRenderErrorCounts().StackOverflows, Before.StackOverflows + 5);
	RI->SetDistanceFog(1, 0x00112233, 10.f, 110.f);
	RI->SetCullMode(2);
	Take();
	RI->PopState();
	std::vector<uint32_t> W = Take();
	EXPECT_EQ(RI->Transform.World.M[3][0], 7.f);
	EXPECT_TRUE(Has(W, GeWord(GE_CMD_WORLD, GeFloat24(7.f))));
	EXPECT_EQ(RI->CullMode, 1);
	EXPECT_TRUE(Has(W, GeWord(GE_CMD_FFACE, 1)));
	EXPECT_TRUE(PlatformGfxGetStatus(GFX_CULL_FACE));
	EXPECT_FALSE(RI->Fog.Enabled);
	EXPECT_FALSE(PlatformGfxGetStatus(GFX_FOG));
	for (int i = 0; i < 7; i++)
		RI->PopState();
	EXPECT_EQ(RI->StackDepth, 0);
	EXPECT_EQ(RI->CullMode, 0);
	RI->PopState();
	EXPECT_EQ(PSPRenderErrorCounts().StackUnderflows, Before.StackUnderflows + 5);
	Device->Unlock(RI);
}

// Culling: modes 0 and 1 set the front face and cull, anything else stops
// culling. Fog: colour, far end and the reciprocal range as raw words in
// view space (negated distances). A clear without the depth flag records
// nothing; lights come and go with their count.
TEST_F(PSPRenderDeviceTest, CullFogClearAndLightsBecomeTheirWords)
{
	Lock();
	RI->SetCullMode(1);
	EXPECT_TRUE(Has(Take(), GeWord(GE_CMD_FFACE, 1)));
	EXPECT_TRUE(PlatformGfxGetStatus(GFX_CULL_FACE));
	RI->SetCullMode(7);
	EXPECT_FALSE(PlatformGfxGetStatus(GFX_CULL_FACE));
	Take();

	RI->SetDistanceFog(1, 0xFF112233, 100.f, 300.f);
	std::vector<uint32_t> W = Take();
	ASSERT_GE(W.size(), 3u);
	EXPECT_EQ(W[0], GeWord(GE_CMD_FC, 0x112233));
	EXPECT_EQ(W[1], GeWord(GE_CMD_FOG1, GeFloat24(-300.f)));
	EXPECT_EQ(W[2], GeWord(GE_CMD_FOG2, GeFloat24(-1.f / 200.f)));
	EXPECT_TRUE(PlatformGfxGetStatus(GFX_FOG));
	// A fog that starts where it ends still gets a finite slope.
	RI->SetDistanceFog(1, 0xFF112233, 200.f, 200.f);
	W = Take();
	ASSERT_GE(W.size(), 3u);
	const uint32_t Bits = (W[2] & 0xFFFFFF) << 8;
	float Slope;
	memcpy(&Slope, &Bits, 4);
	EXPECT_TRUE(std::isfinite(Slope));
	EXPECT_LT(Slope, 0.f);

	RI->Clear(1, 0xFFFFFFFF, 0);
	EXPECT_TRUE(Take().empty());

	RI->SetLights(2, nullptr);
	EXPECT_TRUE(Take().empty());
	FLightRenderInfo Light{};
	Light.Colour[0] = 1.5f;
	Light.Colour[1] = 0.5f;
	Light.Colour[2] = -1.f;
	Light.Direction = FVector(1.f, 0.f, 0.f);
	RI->SetLights(2, &Light);
	EXPECT_EQ(RI->LightCount, 1);
	EXPECT_TRUE(PlatformGfxGetStatus(GFX_LIGHT0 + 2));
	W = Take();
	EXPECT_TRUE(Has(W, GeWord(GE_CMD_LDC2, 0x007FFF)));
	EXPECT_TRUE(Has(W, GeWord(GE_CMD_LX0 + 6, GeFloat24(-1.f))));
	RI->SetLights(2, nullptr);
	EXPECT_EQ(RI->LightCount, 0);
	EXPECT_FALSE(PlatformGfxGetStatus(GFX_LIGHT0 + 2));
	Device->Unlock(RI);
}

// With frame buffer A on display the full-screen target draws into B and
// the glow list built for B, the frame being drawn, is called; with B on
// display the other way round. Without recorded lists nothing is called.
TEST_F(PSPRenderDeviceTest, TargetsAndListCallsFollowTheDisplayedBuffer)
{
	FStandInListCache Cache(0, 0x08500000);
	RI->PostLists[PSP_POST_GLOW_A] = 0x100;
	RI->PostLists[PSP_POST_GLOW_B] = 0x200;
	for (int Frame = 0; Frame < 2; Frame++)
	{
		Lock();
		DWORD Displayed = GEDisplayedFrameBuffer();
		RI->SetFullScreenTarget();
		FGfxFrameBuffers B;
		PlatformGfxGetFrameBuffers(&B);
		EXPECT_EQ(B.DrawOffset, Displayed == 0 ? GE_FRAME_BUFFER_B : GE_FRAME_BUFFER_A);
		Take();
		RI->CallGlowList();
		EXPECT_TRUE(Take().empty());
		DisplayListCache = &Cache;
		RI->CallGlowList();
		std::vector<uint32_t> W = Take();
		ASSERT_EQ(W.size(), 2u);
		EXPECT_EQ(W[1], GeWord(GE_CMD_CALL, (0x08500000 + (Displayed == 0 ? 0x200 : 0x100)) & 0xFFFFFF));
		DisplayListCache = nullptr;
		Device->Unlock(RI);
	}
}

// Offsets of recorded lists come back from load streams: only those that
// name a list of the cache's own buffer are called.
TEST_F(PSPRenderDeviceTest, OnlyOffsetsInsideTheCachesListsAreCalled)
{
	FPSPDisplayListCache* Cache = new (EC_EngineNew) FPSPDisplayListCache(1);
	const DWORD List = Cache->BeginList();
	Cache->RecordClear(GFX_CLEAR_COLOUR);
	Cache->EndList();
	Cache->RelocateAll();
	DisplayListCache = Cache;
	Lock();
	const DWORD Glow = GEDisplayedFrameBuffer() == 0 ? PSP_POST_GLOW_B : PSP_POST_GLOW_A;
	for (DWORD Offset : {List, List + 2, DLC_LIST_BYTES, 0xFFFFFF00u, 8u})
	{
		RI->PostLists[Glow] = Offset;
		Take();
		RI->CallGlowList();
		EXPECT_EQ(Has(Take(), GeWord(GE_CMD_CALL, (Cache->ListStart + Offset) & 0xFFFFFF)), Offset == List) << Offset;
	}
	Device->Unlock(RI);
	DisplayListCache = nullptr;
	EngineDelete(Cache);
}

// While the display shows no frame buffer (none yet, and a narrow target
// keeps the swap from showing one), buffer A counts as shown for every
// pass: the full-screen target draws into B, and the glow, downsample and
// composite lists are all B's.
TEST_F(PSPRenderDeviceTest, NothingShownCountsAsBufferAForEveryPass)
{
	FStandInListCache Cache(0, 0x08500000);
	RI->PostLists[PSP_POST_GLOW_A] = 0x100;
	RI->PostLists[PSP_POST_GLOW_B] = 0x200;
	RI->PostLists[PSP_POST_SOFTEN_DOWN_A] = 0x300;
	RI->PostLists[PSP_POST_SOFTEN_DOWN_B] = 0x400;
	RI->PostLists[PSP_POST_SOFTEN_COMPOSITE_A] = 0x500;
	RI->PostLists[PSP_POST_SOFTEN_COMPOSITE_B] = 0x600;
	Lock();
	RI->SetHalfSizeTarget();
	Device->Unlock(RI);
	ASSERT_EQ(PlatformDisplaySetFrameBuf(0, GE_BUFFER_STRIDE, DISPLAY_PSM_5650), DISPLAY_OK);
	Lock();
	EXPECT_EQ(GEDisplayedFrameBuffer(), GE_FRAME_BUFFER_A);
	RI->SetFullScreenTarget();
	FGfxFrameBuffers B;
	PlatformGfxGetFrameBuffers(&B);
	EXPECT_EQ(B.DrawOffset, GE_FRAME_BUFFER_B);
	DisplayListCache = &Cache;
	Take();
	RI->CallGlowList();
	RI->CallSoftenDownsampleList();
	RI->CallSoftenCompositeList();
	std::vector<uint32_t> W = Take();
	for (uint32_t Offset : {0x200u, 0x400u, 0x600u})
		EXPECT_TRUE(Has(W, GeWord(GE_CMD_CALL, (0x08500000 + Offset) & 0xFFFFFF))) << Offset;
	DisplayListCache = nullptr;
	Device->Unlock(RI);
}

// The frame delta is measured on the engine clock and capped at 0.1 s; each
// unlock counts a frame.
TEST_F(PSPRenderDeviceTest, FrameDeltaIsCappedAndFramesCounted)
{
	INT Frames = PSPFrameCount();
	Lock();
	Device->Unlock(RI);
	PlatformAdvanceManualClock(500000);
	Lock();
	EXPECT_FLOAT_EQ(RI->FrameDelta, 0.1f);
	Device->Unlock(RI);
	PlatformAdvanceManualClock(50000);
	Lock();
	EXPECT_NEAR(RI->FrameDelta, 0.05f, 1e-3);
	Device->Unlock(RI);
	EXPECT_EQ(PSPFrameCount(), Frames + 3);
	EXPECT_EQ(RI->FrameCounter, 3);
	// The seconds clock starts again after a memory image restore: the
	// next frame's delta is 0, not negative.
	PlatformAdvanceManualClock(5000000);
	Lock();
	Device->Unlock(RI);
	ResetSecondsClock();
	Lock();
	EXPECT_EQ(RI->FrameDelta, 0.f);
	Device->Unlock(RI);
}

namespace
{
	// The centre pixel of each frame the display presents, read as it is
	// presented.
	std::vector<uint16_t> PresentedCentres;
	void NotePresentedCentre(uint64_t, const FDisplayFrame& Frame, void*)
	{
		const uint16_t* Pixels = (const uint16_t*)PlatformPtr(PlatformCachedAddr(Frame.Address));
		PresentedCentres.push_back(Frame.Address ? Pixels[136 * GE_BUFFER_STRIDE + 240] : 0);
	}

	uint16_t CentreOf(DWORD Buffer)
	{
		return ((const uint16_t*)PlatformPtr(EDRAM_BASE + Buffer))[136 * GE_BUFFER_STRIDE + 240];
	}

	class FMenuMapHost : public FGameEngineHostLink
	{
	public:
		UBOOL MenuMap = 0;
		UBOOL BootOnMenuMap() override { return MenuMap; }
	};
} // namespace

// Frames as the frame draw makes them: lock, clear, unlock and present,
// with no target chosen. Each frame draws into the buffer not on display,
// so the two buffers take turns, and each present shows the frame finished
// last, never a buffer still to be drawn: red, green, then blue.
TEST_F(PSPRenderDeviceTest, FramesTakeTurnsBetweenTheBuffersAndShowWhenDrawn)
{
	const DWORD Clears[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}; // red in the low byte
	const uint16_t Red = 0x001F, Green = 0x07E0, Blue = 0xF800;
	PlatformDisplaySetPresentHook(NotePresentedCentre, nullptr);
	PresentedCentres.clear();
	for (int Frame = 0; Frame < 4; Frame++)
	{
		ASSERT_EQ(Device->Lock(nullptr, nullptr, nullptr), RI);
		if (Frame < 3)
			RI->Clear(1, Clears[Frame], 1);
		Device->Unlock(RI);
		Device->Present(nullptr);
		if (Frame == 0)
			PresentedCentres.clear(); // what the set-up's frames left
	}
	PlatformDisplaySetPresentHook(nullptr, nullptr);
	EXPECT_EQ(PresentedCentres, (std::vector<uint16_t>{Red, Green, Blue}));
	// Both buffers: blue on display, green in the other.
	const DWORD Shown = GEDisplayedFrameBuffer();
	FDisplayFrame Display;
	PlatformDisplayGetFrameBuf(&Display);
	EXPECT_EQ(PlatformCachedAddr(Display.Address), EDRAM_BASE + Shown);
	EXPECT_EQ(CentreOf(Shown), Blue);
	EXPECT_EQ(CentreOf(Shown ^ GE_FRAME_BUFFER_B), Green);
}

// On the menu map each frame starts from a reset render state: a texture
// left pending by the last frame is forgotten and every state is sent
// again; elsewhere it stays.
TEST_F(PSPRenderDeviceTest, OnTheMenuMapEachFrameStartsFromAResetState)
{
	FMenuMapHost Host;
	SetGameEngineHostLink(&Host);
	FSolidColorTexture* Solid = new (EC_EngineNew) FSolidColorTexture(0xFFFFFFFF);
	for (UBOOL MenuMap : {0, 1})
	{
		Host.MenuMap = MenuMap;
		Lock();
		RI->SetPendingTexture(0, Solid);
		RI->Pending.StateDirty = RI->Pending.BlendDirty = 0;
		Device->Unlock(RI);
		Lock();
		EXPECT_EQ(RI->Pending.PendingTexture[0], MenuMap ? nullptr : Solid) << MenuMap;
		EXPECT_EQ(RI->Pending.BlendDirty, MenuMap) << MenuMap;
		Device->Unlock(RI);
	}
	SetGameEngineHostLink(nullptr);
	EngineDelete(Solid);
}

// "PSPToggle" flips the first switch named and is handled with or without
// one; other commands are not the device's. A second Init keeps the
// interface; SetResolution changes nothing; Exit forgets the interface.
TEST_F(PSPRenderDeviceTest, CommandsAndLifeCycle)
{
	FOutputDevice* Ar = GlobalLog;
	INT Fans = PSPToggleSwitch(PSP_TOGGLE_FANS), Tiles = PSPToggleSwitch(PSP_TOGGLE_TILES);
	EXPECT_TRUE(Device->Exec("PSPToggle Fans", *Ar));
	EXPECT_NE(PSPToggleSwitch(PSP_TOGGLE_FANS), Fans);
	EXPECT_EQ(PSPToggleSwitch(PSP_TOGGLE_TILES), Tiles);
	EXPECT_TRUE(Device->Exec("PSPToggle", *Ar));
	EXPECT_TRUE(Device->Exec("PSPToggle Nothing", *Ar));
	EXPECT_NE(PSPToggleSwitch(PSP_TOGGLE_FANS), Fans);
	EXPECT_FALSE(Device->Exec("Stat Fps", *Ar));

	EXPECT_TRUE(Device->Init());
	EXPECT_EQ(GPSPRenderInterface, RI);
	EXPECT_FALSE(Device->SetResolution(nullptr, 640, 480, 1, 4));
	Device->Exit(nullptr);
	EXPECT_EQ(GPSPRenderInterface, nullptr);
	EXPECT_TRUE(Device->Init());
	RI = GPSPRenderInterface;
}

// A second device made while the first one's interface lives shares it:
// its construction, Exit and destruction leave the interface to the device
// that made it, which still draws with it.
TEST_F(PSPRenderDeviceTest, OnlyTheMakingDeviceTakesTheInterfaceDown)
{
	UObject* Second = UObject::ConstructObject(UPSPRenderDevice::GetClassObject(), Device->GetOuter(), FName("PSP2", FNAME_Add), 0);
	ASSERT_NE(Second, nullptr);
	EXPECT_EQ(GPSPRenderInterface, RI);
	EXPECT_TRUE(((UPSPRenderDevice*)Second)->Init());
	((UPSPRenderDevice*)Second)->Exit(nullptr);
	EXPECT_EQ(GPSPRenderInterface, RI);
	UObject::DeleteObject(Second);
	EXPECT_EQ(GPSPRenderInterface, RI);
	Lock();
	Device->Unlock(RI);
}

// A frame through the device: the interface's full-screen target, a clear
// of colour and depth and an untextured 2D sprite in colour 0xFF7F7F7F written through
// the library, run by the host graphics engine when the next frame starts.
TEST_F(PSPRenderDeviceTest, FrameThroughTheDeviceGivesItsPixels)
{
	Lock();
	Device->Unlock(RI);
	Lock();
	DWORD Target = GEDisplayedFrameBuffer() == 0 ? GE_FRAME_BUFFER_B : GE_FRAME_BUFFER_A;
	RI->SetFullScreenTarget();
	RI->ClearTarget(1, 0xFF00FF00, 1, 0x4321); // green
	PlatformGfxDisable(GFX_TEXTURE_2D);
	PlatformGfxColour(0xFF7F7F7F);
	PlatformGfxSprite2D(200, 100, GfxSize(8, 4), 0, 0, GfxSize(8, 4), 0);
	Device->Unlock(RI);
	Lock();
	Device->Unlock(RI);
	// Shown by the present, once the engine has drawn it.
	Device->Present(nullptr);
	const uint16_t* Colour = (const uint16_t*)PlatformPtr(EDRAM_BASE + Target);
	const uint16_t* Depth = (const uint16_t*)PlatformPtr(EDRAM_BASE + GE_DEPTH_BUFFER);
	EXPECT_EQ(Colour[0], 0x07E0);
	EXPECT_EQ(Colour[271 * GE_BUFFER_STRIDE + 479], 0x07E0);
	EXPECT_EQ(Depth[271 * GE_BUFFER_STRIDE + 479], 0x4321);
	// Untextured, the colour is not doubled: mid grey.
	EXPECT_EQ(Colour[101 * GE_BUFFER_STRIDE + 203], (15 << 11) | (31 << 5) | 15);
	EXPECT_EQ(Colour[104 * GE_BUFFER_STRIDE + 203], 0x07E0);
}
