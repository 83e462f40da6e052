/*
 * Adds the native DrawJEXHudC to the wargame pawn's class and succeeds only if both the class and
 * the added function are there.
 */
#include "devkit/game/SquadHudScript.h"
#include "devkit/game/GameScriptCode.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HUD.h"
#include "game/pawns/WargamePawn.h"

bool AddSquadHudScript(UObject* Package)
{
	(void)Package;
	UClass* Pawn = AWargamePawn::GetClassObject();
	if (!Pawn)
		return false;
	// native function DrawJEXHudC(Canvas C, HUD H, int Third, int Mode);
	return AddGameNative(Pawn, "DrawJEXHudC", [](UFunction* F) {
		// Parameters are laid out in the order they are added, which must stay that of the
		// signature above.
		AddGameParm(F, ObjectKind(), "C", 0, UCanvas::GetClassObject());
		AddGameParm(F, ObjectKind(), "H", 0, AHUD::GetClassObject());
		AddGameParm(F, IntKind(), "Third");
		AddGameParm(F, IntKind(), "Mode");
	}) != nullptr;
}
