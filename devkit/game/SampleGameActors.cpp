#include "devkit/game/SampleGameActors.h"
#include "devkit/level/MapActors.h"
#include "devkit/level/MissionMap.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/JexPawnList.h"

namespace
{
	// Whether the class is registered and carries the script part the
	// devkit writes for it (its events are there).
	bool HasScriptPart(UClass* Class, const TCHAR* Event) { return Class && FindObject<UFunction>(Class, Event) != nullptr; }
}

void PlaceSampleGameActors(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	const bool Game = HasScriptPart(AjexPawn::PrivateStaticClass, "FindPointOfInterest") && AjexPawnList::PrivateStaticClass;
	if (Game)
	{
		auto* List = (AjexPawnList*)PlaceMapActor(AjexPawnList::GetClassObject(), Package, Level, Info, "PawnList0", FVector(0.f, 0.f, 0.f));
		Info->PawnList = List;
		List->SetZone(0, 1);
	}
	UClass* SentryClass = Game ? AjexPawn::GetClassObject() : APawn::GetClassObject();
	AActor* Sentry = PlaceMapActor(SentryClass, Package, Level, Info, "Sentry0", SampleSentryAt);
	Sentry->Rotation = FRotator(0, SampleSentryYaw, 0);
	Sentry->SetZone(0, 1);
}
