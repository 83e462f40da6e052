#include "engine/effects/Projectors.h"

IMPLEMENT_CLASS(AProjector, "Engine", "Projector", 0)
IMPLEMENT_CLASS(ADynamicProjector, "Engine", "DynamicProjector", 0)

#define NATIVE_MEMBER_CLASS AProjector
#define NATIVE_MEMBER_NAME "Projector"
#define NATIVE_MEMBER_FILE "engine/effects/ProjectorMembers.inc"
#include "core/object/NativeMemberRows.inc"

static_assert(sizeof(ADynamicProjector) == sizeof(AProjector), "the dynamic projector adds no members");
const FNativeMemberList ADynamicProjector::MemberList = {"DynamicProjector", (INT)sizeof(ADynamicProjector), nullptr, 0};

void ADynamicProjector::PostEditChange()
{
	AActor::PostEditChange();
	Detach(1);
	Attach();
}

void ADynamicProjector::NotifyMoved()
{
	if (Location == ProjectedLocation)
		return;
	Detach(1);
	Attach();
}

void ADynamicProjector::RefreshProjection()
{
	AActor::SetZone(0, 0);
	Attach();
}

void ADynamicProjector::TickAfterPhysics(FLOAT DeltaSeconds)
{
	(void)DeltaSeconds;
	if (Physics == PHYS_Rotating)
		UpdateProjection();
}
