// Where a game weapon's shots start and which way they go, for its fire
// modes' script: the player controller's fire-origin rules for an
// attachment that asks for them (game/rules/FireOrigins.h), the holder's
// eye otherwise; the controller's aim as the controller turns it (toward
// what a player's view meets, or an AI's aim with its purposeful misses).
#include "core/script/NativeOperands.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/rules/FireOrigins.h"
#include "game/weapons/JexWeapon.h"
#include "net/service/JexBaseNames.h"

FVector AjexWeapon::GetFireOrigin()
{
	// A rule that finds no frame (a holder without the tag's mesh, no
	// weapon) answers the world's origin: the shot keeps to the eye then.
	auto* Attachment = Cast<AjexWeaponAttachment>(ThirdPersonActor);
	if (Attachment && (Attachment->ActorFlags2 & bUseFireOriginRules))
		if (const FVector Origin = ::GetFireOrigin(Attachment); Origin != FVector(0.f, 0.f, 0.f))
			return Origin;
	APawn* Holder = Cast<APawn>(Instigator);
	if (!Holder)
		return Location;
	return Holder->Location + FVector(0.f, 0.f, Holder->EyeHeight);
}

DWORD AjexWeapon::execGetFireOrigin(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	Stack.SkipEndOfParms();
	return PutVector(Result, ((AjexWeapon*)Context)->GetFireOrigin());
}

FRotator AjexWeapon::GetFireAim()
{
	APawn* Holder = Cast<APawn>(Instigator);
	AController* Controller = Holder ? Holder->Controller : nullptr;
	if (!Controller)
		return Rotation;
	FRotator Aim = Controller->Rotation;
	Controller->AdjustAim(GetFireOrigin(), Aim);
	return Aim;
}

DWORD AjexWeapon::execGetFireAim(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	Stack.SkipEndOfParms();
	return PutRotator(Result, ((AjexWeapon*)Context)->GetFireAim());
}
