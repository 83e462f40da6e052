#pragma once

class FScriptAssembler;
class UClass;
class UFunction;
class UObject;
class UProperty;

// Select's weapon toggle in the sample. The player's soldier carries two
// game weapons in its inventory chain: the M1 it holds and an M1 Carbine
// ("WeapUSM1Carbine", 60 rounds) that shares the M1's third-person model.
// The player pawn's script answers the controller's "ToggleWeapon" by
// taking up the other game weapon of its chain (it becomes the pending
// weapon, then the held one at once: the sample plays no put-down).

// The story rules' function ArmSamplePlayer(Pawn PlayerPawn): Arm
// (PlayerPawn) first, then the carbine given and both weapons chained
// into the pawn's inventory, the M1 first and still held. Null when a
// class or member is missing.
UFunction* AddArmSamplePlayer(UClass* Game, UObject* Inventory, UFunction* Arm);

// event ToggleWeapon() on the player pawn's class; false when a member is
// missing.
bool AddSampleWeaponToggle(UClass* PlayerPawn);

// Script that hands the held model of the weapon in the local First to the
// weapon in the local Second, the one Second came with (in the actor local
// Extra) destroyed: "Extra = Second.ThirdPersonActor; Second.ThirdPersonActor
// = First.ThirdPersonActor; if (Extra != None) Extra.Destroy();".
void EmitShareHeldModel(FScriptAssembler& Code, UProperty* First, UProperty* Second, UProperty* Extra);
