#pragma once
#include "render_psp/RenderDeviceLink.h"

// What the launcher's system state and main loop ask of the console's
// display: the engine's start installs it once the graphics engine has its
// default state (a memory image restore keeps it installed).
class FPSPDeviceLink : public FRenderDeviceLink
{
public:
	void SyncGraphics() override;
	void SwapBuffers() override;
	// Clears the draw buffer to opaque black: in the open frame, else in a
	// small list of its own run at once.
	void DrawClearScreen() override;
	// Rows are clipped to the screen; RowBytes beyond a buffer row are cut.
	void CopyToFrameBuffers(const BYTE* Picture, INT RowBytes, INT FirstRow, INT Rows) override;
	void AllocDisplayLists() override;
	void ShadeFrames(UBOOL On) override;
};

extern FPSPDeviceLink PSPDeviceLink;

// Forgets the clear's list without giving it back: for a new boot pass,
// whose engine heap starts afresh.
void ForgetPSPClearList();
