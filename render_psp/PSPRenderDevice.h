#pragma once
#include "core/containers/Array.h"
#include "engine/render/RenderDevice.h"

class FPSPRenderInterface;

// The console's render device: it owns the one render interface, opens a
// graphics frame at each Lock, closes it at Unlock, presents the finished
// frame at Present, and takes the console command "PSPToggle". Resolution
// and gamma do nothing here. Only the device that made the interface takes
// it down (Exit, or its destruction).
class UPSPRenderDevice : public URenderDevice
{
	DECLARE_CLASS(UPSPRenderDevice, URenderDevice, UObject)
public:
#define NATIVE_MEMBER_FILE "render_psp/PSPRenderDeviceMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UPSPRenderDevice();
	~UPSPRenderDevice() override;

	// Makes the render interface once (while none exists); answers 1.
	UBOOL Init() override;
	UBOOL SetResolution(UObject* Viewport, INT Width, INT Height, UBOOL Fullscreen, INT ColorBytes) override;
	// Flushes, shuts the graphics engine down and deletes the interface;
	// nothing unless this device made it.
	void Exit(UObject* Viewport) override;
	// Deletes every resource copy the interface keeps.
	void Flush(UObject* Viewport) override;
	// Deletes the copy of one resource.
	void FlushResource(QWORD CacheId) override;
	// "PSPToggle" with "Terrain", "StaticMesh", "Skeletal", "Fans" or
	// "Tiles" (the first found) flips that drawing switch; any "PSPToggle"
	// is handled.
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
	FRenderInterface* Lock(UObject* Viewport, BYTE* HitData, INT* HitSize) override;
	void Unlock(FRenderInterface* RI) override;
	// Presents the finished frame: the buffer the last frame start put on
	// display, which the engine has drawn by now.
	void Present(UObject* Viewport) override;
	FRenderDeviceRecord* GetDeviceRecord() override { return &DeviceRecord; }
};

// The drawing switches of "PSPToggle", in its order (0 or 1 each).
enum EPSPToggle : INT
{
	PSP_TOGGLE_TERRAIN,
	PSP_TOGGLE_STATIC_MESH,
	PSP_TOGGLE_SKELETAL,
	PSP_TOGGLE_FANS,
	PSP_TOGGLE_TILES,
	PSP_TOGGLE_COUNT,
};
INT PSPToggleSwitch(INT Which);

// Whether the device shades its frames (on by default; the launcher's
// QOR_DRAW_FROM turns it off for a run's first frames). While it is off,
// Lock answers a render interface that draws nothing, as the null render
// device's: the frame's draw runs on it, its dynamic streams still fill
// their vertices, no graphics frame is opened and Present shows nothing.
// A precache draw is always shaded.
void SetPSPFramesShaded(UBOOL On);
UBOOL PSPFramesShaded();
FRenderInterface* PSPUnshadedInterface();

// The classes of the "PSPRender" package, for the launcher's registration.
typedef UClass* (*FPSPRenderClassAccessor)();
constexpr INT PSPRenderClassCount = 1;
extern const FPSPRenderClassAccessor PSPRenderClassAccessors[PSPRenderClassCount];
