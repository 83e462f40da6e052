/*
 * Stands in for a real render device: it accepts resolution changes and locks, and hands out one
 * interface that draws nothing. Its working state is the scratch buffer, which Init sizes and
 * ScratchFor grows for dynamic streams.
 */
#include "engine/render/NullRenderDevice.h"
#include "engine/game_engine/ClientLink.h"

IMPLEMENT_CLASS(UNullRenderDevice, "Engine", "NullRenderDevice", CF_Config)

#define NATIVE_MEMBER_CLASS UNullRenderDevice
#define NATIVE_MEMBER_NAME "NullRenderDevice"
#define NATIVE_MEMBER_FILE "engine/render/NullRenderDeviceMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	constexpr INT INITIAL_SCRATCH_BYTES = 65536;
}

UNullRenderDevice::UNullRenderDevice()
{
	// The interface reaches the scratch buffer through this pointer.
	NullInterface.Device = this;
}

UNullRenderDevice::~UNullRenderDevice()
{
	ScratchBuffer.Empty();
}

UBOOL UNullRenderDevice::Init()
{
	// Emptying first makes a repeated Init start again from the initial size.
	ScratchBuffer.Empty();
	ScratchBuffer.Add(INITIAL_SCRATCH_BYTES);
	return 1;
}

UBOOL UNullRenderDevice::SetResolution(UObject* Viewport, INT Width, INT Height, UBOOL Fullscreen, INT ColorBytes)
{
	(void)Fullscreen;
	(void)ColorBytes;
	ClientLink->ResizeViewport(Viewport, 16, Width, Height, 1);
	return 1;
}

UBOOL UNullRenderDevice::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	(void)Cmd;
	(void)Ar;
	return 0;
}

FRenderInterface* UNullRenderDevice::Lock(UObject* Viewport, BYTE* HitData, INT* HitSize)
{
	(void)Viewport;
	(void)HitData;
	(void)HitSize;
	return &NullInterface;
}

BYTE* UNullRenderDevice::ScratchFor(INT Size)
{
	// With 65536 bytes held, a request for 70000 adds 4464; a smaller request changes nothing.
	if (ScratchBuffer.Num < Size)
		ScratchBuffer.Add(Size - ScratchBuffer.Num);
	return ScratchBuffer.GetData();
}
