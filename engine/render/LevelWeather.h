#pragma once
#include "core/containers/Array.h"
#include "core/math/Vector.h"
#include "engine/game_engine/Viewport.h"
#include "engine/render/RenderResource.h"

class ALevelInfo;
class FLevelSceneNode;
class ULevel;

// The level's weather, chosen by its level info's WeatherKind: falling
// streaks around the viewer with drops that appear on the screen and fade
// (1), or flakes that fall and drift around the viewer (2). Each kind keeps
// its particles in a disc around the viewer, respawns those that reach the
// ground or leave the disc, finds the ground by tracing down through the
// level, and draws every visible particle as a camera-facing quad. The
// effect objects live in the viewport's scene-drawing slots.

// The viewport slot of each kind.
constexpr INT WEATHER_STREAK_SLOT = 0;
constexpr INT WEATHER_FLAKE_SLOT = 1;

// Drawn at the end of a player's level draw outside the tactical view (not
// in child views): the kind's object is made for the node's viewport on
// first use and drawn while the node has a view actor; then the level
// info's bClearScreenDrops is cleared.
void DrawLevelWeather(FLevelSceneNode* Node);

// The ground under (X, Y): the first surface below Top + 100 down to Bottom
// that is not the level's own geometry (terrain, static meshes). True with
// its height; false (Height = Bottom) when there is none.
bool TraceWeatherGround(ULevel* Level, FLOAT X, FLOAT Y, FLOAT& Height, FLOAT Top, FLOAT Bottom);
// The angle between two unit vectors (their dot product clamped to
// [-1, 1]); the squared distance of two points.
FLOAT AngleBetween(const FVector& A, const FVector& B);
FLOAT DistanceSquared(const FVector& A, const FVector& B);

// Four 32-byte vertices (position with its fourth float, colour bytes red
// to alpha, u, v, four unused bytes) described as the canvas batcher
// describes its own.
struct FWeatherVertex
{
	FLOAT X, Y, Z, W;
	BYTE Colour[4];
	FLOAT U, V;
	BYTE Unused[4];
};
static_assert(sizeof(FWeatherVertex) == 32, "a weather vertex is 32 bytes");

class FWeatherQuadStream : public FVertexStream
{
public:
	FWeatherQuadStream();
	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return 1; }
	INT GetStride() override { return (INT)sizeof(FWeatherVertex); }
	INT GetSize() override { return (INT)sizeof(Vertices); }
	INT GetComponents(FVertexComponent* Out) override;
	void GetStreamData(void* Dest) override;
	void* GetDirectData() override { return Vertices; }

	QWORD CacheId;
	FWeatherVertex Vertices[4] = {};
};

struct FWeatherStreak
{
	BYTE Active;
	FVector Position;
	FLOAT Ground;
	UBOOL Visible;
};

struct FWeatherDrop
{
	BYTE Active;
	INT Cell;
	INT X, Y;
	FLOAT SpawnTime;
	FLOAT Lifetime;
};

struct FWeatherFlake
{
	BYTE Active;
	FVector Position;
	// Where it spawned, at height 0: the disc test's point.
	FVector GroundPoint;
	FLOAT Ground;
	FLOAT FallSpeed;
	FVector Drift;
	FLOAT Size;
};

// Streaks around the viewer and drops on the screen.
class FStreakWeather : public FViewportDrawState
{
public:
	static constexpr INT StreakCount = 40;
	static constexpr INT DropCount = 10;

	explicit FStreakWeather(UObject* InViewport);
	// The view position is the frame's camera location (the node's view
	// origin), not ViewLocation.
	void Draw(const FVector& ViewLocation, FLevelSceneNode* Node);

	UObject* Viewport;
	FLOAT TraceTop = 0.f;
	FLOAT TraceBottom = 0.f;
	TArray<FWeatherStreak> Streaks;
	INT DrawCount = 0;
	FLOAT DrawCountFloat = 0.f;
	TArray<FWeatherDrop> Drops;
	BYTE Seeded = 0;
	FVector ViewPosition;
	FVector LastViewPosition;
	FLOAT LastTime = 0.f;
	// Reset and put every particle on its ground around the view position.
	void Seed(FLevelSceneNode* Node, ALevelInfo* Info);

private:
	void Reset(ALevelInfo* Info);
	// A streak at (X, Y) put on its ground: active at a random height
	// below the spawn height, or inactive when the ground is above it.
	void Place(FWeatherStreak& S, FLOAT X, FLOAT Y, ULevel* Level, ALevelInfo* Info);
	void DrawDrops(FLevelSceneNode* Node, ALevelInfo* Info);
};

// Flakes around the viewer, drifting.
class FFlakeWeather : public FViewportDrawState
{
public:
	static constexpr INT DriftCount = 200;

	explicit FFlakeWeather(UObject* InViewport);
	void Draw(const FVector& ViewLocation, FLevelSceneNode* Node);

	UObject* Viewport;
	FLOAT TraceTop = 0.f;
	FLOAT TraceBottom = 0.f;
	TArray<FWeatherFlake> Flakes;
	INT DrawCount = 0;
	FLOAT DrawCountFloat = 0.f;
	FLOAT LastDriftTime = 0.f;
	TArray<FVector> DriftTable;
	BYTE Seeded = 0;
	FVector ViewPosition;
	FVector LastViewPosition;
	FLOAT LastTime = 0.f;
	// The level's count when the flakes were last seeded (negative counts
	// as 0), and the last count refused as too many for the heap, which is
	// reported once.
	INT SeededCount = 0;
	INT RefusedCount = 0;
	// Reset and put every particle on its ground around the view position.
	void Seed(FLevelSceneNode* Node, ALevelInfo* Info);

private:
	void Reset(ALevelInfo* Info);
	void Place(FWeatherFlake& F, FLOAT X, FLOAT Y, FLOAT Height, ULevel* Level, ALevelInfo* Info);
};
