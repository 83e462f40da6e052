#pragma once
#include "core/object/CoreClasses.h"
#include "core/math/Geometry.h"
#include "core/math/Rotator.h"
#include "core/math/Vector.h"
#include "engine/level/ModelRegion.h"

class AActor;
class ALevelInfo;
class APawn;
class APhysicsVolume;
class AInventory;
class ULevel;
class UMesh;
class UMeshInstance;
class UStaticMesh;
class UMaterial;
class UModel;
class USound;
class UPrimitive;
struct FMatrix;
struct FActorRenderInfo;
struct FLightRenderInfo;

// The replicated animation state of channel 0.
struct FAnimRep
{
	FName Sequence;
	BYTE bLoop = 0;
	BYTE Rate = 0;
	BYTE Frame = 0;
	BYTE TweenRate = 0;
};

// The slim base of everything placed in a level: what the navigation lists
// and the smallest replication set need.
class UActorLite : public UObject
{
	DECLARE_CLASS(UActorLite, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/ActorLiteMembers.inc"
#include "core/object/NativeMemberDeclare.inc"

	UActorLite()
	{}
};

// The base class of everything that lives in a level.
class AActor : public UActorLite
{
	DECLARE_CLASS(AActor, UActorLite, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/ActorMembers.inc"
#include "core/object/NativeMemberDeclare.inc"

	// Role of an actor that owns its state.
	static constexpr BYTE ROLE_Authority = 4;

	AActor() {}

	// UObject.
	void CallEvent(UFunction* Function, void* Parms) override;
	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	UBOOL IsPendingDelete() override { return (ActorFlags2 & bDeleted) != 0; }
	void PostEditChange() override;
	void MarkNetDirty(UProperty* Property) override;

	// The actor's own operations, in slot order.
	virtual UBOOL AcceptsToucher(AActor* Other)
	{
		(void)Other;
		return 1;
	}
	virtual UBOOL IsInfantryOrMind() { return 0; }
	virtual APawn* GetPlayerPawn() { return nullptr; }
	virtual UBOOL IsHumanControlled() { return 0; }
	// The server's replication priority (the online build's).
	virtual FLOAT GetNetPriority(FLOAT Time, AActor* Recent, FLOAT Lag);
	virtual FLOAT GetWorldLightRadius() { return 25.f * (LightRadius + 1.f); }
	virtual void NotifyMoved() {}
	virtual void RefreshProjection() {}
	virtual void NotifySpawned() {}
	virtual UMaterial* GetSkin(INT Index);
	virtual INT UnnamedQueryA() { return 0; }
	virtual void ReleaseResources() {}
	virtual UPrimitive* GetPrimitive(UBOOL bAlternate);
	virtual void NotifyBump(AActor* Other);
	virtual void NotifyAnimEnd(INT Channel);
	virtual void TickAfterPhysics(FLOAT DeltaSeconds) { (void)DeltaSeconds; }
	virtual UBOOL IsLocallyControlled() { return 0; }
	virtual FLOAT GetBrightness(FLOAT Scale);
	virtual AActor* AsFlaggedActor() { return (ActorFlags2 & bWorldGeometry) ? this : nullptr; }
	virtual UBOOL IsWorldGeometryActor(AActor* Other) { return (ActorFlags2 & bWorldGeometry) && Other == this; }
	virtual void BeginReachTest() {}
	virtual void EndReachTest() {}
	virtual UBOOL IsBrush() { return 0; }
	virtual UBOOL IsMover() { return 0; }
	virtual UBOOL IsVolume() { return 0; }
	virtual UBOOL IsPawn() { return 0; }
	virtual UBOOL IsProjectile() { return 0; }
	virtual APawn* GetPawn() { return nullptr; }
	virtual UBOOL UnnamedQueryB() { return 1; }
	virtual void DrawJEXHudC(UObject* A, UObject* B, UObject* C, UObject* D)
	{
		(void)A;
		(void)B;
		(void)C;
		(void)D;
	}
	virtual UBOOL IsJexPawn() { return 0; }
	virtual void DrawOverlay(UObject* Canvas) { (void)Canvas; }

	// Sets bNetDirty (every native setter of a replicated member does).
	void SetNetDirty() { ActorFlags2 |= bNetDirty; }
	// Makes the render record stale: the drawn shape or transform changed.
	void MarkRenderDataDirty() { RenderRevision++; }
	// Whether the level this actor is in has begun play.
	bool HasPlayBegun() const;
	// Fires the script event Name, when the class has it, through the
	// event gate.
	void SendEvent(const TCHAR* Name, void* Parms);

	// Touching, collision and attachment.
	// Sets the owner, telling the old one "LostChild" and the new one
	// "GainedChild". An owner that is owned by this actor, directly or
	// further up, is refused (false) and nothing changes.
	bool SetOwner(AActor* NewOwner);
	// Whether this actor stands on Other along the Base chain, or shares a
	// non-zero AttachGroup with an actor of that chain. A chain that comes
	// back on itself (a damaged package) ends the walk.
	bool IsBasedOn(const AActor* Other) const;
};
