#include "engine/game_engine/LevelDigest.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
	// FNV-1a, 64 bits.
	struct FDigest
	{
		QWORD Value = 0xcbf29ce484222325ull;
		void Bytes(const void* Data, size_t Size)
		{
			const BYTE* P = (const BYTE*)Data;
			for (size_t i = 0; i < Size; i++)
			{
				Value ^= P[i];
				Value *= 0x100000001b3ull;
			}
		}
		void Text(const TCHAR* T) { Bytes(T, strlen(T) + 1); }
		template<class T> void Value32(T V) { Bytes(&V, sizeof(V)); }
	};

	// The level info's wall-clock fields: map loading and saved-game
	// loading set them from the local time, whatever the level held.
	bool IsWallClockField(AActor* Actor, UProperty* Property)
	{
		static const TCHAR* const Fields[] = {"Year", "Month", "Day", "DayOfWeek", "Hour", "Minute", "Second", "Millisecond"};
		if (!Actor->IsA(ALevelInfo::GetClassObject()))
			return false;
		for (const TCHAR* Field : Fields)
			if (strcmp(Property->GetName(), Field) == 0)
				return true;
		return false;
	}

	QWORD DigestActor(AActor* Actor)
	{
		FDigest D;
		D.Text(Actor->Class->GetPathName());
		D.Text(Actor->GetName());
		const FLOAT Vectors[] = {Actor->Location.X, Actor->Location.Y, Actor->Location.Z, Actor->Velocity.X, Actor->Velocity.Y,
			Actor->Velocity.Z};
		D.Bytes(Vectors, sizeof(Vectors));
		const INT Angles[] = {Actor->Rotation.Pitch, Actor->Rotation.Yaw, Actor->Rotation.Roll};
		D.Bytes(Angles, sizeof(Angles));
		FString Item;
		for (UProperty* Property = Actor->Class->PropertyList; Property; Property = Property->NextLinked)
		{
			if (!Property->IsPersistent() || IsWallClockField(Actor, Property))
				continue;
			D.Text(Property->GetName());
			for (INT i = 0; i < Property->ArrayCount; i++)
			{
				Property->ExportText(i, Item, (const BYTE*)Actor, nullptr, 0);
				D.Text(*Item);
			}
		}
		return D.Value;
	}
}

QWORD DigestLevelState(ULevel* Level)
{
	if (!Level)
		return 0;
	std::vector<QWORD> Actors;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (AActor* Actor = Level->Actors[i])
			Actors.push_back(DigestActor(Actor));
	std::sort(Actors.begin(), Actors.end());
	FDigest D;
	D.Bytes(Actors.data(), Actors.size() * sizeof(QWORD));
	return D.Value;
}
