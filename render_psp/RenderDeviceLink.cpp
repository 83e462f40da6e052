#include "render_psp/RenderDeviceLink.h"

namespace
{
	FRenderDeviceLink NoRenderDevice;
}

// Kept out of the memory image (it points at code).
FRenderDeviceLink* RenderDeviceLink = &NoRenderDevice;

void SetRenderDeviceLink(FRenderDeviceLink* Link)
{
	RenderDeviceLink = Link ? Link : &NoRenderDevice;
}
