#pragma once
#include "core/base/PoolAllocator.h"
#include "engine/render/ZoneFilter.h"

struct FActorRenderInfo;
struct FConvexVolume;
struct FPoly;
class AActor;
class ATerrainInfo;
class FLevelSceneNode;
class FSceneNode;
class FRenderInterface;
class ULevel;
class UModel;

// The memory every list and volume of a level draw comes from; a draw
// marks it on entry and releases back to the mark on exit.
FMemStack& GetSceneMemStack();

// The actor's draw decision, cached in its CachedDetail byte until the
// level clears it.
enum ESceneDrawDecision : BYTE
{
	SDD_Undecided = 0,
	SDD_Draw = 1,
	SDD_NeverDraw = 2,
};

// Zones a level draw keeps a filter for.
constexpr INT LEVEL_DRAW_ZONES = 64;
// The most terrains one view draws; more are left out.
constexpr INT MAX_VISIBLE_TERRAINS = 16;
// The deepest child view (sky or mirror) a level draw still opens.
constexpr INT MAX_CHILD_VIEW_DEPTH = 3;

// A list node of actor render records (per leaf and the unsorted list).
struct FActorListNode
{
	FActorRenderInfo* Info = nullptr;
	FActorListNode* Next = nullptr;
};

// An actor that is drawn after the opaque ones, farthest first.
struct FSortedActorEntry
{
	FActorRenderInfo* Info = nullptr;
	FSortedActorEntry* Next = nullptr;
};

// A sky or mirror view that the walk opened, drawn after it.
struct FChildSceneNodeEntry
{
	FLevelSceneNode* Node = nullptr;
	FChildSceneNodeEntry* Next = nullptr;
};

// One node of the walk down the tree.
struct FBspWalkEntry
{
	FBspWalkEntry* Below = nullptr;
	INT Node = 0;
	UBOOL Visited = 0;
};

// The state of one level draw, on its stack. The lists and volumes live on
// the scene memory stack; the per-leaf dynamic actor lists are built by a
// frame's outermost draw and read by the sky and mirror draws nested in it.
struct FLevelDrawContext
{
	FLevelSceneNode* SceneNode = nullptr;
	FRenderInterface* RI = nullptr;
	ULevel* Level = nullptr;
	UModel* Model = nullptr;
	// One head per BSP leaf (LeafCount of them), or null.
	FActorListNode** LeafActors = nullptr;
	INT LeafCount = 0;
	FZoneFilter ZoneFilters[LEVEL_DRAW_ZONES];
	// Only the bit of the node's own zone.
	QWORD OwnZoneMask = 0;
	// The node's own zone and the zones seen through portals from it.
	QWORD SeenZoneMask = 0;
	// The leaf that holds the viewer (-1 before the walk finds it).
	INT ViewerLeaf = INDEX_NONE;
	// One bit per surface: set once a portal surface is handled.
	BYTE* SurfaceBits = nullptr;
	FChildSceneNodeEntry* ChildNodes = nullptr;
	// Newest first.
	FActorListNode* UnsortedActors = nullptr;
	// Farthest first.
	FSortedActorEntry* SortedActors = nullptr;
	// The draw stamp of this draw.
	DWORD DrawStamp = 0;

	// The context of Node's draw: the per-leaf dynamic lists (or the outer
	// draw's), the surface bits, the view frustum as the only volume of
	// the node's own zone, and the own-zone mask. An outermost draw
	// becomes the frame's outer context.
	void Setup(FLevelSceneNode* Node, FRenderInterface* InRI, DWORD Stamp);
	// Ends the draw: the outer context is cleared when it is this one.
	void Finish();

	// The walk from the root down the viewer's side to its leaf, which is
	// gathered, and back up through VisitNode; then the zones seen through
	// portals and the leaves of every zone seen.
	void WalkBsp();
	void WalkZonePortals();
	void GatherSeenZones();
	// The sky, mirror and portal surfaces of a node and its coplanar
	// chain.
	void VisitNode(INT NodeIndex);
	// A volume on the scene memory stack bounded by the polygon's plane,
	// the planes through the eye and its edges, and, with FarPlane, the
	// zone's far distance.
	FConvexVolume* BuildPortalVolume(const FPoly& Poly, UBOOL FarPlane);
	// The leaf's static actors, then its dynamic ones, into the draw lists.
	void GatherLeafActors(INT Leaf);
	// 0 when the record is not seen through Filter; for a static-mesh group
	// the mask of its members that are.
	DWORD IsActorVisibleFromZone(FZoneFilter& Filter, FActorRenderInfo* Info, INT Leaf);
	// The terrains of the zones this draw sees.
	void DrawVisibleTerrain();
	// Draws one listed actor, lit when its kind asks for it.
	void DrawActorLit(FActorRenderInfo* Info);

	// The filter of a zone, or null for a zone number out of range.
	FZoneFilter* FilterOf(INT Zone) { return Zone >= 0 && Zone < LEVEL_DRAW_ZONES ? &ZoneFilters[Zone] : nullptr; }

private:
	void BuildDynamicLeafLists();
	void ListActor(FActorRenderInfo* Info, INT Leaf, FZoneFilter& Filter);
	void HandleSkySurface(INT Zone);
	void HandleMirrorSurface(INT NodeIndex, INT Zone, INT Surface);
	void HandlePortalSurface(INT NodeIndex, FLOAT Distance, INT Surface);
	void AddChildNode(FLevelSceneNode* Node);
	FZoneFilterVolume* NewFilterVolume(FConvexVolume* Volume);
	AActor* GetZoneActor(INT Zone) const;
	AActor* GetViewer() const;
};

// The terrain list of the view being drawn: each terrain with its zone.
struct FVisibleTerrain
{
	ATerrainInfo* Terrain;
	INT Zone;
};
extern FVisibleTerrain GVisibleTerrains[MAX_VISIBLE_TERRAINS];
extern INT GVisibleTerrainCount;

// The outermost level draw of the frame (null between draws).
extern FLevelDrawContext* GOuterLevelDrawContext;
// The stamp of the latest level draw; each draw takes the next.
extern DWORD GLevelDrawStamp;

// Whether the record's actor is near enough to draw for a view from Origin
// through Viewport.
bool PassesDrawDistance(const FVector& Origin, FActorRenderInfo* Info, UObject* Viewport, AActor* Viewer);
// The squared distance from Point to the record's box (0 inside).
FLOAT BoxDistanceSquared(const FActorRenderInfo* Info, const FVector& Point);
