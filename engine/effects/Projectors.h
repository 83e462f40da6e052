#pragma once
#include "engine/actor/Actor.h"

// Projectors: actors that cast a material onto what lies before them.
// Building and releasing the projection comes with the effects; until
// then Attach only notes where it projected from, and Detach and
// UpdateProjection do nothing.
class AProjector : public AActor
{
	DECLARE_CLASS(AProjector, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/effects/ProjectorMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AProjector()
	{}

	// Builds the projection and attaches it to what it falls on, noting
	// Location as the place projected from.
	virtual void Attach() { ProjectedLocation = Location; }
	// Releases the projection.
	virtual void Detach(UBOOL bForce) { (void)bForce; }
	// Recomputes the projection from the current rotation.
	virtual void UpdateProjection() {}
};

// A projector that follows its actor: it projects again when it moves
// and, with rotating physics, whenever it turns.
class ADynamicProjector : public AProjector
{
	DECLARE_CLASS(ADynamicProjector, AProjector, UObject)
public:
	static const FNativeMemberList MemberList;
	ADynamicProjector()
	{}

	void PostEditChange() override;
	// Projects again when Location differs from where it last projected.
	void NotifyMoved() override;
	void RefreshProjection() override;
	void TickAfterPhysics(FLOAT DeltaSeconds) override;
};
