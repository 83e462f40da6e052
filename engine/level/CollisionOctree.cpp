/*
 * Files actors by bounding box in an octree and answers box, radius and encroachment queries from
 * it. AddActor computes the box, FileSingle or FileMulti picks the nodes, and StoreActor extends a
 * node's list or splits a full leaf. Nodes list their actors and an actor's OctreeNodes names its
 * nodes, so a change must update both sides. A query calls BeginQuery, keeps its arguments in
 * members and lets WalkQueryBox hand actors to a visit method, which chains hits through
 * PushResult. Queries share those members, so one must end before the next begins.
 */
#include "engine/level/CollisionOctree.h"
#include "core/base/PoolAllocator.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
	// A leaf whose children would be this small or smaller never splits:
	// the finest nodes have half size 128.
	constexpr FLOAT SmallestSplitChild = 100.f;
	// Every filed box is grown by this on each side.
	constexpr FLOAT FilingSlack = 4.2f;

	bool Overlaps(const FBox& A, const FBox& B)
	{
		return A.Min.X <= B.Max.X && B.Min.X <= A.Max.X && A.Min.Y <= B.Max.Y && B.Min.Y <= A.Max.Y && A.Min.Z <= B.Max.Z &&
			B.Min.Z <= A.Max.Z;
	}

	bool Encloses(const FBox& Box, const FOctreeNodeBounds& B)
	{
		const FLOAT H = B.Extent;
		return Box.Min.X <= B.Center.X - H && Box.Min.Y <= B.Center.Y - H && Box.Min.Z <= B.Center.Z - H &&
			B.Center.X + H <= Box.Max.X && B.Center.Y + H <= Box.Max.Y && B.Center.Z + H <= Box.Max.Z;
	}

	// Gives the node a list of exactly Count entries, the first Keep copied
	// from the old list, which is freed (it was allocated for NumActors).
	void ResizeNodeList(FCollisionOctreeNode* Node, INT Count, INT Keep)
	{
		// NumActors must still be the old count here, since it gives the size to free; callers
		// change it after this returns. A Count of 0 leaves a null list.
		AActor** List = nullptr;
		if (Count > 0)
		{
			const DWORD Size = (DWORD)(Count * sizeof(AActor*));
			List = (AActor**)StringPool.Malloc(Size);
			if (!List)
				EngineOutOfMemory(Size, "FCollisionOctreeNode");
			if (Keep > 0)
				memcpy(List, Node->NodeActors, Keep * sizeof(AActor*));
		}
		if (Node->NodeActors)
			StringPool.Free(Node->NodeActors, (DWORD)(Node->NumActors * sizeof(AActor*)));
		Node->NodeActors = List;
	}

	// Keeps the low 32 bits of the node's address. NodeOf widens them without sign extension, so
	// the two are inverses only while nodes lie below 4 GB.
	INT EntryOf(FCollisionOctreeNode* Node) { return (INT)(DWORD)(uintptr_t)Node; }

	void RemoveNodeEntries(AActor* Actor, FCollisionOctreeNode* Node)
	{
		const INT Entry = EntryOf(Node);
		for (INT i = Actor->OctreeNodes.Num - 1; i >= 0; i--)
			if (Actor->OctreeNodes[i] == Entry)
				Actor->OctreeNodes.Remove(i);
	}

	// An actor without a level counts as started, while a level without level info counts as not
	// started.
	bool PlayHasStarted(const AActor* Actor)
	{
		if (!Actor->OwningLevel)
			return true;
		const ALevelInfo* Info = Actor->OwningLevel->GetLevelInfo();
		return Info && (Info->LevelFlags & ALevelInfo::bBegunPlay);
	}

	// Nodes hold native pointers, so they come from a pool whose blocks are
	// aligned for them (the small-block pool aligns to 4 bytes only).
	FPoolAllocator& NodePool() { return StringPool; }
}

// Bits 4, 2 and 1 of Index choose the upper half in X, Y and Z. For a node at the origin with
// Extent 1024, child 5 (4 + 1) has its centre at (512, -512, 512) and Extent 512.
FOctreeNodeBounds FOctreeNodeBounds::Child(INT Index) const
{
	const FLOAT Half = Extent * 0.5f;
	FOctreeNodeBounds Result;
	Result.Center = FVector(Center.X + ((Index & 4) ? Half : -Half), Center.Y + ((Index & 2) ? Half : -Half),
		Center.Z + ((Index & 1) ? Half : -Half));
	Result.Extent = Half;
	return Result;
}

// A child is reached if the box goes strictly past the centre plane on its side in each axis: with
// a centre of 0, a box from X 0 to 30 reaches the upper half alone. The node's outer faces are not
// tested, so a box beyond them still reaches the outer children.
INT FOctreeNodeBounds::ChildrenReached(const FBox& Box, INT Out[8]) const
{
	const FVector& C = Center;
	INT Count = 0;
	for (INT i = 7; i >= 0; i--)
	{
		if ((i & 4) ? !(Box.Max.X > C.X) : !(Box.Min.X < C.X))
			continue;
		if ((i & 2) ? !(Box.Max.Y > C.Y) : !(Box.Min.Y < C.Y))
			continue;
		if ((i & 1) ? !(Box.Max.Z > C.Z) : !(Box.Min.Z < C.Z))
			continue;
		Out[Count++] = i;
	}
	return Count;
}

FOctreeNodeBounds FCollisionOctree::RootBounds()
{
	FOctreeNodeBounds Root;
	Root.Extent = RootHalfSize;
	return Root;
}

FCollisionOctreeNode* FCollisionOctree::NodeOf(INT Entry)
{
	return (FCollisionOctreeNode*)(uintptr_t)(DWORD)Entry;
}

FCollisionHash* NewCollisionOctree()
{
	return new (EC_EngineNew) FCollisionOctree();
}

FCollisionOctree::FCollisionOctree()
{
	void* Block = NodePool().Malloc(sizeof(FCollisionOctreeNode));
	if (!Block)
		EngineOutOfMemory(sizeof(FCollisionOctreeNode), "FCollisionOctree");
	RootNode = new (Block) FCollisionOctreeNode();
}

// Filed actors must still be alive here, because RemoveActor clears their side of the link.
// DestroyNode empties a node but does not free it, so the root is freed separately.
FCollisionOctree::~FCollisionOctree()
{
	DestroyNode(RootNode);
	NodePool().Free(RootNode, sizeof(FCollisionOctreeNode));
	RootNode = nullptr;
	PendingTouches.Empty();
}

void FCollisionOctree::DestroyNode(FCollisionOctreeNode* Node)
{
	// RemoveActor takes the actor off the nodes it names, so this list shrinks under the loop and
	// entry 0 is read afresh each time.
	while (Node->NumActors > 0)
	{
		AActor* Actor = Node->NodeActors[0];
		if (Actor->OctreeNodes.Num == 0)
		{
			// Not listed on the actor's side: take it off this list alone.
			memmove(Node->NodeActors, Node->NodeActors + 1, (Node->NumActors - 1) * sizeof(AActor*));
			ResizeNodeList(Node, Node->NumActors - 1, Node->NumActors - 1);
			Node->NumActors--;
		}
		else
			RemoveActor(Actor);
	}
	if (Node->Children)
	{
		for (INT i = 0; i < 8; i++)
			DestroyNode(&Node->Children[i]);
		NodePool().Free(Node->Children, 8 * sizeof(FCollisionOctreeNode));
		Node->Children = nullptr;
	}
}

void FCollisionOctree::AddActor(AActor* Actor)
{
	if (!Actor || HasBits(Actor->ActorFlags2, AActor::bDeleted) || HasBits(Actor->ActorFlags3, AActor::bHashExcluded))
		return;
	if (Actor->OctreeNodes.Num)
		RemoveActor(Actor);
	// Without a primitive an actor has no box to file by.
	UPrimitive* Alternate = Actor->GetPrimitive(1);
	if (!Alternate)
		return;
	FBox Box = Alternate->GetCollisionBoundingBox(Actor);
	if (Actor->StaticMesh)
		if (UPrimitive* Plain = Actor->GetPrimitive(0))
			AddBox(Box, Plain->GetCollisionBoundingBox(Actor));
	Box.Min -= FVector(FilingSlack, FilingSlack, FilingSlack);
	Box.Max += FVector(FilingSlack, FilingSlack, FilingSlack);
	Box.IsValid = 1;
	Actor->OctreeBox = Box;
	Actor->OctreeBoxCenter = (Box.Min + Box.Max) * 0.5f;
	Actor->OctreeBoxExtent = (Box.Max - Box.Min) * 0.5f;
	// An actor wholly outside the root cube keeps its new OctreeBox but enters no node, so the
	// queries do not find it.
	if (Box.Max.X < -RootHalfSize || Box.Max.Y < -RootHalfSize || Box.Max.Z < -RootHalfSize || Box.Min.X > RootHalfSize ||
		Box.Min.Y > RootHalfSize || Box.Min.Z > RootHalfSize)
		return;
	if (PlayHasStarted(Actor))
	{
		// Set before filing, because StoreActor reads this flag when a split files the actor
		// again.
		Actor->ActorFlags1 |= AActor::bOctreeSingleNode;
		FileSingle(RootNode, RootBounds(), Actor);
	}
	else
	{
		Actor->ActorFlags1 &= ~AActor::bOctreeSingleNode;
		FileMulti(RootNode, RootBounds(), Actor);
	}
}

// Goes down while the box fits one child and stores the actor once, at a leaf or where the box
// straddles a centre plane. With a centre of 0, a box from X -30 to 0 goes to the lower half, but
// one from 0 to 30 stays, since 0 > 0 is false.
void FCollisionOctree::FileSingle(FCollisionOctreeNode* Node, FOctreeNodeBounds Bounds, AActor* Actor)
{
	const FBox& Box = Actor->OctreeBox;
	while (Node->Children)
	{
		const FVector& C = Bounds.Center;
		INT Index = 0;
		if (Box.Min.X > C.X)
			Index |= 4;
		else if (!(Box.Max.X <= C.X))
			break;
		if (Box.Min.Y > C.Y)
			Index |= 2;
		else if (!(Box.Max.Y <= C.Y))
			break;
		if (Box.Min.Z > C.Z)
			Index |= 1;
		else if (!(Box.Max.Z <= C.Z))
			break;
		Node = &Node->Children[Index];
		Bounds = Bounds.Child(Index);
	}
	StoreActor(Node, Bounds, Actor);
}

// Can store one actor in many leaves. A node that the box covers completely takes the actor
// itself, which spares filing it in everything below.
void FCollisionOctree::FileMulti(FCollisionOctreeNode* Node, const FOctreeNodeBounds& Bounds, AActor* Actor)
{
	const FBox& Box = Actor->OctreeBox;
	if (!Node->Children || Encloses(Box, Bounds))
	{
		StoreActor(Node, Bounds, Actor);
		return;
	}
	INT Reached[8];
	const INT Count = Bounds.ChildrenReached(Box, Reached);
	for (INT i = 0; i < Count; i++)
		FileMulti(&Node->Children[Reached[i]], Bounds.Child(Reached[i]), Actor);
}

void FCollisionOctree::StoreActor(FCollisionOctreeNode* Node, const FOctreeNodeBounds& Bounds, AActor* Actor)
{
	FCollisionOctreeNode* Children = nullptr;
	// The fourth actor splits a leaf if the children stay above the limit: an Extent of 256 gives
	// 128 and splits, 128 gives 64 and does not. A node with children takes any number, so
	// straddling actors can return to it after a split.
	if (Node->NumActors >= 3 && !Node->Children && Bounds.Extent * 0.5f > SmallestSplitChild)
		Children = (FCollisionOctreeNode*)NodePool().Malloc(8 * sizeof(FCollisionOctreeNode));
	if (!Children)
	{
		// Without memory for the children the leaf takes one more.
		ResizeNodeList(Node, Node->NumActors + 1, Node->NumActors);
		Node->NodeActors[Node->NumActors++] = Actor;
		TArray<INT>& Nodes = Actor->OctreeNodes;
		if (Nodes.Num == Nodes.Max)
		{
			Nodes.Max = Nodes.Num + 1;
			Nodes.Realloc(sizeof(INT));
		}
		Nodes.AddItem(EntryOf(Node));
		return;
	}

	// Split: every actor of the leaf and the new one are filed again from
	// here, each the way it was first filed.
	for (INT i = 0; i < 8; i++)
		new (&Children[i]) FCollisionOctreeNode();
	// The children must be in place before anything is filed again, or FileSingle and FileMulti
	// would take this node for a leaf and store every actor here.
	Node->Children = Children;
	TArray<AActor*> Scratch;
	Scratch.Reserve(Node->NumActors + 1);
	for (INT i = 0; i < Node->NumActors; i++)
		Scratch.AddItem(Node->NodeActors[i]);
	Scratch.AddItem(Actor);
	ResizeNodeList(Node, 0, 0);
	Node->NumActors = 0;
	for (INT i = 0; i < Scratch.Num; i++)
	{
		AActor* Refiled = Scratch[i];
		// Drops this node's entry alone; an actor filed in several nodes keeps its others.
		RemoveNodeEntries(Refiled, Node);
		if (HasBits(Refiled->ActorFlags1, AActor::bOctreeSingleNode))
			FileSingle(Node, Bounds, Refiled);
		else
			FileMulti(Node, Bounds, Refiled);
	}
}

void FCollisionOctree::RemoveActor(AActor* Actor)
{
	if (!Actor)
		return;
	// Closing the gap with memmove keeps the other actors in order. NumActors drops only after the
	// resize, which needs the old count. Emptied children are not merged here.
	for (INT n = 0; n < Actor->OctreeNodes.Num; n++)
	{
		FCollisionOctreeNode* Node = NodeOf(Actor->OctreeNodes[n]);
		for (INT i = Node->NumActors - 1; i >= 0; i--)
		{
			if (Node->NodeActors[i] != Actor)
				continue;
			memmove(Node->NodeActors + i, Node->NodeActors + i + 1, (Node->NumActors - i - 1) * sizeof(AActor*));
			ResizeNodeList(Node, Node->NumActors - 1, Node->NumActors - 1);
			Node->NumActors--;
		}
	}
	Actor->OctreeNodes.Num = 0;
}

void FCollisionOctree::BeginQuery(FMemStack& InMem)
{
	// A new stamp makes the marks of earlier queries stale at once, so an actor listed in several
	// nodes can be recognised without clearing any marks.
	CheckStamp++;
	ResultList = nullptr;
	Mem = &InMem;
}

FCheckResult* FCollisionOctree::PushResult(const FCheckResult& Hit)
{
	// When Mem is full the hit is dropped and the chain found so far stands.
	FCheckResult* Record = PushCheckResult(*Mem, Hit, ResultList);
	if (Record)
		ResultList = Record;
	return Record;
}

// Inner nodes are visited too, as they can hold straddling or covering actors. A true from Visit
// ends this node's list alone; the walk still goes on into the children.
void FCollisionOctree::WalkQueryBox(FCollisionOctreeNode* Node, const FOctreeNodeBounds& Bounds, FActorVisit Visit)
{
	for (INT i = 0; i < Node->NumActors; i++)
		if ((this->*Visit)(Node->NodeActors[i]))
			break;
	if (!Node->Children)
		return;
	INT Reached[8];
	const INT Count = Bounds.ChildrenReached(QueryBox, Reached);
	for (INT i = 0; i < Count; i++)
		WalkQueryBox(&Node->Children[Reached[i]], Bounds.Child(Reached[i]), Visit);
}

bool FCollisionOctree::VisitPointCheck(AActor* Actor)
{
	if (!HasBits(Actor->ActorFlags4, AActor::bBlockExtentTraces) || Actor->CollisionStamp == CheckStamp ||
		!Actor->AcceptsTraceFrom(nullptr, TraceFlags))
		return false;
	Actor->CollisionStamp = CheckStamp;
	if (!Overlaps(Actor->OctreeBox, QueryBox))
		return false;
	UPrimitive* Primitive = Actor->GetPrimitive(1);
	FCheckResult Hit;
	if (!Primitive || Primitive->PointCheck(Hit, Actor, TraceStart, Extent, 0) != 0)
		return false;
	PushResult(Hit);
	return HasBits(TraceFlags, TRACE_StopAtFirstHit);
}

FCheckResult* FCollisionOctree::PointCheckActors(FMemStack& InMem, const FVector& Location, const FVector& InExtent,
	DWORD InTraceFlags, DWORD InExtraNodeFlags, UBOOL bSingleResult)
{
	BeginQuery(InMem);
	TraceStart = Location;
	Extent = InExtent;
	TraceFlags = InTraceFlags | (bSingleResult ? (DWORD)TRACE_StopAtFirstHit : 0u);
	ExtraNodeFlags = InExtraNodeFlags;
	QueryBox = FBox(Location - InExtent, Location + InExtent);
	WalkQueryBox(RootNode, RootBounds(), &FCollisionOctree::VisitPointCheck);
	return ResultList;
}

bool FCollisionOctree::VisitRadius(AActor* Actor)
{
	if (Actor->CollisionStamp == CheckStamp)
		return false;
	Actor->CollisionStamp = CheckStamp;
	// The compare is strict: with Radius 100, an offset of (60, 80, 0) gives 10000 < 10000, so
	// that actor is left out.
	const FVector D = Actor->OctreeBoxCenter - TraceStart;
	if (D.X * D.X + D.Y * D.Y + D.Z * D.Z < RadiusSquared)
	{
		FCheckResult Hit;
		Hit.Actor = Actor;
		PushResult(Hit);
	}
	return false;
}

FCheckResult* FCollisionOctree::ActorsInRadius(FMemStack& InMem, const FVector& Location, DWORD InExtraNodeFlags, FLOAT Radius)
{
	BeginQuery(InMem);
	TraceStart = Location;
	ExtraNodeFlags = InExtraNodeFlags;
	RadiusSquared = Radius * Radius;
	// A cube is enough for the walk: a box whose centre lies in the sphere also overlaps the cube
	// around it.
	QueryBox = FBox(Location - FVector(Radius, Radius, Radius), Location + FVector(Radius, Radius, Radius));
	WalkQueryBox(RootNode, RootBounds(), &FCollisionOctree::VisitRadius);
	return ResultList;
}

bool FCollisionOctree::VisitBox(AActor* Actor)
{
	if (Actor == SourceActor || Actor->CollisionStamp == CheckStamp)
		return false;
	Actor->CollisionStamp = CheckStamp;
	if (Overlaps(Actor->OctreeBox, QueryBox))
	{
		FCheckResult Hit;
		Hit.Actor = Actor;
		PushResult(Hit);
	}
	return false;
}

FCheckResult* FCollisionOctree::ActorsInBox(FMemStack& InMem, AActor* IgnoreActor, const FBox& Box)
{
	BeginQuery(InMem);
	SourceActor = IgnoreActor;
	QueryBox = Box;
	if (QueryBox.IsValid)
		WalkQueryBox(RootNode, RootBounds(), &FCollisionOctree::VisitBox);
	return ResultList;
}

bool FCollisionOctree::VisitEncroached(AActor* Actor)
{
	AActor* Encroacher = SourceActor;
	if (Actor->CollisionStamp == CheckStamp || Actor->IsBasedOn(Encroacher) || !Actor->AcceptsTraceFrom(Encroacher, TraceFlags))
		return false;
	// An encroacher that collides, and is a static mesh mover or has physics in the pushing range,
	// does not encroach on world geometry.
	const bool Pushes = HasBits(Encroacher->ActorFlags4, AActor::bCollideActors) &&
		((Encroacher->StaticMesh && Encroacher->IsMover()) ||
			(Encroacher->Physics >= AActor::PHYS_FirstPushing && Encroacher->Physics <= AActor::PHYS_LastPushing));
	if (Pushes && HasBits(Actor->ActorFlags2, AActor::bWorldGeometry))
		return false;
	Actor->CollisionStamp = CheckStamp;
	if (!Overlaps(Actor->OctreeBox, QueryBox))
		return false;
	FCheckResult Hit;
	// IsOverlapping can answer true without touching Hit, so the actor is entered here.
	if (Encroacher->IsOverlapping(Actor, &Hit))
	{
		Hit.Actor = Actor;
		Hit.Primitive = nullptr;
		PushResult(Hit);
	}
	return false;
}

FCheckResult* FCollisionOctree::EncroachedActors(FMemStack& InMem, AActor* Actor, const FVector& Location, const FRotator& Rotation,
	DWORD InTraceFlags, DWORD InExtraNodeFlags)
{
	BeginQuery(InMem);
	TraceFlags = InTraceFlags;
	ExtraNodeFlags = InExtraNodeFlags;
	SourceActor = Actor;
	if (!Actor)
		return nullptr;
	// The actor is moved for the length of the walk because IsOverlapping reads its Location
	// directly. It is not filed again, so its nodes and OctreeBox still describe the old place.
	// Nothing may return before the restore below.
	const FVector OldLocation = Actor->Location;
	const FRotator OldRotation = Actor->Rotation;
	Actor->Location = Location;
	Actor->Rotation = Rotation;
	UPrimitive* Primitive = Actor->GetPrimitive(1);
	QueryBox = Primitive ? Primitive->GetCollisionBoundingBox(Actor) : FBox();
	if (QueryBox.IsValid)
		WalkQueryBox(RootNode, RootBounds(), &FCollisionOctree::VisitEncroached);
	Actor->Location = OldLocation;
	Actor->Rotation = OldRotation;
	return ResultList;
}

namespace
{
	bool NamesNode(const AActor* Actor, const FCollisionOctreeNode* Node)
	{
		for (INT n = 0; n < Actor->OctreeNodes.Num; n++)
			if (FCollisionOctree::NodeOf(Actor->OctreeNodes[n]) == Node)
				return true;
		return false;
	}

	bool ListsActor(const FCollisionOctreeNode* Node, const AActor* Actor)
	{
		for (INT i = 0; i < Node->NumActors; i++)
			if (Node->NodeActors[i] == Actor)
				return true;
		return false;
	}
}

// Checks the link from node to actor; VerifyActorPlacement checks the other direction.
bool FCollisionOctree::VerifyTree()
{
	TArray<FCollisionOctreeNode*> Stack;
	Stack.AddItem(RootNode);
	while (Stack.Num)
	{
		FCollisionOctreeNode* Node = Stack.Last();
		Stack.Remove(Stack.Num - 1);
		if (Node->NumActors < 0 || (Node->NumActors > 0 && !Node->NodeActors))
			return false;
		for (INT i = 0; i < Node->NumActors; i++)
			if (!Node->NodeActors[i] || !NamesNode(Node->NodeActors[i], Node))
				return false;
		if (Node->Children)
			for (INT i = 0; i < 8; i++)
				Stack.AddItem(&Node->Children[i]);
	}
	return true;
}

// An actor that names no node passes, as one outside the root cube must, so true does not prove
// that every colliding actor is filed.
bool FCollisionOctree::VerifyActorPlacement(ULevel* Level)
{
	if (!Level)
		return true;
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		const AActor* Actor = Level->Actors[i];
		if (!Actor || !HasBits(Actor->ActorFlags4, AActor::bCollideActors) || HasBits(Actor->ActorFlags2, AActor::bDeleted))
			continue;
		for (INT n = 0; n < Actor->OctreeNodes.Num; n++)
		{
			const FCollisionOctreeNode* Node = NodeOf(Actor->OctreeNodes[n]);
			if (!Node || !ListsActor(Node, Actor))
				return false;
		}
	}
	return true;
}
