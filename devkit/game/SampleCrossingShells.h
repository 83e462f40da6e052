#pragma once

class UClass;
class UObject;

// The crossing's tank shells (devkit/game/SampleCrossing.h): the map's
// class SampleTankShell, a projectile flying at most SampleShellSpeed; a
// pawn it hits is dealt SampleShellDamage (its "TakeDamage": a tank's
// health falls), and the shell is gone at whatever it hits.
// AddSampleMainGunShot gives a main gun's class its "FireMainGun": a shell
// spawned at the main gun's muzzle (the tank mesh's tag
// SampleGunMuzzleTag, devkit/game/SampleCrossing.h) along the barrel, the tank its
// instigator, flying at the target. False when a member is missing.
constexpr float SampleShellSpeed = 3000.f;
constexpr int SampleShellDamage = 25;
UClass* AddSampleTankShellClass(UObject* Package);
// The same projectile under another name and damage (the Bazooka's rocket).
UClass* AddSampleShellClass(UObject* Package, const char* ClassName, int Damage);
bool AddSampleMainGunShot(UObject* Package, UClass* Gun);

// "Frame = Tank.GetTagCoords(Name)" (GetBoneCoords with bBone), Tank a
// member of the script's class and Frame a local Coords; the name is
// Tank.NameMember when given, else the constant Name. The frame's struct
// is Coords (null when the engine's script declares none).
class FScriptAssembler;
class UProperty;
class UStruct;
UStruct* SampleFrameStruct();
void EmitLetTankFrame(FScriptAssembler& Code, UProperty* Frame, UProperty* Tank, bool bBone, const char* Name, UProperty* NameMember = nullptr);
