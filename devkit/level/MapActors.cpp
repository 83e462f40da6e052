#include "devkit/level/MapActors.h"
#include "core/object/ObjectFlags.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Lights.h"
#include "engine/level/Level.h"

AActor* PlaceMapActor(UClass* Class, UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, const FVector& Location)
{
	auto* Actor = (AActor*)UObject::ConstructObject(Class, Package, FName(Name, FNAME_Add), OF_Importable);
	Actor->OwningLevel = Level;
	Actor->Level = Info;
	Actor->Location = Location;
	Level->Actors.AddItem(Actor);
	return Actor;
}

ALight* PlaceMapLight(UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, const FVector& Location, BYTE Hue)
{
	auto* Light = (ALight*)PlaceMapActor(ALight::GetClassObject(), Package, Level, Info, Name, Location);
	Light->ActorFlags2 |= AActor::bStatic;
	Light->LightType = 1;
	Light->LightBrightness = 128.f;
	Light->LightRadius = 64.f;
	Light->LightHue = Hue;
	Light->LightSaturation = 96;
	Light->SetZone(0, 1);
	return Light;
}
