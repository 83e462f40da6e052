// The vehicle bases' and the tank's script natives.
#include "devkit/game/JexVehicleScript.h"
#include "core/object/ObjectFlags.h"
#include "core/object/Property.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/Actor.h"
#include "game/vehicles/JexVehicle.h"
#include "game/vehicles/Tank.h"

bool AddJexVehicleScript(UObject* Package)
{
	(void)Package;
	// Each native's parameters are added in the order of its script signature, because script
	// arguments are read by position: GraphData gets Label first and Value second, and swapping
	// the two lines would change its signature.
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
	// The link comes after the last native is added, so it covers the class with all of them; the
	// archive's error flag is the only failure this function reports.
	Vehicle->Link(Plain, 1);
	return !Plain.IsError;
}

bool AddJexVehiclesScript(UObject* Package)
{
	(void)Package;
	UClass* Tank = ATank::GetClassObject();
	AddGameNative(Tank, "UpdateWheels", [](UFunction* F) { AddGameParm(F, FloatKind(), "DeltaTime"); });
	// A map's own tank classes hand their wheel actors over and call the
	// per-frame job from their Tick.
	AddGameNative(Tank, "CheckAddToWheels", [](UFunction* F) {
		AddGameParm(F, ObjectKind(), "A", 0, AActor::GetClassObject());
		AddGameParm(F, BoolKind(), "bFirst");
	})->SetFlags(OF_Importable);
	AddGameNative(Tank, "TankTickJob", [](UFunction* F) { AddGameParm(F, FloatKind(), "DeltaTime"); })->SetFlags(OF_Importable);
	AddGameNative(Tank, "RemoveCornerPointsFromNavPointCaches", [](UFunction*) {});
	AddGameNative(Tank, "ClaimUnClaimNavPoints", [](UFunction*) {});
	FPlainTestArchive Plain;
	Tank->Link(Plain, 1);
	// Every tank is an armoured target.
	const FScriptDefault TankDefaults[] = {{"Tank", "bArmourTarget", "True"}};
	// The default is applied only when the link left no error. The 1 is the number of rows in
	// TankDefaults and must grow with the table, or later rows would be left out.
	return !Plain.IsError && ApplyScriptDefaults(Package, TankDefaults, 1);
}
