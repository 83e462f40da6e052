#pragma once
#include "core/math/Geometry.h"
#include "core/math/Matrix.h"
#include "engine/actor/Actor.h"
#include "engine/level/Primitive.h"
#include "engine/render/Material.h"

class AProjector;
class UBitmapMaterial;
class UParticleMaterial;

typedef FPlane FProjectorPlanes[6];
typedef FVector FProjectorCorners[8];

// The record of an attached projection, shared by the projector and the
// level's projector list (engine heap, tag "FProjectorRenderInfo"). Each
// holder keeps one reference; whoever takes References to 0 frees it.
// Projector is not a reference: it goes null when the projector lets go.
struct FProjectorRenderInfo
{
	// RenderFlags bits.
	static constexpr INT RF_Perspective = 0x1;
	static constexpr INT RF_Flag11 = 0x2;
	static constexpr INT RF_Falloff = 0x4;
	static constexpr INT RF_Flag13 = 0x8;
	static constexpr INT RF_Flag12 = 0x10;

	AProjector* Projector = nullptr;
	INT References = 0;
	FLOAT DrawStamp = 0.f;
	FLOAT ExpiryTime = 0.f;
	UMaterial* Material = nullptr;
	UBitmapMaterial* FalloffTexture = nullptr;
	BYTE DrawOptionA = 0;
	BYTE DrawOptionB = 0;
	FMatrix ProjectionMatrix;
	FMatrix InverseProjectionMatrix;
	FVector BoxCenter;
	FVector BoxExtent;
	FPlane VolumePlanes[6];
	FMatrix FalloffMatrix;
	INT RenderFlags = 0;

	// The records made and not yet freed.
	static INT LiveRecords;

	// A new record in the engine heap, filled from the projector, with no
	// references yet.
	static FProjectorRenderInfo* Make(AProjector* Projector, FLOAT ExpiryTime);
	void Init(AProjector* InProjector, FLOAT InExpiryTime);
	void AddReference() { References++; }
	// Drops one reference; the record is freed when none is left.
	void Release();
};

// The actor that casts its material along its facing. It keeps the
// projection volume (UpdateVolume) and, while attached, a render record
// that it shares with the level. It collides as its volume box through the
// shared projector primitive, which is how emitter actors find it.
class AProjector : public AActor
{
	DECLARE_CLASS(AProjector, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/effects/ProjectorMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Trace flags that never reach a projector, and the one that does.
	static constexpr DWORD TRACE_RefusedByProjectors = 0x102060;
	static constexpr DWORD TRACE_RefusedByProjectorsToo = 0x80000;
	static constexpr DWORD TRACE_Projectors = 0x4000;

	AProjector()
	{}

	// AActor.
	void Destroy() override;
	void PostEditChange() override;
	// Attaches again when Location differs from LastAttachLocation.
	void NotifyMoved() override;
	void RefreshProjection() override;
	UBOOL AcceptsTraceFrom(AActor* Source, DWORD TraceFlags) override;
	UPrimitive* GetPrimitive(UBOOL bAlternate) override;
	// Spinning projectors rebuild their volume every tick.
	void TickAfterPhysics(FLOAT DeltaSeconds) override;

	// Builds the volume and a new record and hands it to the level or the
	// terrain under it; refused without a material, on a dedicated server
	// and when the client or its device has projectors off.
	virtual void Attach();
	// Lets go of the record, which expires now (or never at time 0).
	virtual void Detach(UBOOL bForce);
	// Lets go of the record, leaving its expiry as it is.
	virtual void Abandon();
	// The corners, planes, box and matrices of the projection volume.
	virtual void UpdateVolume();
	// Fills record Index (below 4) of the particle material.
	virtual void FillParticleProjectorInfo(UParticleMaterial* Material, INT Index);

	DECLARE_NATIVE(execAttachProjector)
	DECLARE_NATIVE(execDetachProjector)
	DECLARE_NATIVE(execAbandonProjector)
	DECLARE_NATIVE(execAttachActor)
	DECLARE_NATIVE(execDetachActor)

private:
	// Whether the client, the device and the net mode let projectors show.
	bool ProjectionAllowed() const;
	// Offers the record to the sectors of the zone's terrains under the box.
	void AttachToTerrain(FProjectorRenderInfo* Info);
	// Files the actor in the collision hash again when its box changed.
	void RefileCollision(const FBox& OldBox);
};

// A projector that follows its actor; it behaves as every projector does.
class ADynamicProjector : public AProjector
{
	DECLARE_CLASS(ADynamicProjector, AProjector, UObject)
public:
	static const FNativeMemberList MemberList;
	ADynamicProjector()
	{}
};

// The collision primitive every projector reports: the owner's volume box
// as its collision box. One object serves all projectors.
class UProjectorPrimitive : public UPrimitive
{
	DECLARE_CLASS(UProjectorPrimitive, UPrimitive, UObject)
public:
	static const FNativeMemberList MemberList;
	UProjectorPrimitive() {}

	void Destroy() override;
	// The box of half-size Extent at Location against the volume (the
	// frustum planes by the box's support radius, then the volume box
	// grown by Extent); 1 when the owner is not a projector.
	UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags) override;
	// The swept box clipped by the twelve inward planes of the grown
	// volume; a start inside hits at time 0 with the normal against the
	// direction of travel.
	UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent, DWORD ExtraNodeFlags,
		DWORD TraceFlags) override;
	FBox GetCollisionBoundingBox(const AActor* Owner) const override;
	UBOOL UseCylinderCollision(const AActor* Owner) override
	{
		(void)Owner;
		return 0;
	}
	FVector GetEncroachExtent(const AActor* Owner) override;
	FVector GetEncroachCenter(const AActor* Owner) override;
};

// The shared projector primitive, made on first request.
UPrimitive* GetProjectorPrimitive();
// The object GetProjectorPrimitive keeps, or null.
extern UProjectorPrimitive* ProjectorDefaultPrimitive;

// A material kind of its own among the rendered materials, with the
// default material answers; scripts give it its fields.
class UProjectorMaterial : public URenderedMaterial
{
	DECLARE_CLASS(UProjectorMaterial, URenderedMaterial, UObject)
public:
	static const FNativeMemberList MemberList;
	UProjectorMaterial() {}
};

struct FNativeRow;
FNativeRow* FindProjectorNative(const TCHAR* Name);
