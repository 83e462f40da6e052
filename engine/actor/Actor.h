#pragma once
#include "core/object/CoreClasses.h"
#include "core/math/Geometry.h"
#include "core/math/Rotator.h"
#include "core/math/Vector.h"
#include "core/math/Coords.h"
#include "core/math/Matrix.h"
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
class FCollisionHash;
struct FMatrix;
struct FCheckResult;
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
	// Whether a check or move of SourceActor (may be null) carrying
	// TraceFlags may consider this actor. The actor classes' trace filters
	// come later; until then every candidate is accepted.
	virtual UBOOL AcceptsTraceFrom(AActor* SourceActor, DWORD TraceFlags)
	{
		(void)SourceActor;
		(void)TraceFlags;
		return 1;
	}

	// Sets bNetDirty (every native setter of a replicated member does).
	void SetNetDirty() { ActorFlags2 |= bNetDirty; }
	// Makes the render record stale: the drawn shape or transform changed.
	void MarkRenderDataDirty() { RenderRevision++; }
	// The actor's frame: its rotated axes with Location as origin.
	FCoords GetLocalToWorldCoords() const;
	// Pivot, scale, rotation and location in one matrix, and its inverse.
	// A zero scale on an axis counts as 1 there, so neither is ever
	// non-finite.
	FMatrix GetLocalToWorldMatrix() const;
	FMatrix GetWorldToLocalMatrix() const;
	// The render record, made on first need (never built, so stale).
	FActorRenderInfo* GetRenderInfo();
	// Rebuilds the render record and, with a level model, the leaves and
	// ambient colour; a deleted actor keeps its last record.
	void UpdateRenderData();
	// Whether the level this actor is in has begun play.
	bool HasPlayBegun() const;
	// Fires the script event Name, when the class has it, through the
	// event gate.
	void SendEvent(EName Name, void* Parms);

	// Touching, collision and attachment.
	// Sets the owner, telling the old one "LostChild" and the new one
	// "GainedChild". An owner that is owned by this actor, directly or
	// further up, is refused (false) and nothing changes.
	bool SetOwner(AActor* NewOwner);
	// Whether this actor stands on Other along the Base chain, or shares a
	// non-zero AttachGroup with an actor of that chain. A chain that comes
	// back on itself (a damaged package) ends the walk.
	bool IsBasedOn(const AActor* Other) const;

	// Records Other as touching and fires "Touch" on this actor; answers
	// whether Other is still touching after the event.
	bool AddTouching(AActor* Other);
	// Records a touch on both sides; B records A only when A still touches
	// B after its event.
	static bool BeginMutualTouch(AActor* A, AActor* B);
	// Ends the touch of A and B on both sides ("UnTouch" on A unless
	// bNoNotifySelf, then on B); answers the entries removed from B's list.
	static INT EndTouch(AActor* A, AActor* B, bool bNoNotifySelf);

	// Whether this actor moves others out of its way: a mover with a static
	// mesh, or one of the pushing physics modes.
	bool IsEncroacher();
	// Whether this actor is blocked by Other.
	bool IsBlockedBy(AActor* Other);
	// Switches the collision bits, keeping the collision hash and the touch
	// lists in step.
	void SetCollision(bool NewCollideActors, bool NewBlockActors, bool NewBlockPlayers);
	// The native setters of the drawn shape and the collision size; each
	// refiles the actor in the collision hash.
	void SetCollisionSize(FLOAT NewRadius, FLOAT NewHeight);
	void SetDrawScale(FLOAT NewScale);
	void SetDrawScale3D(const FVector& NewScale3D);
	void SetStaticMesh(UStaticMesh* NewStaticMesh);
	void SetDrawType(BYTE NewDrawType);
	// The collision hash of the level this actor is in, or null.
	FCollisionHash* GetCollisionHash() const;
	// The team byte of a pawn, and whether it carries the objective item;
	// the pawn class answers these, an engine without pawns answers 0.
	static BYTE TeamOfPawn(APawn* Pawn);
	static bool PawnCarriesObjective(APawn* Pawn);
	// A pawn's Health; the pawn class answers it, an engine without pawns
	// answers 0.
	static INT HealthOfPawn(APawn* Pawn);
	// Whether this actor and Other overlap (the collision bits and kinds of
	// both, then their cylinders or the primitive of one against the other);
	// Hit, when given, receives the primitive's record.
	bool IsOverlapping(AActor* Other, FCheckResult* Hit);

	// The replicated animation state of channel 0, packed into bytes.
	void SetSimAnim(bool bSkip, FName Sequence, bool bLoop, FLOAT Rate, FLOAT Frame, FLOAT TweenRate, FLOAT PlaySpeed);
	// The decoded play rate, frame and tween time of SimAnim. A stored tween
	// rate of 0 means no tween (time 0).
	FLOAT GetSimAnimRate() const;
	FLOAT GetSimAnimFrame() const;
	FLOAT GetSimAnimTweenTime() const;

	// Skeletal branch exclusions by bone index. Indices are kept as bytes:
	// one outside 0..255 is refused (false) rather than stored aliased.
	bool AddExcludedBranch(INT BoneIndex);
	bool RemoveExcludedBranch(INT BoneIndex);

	// A 0..1 fall-off: rising from 0 to 1 over the inner distance, or
	// falling from 1 beyond the inner distance to 0 at Radius.
	static FLOAT ComputeAttenuation(FLOAT Ratio, FLOAT Distance, FLOAT Radius, bool bRising);
};
