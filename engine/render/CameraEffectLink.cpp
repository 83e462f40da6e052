#include "engine/render/CameraEffectLink.h"

namespace
{
	FCameraEffectLink NoCameraEffects;
}

// Kept out of the memory image: it points at code and is installed again
// by the camera effect classes.
FCameraEffectLink* CameraEffectLink = &NoCameraEffects;

void SetCameraEffectLink(FCameraEffectLink* Link)
{
	CameraEffectLink = Link ? Link : &NoCameraEffects;
}
