// The fire modes' script event "PlayFiring" as a native event: the shots
// raise it by name and the mode's firing effects (its PlayFiring) run.
// The instant fire's row sits with its other natives; the melee strike,
// the secondary item and the mortar, which are no instant fire, have
// theirs here.
#include "core/script/NativeOperands.h"
#include "game/glue/JexInventoryNatives.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/InstantFire.h"

DWORD ExecFireModePlayFiring(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	Stack.SkipEndOfParms();
	((AWeaponFire*)Context)->PlayFiring();
	return NR_NoValue;
}

namespace
{
	FNativeRow MeleeFireNatives[] = {
		{"intAFireMeleeexecPlayFiring", &ExecFireModePlayFiring, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow SecondaryItemFireNatives[] = {
		{"intAFireSecondaryItemexecPlayFiring", &ExecFireModePlayFiring, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow MortarFireNatives[] = {
		{"intAFireDEMortarexecPlayFiring", &ExecFireModePlayFiring, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForAFireMelee(const TCHAR* Key)
{
	return FindNativeRow(MeleeFireNatives, Key);
}

FNativeRow* FindNativeForAFireSecondaryItem(const TCHAR* Key)
{
	return FindNativeRow(SecondaryItemFireNatives, Key);
}

FNativeRow* FindNativeForAFireDEMortar(const TCHAR* Key)
{
	return FindNativeRow(MortarFireNatives, Key);
}
