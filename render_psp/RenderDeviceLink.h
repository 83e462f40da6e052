#pragma once
#include "core/base/Types.h"

// What the launcher's system state and main loop ask of the display and
// the graphics engine. The console's render device (UPSPRenderDevice) will
// implement this and install itself with SetRenderDeviceLink when the
// viewport creates it; until then the base class stands for "no display":
// nothing is drawn or swapped, and nothing paces the frames.
class FRenderDeviceLink
{
public:
	virtual ~FRenderDeviceLink() = default;

	// Waits until the graphics engine has finished its lists.
	virtual void SyncGraphics() {}
	// Swaps the display buffers once.
	virtual void SwapBuffers() {}
	// Runs the display list that the system state's ClearScreen prepared
	// (clear to opaque black).
	virtual void DrawClearScreen() {}
	// Copies Rows rows of RowBytes bytes into rows FirstRow on of both frame
	// buffers.
	virtual void CopyToFrameBuffers(const BYTE* Picture, INT RowBytes, INT FirstRow, INT Rows)
	{
		(void)Picture;
		(void)RowBytes;
		(void)FirstRow;
		(void)Rows;
	}
	// Allocates new graphics display lists (after a resume).
	virtual void AllocDisplayLists() {}
	// Whether the buffer swap waits for the display, so that frames that
	// only swap need no sleep of their own.
	virtual UBOOL PacesFrames() { return 0; }
	// Whether the frames from now on are shaded (on by default): a frame
	// that is not runs its draw as the null render device's does (the
	// scene walk, the HUD and the dynamic streams' vertices), while no list
	// reaches the graphics engine and nothing is presented. A precache
	// draw is shaded in either case.
	virtual void ShadeFrames(UBOOL On) { (void)On; }
};

// The render device as the launcher sees it; never null.
extern FRenderDeviceLink* RenderDeviceLink;
// Installs the render device's link; null puts the do-nothing base back.
void SetRenderDeviceLink(FRenderDeviceLink* Link);
