/*
 * Moves a sky zone by a scaled part of the view's distance from a world anchor; the link checks
 * the zone's class and its parallax flag before it passes the view on.
 */
#include "engine/render/ParallaxSkyZone.h"
#include "engine/render/SkyZoneLink.h"

IMPLEMENT_CLASS(AParallaxSkyZoneInfo, "Engine", "ParallaxSkyZoneInfo", 0)

#define NATIVE_MEMBER_CLASS AParallaxSkyZoneInfo
#define NATIVE_MEMBER_NAME "ParallaxSkyZoneInfo"
#define NATIVE_MEMBER_FILE "engine/render/ParallaxSkyZoneMembers.inc"
#include "core/object/NativeMemberRows.inc"

void AParallaxSkyZoneInfo::UpdateParallax(const FVector& ViewLocation)
{
	if (!WorldAnchor || !SkyAnchor)
		return;
	const FVector& Sky = SkyAnchor->Location;
	const FVector& World = WorldAnchor->Location;
	// With Sky.X = 1000, World.X = 200, a view at 300 and a scale of 0.1, X becomes 1000 + 100 *
	// 0.1 = 1010.
	Location.X = Sky.X + (ViewLocation.X - World.X) * ParallaxScale;
	Location.Y = Sky.Y + (ViewLocation.Y - World.Y) * ParallaxScale;
	Location.Z = Sky.Z + (ViewLocation.Z - World.Z) * ParallaxScale;
	Location.W = Sky.W + (ViewLocation.W - World.W) * ParallaxScale;
}

void FParallaxSkyZoneLink::UpdateParallaxView(AActor* SkyZone, const FVector& ViewOrigin)
{
	if (!SkyZone || !SkyZone->IsA(AParallaxSkyZoneInfo::GetClassObject()))
		return;
	AParallaxSkyZoneInfo* Parallax = (AParallaxSkyZoneInfo*)SkyZone;
	if (Parallax->SkyZoneFlags & ASkyZoneInfo::bUseParallax)
		Parallax->UpdateParallax(ViewOrigin);
}
