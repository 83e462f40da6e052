#pragma once
#include "core/config/URL.h"
#include "core/containers/Map.h"
#include "engine/actor/Actor.h"

class UNetDriver;
class UModel;
class UEngine;
class FCollisionHash;
class FOutputDevice;
class ULevel;
struct FProjectorRenderInfo;
// Drops one reference of a projector's render record (the projectors
// define it).
void ReleaseProjectorRenderInfo(FProjectorRenderInfo* Info);
class AZoneInfo;
class FMemStack;
struct FCheckResult;
struct FTickLink;

// The second interface of a level: how the net driver and the network
// login talk to it. The offline build has no network play: its levels
// hand out none (ULevelBase::GetNetNotify). The base of a level refuses
// and ignores everything.
class FLevelNetNotify
{
public:
	virtual INT CanAcceptConnection() { return 0; }
	virtual void ConnectionAccepted(UObject* Connection) { (void)Connection; }
	virtual UBOOL CanOpenChannel(UObject* Channel)
	{
		(void)Channel;
		return 0;
	}
	virtual ULevel* GetNotifyLevel() { return nullptr; }
	virtual void ReceivedText(UObject* Connection, const TCHAR* Text)
	{
		(void)Connection;
		(void)Text;
	}
	virtual UBOOL CanSendFile(UObject* Connection, INT PackageIndex)
	{
		(void)Connection;
		(void)PackageIndex;
		return 0;
	}
	virtual void FileReceived(UObject* Connection, INT PackageIndex, const TCHAR* Error, UBOOL bSkipped)
	{
		(void)Connection;
		(void)PackageIndex;
		(void)Error;
		(void)bSkipped;
	}
	virtual void ShowProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds)
	{
		(void)Message;
		(void)Title;
		(void)Seconds;
	}

protected:
	~FLevelNetNotify() = default;
};

// The abstract base of a level and of the network login's pending level:
// the actor list, the drivers, the owning engine and the URL.
class ULevelBase : public UObject, public FLevelNetNotify
{
	DECLARE_CLASS(ULevelBase, UObject, UObject)
public:
	TArray<AActor*> Actors;
	UObject* ActorsOwner = nullptr; // the level itself
	UObject* NetDriver = nullptr;
	UObject* Engine = nullptr;
	FURL URL;
	UObject* DemoRecDriver = nullptr;
	static const FNativeMemberList MemberList;

	ULevelBase();
	void Destroy() override;
	void Serialize(FArchive& Ar) override;

	// Online: passes a progress text on to the engine.
	void ShowProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds) override;

	// The level's network interface; null in the offline build.
	FLevelNetNotify* GetNetNotify();
};

// A colour-scale record: three factors, one for each channel.
struct FColorScale
{
	FLOAT X = 1.f, Y = 1.f, Z = 1.f;
	virtual ~FColorScale() = default;
};
struct FHSVScale : public FColorScale
{};
struct FRGBScale : public FColorScale
{};

// A class-keyed list of actors kept by the level for iterations
// (engine/level/ActorIteration.h walks them). Start counts the entries up
// to the last static actor recorded; End is -1 for a list recorded by a
// walk that skipped static actors.
struct FActorCache
{
	TArray<AActor*>* List = nullptr;
	UClass* Class = nullptr;
	FLOAT LastUsed = 0.f;
	INT Start = -1;
	INT End = -1;
	BYTE bOwnsList = 0;
	BYTE bStale = 0;
};

// A record the level shares with the renderer: the reference count is its
// second word. The level drops its references when it goes.
struct FLevelSharedRecord
{
	DWORD Header;
	INT RefCount;
};

// One loaded map.
class ULevel : public ULevelBase
{
	DECLARE_CLASS(ULevel, ULevelBase, UObject)
public:
	static constexpr INT AUX_OBJECTS = 16;
	static constexpr INT ACTOR_CACHES = 10;
	// The package version from which the colour scales are stored.
	static constexpr INT VER_COLOR_SCALES = 128;

	UModel* Model = nullptr;
	UObject* AuxObjects[AUX_OBJECTS] = {};
	FLOAT TimeSeconds = 0.f;
	TMap<FString, FString> TravelData;
	TCHAR ConnectionText[256] = {};
	FCollisionHash* Hash = nullptr;
	AActor* FirstDeleted = nullptr;
	FTickLink* DeferredTicks = nullptr;
	UBOOL InTick = 0;
	DWORD TickParity = 0;
	INT FirstDynamicActor = 0;
	INT FirstNetActor = 0;
	INT FirstDrawnActor = 0;
	TArray<TArray<AActor*>> LeafActors;
	TArray<void*> SharedRecords;
	// The render records of the projectors that projected on the level; the
	// level holds one reference of each and releases it when it goes.
	TArray<FProjectorRenderInfo*> Projectors;
	UBOOL RenderListsBuilt = 0;
	TArray<AActor*> SkyMeshActors;
	TArray<AActor*> SkyZoneActors;
	FHSVScale LightHSVScale;
	FRGBScale LightRGBScale;
	INT TimerFiredCount = 0;
	INT TimerQueuedCount = 0;
	TArray<AActor*> TimerQueue;
	FActorCache IteratorScratch;
	FActorCache ActorCaches[ACTOR_CACHES];
	INT IteratorDepth = 0;
	// Set once the stored display-list references are addresses: a second
	// resolve would take an address for a reference.
	UBOOL DisplayListsResolved = 0;
	// Advanced by every replication pass, so that an actor is considered
	// once a pass (AActor::ReplicationTag).
	INT CurrentReplicationTag = 0;
	// The debug drawing of line, extent-line and point checks, flipped by
	// the level's commands.
	UBOOL bShowExtentLineCheck = 0;
	UBOOL bShowLineCheck = 0;
	UBOOL bShowPointCheck = 0;
	// Set while the level info's default physics volume is being spawned:
	// its own begin-play events asking for it get none.
	UBOOL SpawningDefaultVolume = 0;
	// Cleared when play starts; the frame draw sets it after its precache
	// frames.
	UBOOL bPrecacheDone = 0;
	// Zone hops between the model's zones (255: unreachable), built by map
	// loading from the zones' connectivity.
	static constexpr INT ZONE_TABLE_SIZE = 64;
	BYTE ZoneDistance[ZONE_TABLE_SIZE][ZONE_TABLE_SIZE] = {};
	static const FNativeMemberList MemberList;

	ULevel();
	~ULevel() override;
	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	void PostLoad() override;

	// The level's own operations, in slot order. Those marked "online" do
	// nothing (or answer 0) in the offline build, which has none of them;
	// those whose work comes with the level's tick, spawning, networking
	// and the BSP model answer here as a level without them does.
	virtual void ModifyLevel() { Modify(); }
	// Creates the collision hash and files every colliding actor in it, or
	// takes them out (unless bKeepHash) and deletes it.
	virtual void SwitchActorCollision(UBOOL bCollision, UBOOL bKeepHash);
	virtual void Tick(INT TickType, FLOAT DeltaSeconds);
	// Online: a client's step after the driver's dispatch (a closed server
	// connection leaves the network game), a server's step before the
	// flush (the replication pass over the client connections) and the
	// pass for one client connection (the number of actors replicated).
	virtual void ClientNetStep(FLOAT DeltaSeconds);
	virtual void ServerNetStep(FLOAT DeltaSeconds);
	virtual INT ReplicateToConnection(UObject* Connection, FLOAT DeltaSeconds);
	// Binds the client's viewports to the level's camera actors after a
	// load (a viewport's camera is the one tagged with its name, else a
	// new one); cameras left without a viewport are destroyed.
	virtual void PairViewportActors();
	// Hands the view state of this level's viewport actors back to the
	// viewports and clears their actors, before the level goes.
	virtual void ReleaseViewports();
	// The level's commands: online the drivers and "NETSPLIT" first; then
	// the three toggles of the line-check drawing ("SHOWEXTENTLINECHECK",
	// "SHOWLINECHECK", "SHOWPOINTCHECK").
	virtual UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar);
	virtual void CompactModelArrays() {}
	// Drops null and destroyed entries from the dynamic part of Actors.
	virtual void CompactActors();
	// Online: makes the level a server (its net driver listens on URL); 1,
	// or 0 with the reason in Error. Offline always 0.
	virtual INT Listen(FString& Error);
	// Whether this level serves: no net or demo driver has a server
	// connection. Offline always, after setting the level info's NetMode
	// (a listen server with a client, else a dedicated one).
	virtual UBOOL IsServer();
	// Takes the actor out of the level: its events, touches, owner and
	// attachments end, and it waits on FirstDeleted for CleanupDestroyed.
	// False for a static, undeletable or (without bNetForce) remote actor;
	// true when it is (or already was) destroyed.
	virtual UBOOL DestroyActor(AActor* Actor, UBOOL bNetForce);
	// Frees the destroyed actors once enough wait (DESTROYED_BATCH, offline
	// DESTROYED_BATCH_OFFLINE) or with bForce, after clearing every live
	// actor's references to them; a batch freed without bForce raises
	// GarbageCollectionDue. Nothing is freed while an actor walk is open.
	virtual void CleanupDestroyed(UBOOL bForce);
	// Trims FirstDeleted to this level's destroyed actors, each once.
	void KeepOwnDeletedActors();
	// A brush at the origin with no rotation.
	virtual AActor* SpawnBrush();
	// A viewport's camera, which starts with the view flags
	// CAMERA_SHOW_FLAGS.
	virtual AActor* SpawnViewActor(UObject* Viewport);
	static constexpr DWORD CAMERA_SHOW_FLAGS = 0x33C6844D;
	virtual AActor* SpawnPlayActor(UObject* Player, BYTE RemoteRole, const FURL& InURL, FString& Error);
	// Stores the new detail mode in the level info, tells the game info
	// ("DetailChange") and makes every actor recompute its detail.
	virtual void DetailChange(BYTE NewDetailMode);
	// Online: a recorded frame's pass over the actors, and playback's step
	// after the demo driver's dispatch (networking's, through the link).
	virtual void DemoRecordStep(FLOAT DeltaSeconds);
	virtual void DemoPlaybackStep(FLOAT DeltaSeconds);
	// Fills the level info's date and time from the system clock.
	virtual void StoreDateAndTime(ALevelInfo* Info);
	virtual UBOOL IsPaused() { return IsPausedByPauser() || IsPausedByOracle(); }
	// Paused by a player once the level's clock reaches PauseStartTime, or
	// by the oracle at once.
	virtual UBOOL IsPausedByPauser();
	virtual UBOOL IsPausedByOracle();
	// Online.
	virtual void CreateConnectionPackageMap(UObject* Connection, const TCHAR* Text);
	// Builds LeafActors, the sky lists and the zone colours.
	virtual void BuildRenderLists();
	// Turns the display-list references stored with the level's static
	// meshes and its static-mesh actors' render records into addresses,
	// while a display-list cache is loaded.
	virtual void ResolveDisplayLists();
	// Online: the network interface. Until networking fills the others in,
	// a level refuses connections, channels and files and ignores texts,
	// as the base does; it names itself as the level to notify.
	ULevel* GetNotifyLevel() override;
	// Online: every control-channel line of the driver's connections
	// (networking's handler, through the level's network link).
	void ReceivedText(UObject* Connection, const TCHAR* Text) override;
	// A client (its driver has a server connection) refuses connections
	// (0); a server about to change maps ignores them (2); else 1.
	INT CanAcceptConnection() override;
	// A client opens only actor channels; a server the control channel at
	// index 0 and file channels.
	UBOOL CanOpenChannel(UObject* Channel) override;
	// Only a server sends files.
	UBOOL CanSendFile(UObject* Connection, INT PackageIndex) override;

	// Spawning. The new actor of Class at Location, with the class's
	// default actor (or Template) as its defaults, in the actor list and the
	// collision hash, after its begin-play events; null when refused or
	// destroyed by its own events. bNoCollisionFail places it exactly where
	// asked; bRemoteOwned makes it for a network peer.
	AActor* SpawnActor(UClass* Class, FName InName, const FVector& Location, const FRotator& Rotation, AActor* Template = nullptr,
		UBOOL bNoCollisionFail = 0, UBOOL bRemoteOwned = 0, AActor* Owner = nullptr, APawn* Instigator = nullptr);
	static constexpr INT DESTROYED_BATCH = 128;
	static constexpr INT DESTROYED_BATCH_OFFLINE = 32;

	// Class caches of actor iteration: a record reset to free; the stale
	// caches reset; the caches of Class and of its ancestors marked stale.
	static void ResetActorCache(FActorCache& Cache);
	void DropStaleActorCaches();
	void MarkActorCachesStale(UClass* Class);

	// Refreshes the terrain lists of the model's zones.
	void UpdateTerrainArrays();
	// The zone info of a zone of the model; the level info for a zone
	// without one.
	AZoneInfo* GetZoneInfo(INT Zone) const;
	// Fills the sky lists from the model's first sky zone.
	void BuildSkyLists();
	// Online: the tick's connection-failure checks (networking's).
	void CheckConnectionFailures();
	// Deals the interlaced-tick phases of the dynamic actors anew.
	void ReconfigureInterlacedTicks();
	// Links Actor into DeferredTicks, so that the running tick ticks it
	// after the actor pass. The link comes from the frame memory stack and
	// lives until the tick ends.
	void DeferTick(AActor* Actor);

	// The level's info actor (entry 0 of Actors), or null.
	ALevelInfo* GetLevelInfo() const;

	// Line and point checks against the BSP model, terrain and the actors
	// of the collision hash. A line check reports at most 8 hits, sorted by
	// Time; a zero Extent is a line, which the BSP model is not asked about.
	FCheckResult* LineCheckAllHits(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
		AActor* LevelActor, DWORD TraceFlags, AActor* SourceActor);
	// True when nothing was hit; Hit then has no Actor and Time 1, its other
	// fields kept.
	bool LineCheckFirstHit(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start, DWORD TraceFlags,
		const FVector& Extent);
	FCheckResult* PointCheckAllHits(FMemStack& Mem, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags,
		AActor* LevelActor, bool bActors, bool bOnlyWorldGeometry, bool bSingleResult, AActor* SourceActor);
	// True when something overlaps the box (the opposite sense to
	// LineCheckFirstHit); Hit receives the first overlap.
	bool PointCheckFirstHit(FCheckResult& Hit, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags,
		AActor* LevelActor, AActor* SourceActor);
	// Moves Location to where a box of half-size Extent fits nearby; false
	// when there is no such spot.
	bool FindFreeSpot(const FVector& Extent, FVector& Location, AActor* Actor);
	// Fits the box by moving Location vertically; NeedSideStep tells that
	// even a flat box does not fit.
	bool FitVertically(FVector& Location, const FVector& Extent, bool& NeedSideStep, AActor* Actor);

	// Moving actors. MoveActor sweeps Actor along Delta, stops it 2 units
	// short of the first thing that blocks it, carries its attached actors
	// and sends the bump and touch events; true when it moved (Hit.Time >
	// 0). bTest only checks; bNoFail applies the whole Delta. Encroachers
	// are not swept: CheckEncroachment tests their new place instead, and
	// answers true when something there refuses them.
	bool MoveActor(AActor* Actor, const FVector& Delta, const FRotator& NewRotation, FCheckResult& Hit, bool bTest = false,
		bool bIgnorePawns = false, bool bIgnoreBases = false, bool bNoFail = false);
	// The tank's move: MoveActor, except that of the attached actors only
	// pawns are swept (by MoveActor with the mover's delta); any other is
	// placed where it keeps its place relative to the mover (filed again,
	// its offset stored), and its touches of what it no longer overlaps
	// end, unless it is named "jexContextUseTrigger". The encroachment
	// checks of the attached actors follow as in MoveActor.
	bool MoveActorPlacingAttached(AActor* Actor, const FVector& Delta, const FRotator& NewRotation, FCheckResult& Hit);
	// The lighter move of walking pawns: the collision hash and the attached
	// actors are left alone (RefileActor files the actor afterwards).
	bool MoveActorDeferred(AActor* Actor, const FVector& Delta, const FRotator& NewRotation, FCheckResult& Hit, bool bSkipLevelModel,
		bool bTest = false, bool bIgnorePawns = false, bool bIgnoreBases = false, bool bNoFail = false);
	// Files the actor and its attached actors (put at its place) again.
	void RefileActor(AActor* Actor);
	// Places the actor at DestLocation without a sweep, at a free spot near
	// it unless bNoCheck; true when it was (or, with bTest, would be) placed.
	bool TeleportActor(AActor* Actor, const FVector& DestLocation, bool bTest, bool bNoCheck, bool bAttachedMove);
	bool CheckEncroachment(AActor* Actor, const FVector& TestLocation, const FRotator& TestRotation, bool bTouchNotify);
};

// One entry of the level's deferred ticks.
struct FTickLink
{
	AActor* Actor;
	FTickLink* Next;
};
// The frame memory stack: the level tick's links, released when the tick
// ends.
FMemStack& GetFrameMem();
// The engine's frame count, which interlaced ticking reads, and the switch
// that makes the level tick ignore the level's TimeDilation.
extern INT EngineFrameCounter;
extern UBOOL IgnoreTimeDilation;
// Raised by pawn physics around its step-down and landing moves: a
// free-spot search then accepts a third corner.
extern UBOOL GStepDownInProgress;
// Set by pawn physics around the sweeps of a step-up move: a static mesh's
// sweep then takes hits whose box started up to far inside a triangle.
extern UBOOL GInStepUpMove;
// Raised when a level's own clean-up freed a batch of destroyed actors
// (CleanupDestroyed without bForce): the game engine then collects the
// garbage they leave (their subobjects, what only they referred to) after
// its levels' tick, and lowers it.
extern BYTE GarbageCollectionDue;

// A colour from hue (degrees), saturation and value (0..1): red, green and
// blue in 0..1. Saturation 0 is grey; a hue of 360 is a hue of 0.
FVector HSVToRGB(FLOAT Hue, FLOAT Saturation, FLOAT Value);
// A zone or light colour from its hue, saturation and brightness bytes,
// through the level's two colour scales.
FVector ScaledZoneColor(BYTE Hue, BYTE Saturation, BYTE Brightness, const FColorScale& HSVScale, const FColorScale& RGBScale);

// Whether the actor is of a class the level keeps out of its leaf lists
// (infos, lights, volumes, keypoints, collision meshes and navigation
// points, by script class name): such actors keep no render record.
bool KeptOutOfLeafLists(const AActor* Actor);

// Set until the first level builds its render lists after start-up: the
// zone colours are built then.
extern BYTE ZoneColoursDirty;
// The distance setting the renderer reads, taken from the level info's
// ZoneDistance when it is positive.
extern FLOAT RenderZoneDistance;
