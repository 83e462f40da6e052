// Route edges of navigation points and light records: looking an edge up,
// the reachability walk along them, the nearest unclaimed neighbour, and
// the path building and path checking a level tool runs over the level
// (with the reports it files as map checks).
#include "core/base/OutputDevice.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/object/ObjectFlags.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/NavigationList.h"
#include "engine/actor/Volumes.h"
#include "engine/level/Level.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/ReachEdges.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// Budget of the walks that check every point can reach another.
	constexpr FLOAT FullBudget = 10000000.f;
	// Edges longer than this are checked for a shorter way round; an edge
	// of at most CloseEdge is a way to start one.
	constexpr INT LongEdge = 1000;
	constexpr INT CloseEdge = 700;
	constexpr FLOAT LongEdgeMaxRise = 500.f;
	constexpr FLOAT DetourFactor = 1.25f;
	// Too close to another point: squared distance below this.
	constexpr FLOAT CrowdedDistSq = 56.f;
	// The forced edge's size.
	constexpr INT ForcedRadius = 72;
	constexpr INT ForcedHeight = 100;
	// The teleporter link.
	constexpr INT TeleportRadius = 120;
	constexpr INT TeleportHeight = 120;
	constexpr INT TeleportDistance = 100;
	// A jump-destination check walks back within this much of the
	// straight distance.
	constexpr FLOAT ReturnSlack = 1.5f * 1.2f;
	// A player start must hold a standing player of this size.
	constexpr FLOAT PlayerRadius = 28.f;
	constexpr FLOAT PlayerHeight = 90.f;

	void Report(INT Severity, UObject* Object, const FString& Text)
	{
		if (GlobalWarn)
			GlobalWarn->AddMapCheck(Severity, Object, *Text);
	}

	// The node behind an edge end, by its kind bits (a record whose kind
	// bits do not match its class is no node).
	ANavigationPoint* AsPoint(UActorLite* Node)
	{
		return (Node && (Node->LiteFlags & UActorLite::bActorRecord)) ? Cast<ANavigationPoint>(Node) : nullptr;
	}
	UNavigationPointLite* AsRecord(UActorLite* Node)
	{
		return (Node && (Node->LiteFlags & UActorLite::bLiteRecord)) ? Cast<UNavigationPointLite>(Node) : nullptr;
	}

	// Where a node keeps its SearchWeight (null for no node). The class
	// decides: kind bits that disagree with it come from a damaged record.
	INT* SearchWeightOf(UActorLite* Node)
	{
		if (ANavigationPoint* Point = Cast<ANavigationPoint>(Node))
			return &Point->SearchWeight;
		if (UNavigationPointLite* Record = Cast<UNavigationPointLite>(Node))
			return &Record->SearchWeight;
		return nullptr;
	}

	void SetSearchWeight(UActorLite* Node, INT Weight)
	{
		if (INT* Field = SearchWeightOf(Node))
			*Field = Weight;
	}

	const ALevelInfo* LevelInfoOf(const AActor* Actor) { return Actor ? Actor->Level : nullptr; }

	// Sets SearchWeight of every point of the level's navigation list to 0.
	void ResetSearchWeights(const ALevelInfo* Info)
	{
		for (FNavigationListWalk It(Info); It; ++It)
			SetSearchWeight(*It, 0);
	}

	UObject* ClaimOf(UActorLite* Node)
	{
		if (ANavigationPoint* Point = Cast<ANavigationPoint>(Node))
			return Point->ClaimedBy;
		if (UNavigationPointLite* Record = Cast<UNavigationPointLite>(Node))
			return Record->ClaimedBy;
		return nullptr;
	}

	FString NameOf(const UObject* Object) { return Object ? FString(Object->GetName()) : FString("None"); }

	// The reachability walk, depth first along each node's edges in order.
	// Each node is on the walk's stack at most once (it is entered again
	// only with a larger budget, and every edge costs more than 1), but a
	// stored graph may be long: the stack is an array, not the call stack.
	UBOOL WalkToward(UActorLite* From, UActorLite* Target, FLOAT Budget)
	{
		struct FStep
		{
			UActorLite* Node;
			FLOAT Budget;
			INT NextEdge;
		};
		TArray<FStep> Stack;
		UActorLite* Node = From;
		for (;;)
		{
			// Entering Node with Budget.
			bool Entered = false;
			if (Node == Target)
				return 1;
			if (INT* Weight = SearchWeightOf(Node))
				if ((FLOAT)*Weight < Budget)
				{
					*Weight = (INT)Budget;
					Entered = Budget > 0.f;
				}
			if (Entered)
				Stack.AddItem(FStep{Node, Budget, 0});
			// The next edge to walk, from the deepest node with one left.
			Node = nullptr;
			while (!Node && Stack.Num > 0)
			{
				FStep& Top = Stack[Stack.Num - 1];
				const TArray<UReachSpec*>& Paths = Top.Node->Paths;
				if (Top.NextEdge >= Paths.Num)
				{
					Stack.Remove(Stack.Num - 1);
					continue;
				}
				UReachSpec* Spec = Paths[Top.NextEdge++];
				if (!Spec || (Spec->ReachFlags & UReachSpec::R_Proscribed))
					continue;
				UActorLite* Next = Spec->OtherEnd(Top.Node);
				if ((FLOAT)Spec->Distance <= 1.f)
				{
					Report(0, Top.Node, FString::Printf("negative or zero distance to %s!", *NameOf(Next)));
					continue;
				}
				Node = Next;
				Budget = Top.Budget - (FLOAT)Spec->Distance;
			}
			if (!Node)
				return 0;
		}
	}

	UBOOL WalkFrom(UActorLite* Node, UActorLite* Target, FLOAT Budget) { return Node ? WalkToward(Node, Target, Budget) : 0; }

	template<class TNode> UReachSpec* FirstSpecTo(const TNode& Node, const UActorLite* End)
	{
		if (!End)
			return nullptr;
		for (INT i = 0; i < Node.Paths.Num; i++)
			if (UReachSpec* Spec = Node.Paths[i])
				if (Spec->OtherEnd(&Node) == End)
					return Spec;
		return nullptr;
	}

	// The first neighbour of the smallest edge Distance that no controller
	// claims (proscribed edges count too).
	template<class TNode> UActorLite* NearestUnclaimed(const TNode& Node)
	{
		UActorLite* Best = nullptr;
		INT BestDistance = 0;
		for (INT i = 0; i < Node.Paths.Num; i++)
		{
			UReachSpec* Spec = Node.Paths[i];
			if (!Spec)
				continue;
			UActorLite* Other = Spec->OtherEnd(&Node);
			if (!Other || ClaimOf(Other))
				continue;
			if (!Best || Spec->Distance < BestDistance)
			{
				Best = Other;
				BestDistance = Spec->Distance;
			}
		}
		return Best;
	}

	template<class TNode> void ClearNodePaths(TNode& Node)
	{
		Node.NextNavPoint = nullptr;
		Node.NextOnRoute = nullptr;
		Node.OpenListLink = nullptr;
		Node.PreviousOnRoute = nullptr;
		Node.Paths.Empty();
	}

	// Appends Spec to Paths, growing a full array by 8.
	void AppendPath(TArray<UReachSpec*>& Paths, UReachSpec* Spec)
	{
		if (Paths.Num == Paths.Max)
			Paths.Reserve(Paths.Num + 8);
		Paths.AddItem(Spec);
	}

	UReachSpec* FreshSpec(const AActor& Point)
	{
		UObject* Outer = Point.OwningLevel ? Point.OwningLevel->GetOuter() : Point.GetOuter();
		return (UReachSpec*)UObject::ConstructObject(UReachSpec::GetClassObject(), Outer, FName(), OF_Importable);
	}

	// The reach bits a forced edge to a point of that name gets (0 when it
	// is in no forced list).
	INT ForcedBits(const ANavigationPoint& Point, FName Name)
	{
		if (Name == NAME_None)
			return 0;
		INT Bits = 0;
		for (const FName& Forced : Point.ForcedNames)
			if (Forced == Name)
				Bits |= UReachSpec::R_Forced;
		for (const FName& Forced : Point.ForcedNamesB)
			if (Forced == Name)
				Bits |= UReachSpec::R_Forced | UReachSpec::R_ForcedB;
		for (const FName& Forced : Point.ForcedNamesC)
			if (Forced == Name)
				Bits |= UReachSpec::R_Forced | UReachSpec::R_ForcedC;
		if (Point.ForcedNameD == Name)
			Bits |= UReachSpec::R_Forced | UReachSpec::R_ForcedD;
		return Bits;
	}

	FLOAT HeightOf(const UActorLite* Node) { return Node ? Node->Location.Z : 0.f; }
}

// ---- ANavigationPoint ----

UReachSpec* ANavigationPoint::GetReachSpecTo(UActorLite* End) const
{
	return FirstSpecTo(*this, End);
}

UBOOL ANavigationPoint::ShouldBeBased() const
{
	if (PhysicsVolume && (PhysicsVolume->PhysicsVolumeFlags & APhysicsVolume::bWaterVolume))
		return 0;
	return (NavFlags & bNeedsNoBase) == 0;
}

UBOOL ANavigationPoint::CanReachWithin(UActorLite* Target, FLOAT Budget)
{
	return WalkToward(this, Target, Budget);
}

UActorLite* ANavigationPoint::FindNearestUnclaimedNeighbor() const
{
	return NearestUnclaimed(*this);
}

void ANavigationPoint::ClearPaths()
{
	ClearNodePaths(*this);
}

UBOOL ANavigationPoint::IsIdentifiedBy(FName Name)
{
	return Name == GetFName();
}

UBOOL AAIMarker::IsIdentifiedBy(FName Name)
{
	return ANavigationPoint::IsIdentifiedBy(Name) || (MarkedActor && Name == MarkedActor->GetFName());
}

UBOOL AInventorySpot::IsIdentifiedBy(FName Name)
{
	return ANavigationPoint::IsIdentifiedBy(Name) || (MarkedActor && Name == MarkedActor->GetFName());
}

void ANavigationPoint::Modify()
{
	UObject::Modify();
	if (!(ActorFlags3 & LockedLocationFlag))
		SavedLocation = Location;
}

void ANavigationPoint::Serialize(FArchive& Ar)
{
	AActor::Serialize(Ar);
	if (Ar.IsLoading && Ar.LicenseeVer < 11)
	{
		LiteFlags |= bActorRecord;
		ClearPaths();
	}
}

void ANavigationPoint::PostEditChange()
{
	if (LiteRecord)
		LiteRecord->CopyFromActor(this);
}

INT ANavigationPoint::ClassifyPathTo(ANavigationPoint* Other)
{
	if (!Other)
		return PATH_Skip;
	const FVector Dir = Other->Location - Location;
	if ((NavFlags & bForwardPathsOnly) && (Dir | (GlobalMath.UnitCoords / Rotation).XAxis) <= 0.f)
		return PATH_Skip;
	if (Dir.SizeSquared() > MaxPathDistSq)
		return PATH_Skip;
	for (const FName& Name : ProscribedNames)
		if (Other->IsIdentifiedBy(Name))
			return PATH_Proscribed;
	return PATH_Connect;
}

void ANavigationPoint::BuildPaths(APawn* Scout, UBOOL bIncremental)
{
	if (!bIncremental)
		NavFlags |= bRebuildPaths;
	UReachSpec* Spec = FreshSpec(*this);
	if (!Base && ShouldBeBased() && (GetClass()->ClassFlags & CF_Bit200))
		Report(0, this, "Navigation point not on valid base, or too close to steep slope");
	if (Base && (Base->ActorFlags3 & NoNavigationBaseFlag))
		Report(0, this, FString::Printf("This type of NavigationPoint cannot be based on %s", *NameOf(Base)));
	if (Region.ZoneNumber == 0)
		Report(0, this, "Navigation point imbedded in level geometry");
	for (FNavigationListWalk It(LevelInfoOf(this)); It; ++It)
	{
		ANavigationPoint* Other = AsPoint(*It);
		if (!Other || Other == this || Other->IsPendingDelete() || (Other->NavFlags & bNoIncomingPaths))
			continue;
		if (!((NavFlags | Other->NavFlags) & bRebuildPaths))
			continue;
		if ((Other->Location - Location).SizeSquared() < CrowdedDistSq && (Other->GetClass()->ClassFlags & CF_Bit200))
			Report(1, this, "May be too close to other navigation points");
		const INT Kind = ClassifyPathTo(Other);
		Spec->Clear();
		if (Kind == PATH_Proscribed)
		{
			Spec->ReachFlags = UReachSpec::R_Proscribed;
			Spec->Start = this;
			Spec->End = Other;
			AppendPath(Paths, Spec);
			Spec = FreshSpec(*this);
		}
		else if (const INT Forced = ForcedBits(*this, Other->GetFName()))
		{
			Spec->CollisionRadius = ForcedRadius;
			Spec->CollisionHeight = ForcedHeight;
			Spec->ReachFlags = Forced;
			Spec->Start = this;
			Spec->End = Other;
			Spec->Distance = (INT)(Other->Location - Location).Size();
			Spec->ReachSpecFlags |= UReachSpec::bForcedSpec;
			AppendPath(Paths, Spec);
			Other->NotifyForcedPath(Scout, Spec);
			Spec = FreshSpec(*this);
		}
		else if (!(NavFlags & bManualPathsOnly) && Kind == PATH_Connect && Scout)
		{
			if (Spec->DefineFor(this, Other, Scout))
			{
				AppendPath(Paths, Spec);
				Spec = FreshSpec(*this);
			}
		}
	}
}

void APlayerStart::BuildPaths(APawn* Scout, UBOOL bIncremental)
{
	ANavigationPoint::BuildPaths(Scout, bIncremental);
	if (!Scout || !OwningLevel)
		return;
	Scout->SetCollisionSize(PlayerRadius, PlayerHeight);
	if (!OwningLevel->TeleportActor(Scout, Location, true, false, false))
		Report(0, this, "PlayerStart is not useable");
}

void ATeleporter::BuildPaths(APawn* Scout, UBOOL bIncremental)
{
	UReachSpec* Spec = FreshSpec(*this);
	if (!bIncremental)
		NavFlags |= bRebuildPaths;
	if (OwningLevel)
		for (INT i = 0; i < OwningLevel->Actors.Num; i++)
		{
			ATeleporter* Other = Cast<ATeleporter>(OwningLevel->Actors[i]);
			if (!Other || Other == this || Other->Tag == NAME_None)
				continue;
			if (strcasecmp(Other->Tag.GetText(), *DestinationTag ? *DestinationTag : "") != 0)
				continue;
			if (!((NavFlags | Other->NavFlags) & bRebuildPaths))
				continue;
			Spec->CollisionRadius = TeleportRadius;
			Spec->CollisionHeight = TeleportHeight;
			Spec->ReachFlags = UReachSpec::R_Teleporter;
			Spec->Start = this;
			Spec->End = Other;
			Spec->Distance = TeleportDistance;
			AppendPath(Paths, Spec);
			break;
		}
	ANavigationPoint::BuildPaths(Scout, bIncremental);
}

INT ANavigationPoint::CheckPaths()
{
	const ALevelInfo* Info = LevelInfoOf(this);
	if (NavFlags & bReachableFromAll)
		for (FNavigationListWalk It(Info); It; ++It)
		{
			UActorLite* From = *It;
			ResetSearchWeights(Info);
			if (!WalkFrom(From, this, FullBudget))
				Report(0, From, FString::Printf("Cannot reach %s from this node!", *NameOf(this)));
		}
	for (INT i = 0; i < Paths.Num; i++)
	{
		UReachSpec* Long = Paths[i];
		if (!Long || (Long->ReachFlags & (UReachSpec::R_ForcedB | UReachSpec::R_Proscribed | UReachSpec::R_Forced)))
			continue;
		if (Long->Distance <= LongEdge)
			continue;
		UActorLite* Far = Long->OtherEnd(this);
		if (std::abs(HeightOf(Long->NearEnd(this)) - HeightOf(Far)) >= LongEdgeMaxRise)
			continue;
		bool Detour = false;
		for (INT j = 0; j < Paths.Num && !Detour; j++)
		{
			UReachSpec* Short = Paths[j];
			if (!Short || Short->Distance >= CloseEdge)
				continue;
			const FLOAT Budget = std::max((FLOAT)CloseEdge, (FLOAT)(Long->Distance - Short->Distance) * DetourFactor);
			Detour = WalkFrom(Short->OtherEnd(this), Far, Budget) != 0;
		}
		if (!Detour)
			Report(1, this, FString::Printf("Path to %s is very long - add a pathnode in between.", *NameOf(Far)));
	}
	return 1;
}

INT APathNode::CheckPaths()
{
	// Copied first: a check may not change Paths, but the array is ours.
	for (INT i = 0; i < Paths.Num; i++)
	{
		UReachSpec* Spec = Paths[i];
		if (!Spec || (Spec->ReachFlags & UReachSpec::R_Proscribed))
			continue;
		UActorLite* Far = Spec->OtherEnd(this);
		if (ANavigationPoint* Point = AsPoint(Far))
			Point->CheckReturnPath(this);
		else if (UNavigationPointLite* Record = AsRecord(Far))
			Record->CheckReturnPath(this);
	}
	return ANavigationPoint::CheckPaths();
}

void APathNode::CheckReturnPath(UActorLite* From)
{
	if (!From)
		return;
	for (INT i = 0; i < Paths.Num; i++)
	{
		UReachSpec* Spec = Paths[i];
		if (Spec && !(Spec->ReachFlags & UReachSpec::R_Proscribed) && Spec->OtherEnd(this) == From)
			return;
	}
	ResetSearchWeights(LevelInfoOf(this));
	if (!CanReachWithin(From, ReturnSlack * (Location - From->Location).Size()))
		Report(0, From, FString::Printf("Should be JumpDest for %s!", *NameOf(this)));
}

DWORD ANavigationPoint::execFindNearestUnclaimedNeighbor(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	return PutObject(Result, ((ANavigationPoint*)Context)->FindNearestUnclaimedNeighbor());
}

DWORD ANavigationPoint::execProvidesCoverFrom(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector FromLocation = ReadVectorParm(Stack);
	const INT Band = Stack.ReadIntParm();
	P_FINISH;
	return PutBool(Result, ((ANavigationPoint*)Context)->ProvidesCoverFrom(FromLocation, Band) != 0);
}

DWORD ANavigationPoint::execProvidesDoubleCoverFrom(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector FromLocation = ReadVectorParm(Stack);
	const INT Band = Stack.ReadIntParm();
	P_FINISH;
	return PutBool(Result, ((ANavigationPoint*)Context)->ProvidesDoubleCoverFrom(FromLocation, Band) != 0);
}

// ---- UNavigationPointLite ----

UReachSpec* UNavigationPointLite::GetReachSpecTo(UActorLite* End) const
{
	return FirstSpecTo(*this, End);
}

UBOOL UNavigationPointLite::CanReachWithin(UActorLite* Target, FLOAT Budget)
{
	return WalkToward(this, Target, Budget);
}

UActorLite* UNavigationPointLite::FindNearestUnclaimedNeighbor() const
{
	return NearestUnclaimed(*this);
}

void UNavigationPointLite::ClearPaths()
{
	ClearNodePaths(*this);
}

DWORD UNavigationPointLite::execFindNearestUnclaimedNeighbor(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	return PutObject(Result, ((UNavigationPointLite*)Context)->FindNearestUnclaimedNeighbor());
}

namespace
{
	FNativeRow NavigationPointNatives[] = {
		{"intANavigationPointexecFindNearestUnclaimedNeighbor", &ANavigationPoint::execFindNearestUnclaimedNeighbor, nullptr},
		{"intANavigationPointexecProvidesCoverFrom", &ANavigationPoint::execProvidesCoverFrom, nullptr},
		{"intANavigationPointexecProvidesDoubleCoverFrom", &ANavigationPoint::execProvidesDoubleCoverFrom, nullptr},
		{"intUNavigationPointLiteexecFindNearestUnclaimedNeighbor", &UNavigationPointLite::execFindNearestUnclaimedNeighbor,
			nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNavigationPointNative(const TCHAR* Name)
{
	return FindNativeRow(NavigationPointNatives, Name);
}
