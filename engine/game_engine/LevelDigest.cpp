#include "engine/game_engine/LevelDigest.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Mover.h"
#include "engine/level/Level.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
	constexpr QWORD DigestBasis = 0xCBF29CE484222325ull;
	constexpr QWORD DigestPrime = 0x100000001B3ull;

	void DigestBytes(QWORD& Digest, const void* Data, size_t Size)
	{
		const BYTE* Bytes = (const BYTE*)Data;
		for (size_t i = 0; i < Size; i++)
		{
			Digest ^= Bytes[i];
			Digest *= DigestPrime;
		}
	}

	// The text with its terminator, so that "ab"+"c" and "a"+"bc" differ.
	void DigestText(QWORD& Digest, const TCHAR* Text)
	{
		DigestBytes(Digest, Text, strlen(Text) + 1);
	}

	void DigestVector(QWORD& Digest, const FVector& V)
	{
		const FLOAT Axes[3] = {V.X, V.Y, V.Z};
		DigestBytes(Digest, Axes, sizeof(Axes));
	}

	// Where the actor stands, how it faces and how it moves.
	void DigestMotion(QWORD& Digest, const AActor* Actor)
	{
		DigestVector(Digest, Actor->Location);
		const INT Turn[3] = {Actor->Rotation.Pitch, Actor->Rotation.Yaw, Actor->Rotation.Roll};
		DigestBytes(Digest, Turn, sizeof(Turn));
		DigestVector(Digest, Actor->Velocity);
	}

	// Fields a save or a load sets whatever the level held: where the
	// collision hash files an actor (a load files the actors again), the
	// BSP leaves of a drawn static actor (a load brings its render data
	// up to date) and a static-mesh group's render revision (the load
	// takes the group through its post-load step again, which rebuilds
	// its box and marks its render data dirty), the mesh instance (a load
	// leaves none, and the mesh makes one on first use), the
	// level info's wall-clock fields (set from the local time) and a
	// mover's marker position (set by a save and again by a load).
	bool IsSetBySaveOrLoad(AActor* Actor, UProperty* Property)
	{
		static const TCHAR* const ClockFields[] = {"Year", "Month", "Day", "DayOfWeek", "Hour", "Minute", "Second", "Millisecond"};
		if (strcmp(Property->GetName(), "OctreeNodes") == 0 || strcmp(Property->GetName(), "bOctreeSingleNode") == 0 ||
			strcmp(Property->GetName(), "MeshInstance") == 0)
			return true;
		if (strcmp(Property->GetName(), "Leaves") == 0 && (Actor->ActorFlags2 & AActor::bStatic))
			return true;
		if (strcmp(Property->GetName(), "RenderRevision") == 0 && (Actor->ActorFlags5 & AActor::bStaticMeshGroup))
			return true;
		if (Actor->IsA(AMover::GetClassObject()))
			return strcmp(Property->GetName(), "RefreshLocation") == 0;
		if (!Actor->IsA(ALevelInfo::GetClassObject()))
			return false;
		for (const TCHAR* Field : ClockFields)
			if (strcmp(Property->GetName(), Field) == 0)
				return true;
		return false;
	}

	QWORD DigestSavedActor(AActor* Actor)
	{
		QWORD Digest = DigestBasis;
		DigestText(Digest, Actor->Class->GetPathName());
		DigestText(Digest, Actor->GetName());
		DigestMotion(Digest, Actor);
		FString Item;
		for (UProperty* Property = Actor->Class->PropertyList; Property; Property = Property->NextLinked)
		{
			if (!Property->IsPersistent() || IsSetBySaveOrLoad(Actor, Property))
				continue;
			DigestText(Digest, Property->GetName());
			for (INT i = 0; i < Property->ArrayCount; i++)
			{
				Property->ExportText(i, Item, (const BYTE*)Actor, nullptr, 0);
				DigestText(Digest, *Item);
			}
		}
		return Digest;
	}
}

QWORD DigestLevelState(ULevel* Level)
{
	if (!Level)
		return 0;
	QWORD Digest = DigestBasis;
	// Actors 0 and 1, then the static actors, the dynamic ones that draw
	// nothing and those that draw, each group in list order: the order a
	// saved game's load gives the list, which a spawn after the map's
	// drawn actors leaves.
	const auto Group = [](const AActor* Actor, INT Index) {
		return Index < 2 ? 0 : (Actor->ActorFlags2 & AActor::bStatic) ? 1
			: Actor->DrawType == 0                                    ? 2
																	  : 3;
	};
	for (INT Pass = 0; Pass < 4; Pass++)
		for (INT i = 0; i < Level->Actors.Num; i++)
		{
			AActor* Actor = Level->Actors[i];
			if (!Actor || Group(Actor, i) != Pass)
				continue;
			DigestText(Digest, Actor->GetClass() ? Actor->GetClass()->GetName() : "");
			DigestText(Digest, Actor->GetName());
			DigestMotion(Digest, Actor);
		}
	return Digest;
}

QWORD DigestSavedLevelState(ULevel* Level)
{
	if (!Level)
		return 0;
	std::vector<QWORD> Actors;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (AActor* Actor = Level->Actors[i])
			Actors.push_back(DigestSavedActor(Actor));
	std::sort(Actors.begin(), Actors.end());
	QWORD Digest = DigestBasis;
	DigestBytes(Digest, Actors.data(), Actors.size() * sizeof(QWORD));
	return Digest;
}
