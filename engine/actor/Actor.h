#pragma once
#include "core/object/CoreClasses.h"
#include "core/math/Geometry.h"
#include "core/math/Rotator.h"
#include "core/math/Vector.h"
#include "core/math/Color.h"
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
class UAudioSubsystem;
class USound;
class USoundProps;
class UPrimitive;
class UReachSpec;
class FCollisionHash;
class FActorRepChannel;
class UPackageMap;
struct FMatrix;
struct FCheckResult;
struct FActorRenderInfo;
struct FLightRenderInfo;
struct FCheckResult;
struct FFrame;
struct FExtendedAttachPoint;
struct FExtendedAttachMesh;
struct FReplicationViewers;

// One broadcast sound as each listener hears it.
struct FSoundBroadcast
{
	AActor* Actor;
	BYTE Slot;
	INT Id;
	USound* Sound;
	// Volume, radius and pitch as given.
	const FVector* Record;
	DWORD ValueA, ValueB;
	// The radius, 80 when none was given.
	FLOAT Radius;
	INT Sequence;
};

// The physics modes (the actor's Physics byte). Modes 7 and 13 to 16 have
// no step of their own; the move code treats 14 to 16 as pushing modes.
enum EPhysicsMode : BYTE
{
	PM_None = 0,
	PM_Walking = 1,
	PM_Falling = 2,
	PM_Swimming = 3,
	PM_Flying = 4,
	PM_Rotating = 5,
	PM_Projectile = 6,
	PM_Unused7 = 7,
	PM_MovingBrush = 8,
	PM_Spider = 9,
	PM_Trailer = 10,
	PM_Ladder = 11,
	PM_RootMotion = 12,
	PM_Special13 = 13,
	PM_Pushing14 = 14,
	PM_Pushing15 = 15,
	PM_Pushing16 = 16,
};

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

	// The replication list of the lite members: appends to Ptr the
	// indices of the changed ones that LiteFlags let through and answers
	// the advanced cursor. The offline build replicates nothing.
	virtual INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel);
};

// The base class of everything that lives in a level.
class AActor : public UActorLite
{
	DECLARE_CLASS(AActor, UActorLite, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/ActorMembers.inc"
#include "core/object/NativeMemberDeclare.inc"

	// LightingFlags: channels, the class bit and the two acceptance bits.
	static constexpr DWORD LIGHT_ChannelMask = 0x3F;
	static constexpr DWORD LIGHT_ClassBit = 1u << 12;
	static constexpr DWORD LIGHT_AcceptsDynamic = 1u << 16;
	static constexpr DWORD LIGHT_GroupLeafLights = 1u << 17;
	// Role of an actor that owns its state.
	static constexpr BYTE ROLE_Authority = 4;
	// The latent actions of the actor's own natives: the poll of each is
	// registered under its number.
	static constexpr INT LATENT_FinishInterpolation = 302;
	static constexpr INT LATENT_Sleep = 384;
	static constexpr INT LATENT_FinishAnim = 385;
	// State changes the state code may make in one tick.
	static constexpr INT MaxStateChangesPerTick = 5;
	// Physics modes told apart by the engine's own code (14 to 16 push
	// other actors out of the way).
	static constexpr BYTE PHYS_None = 0;
	static constexpr BYTE PHYS_Falling = 2;
	static constexpr BYTE PHYS_Rotating = 5;
	static constexpr BYTE PHYS_FirstPushing = 14;
	static constexpr BYTE PHYS_LastPushing = 16;
	// A native bit of ActorFlags5 that no script bool names: line checks
	// against the actor's skeletal mesh test its bone-placed primitives
	// even without trace flag 0x10000.
	static constexpr DWORD bLineCheckBones = 1u << 2;
	// InterlacedTickFlags: frames since the actor last ticked, and whether
	// it has been dealt a phase.
	static constexpr BYTE SkippedFramesMask = 0x7f;
	static constexpr BYTE bInterlacedPhaseSet = 0x80;
	AActor() {}
	// Gives back a hard-attach matrix made after the destroy step (a base
	// set on the destroyed actor before it is freed).
	~AActor();

	// The collision cylinder as a box extent.
	FVector GetCylinderExtent() const { return FVector(CollisionRadius, CollisionRadius, CollisionHeight); }

	// UObject.
	void CallEvent(UFunction* Function, void* Parms) override;
	// The object's state frame, made as every object's is.
	void CreateStateFrame() override;
	// Whether a call of a replicated function is kept from running here
	// (true: absorbed, or sent to the other side), recording it into a
	// demo on the way. The offline build has no remote calls: nothing is
	// absorbed.
	UBOOL CallRemoteFunction(UFunction* Function, void* Parms, FFrame* Stack) override;
	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	UBOOL IsPendingDelete() override { return (ActorFlags2 & bDeleted) != 0; }
	void PostEditChange() override;
	void MarkNetDirty(UProperty* Property) override;
	// After a map load: the brush model's flags, the attached list, the
	// material tag and the display-list cache's record of a static mesh.
	void PostLoad() override;
	// UActorLite.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;

	// The actor's own operations, in slot order. Those marked "online" do
	// nothing (or answer 0) in the offline build, which has none of them.
	// Operations whose work belongs to the tick, physics, zones, animation
	// and networking answer here as an actor with none of those does; the
	// classes and code that bring them override or fill them.
	virtual UBOOL AcceptsToucher(AActor* Other)
	{
		(void)Other;
		return 1;
	}
	virtual UBOOL IsInfantryOrMind() { return 0; }
	virtual APawn* GetPlayerPawn() { return nullptr; }
	virtual UBOOL IsHumanControlled() { return 0; }
	// Online: the server's replication priority.
	virtual FLOAT GetNetPriority(FLOAT Time, AActor* Recent, FLOAT Lag);
	virtual FLOAT GetWorldLightRadius() { return 25.f * (LightRadius + 1.f); }
	// One frame of the actor; answers whether it ticked.
	virtual UBOOL Tick(INT TickType, FLOAT DeltaSeconds);
	virtual void NotifyMoved() {}
	virtual void RefreshProjection() {}
	virtual void NotifySpawned() {}
	// Online: bracket a received update on a client (ActorNetUpdate.cpp):
	// the values before it are kept aside, and after it each received
	// change is applied through the operation that keeps the level in
	// step; a changed location goes through ApplyNetLocation (a teleport).
	virtual void SaveStateBeforeNetUpdate();
	virtual void ApplyNetUpdate();
	virtual void ApplyNetLocation();
	// The location the update being applied brought (valid inside
	// ApplyNetUpdate, where ApplyNetLocation moves the actor to it).
	static FVector ReceivedNetLocation();
	// Online: whether the actor channel holds back the script-condition
	// values of this update (a pawn's follow its full updates, which its
	// list times at LastFullUpdateTime); 0 for other actors.
	virtual UBOOL HoldScriptReplication(FLOAT LastFullUpdateTime)
	{
		(void)LastFullUpdateTime;
		return 0;
	}
	virtual UMaterial* GetSkin(INT Index);
	virtual INT UnnamedQueryA() { return 0; }
	// The actor's frame: its rotated axes with Location as origin, and the
	// inverse.
	virtual FCoords GetLocalToWorldCoords() const;
	virtual FCoords GetWorldToLocalCoords() const;
	// Pivot, scale, rotation and location in one matrix, and its inverse.
	// A zero scale on an axis counts as 1 there, so neither is ever
	// non-finite.
	virtual FMatrix GetLocalToWorldMatrix() const;
	virtual FMatrix GetWorldToLocalMatrix() const;
	virtual void ReleaseResources() {}
	// An emitter actor's box of its particles (world space), which its
	// render record takes while it is drawn as a particle system; null for
	// every other actor.
	virtual const FBox* GetEmitterBox() const { return nullptr; }
	// Whether a check or move of Source (null for none) with TraceFlags may
	// hit this actor, by the actor's trace flags and kind.
	virtual UBOOL AcceptsTraceFrom(AActor* Source, DWORD TraceFlags);
	virtual UPrimitive* GetPrimitive(UBOOL bAlternate);
	virtual void NotifyBump(AActor* Other);
	// Stands this actor on NewBase (or frees it with null): leaves the old
	// base's attached list ("Detach" to it), records where it sits relative
	// to the new one and joins its list ("Attach"), then "BaseChange" when
	// bNotifyActor. A base that stands on this actor is refused; the same
	// base again sends nothing. FloorNormal is a pawn's.
	virtual void SetBase(AActor* NewBase, FVector FloorNormal, UBOOL bNotifyActor);
	virtual void NotifyAnimEnd(INT Channel);
	virtual void AdvanceAnimation(FLOAT DeltaSeconds);
	// FinishAnim's wait on the channel in LatentTime: a looping channel is
	// let run out; the wait starts only while the channel animates and is
	// not past its last frame. It ends once the channel stops animating
	// or passes its last frame.
	virtual void StartAnimWait(INT Channel);
	virtual UBOOL IsAnimFinished(INT Channel);
	// Counts the timer on; fires "Timer" once however many periods passed.
	virtual void UpdateTimer(FLOAT DeltaSeconds);
	// Whether the owner has ticked this frame; if not, the actor is linked
	// into the level's deferred ticks and the answer is 0.
	virtual UBOOL IsOwnerUpdated();
	// The frame of an actor that owns its state: "Tick", state code, timer,
	// life span and physics.
	virtual UBOOL TickAuthoritative(FLOAT DeltaSeconds);
	virtual UBOOL TickSimulated(FLOAT DeltaSeconds) { return TickAuthoritative(DeltaSeconds); }
	virtual void TickAfterPhysics(FLOAT DeltaSeconds) { (void)DeltaSeconds; }
	virtual UBOOL IsLocallyControlled() { return 0; }
	// Online: whether the server replicates this actor to the connection
	// of these viewers: its ownership, view-target, instigator and
	// ambient-sound ties to one of them, else a line of sight from one
	// viewer's camera (engine/actor/ActorRelevance.cpp).
	virtual UBOOL IsRelevantToViewers(const FReplicationViewers* Viewers);
	// The relevancy steps before sight, for one viewer: 1 relevant (a
	// tie), -1 not seen by this viewer (hidden), -2 not relevant at all
	// (an actor based on its owner takes the owner's answer), 0 sight
	// decides.
	INT RelevanceTieTo(const struct FReplicationViewer& Viewer, const FReplicationViewers* Viewers);
	// False when the actor's zone keeps the viewer's camera, nearer than
	// its ZoneDistance, from seeing it.
	bool IsWithinZoneDistance(const struct FReplicationViewer& Viewer) const;
	// Online: a time query that pawns answer.
	virtual UBOOL UnnamedTimeQuery(FLOAT Value)
	{
		(void)Value;
		return 0;
	}
	virtual FLOAT GetBrightness(FLOAT Scale);
	// Finds the zone and physics volume the actor is in, telling the old
	// and new ones and the actor of a change (unless bTest).
	virtual void SetZone(UBOOL bTest, UBOOL bForceRefresh);
	// Touches the colliding volumes that hold the actor's location, without
	// events, and takes the physics volume of highest priority among them.
	virtual void CheckVolumeTouches();
	virtual void CheckPhysicsVolumes(TArray<AActor*>& Volumes);
	// The last step of the spawn's begin-play sequence.
	virtual void PostBeginPlay();
	// Physics (engine/level/physics/). Changes the mode with its base and
	// velocity side effects; the actor's physics volume hears of it.
	virtual void SetPhysics(BYTE NewPhysics, AActor* NewFloor, FVector NewFloorNormal);
	// One physics step: the mode's motion, rotation, then one pending touch.
	virtual void PerformPhysics(FLOAT DeltaSeconds);
	// Caps Velocity at the length of Acceleration (when it has one).
	virtual void BoundVelocity();
	// A wall stopped a move: "HitWall", unless the wall is a pawn. A pawn's
	// version may rewrite HitNormal in the caller's record.
	virtual void ProcessHitWall(FVector& HitNormal, AActor* HitActor);
	// Falling ended on a floor: "Landed", then physics none on that floor.
	virtual void ProcessLanded(FVector HitNormal, AActor* HitActor, FLOAT RemainingTime, INT Iterations);
	// Falling in sub-steps of at most 0.05 s, at most 8 iterations in all
	// (those of the caller count).
	virtual void PhysFalling(FLOAT DeltaSeconds, INT Iterations);
	// The rotation that lays the actor on a floor of that normal.
	virtual FRotator FloorSlopeRotation(FVector FloorNormal, FRotator NewRotation);
	// The buoyancy and fluid friction of the physics volume, by how deep
	// the actor is in it; left as given in a plain volume of default
	// gravity.
	virtual void GetNetBuoyancy(FLOAT& NetBuoyancy, FLOAT& NetFluidFriction);
	// "HitWall", whatever the wall (a pawn's version may rewrite HitNormal
	// in the caller's record).
	virtual void SendHitWall(FVector& HitNormal, AActor* HitActor);
	// Steps up over what blocks a move along the floor (Delta keeps what
	// is left of the move).
	virtual void StepUp(FVector GravDir, FVector DesiredDir, FVector& Delta, FCheckResult& Hit);
	// Whether a projectile flies on through HitActor.
	virtual UBOOL PassThroughHit(AActor* HitActor);
	virtual AActor* AsFlaggedActor() { return (ActorFlags2 & bWorldGeometry) ? this : nullptr; }
	virtual UBOOL IsWorldGeometryActor(AActor* Other) { return (ActorFlags2 & bWorldGeometry) && Other == this; }
	virtual UBOOL PlayAnim(INT Channel, FName Sequence, UBOOL bLoop, INT ChannelParam, BYTE RootMotionMode, FLOAT Rate, FLOAT TweenTime);
	virtual void BeginReachTest() {}
	virtual void EndReachTest() {}
	// The actor at the top of the Base chain: this actor when it collides
	// with actors or has no base, else its base's answer. When the climb
	// would come back on itself (a damaged package) the answer is this
	// actor.
	virtual AActor* GetTopOwner();
	virtual UBOOL IsBrush() { return 0; }
	virtual UBOOL IsMover() { return 0; }
	virtual UBOOL IsVolume() { return 0; }
	virtual UBOOL IsPawn() { return 0; }
	virtual UBOOL IsProjectile() { return 0; }
	virtual APawn* GetPawn() { return nullptr; }
	// Hands the sound to every controller that hears it (on a client the
	// local players' controllers, else the level's player controllers less
	// a pawn whose owner plays its sounds); the sound sequence number it
	// went with, 0 without a sound. Defined with the controllers
	// (engine/pawn/ActorSoundBroadcast.cpp).
	virtual INT BroadcastSound(USound* Sound, BYTE Slot, DWORD IdOffset, DWORD ValueA, DWORD ValueB, FLOAT Volume, FLOAT Radius, FLOAT Pitch);
	// The next sound sequence number: 16 bits, wrapping from 65535 to
	// 0x8000.
	static _WORD SoundSequence;
	virtual UBOOL UnnamedQueryB() { return 1; }
	// The camera a scene manager gives a player while it runs the view:
	// the actor viewed from, its location and rotation. Scene managers
	// answer it; any other actor leaves the three as they are.
	virtual void CalcSceneView(AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation)
	{
		(void)ViewActor;
		(void)CameraLocation;
		(void)CameraRotation;
	}
	virtual void DrawJEXHudC(UObject* A, UObject* B, UObject* C, UObject* D)
	{
		(void)A;
		(void)B;
		(void)C;
		(void)D;
	}
	virtual UBOOL IsJexPawn() { return 0; }
	virtual void DrawOverlay(UObject* Canvas) { (void)Canvas; }
	// Whether this frame is one of the actor's tick frames: Frame modulo
	// its period equals its phase (online, every frame of a network game).
	virtual UBOOL IsInterlacedTickFrame(INT Frame, FLOAT DeltaSeconds);
	// Deals the actor a phase for its tick period: successive actors of one
	// period get 0, 1, ... N-1, 0 ...
	virtual void ConfigureInterlacedTick();
	// The start of a projectile step: a projectile that shrank to fly
	// through an actor takes its size back once that actor no longer
	// touches it. Other actors have nothing to do.
	virtual void UpdatePassThrough() {}
	// Offers a noise of Loudness made by this actor to the controllers
	// whose pawns can hear it ("HearNoise"); its instigator remembers the
	// last two noises, so that a repeat at the same spot within 0.2
	// seconds reaches nobody. Defined with the controllers' hearing
	// (engine/pawn/ControllerHearing.cpp).
	virtual void BroadcastNoise(FLOAT Loudness);

	// Ticking (shared by the tick operations of every actor class).
	// Steps the latent state code: the waiting action's poll, then the code
	// statement by statement until it waits or stops, at most five state
	// changes in a tick. A proxy (Role below authority) runs only the code
	// of simulated states.
	void RunStateCode(FLOAT DeltaSeconds) override;
	// The polls of the actor's latent waits, run by the state code each
	// tick with the step in Result; each ends its wait by clearing the
	// frame's latent action.
	static DWORD SleepPoll(UObject* Context, FFrame& Stack, void* Result);
	static DWORD FinishAnimPoll(UObject* Context, FFrame& Stack, void* Result);
	static DWORD FinishInterpolationPoll(UObject* Context, FFrame& Stack, void* Result);
	// Registers the polls under their latent-action numbers.
	static void RegisterLatentPolls();

	// Remote calls. Records a call of a replicated function into the demo
	// being recorded, when its condition holds for the demo's viewer.
	void DemoRecordFunction(UFunction* Function, void* Parms, FFrame* Stack);
	// Hands a call to the network for Connection (bOpenChannel: open the
	// actor's channel when it has none).
	void SendRemoteFunction(UObject* Connection, UFunction* Function, void* Parms, FFrame* Stack, bool bOpenChannel);
	// Runs the replication condition of Function's topmost declaration on
	// this actor; its 32-bit value (0: not replicated now).
	DWORD EvaluateCallCondition(UFunction* Function);
	// Counts RemainingLifetime down; destroys the actor when it runs out.
	void TickLifetime(FLOAT DeltaSeconds);
	// Marks the actor as ticked (or passed over) in this frame of its level.
	void MarkTicked();
	// The 5-second rule: a still actor flagged bSkipTickWhenUnseen that
	// has not been drawn for more than 5 seconds in standalone play.
	bool IsSkippedUnseen() const;
	// Whether this is a player controller driven by a local viewport.
	bool IsLocalPlayerController();
	// Fires the script event "Tick" with DeltaSeconds.
	void SendTickEvent(FLOAT DeltaSeconds);

	// The last actor of the Owner chain (this actor when it has no owner);
	// a chain that comes back on itself ends the walk.
	AActor* GetOwnerChainTop();

	// Sets bNetDirty (every native setter of a replicated member does).
	void SetNetDirty() { ActorFlags2 |= bNetDirty; }
	// Makes the render record stale: the drawn shape or transform changed.
	// A static-mesh group also forgets its leaves, which its members give
	// it again.
	void MarkRenderDataDirty();
	// The render record, made on first need (never built, so stale).
	FActorRenderInfo* GetRenderInfo();
	// Rebuilds the render record and, with a level model, the leaves and
	// ambient colour; a deleted actor keeps its last record.
	void UpdateRenderData();
	// Whether the level this actor is in has begun play.
	bool HasPlayBegun() const;
	// Whether the level this actor is in belongs to an engine (which holds
	// the default primitive and the audio subsystem).
	bool HasEngine() const;
	// The audio subsystem of this actor's level's engine; none without one
	// (no engine, NOSOUND, no client).
	UAudioSubsystem* GetAudio() const;
	// Stops the sound of a handle id (one the actor's callers keep, such as
	// a machine gun's loop sound) through the engine's audio subsystem,
	// fading it over FadeTime seconds.
	void StopSoundsOfActor(INT HandleId, FLOAT FadeTime);
	// Traces a little way down and stands the actor on what it finds.
	void FindFloorBase();
	// The first hit of a line (a swept box with a non-zero Extent) from
	// Start to End, as this actor's scripts and native code trace: the
	// flags come from bTraceActors, the two options, whether HitMaterial
	// is asked for, TraceMode (0 movement, 3 plain, others sight) and
	// bTracePawns. The source is SourceActor, else this actor (a
	// controller traces as its pawn). Each output may be null; the result
	// is the actor hit (the level's info for its geometry), or null.
	AActor* Trace(FVector* HitLocation, FVector* HitNormal, const FVector& End, const FVector& Start, UBOOL bTraceActors,
		const FVector& Extent, UMaterial** HitMaterial, UBOOL bTraceOption1, UBOOL bTraceOption2, INT* HitInfo, AActor* SourceActor,
		BYTE TraceMode, UBOOL bTracePawns);
	// Places the actor relative to its bone or base; false when it has
	// neither or the level refused the move.
	bool SetRelativeLocation(const FVector& NewLocation);
	bool SetRelativeRotation(const FRotator& NewRotation);
	// The drawn bounding sphere in the world (centre in X, Y, Z, radius W).
	FSphere GetRenderBoundingSphere();
	// Fires the script event Name, when the class has it, through the
	// event gate.
	void SendEvent(FName Name, void* Parms);
	// The same for an event whose only parameter is one object.
	void SendObjectEvent(FName Name, UObject* Parm);

	// Script natives.
	DECLARE_NATIVE(execSetPhysics)
	DECLARE_NATIVE(execAutonomousPhysics)
	DECLARE_NATIVE(execMoveSmooth)
	DECLARE_NATIVE(execGetNearestNavpoint)
	DECLARE_NATIVE(execConfigureInterlacedTick)
	DECLARE_NATIVE(execComputeAttenuation)
	// Placement, collision, drawing and lifetime.
	DECLARE_NATIVE(execSetLocation)
	DECLARE_NATIVE(execSetRotation)
	DECLARE_NATIVE(execMove)
	DECLARE_NATIVE(execSetBase)
	DECLARE_NATIVE(execSetOwner)
	DECLARE_NATIVE(execSetCollision)
	DECLARE_NATIVE(execSetCollisionSize)
	DECLARE_NATIVE(execOnlyAffectPawns)
	DECLARE_NATIVE(execSetDrawType)
	DECLARE_NATIVE(execSetDrawScale)
	DECLARE_NATIVE(execSetDrawScale3D)
	DECLARE_NATIVE(execSetStaticMesh)
	DECLARE_NATIVE(execGetMeshName)
	DECLARE_NATIVE(execSpawn)
	DECLARE_NATIVE(execDestroy)
	DECLARE_NATIVE(execError)
	DECLARE_NATIVE(execSetTimer)
	DECLARE_NATIVE(execConsoleCommand)
	// Colour operators, profiling clocks and the debug line.
	DECLARE_NATIVE(execMultiply_ColorFloat)
	DECLARE_NATIVE(execMultiply_FloatColor)
	DECLARE_NATIVE(execAdd_ColorColor)
	DECLARE_NATIVE(execSubtract_ColorColor)
	DECLARE_NATIVE(execClock)
	DECLARE_NATIVE(execUnClock)
	DECLARE_NATIVE(execPerf_Begin)
	DECLARE_NATIVE(execPerf_End)
	DECLARE_NATIVE(execPerf_End_us)
	DECLARE_NATIVE(execDrawDebugLine)
	DECLARE_NATIVE(execLoadSound)
	// The game's environment: the map of the last travel; the maps, skins,
	// class descriptions and download cache that the console has none of.
	DECLARE_NATIVE(execGetMapName)
	DECLARE_NATIVE(execGetNextSkin)
	DECLARE_NATIVE(execGetURLMap)
	DECLARE_NATIVE(execGetNextInt)
	DECLARE_NATIVE(execGetNextIntDesc)
	DECLARE_NATIVE(execGetCacheEntry)
	DECLARE_NATIVE(execMoveCacheEntry)
	DECLARE_NATIVE(execSleep)
	DECLARE_NATIVE(execFinishInterpolation)
	DECLARE_NATIVE(execFinishAnim)
	DECLARE_NATIVE(execAnimIsInGroup)
	DECLARE_NATIVE(execSetBoneDirection)
	DECLARE_NATIVE(execLinkSkelAnim)
	DECLARE_NATIVE(execPlayAnim)
	DECLARE_NATIVE(execLoopAnim)
	DECLARE_NATIVE(execTweenAnim)
	DECLARE_NATIVE(execIsAnimating)
	DECLARE_NATIVE(execHasAnim)
	DECLARE_NATIVE(execAnimLength)
	DECLARE_NATIVE(execStopAnimating)
	DECLARE_NATIVE(execFreezeAnimAt)
	DECLARE_NATIVE(execSetAnimFrame)
	DECLARE_NATIVE(execPauseAnim)
	DECLARE_NATIVE(execResumeAnim)
	DECLARE_NATIVE(execIsTweening)
	DECLARE_NATIVE(execGetAnimParams)
	DECLARE_NATIVE(execGetNextAnimName)
	DECLARE_NATIVE(execEnableChannelNotify)
	DECLARE_NATIVE(execGetNotifyChannel)
	DECLARE_NATIVE(execAnimBlendParams)
	DECLARE_NATIVE(execAnimBlendToAlpha)
	DECLARE_NATIVE(execSetBoneRotation)
	DECLARE_NATIVE(execSetBoneLocation)
	DECLARE_NATIVE(execSetBoneScale)
	DECLARE_NATIVE(execGetBoneRotation)
	DECLARE_NATIVE(execGetBoneCoords)
	DECLARE_NATIVE(execGetTagCoords)
	DECLARE_NATIVE(execLockRootMotion)
	DECLARE_NATIVE(execGetRootLocation)
	DECLARE_NATIVE(execGetRootRotation)
	DECLARE_NATIVE(execGetRootLocationDelta)
	DECLARE_NATIVE(execGetRootRotationDelta)
	DECLARE_NATIVE(execBoneRefresh)
	DECLARE_NATIVE(execAttachToBone)
	DECLARE_NATIVE(execDetachFromBone)
	DECLARE_NATIVE(execSetSkeletalBranchExclusion)
	DECLARE_NATIVE(execUnsetSkeletalBranchExclusion)
	DECLARE_NATIVE(execExtendedAttachment)
	DECLARE_NATIVE(execExtendedDetachment)
	DECLARE_NATIVE(execGetExtendedAttachment)
	DECLARE_NATIVE(execExtendedAttachmentNamedGroup)
	DECLARE_NATIVE(execLinkMesh)
	DECLARE_NATIVE(execGetSkelAnimByName)
	DECLARE_NATIVE(execUnlinkSkelAnimByName)
	DECLARE_NATIVE(execUnlinkSkelAnim)
	DECLARE_NATIVE(execDumpSkelAnim)
	// Traces, relative placement and drawn bounds (ActorTraceNatives.cpp).
	DECLARE_NATIVE(execTrace)
	DECLARE_NATIVE(execFastTrace)
	DECLARE_NATIVE(execSetRelativeLocation)
	DECLARE_NATIVE(execSetRelativeRotation)
	DECLARE_NATIVE(execGetRenderBoundingSphere)
	// Iterators: each runs the body of its caller's ForEach loop once per
	// actor it finds (engine/actor/ActorIteratorNatives.cpp).
	DECLARE_NATIVE(execTouchingActors)
	DECLARE_NATIVE(execBasedActors)
	DECLARE_NATIVE(execChildActors)
	DECLARE_NATIVE(execDynamicActorsJEXPawn)
	DECLARE_NATIVE(execCollidingActors)
	DECLARE_NATIVE(execVisibleCollidingActors)
	DECLARE_NATIVE(execVisibleActors)
	DECLARE_NATIVE(execRadiusActorsJEXPawn)
	DECLARE_NATIVE(execRadiusActors)
	DECLARE_NATIVE(execTraceActors)
	DECLARE_NATIVE(execDynamicActors)
	DECLARE_NATIVE(execAllActors)

	// Empties the count of phases dealt per tick period, so that the next
	// actor of each period gets phase 0.
	static void ResetInterlacePhaseCounters();
	// The periods that get phases start at 2; the count of phases dealt
	// to actors of Period (2 to 15).
	static constexpr INT FirstInterlacePeriod = 2;
	static INT& InterlacePhaseCounter(INT Period);
	// The phase dealing of an actor that ticks in the frames of Leader: a
	// leader with a period above 1 (configured first when it is not yet)
	// gives its phase modulo this actor's period; without one the phase
	// comes from the counter as ConfigureInterlacedTick deals it.
	void ConfigureInterlacedTickInPhaseWith(AActor* Leader);
	// The count of actors with their own tick frames (the game pawns) that
	// were dealt Phase (0 or 1).
	static INT& CustomInterlacePhaseCount(INT Phase);

	// The nearest entry of the level's navigation list to From (over x and
	// y only with b2D), within MaxDist when that is positive; entries that
	// are excluded, reserved (with bSkipReserved) or claimed by another
	// than Claimer (with bRespectClaims; Claimer null means this actor)
	// are passed over. Null when none is left.
	UActorLite* FindNearestNavPoint(const FVector& From, bool b2D, bool bCheckVisible, bool bSkipReserved, bool bRespectClaims,
		AActor* Claimer, FLOAT MaxDist);

	// Touching, collision and attachment.
	// Sets the owner, telling the old one "LostChild" and the new one
	// "GainedChild". An owner that is owned by this actor, directly or
	// further up, is refused (false) and nothing changes.
	bool SetOwner(AActor* NewOwner);
	// Whether this actor stands on Other along the Base chain, or shares a
	// non-zero AttachGroup with an actor of that chain. A chain that comes
	// back on itself (a damaged package) ends the walk.
	bool IsBasedOn(const AActor* Other) const;
	// The zone steps of SetZone: Region from the level's model, with the
	// zone events of a change unless bTest.
	void RefreshZoneRegion(UBOOL bTest, UBOOL bForceRefresh);
	// The same along the Base chain alone (this actor counts as on it).
	bool IsOnBaseChain(const AActor* Other) const;
	// Moves by Delta with the level's MoveActor, keeping the rotation, then
	// slides along what blocked it or steps up over it; answers the first
	// move's result.
	INT MoveSmooth(FVector Delta);
	// Turns Delta along two walls met one after the other (HitNormal the
	// second); a delta that would turn back against DesiredDir is dropped
	// or reversed.
	void AdjustForTwoWalls(FVector DesiredDir, FVector& Delta, FVector HitNormal, FVector OldHitNormal, FLOAT HitTime);
	// Physics run for the actor itself (the player's movement code): the
	// acceleration is cut to tenths first.
	void AutonomousPhysics(FLOAT DeltaSeconds);
	// The physics steps of the modes.
	void PhysProjectile(FLOAT DeltaSeconds, INT Iterations);
	void PhysRotation(FLOAT DeltaSeconds);
	void PhysTrailer(FLOAT DeltaSeconds);
	// Moves the actor by its skeletal animation's root motion (and turns
	// it by the root bone with bRootRotation); a pawn that loses the
	// ground stops at the ledge or falls as a walking pawn would.
	void PhysRootMotion(FLOAT DeltaSeconds);
	// One component turned from Current towards Desired by at most
	// DeltaRate, by the actor's rotation switches; 0..65535.
	INT TurnTowards(INT Current, INT Desired, INT DeltaRate) const;
	// The step of a mover (IsMover): its key interpolation, rotation, and
	// the pending touch.
	void PerformMoverPhysics(FLOAT DeltaSeconds);
	// The key interpolation of a mover (read through the mover link):
	// moves it towards its current key by MoveRate for DeltaSeconds, ends
	// the move with "InterpolateEnd" on arrival, and takes the step's
	// velocity.
	void MovingBrickPhysics(FLOAT DeltaSeconds);
	// Delivers one pending "PostTouch" and unlinks it.
	void DeliverPendingTouch();
	// The zone's kill height (2500 lower for a soft one with bSoft) and
	// kill type; false when the actor has no zone.
	bool GetKillHeight(FLOAT& KillHeight, BYTE& KillType, bool bSoft) const;
	// Sends "FellOutOfWorld" with KillType.
	void SendFellOutOfWorld(BYTE KillType);
	// Below the zone's kill height (GetKillHeight with bSoft): sends
	// "FellOutOfWorld" with the zone's kill type and answers true.
	bool SendFellBelowKillHeight(bool bSoft);
	// A landing in a physics volume with bLaunchOnLanding and a zone
	// velocity launches the actor instead (true): Velocity takes it.
	bool LaunchOnLanding();
	// Sends "HitWall" with the wall's normal and actor.
	void SendHitWallEvent(const FVector& HitNormal, AActor* Wall);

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
	// Turns the actor in place through the level's MoveActor (a zero
	// delta); false when the level refuses the turn, which leaves the
	// rotation as it was.
	UBOOL SetRotation(const FRotator& NewRotation);
	// Spawns an actor of SpawnClass owned by SpawnOwner, with this actor's
	// Instigator. A class whose defaults carry bTempInGameObj makes it
	// under the name "TempInGameObj" and keeps its default Tag; any other
	// takes SpawnTag when that is not None. Null for a null class or when
	// the level refuses.
	AActor* Spawn(UClass* SpawnClass, AActor* SpawnOwner, FName SpawnTag, const FVector& SpawnLocation, const FRotator& SpawnRotation,
		UBOOL bNoCollisionFail);
	// The collision hash of the level this actor is in, or null.
	FCollisionHash* GetCollisionHash() const;
	// The team byte of a pawn (0 for none), and whether it carries the
	// objective item (APawn::LacksObjectiveItem answers false).
	static BYTE TeamOfPawn(APawn* Pawn);
	static bool PawnCarriesObjective(APawn* Pawn);
	// A pawn's Health (0 for none).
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

	// The mesh as an object, and its instance for this actor (made on first
	// use); null without a mesh.
	UObject* GetMeshObject() const { return reinterpret_cast<UObject*>(Mesh); }
	UObject* GetMeshInstance();
	bool HasSkeletalMesh() const;
	bool HasExtendedSkeletalMesh() const;
	// Online: plays SimAnim on channel 0 of the mesh instance (a received
	// update on a client).
	void PlaySimAnim();

	// Hangs Attachment on a bone of this actor's skeletal mesh, or takes it
	// off; false without a skeletal mesh, for an unknown bone or a missing
	// attachment.
	bool AttachToBone(AActor* Attachment, FName BoneName);
	bool DetachFromBone(AActor* Attachment);
	void SetSkeletalBranchExclusion(FName BoneName);
	void UnsetSkeletalBranchExclusion(FName BoneName);
	// Extended attachments: Attachment drawn by this actor's extended
	// skeletal mesh in a slot (descriptor) with an attachment mesh
	// (record), by the records themselves, by their names, or by a named
	// group of mesh names (one per slot). False when the mesh is not an
	// extended skeletal mesh or a name, slot or mesh is not found.
	bool ExtendedAttachment(AActor* Attachment, const FExtendedAttachPoint& Descriptor, const FExtendedAttachMesh& MeshRecord);
	bool ExtendedAttachmentByName(AActor* Attachment, FName MeshName, FName DescriptorName);
	bool ExtendedAttachmentNamedGroup(AActor* Attachment, const FString& GroupName);
	// Shows Attachment again, takes it off its bone and out of this
	// actor's extended attachments (false when it was in none).
	bool ExtendedDetachment(AActor* Attachment);
	// The LOD mesh an attachment-mesh record names, found or loaded.
	UObject* GetExtendedAttachmentMesh(FName MeshName);
	// Keeps RelativeRotation in step with the base's rotation.
	void UpdateRelativeRotation();
	// Animation queries of the mesh instance.
	bool IsAnimating(INT Channel);
	bool HasAnim(FName Sequence);
	void AnimBlendToAlpha(INT Channel, FLOAT Alpha, FLOAT Time);
	// A channel's sequence, frame and rate into each output given; every
	// given output is zeroed first and stays so without a mesh.
	void GetAnimParams(INT Channel, FName* OutSeqName, FLOAT* OutAnimFrame, FLOAT* OutAnimRate);
	// The bone's world frame; the unit frame when it cannot answer.
	FCoords GetBoneCoords(FName BoneName);
	// The frame of the mesh tag Tag into Out (a non-skeletal mesh's held
	// instance gives its bone 0 when skeletal, else the unit frame); false
	// with Out untouched without a mesh and an instance.
	bool GetTagCoords(FName Tag, FCoords& Out);

	// Skeletal branch exclusions by bone index. Indices are kept as bytes:
	// one outside 0..255 is refused (false) rather than stored aliased.
	bool AddExcludedBranch(INT BoneIndex);
	bool RemoveExcludedBranch(INT BoneIndex);

	// A 0..1 fall-off: rising from 0 to 1 over the inner distance, or
	// falling from 1 beyond the inner distance to 0 at Radius.
	static FLOAT ComputeAttenuation(FLOAT Ratio, FLOAT Distance, FLOAT Radius, bool bRising);
};

// The name rows of the actor's latent and animation-query natives.
struct FNativeRow;
FNativeRow* FindActorStateNative(const TCHAR* Name);
