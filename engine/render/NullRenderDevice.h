#pragma once
#include "core/containers/Array.h"
#include "engine/render/NullRenderInterface.h"
#include "engine/render/RenderDevice.h"

// A render device that draws nothing: the frame's drawing code runs (scene
// walk, material choice, dynamic geometry) while its interface drops every
// drawing request.
class UNullRenderDevice : public URenderDevice
{
	DECLARE_CLASS(UNullRenderDevice, URenderDevice, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/NullRenderDeviceMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UNullRenderDevice();
	~UNullRenderDevice() override;

	// The scratch buffer starts with 65536 bytes.
	UBOOL Init() override;
	// Asks the viewport to resize; succeeds.
	UBOOL SetResolution(UObject* Viewport, INT Width, INT Height, UBOOL Fullscreen, INT ColorBytes) override;
	void Exit(UObject* Viewport) override { (void)Viewport; }
	void Flush(UObject* Viewport) override { (void)Viewport; }
	// No command is the null device's.
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
	// The same interface every time.
	FRenderInterface* Lock(UObject* Viewport, BYTE* HitData, INT* HitSize) override;
	void Unlock(FRenderInterface* RI) override { (void)RI; }
	FRenderDeviceRecord* GetDeviceRecord() override { return &DeviceRecord; }
	// Its own query; nothing in the system asks it.
	virtual INT NullDeviceQuery() { return 1; }

	// Gives a dynamic stream room for its vertices: the buffer's count
	// grows to Size when it holds fewer bytes, its capacity to Size + 8 when
	// it has less; it never shrinks. Answers the buffer's memory.
	BYTE* ScratchFor(INT Size);
};
