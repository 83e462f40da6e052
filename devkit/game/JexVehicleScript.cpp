// The vehicle bases' script natives.
#include "devkit/game/JexVehicleScript.h"
#include "core/object/Property.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "game/vehicles/JexVehicle.h"

bool AddJexVehicleScript(UObject* Package)
{
	(void)Package;
	UClass* Vehicle = AjexSVehicle::GetClassObject();
	UClass* Str = UStrProperty::GetClassObject();
	AddGameNative(Vehicle, "UpdateVehicle", [](UFunction* F) { AddGameParm(F, FloatKind(), "DeltaTime"); });
	AddGameNative(Vehicle, "GraphData", [&](UFunction* F) {
		AddGameParm(F, Str, "Label");
		AddGameParm(F, FloatKind(), "Value");
	});
	AddGameNative(Vehicle, "PreloadTankData", [&](UFunction* F) {
		AddGameParm(F, IntKind(), "Kind");
		AddGameParm(F, Str, "Data");
	});
	FPlainTestArchive Plain;
	Vehicle->Link(Plain, 1);
	return !Plain.IsError;
}
