// A soldier's fire as his controller's script asks for it: the start
// request, which waits while the weapon is busy and fires mode 0 for as
// long as it lasts, and the reset that ends it. Both are the weapon's own
// operations (the pawn's NotifyWeaponReady and ResetWeaponFire reach them
// natively); these natives give them to the script that decides when to
// fire. A weapon without a holder's controller answers false and only
// clears its own state.
#include "core/script/NativeOperands.h"
#include "game/weapons/JexWeapon.h"
#include "net/service/JexBaseNames.h"

DWORD AjexWeapon::execTryStartFire(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	Stack.SkipEndOfParms();
	return PutBool(Result, ((AjexWeapon*)Context)->TryStartFire());
}

DWORD AjexWeapon::execResetFireState(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	Stack.SkipEndOfParms();
	((AjexWeapon*)Context)->ResetFireState();
	return NR_NoValue;
}
