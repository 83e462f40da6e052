#pragma once

class FScriptAssembler;
class UFunction;
class UProperty;
class UStruct;

// The player's soldier's damage flash: in its damage event, the wargame
// HUD's band on the side the shot came from starts (DamageFlashTime of
// the band set to DamageFlashDuration). The side is the hit's place
// against the soldier's facing: ahead the top band (2), behind the bottom
// one (3), to the right band 1 and to the left band 0.
//
// "W = WargameHUD(H); if (W != None) { GetAxes(Rotation, X, Y, Z);
//  D = HitLocation - Location; F = D dot X; R = D dot Y;
//  if (Abs(F) > Abs(R)) B = F > 0 ? 2 : 3; else B = R > 0 ? 1 : 0;
//  W.DamageFlashTime[B] = W.DamageFlashDuration; }"
struct FSampleDamageFlash
{
	UProperty* Rotation = nullptr;
	UProperty* Location = nullptr;
	UProperty* FlashTime = nullptr;
	UProperty* FlashDuration = nullptr;
	UProperty* W = nullptr;
	UProperty* X = nullptr;
	UProperty* Y = nullptr;
	UProperty* Z = nullptr;
	UProperty* D = nullptr;
	UProperty* F = nullptr;
	UProperty* R = nullptr;
	UProperty* B = nullptr;

	// Finds the members and adds the locals to Function (before it is
	// linked); false when a member is missing.
	bool AddLocals(UFunction* Function, UStruct* Vector);
	// The code above; HUD a local holding the player's HUD (or none),
	// HitLocation the event's parameter.
	void Emit(FScriptAssembler& Code, UProperty* HUD, UProperty* HitLocation) const;
};
