#pragma once
#include "core/object/CoreClasses.h"
#include "core/object/NativeMembers.h"
#include "engine/render/RenderResource.h"

class FRenderInterface;

// The record a device hands out by address (GetDeviceRecord): an address
// slot, then six values; every device of the system starts it as
// (0, 1, 65535, 65535, 0, 1, 0) and nothing changes it.
struct FRenderDeviceRecord
{
	DWORD Address = 0;
	INT Values[6] = {1, 0xFFFF, 0xFFFF, 0, 1, 0};
};

// The interface between the engine's frame drawing and a graphics back
// end. The viewport makes one device from the class that
// "ini:Engine.Engine.RenderDevice" names, calls Init once, and each frame
// locks it for the render interface, draws through that, unlocks and
// presents. The operations keep their order; those without a name here do
// nothing (or answer 0) on every device of the system; the base class is
// abstract (no object of it is made), so its own answers are those of "no
// device": Init fails, Lock gives no interface. Dropping one cached
// resource by its id (FlushResource) is the level's seam into the device.
class URenderDevice : public USubsystem, public FRenderResourceFlush
{
	DECLARE_CLASS(URenderDevice, USubsystem, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/RenderDeviceMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	URenderDevice()
	{}

	// Declares the configuration properties (inherited by every device).
	static void StaticConstructor(UObject* Defaults);

	// True on success; false makes the viewport delete the device.
	virtual UBOOL Init() { return 0; }
	virtual UBOOL SetResolution(UObject* Viewport, INT Width, INT Height, UBOOL Fullscreen, INT ColorBytes)
	{
		(void)Viewport;
		(void)Width;
		(void)Height;
		(void)Fullscreen;
		(void)ColorBytes;
		return 0;
	}
	// Before the viewport deletes a device that is not the engine's.
	virtual void Exit(UObject* Viewport) { (void)Viewport; }
	// Drops every cached resource.
	virtual void Flush(UObject* Viewport) { (void)Viewport; }
	void FlushResource(QWORD CacheId) override { (void)CacheId; }
	virtual INT UnusedQuery() { return 0; }
	virtual void UpdateGamma(UObject* Viewport) { (void)Viewport; }
	virtual void RestoreGamma(UObject* Viewport) { (void)Viewport; }
	// Exec (the command interface) comes next; the devices override it.
	// Begins a frame: the interface to draw through, or null to skip it.
	virtual FRenderInterface* Lock(UObject* Viewport, BYTE* HitData, INT* HitSize)
	{
		(void)Viewport;
		(void)HitData;
		(void)HitSize;
		return nullptr;
	}
	virtual void Unlock(FRenderInterface* RI) { (void)RI; }
	virtual void Present(UObject* Viewport) { (void)Viewport; }
	virtual void UnusedSlot13() {}
	virtual void UnusedSlot14() {}
	// A record held inside the device.
	virtual FRenderDeviceRecord* GetDeviceRecord() { return nullptr; }
};
