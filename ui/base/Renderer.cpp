/*
 * Keeps the process's one renderer pointer.
 */
#include "ui/base/Renderer.h"
#include "platform/ImageSection.h"

namespace
{
	ENGINE_IMAGE_DATA OrvelRenderer* TheRenderer = nullptr;
}

OrvelRenderer* GetRenderer() { return TheRenderer; }

void SetRenderer(OrvelRenderer* Renderer) { TheRenderer = Renderer; }

void ReleaseRenderer()
{
	// Deleting null does nothing, so a repeated release is harmless.
	delete TheRenderer;
	TheRenderer = nullptr;
}
