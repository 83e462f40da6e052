/*
 * Declares script natives on the game weapon class and on the turret weapon class, with vectors
 * and rotators typed by the engine's own structs. Both structs are looked up first, and nothing is
 * declared when one is missing. The natives that script in other packages calls also get
 * OF_Importable. At the end both classes are linked with one archive, whose error flag decides the
 * result.
 */
#include "devkit/game/JexWeaponScript.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/Actor.h"
#include "game/weapons/TurretWeapon.h"

bool AddJexWeaponScript(UObject* Package)
{
	(void)Package;
	// The structs are sought in the outer of Actor's class, the package that holds it, so that
	// package's script must already be in memory.
	UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
	UStruct* Rotator = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Rotator");
	if (!Vector || !Rotator)
	{
		GlobalWarn->Logf("The game weapon's script lacks the engine's vector or rotator");
		return false;
	}
	UClass* Weapon = AjexWeapon::GetClassObject();
	AddGameNative(Weapon, "OffsetWeaponCollision", [&](UFunction* F) {
		AddStructProperty(F, "Location", Vector, PF_Parm);
		AddStructProperty(F, "Direction", Vector, PF_Parm);
	});
	// The fire modes' script in other packages calls them.
	AddGameNative(Weapon, "GetFireOrigin", [&](UFunction* F) {
		// A struct return value is written out with its three flags, since AddGameReturn is used
		// here only for plain kinds such as bool.
		AddStructProperty(F, "ReturnValue", Vector, PF_Parm | PF_OutParm | PF_ReturnParm);
	})->SetFlags(OF_Importable);
	AddGameNative(Weapon, "GetFireAim", [&](UFunction* F) {
		AddStructProperty(F, "ReturnValue", Rotator, PF_Parm | PF_OutParm | PF_ReturnParm);
	})->SetFlags(OF_Importable);
	// A soldier's controller script (another package) starts and ends his
	// fire with them.
	AddGameNative(Weapon, "TryStartFire", [&](UFunction* F) { AddGameReturn(F, BoolKind()); })->SetFlags(OF_Importable);
	AddGameNative(Weapon, "ResetFireState", [](UFunction*) {})->SetFlags(OF_Importable);
	UClass* Turret = ATurretWeapon::GetClassObject();
	AddGameNative(Turret, "PointIsInMyConeOfFire", [&](UFunction* F) {
		AddStructProperty(F, "Point", Vector, PF_Parm);
		AddGameParm(F, BoolKind(), "bStrict");
		AddGameReturn(F, BoolKind());
	});
	AddGameNative(Turret, "TargetIsInMyConeOfFire", [&](UFunction* F) {
		AddGameParm(F, ObjectKind(), "Target", 0, AActor::GetClassObject());
		AddGameParm(F, BoolKind(), "bStrict");
		AddGameReturn(F, BoolKind());
	});
	// native function FinishReload(): a crew's script (another package)
	// ends the loader's reload with it.
	AddGameNative(Turret, "FinishReload", [](UFunction*) {})->SetFlags(OF_Importable);
	FPlainTestArchive Plain;
	// Weapon and Turret share the archive, whose flag is read once, after both links.
	Weapon->Link(Plain, 1);
	Turret->Link(Plain, 1);
	return !Plain.IsError;
}
