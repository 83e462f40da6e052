#include "devkit/level/PathBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/NavigationList.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/PawnKinds.h"
#include "engine/pawn/ReachEdges.h"

namespace
{
	// The scout of path building: a pawn with a plain collision cylinder
	// (no game engine supplies a default shape to a level tool).
	class APathScout : public AScout
	{
		DECLARE_CLASS(APathScout, AScout, UObject)
	public:
		UPrimitive* Shape = nullptr;
		APathScout() {}
		UPrimitive* GetPrimitive(UBOOL bAlternate) override
		{
			(void)bAlternate;
			return Shape;
		}
	};
}
IMPLEMENT_CLASS(APathScout, "Devkit", "PathScout", 0)

namespace
{
	APathScout* PlaceScout(ULevel* Level, ALevelInfo* Info)
	{
		UObject* Outer = Level->GetOuter();
		auto* Scout = (APathScout*)UObject::ConstructObject(APathScout::GetClassObject(), Outer, FName("PathScout", FNAME_Add), 0);
		// The standing size the reachability tests measure heights with.
		APawn* Defaults = (APawn*)APathScout::GetClassObject()->GetDefaultObject();
		Defaults->CollisionRadius = UReachSpec::ScoutRadius;
		Defaults->CollisionHeight = UReachSpec::ScoutHeight;
		Scout->Shape = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Outer, FName("PathScoutShape", FNAME_Add), 0);
		Scout->OwningLevel = Level;
		Scout->Level = Info;
		Scout->Role = AActor::ROLE_Authority;
		Scout->CollisionRadius = UReachSpec::ScoutRadius;
		Scout->CollisionHeight = UReachSpec::ScoutHeight;
		Scout->ActorFlags1 |= AActor::bIsPawn;
		Scout->ActorFlags3 |= AActor::bMovable;
		Scout->ActorFlags4 |= AActor::bCollideWorld;
		Scout->Location = FVector(0.f, 0.f, 0.f);
		Level->Actors.AddItem(Scout);
		Scout->SetZone(0, 1);
		return Scout;
	}

	void RemoveScout(ULevel* Level, APathScout* Scout)
	{
		for (INT i = Level->Actors.Num - 1; i >= 0; i--)
			if (Level->Actors[i] == Scout)
				Level->Actors.Remove(i);
		Scout->OwningLevel = nullptr;
	}
}

INT LinkNavigationList(ULevel* Level, ALevelInfo* Info)
{
	if (!Level || !Info)
		return 0;
	// The light records already listed keep their order after the actors.
	TArray<UActorLite*> Records;
	for (FNavigationListWalk It(Info); It; ++It)
		if (Cast<UNavigationPointLite>(*It))
			Records.AddItem(*It);
	UActorLite* Head = nullptr;
	UActorLite** Link = &Head;
	INT Count = 0;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (ANavigationPoint* Point = Cast<ANavigationPoint>(Level->Actors[i]))
		{
			if (Point->IsPendingDelete())
				continue;
			Point->LiteFlags |= UActorLite::bActorRecord;
			*Link = Point;
			Link = &Point->NextNavPoint;
			Count++;
		}
	for (INT i = 0; i < Records.Num; i++)
	{
		*Link = Records[i];
		Link = &Records[i]->NextNavPoint;
		Count++;
	}
	*Link = nullptr;
	Info->NavigationPointList = Head;
	return Count;
}

INT BuildLevelPaths(ULevel* Level, ALevelInfo* Info)
{
	if (!Level || !Info)
		return -1;
	TArray<ANavigationPoint*> Points;
	for (FNavigationListWalk It(Info); It; ++It)
		if (ANavigationPoint* Point = Cast<ANavigationPoint>(*It))
			Points.AddItem(Point);
	APathScout* Scout = PlaceScout(Level, Info);
	// Dropping the old edges, not the list links ClearPaths also cuts.
	for (INT i = 0; i < Points.Num; i++)
		Points[i]->Paths.Empty();
	for (INT i = 0; i < Points.Num; i++)
		Points[i]->BuildPaths(Scout, 0);
	for (INT i = 0; i < Points.Num; i++)
		Points[i]->CheckPaths();
	RemoveScout(Level, Scout);
	INT Edges = 0;
	for (INT i = 0; i < Points.Num; i++)
		Edges += Points[i]->Paths.Num;
	return Edges;
}

INT WidenLevelPaths(ULevel* Level, ALevelInfo* Info, FLOAT Radius, FLOAT Height)
{
	if (!Level || !Info)
		return -1;
	// The level's colliding actors filed afresh (the static meshes placed
	// since the collision was switched on stop the scout), the pawns standing
	// in the map left out: the edges are the geometry's, not where a soldier
	// happens to stand when the map is made.
	Level->SwitchActorCollision(0, 0);
	Level->SwitchActorCollision(1, 0);
	struct FHeldPawn
	{
		APawn* Pawn;
		bool bCollide, bBlock, bBlockPlayers;
	};
	TArray<FHeldPawn> Held;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (APawn* P = Cast<APawn>(Level->Actors[i]))
		{
			Held.AddItem({P, (P->ActorFlags4 & AActor::bCollideActors) != 0, (P->ActorFlags4 & AActor::bBlockActors) != 0,
				(P->ActorFlags4 & AActor::bBlockPlayers) != 0});
			P->SetCollision(false, false, false);
		}
	APathScout* Scout = PlaceScout(Level, Info);
	INT Widened = 0;
	for (FNavigationListWalk It(Info); It; ++It)
		if (ANavigationPoint* Point = Cast<ANavigationPoint>(*It))
			for (INT i = 0; i < Point->Paths.Num; i++)
				if (UReachSpec* Edge = Point->Paths[i])
					Widened += Edge->WidenFor(Scout, Radius, Height);
	RemoveScout(Level, Scout);
	for (INT i = 0; i < Held.Num; i++)
		Held[i].Pawn->SetCollision(Held[i].bCollide, Held[i].bBlock, Held[i].bBlockPlayers);
	return Widened;
}

INT MeasureLevelCover(ULevel* Level, ALevelInfo* Info)
{
	if (!Level || !Info)
		return -1;
	Level->SwitchActorCollision(0, 0);
	Level->SwitchActorCollision(1, 0);
	INT Measured = 0;
	for (FNavigationListWalk It(Info); It; ++It)
		if (ANavigationPoint* Point = Cast<ANavigationPoint>(*It))
		{
			Point->ComputeCoverBits();
			Measured++;
		}
	return Measured;
}
