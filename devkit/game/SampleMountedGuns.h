#pragma once
#include "core/math/Vector.h"

class AActor;
class AAmmunition;
class ALevelInfo;
class APawn;
class AWeapon;
class AWeaponFire;
class UClass;
class ULevel;
class UObject;

// The sample's manned MG42 in room B: "MG42Mount0" (the mount, facing the
// doorway beside German2, just north of the ramp's high end, so that the
// gun's muzzle, where its gunner's mind sees from, looks past the ramp) with "MG42Gun0" on it (the gun, its fire
// mode "MG42Fire0" and its rounds "MG42Rounds0"), manned by "German2",
// who holds it as his weapon and his mounted gun. His machine-gunner's
// firing controller fires it at his mind's enemy when he sees or can
// suppress him (devkit/game/SampleSoldierFiring.h); the gun's Tick
// turns it every frame from its muzzle toward its gunner's enemy (or where
// his controller looks without one), within the mount's limits (yaw
// SampleMG42YawLimit, pitch SampleMG42PitchLimit); its shots leave the
// muzzle along his controller's aim.
constexpr FVector SampleMG42MountAt(1060.f, 215.f, 30.f);
constexpr int SampleMG42MountYaw = 32768;
constexpr int SampleMG42YawLimit = 8192;
constexpr int SampleMG42PitchLimit = 2048;
// The MG42's shots start at its muzzle: its attachment "MG42Attachment0"
// takes the fire-origin rule of the weapon's own place and axes (with no
// offset: the muzzle stands where the gun does).
constexpr unsigned char SampleMG42FireOriginRule = 2;
extern const char SampleMG42GunnerName[];

// Room A's usable machine gun: "UsableGun0" (a "WeapUSUsableMachineGun"
// with its mode "UsableGunFire0", a "FireSubMachineGun", and its rounds
// "UsableGunRounds0") on "UsableGunMount0", at SampleUsableGunMountAt
// facing the doorway, yaw limit 8192, pitch limit 2048, aim steps of at
// most 1000 unless zoomed; nobody uses it until a pawn takes it through
// its use operation, UseGun(Pawn Other) (the gun in his hands, he its
// user; the same pawn again leaves it, the first weapon he carries back in
// his hands; a gun in use by another refuses).
constexpr FVector SampleUsableGunMountAt(60.f, 330.f, 30.f);
constexpr int SampleUsableGunMountYaw = 0;
extern const char SampleUseGunName[];

// The inventory package's script of the MG42 ("WeapDEMG42_" with the
// sample weapons' events, its Tick, its clip and fire rate; "FireDEMG42_"
// its muzzle where the gun stands, GetMuzzleLocationWorld; "FireDEMG42_"
// as an instant fire: a trace of 10000, everyone else's damage 2 to 4 a
// bullet, a shot every 0.15 s) and of the usable gun (the sample weapons'
// events, its use operation, its clip and limits). The engine's script package and the
// inventory package's classes must be in memory.
bool AddSampleMountedGunsScript(UObject* Inventory);

// A (a gun, its mode or its rounds) carried by Holder (none: by nobody
// yet): his, not drawn and in nobody's way.
void HideCarried(AActor* A, APawn* Holder);

// A gun of the map: the gun, its one mode and its rounds, placed At under
// the names given and joined to each other (the gun's first mode and
// ammunition, Rounds rounds); CarrySampleGun hides the three with Holder
// (HideCarried) and makes the gun his weapon (none: nobody's yet).
struct FSampleGunNames
{
	const char* Gun;
	const char* Fire;
	const char* Rounds;
};
struct FSampleGun
{
	AWeapon* Gun = nullptr;
	AWeaponFire* Mode = nullptr;
	AAmmunition* Rounds = nullptr;
};
FSampleGun PlaceSampleGun(UObject* Package, ULevel* Level, ALevelInfo* Info, UClass* GunClass, UClass* FireClass, const FSampleGunNames& Names, const FVector& At, int Rounds);
void CarrySampleGun(const FSampleGun& Gun, APawn* Holder);

// event vector GetMuzzleLocationWorld() { return Location; } on Gun, a
// gun whose muzzle stands at its own place (the MG42 at its mount's pivot,
// where its gunner's mind sees from); one already there is kept. False
// without an engine member.
bool AddSampleMuzzleAtGun(UClass* Gun);

// The MG42's mount, the gun, its mode and rounds, placed and joined to
// German2 (already placed), and the usable gun with its mount; nothing
// without the inventory package's script (nor the MG42 without German2).
void PlaceSampleMountedGuns(UObject* Package, ULevel* Level, ALevelInfo* Info);

// In a pawn's begin play: "if (Tag == 'German2') ControllerClass =
// DynamicLoadObject("jexAI.MindMG42Gunner", class'Class', true);" for each
// gunner of the sample's mounted guns (ControllerClass a local of the
// function), so that the soldier at a gun gets the gunner's mind, who sees
// from the gun's muzzle and does not go looking for cover; then the
// mortar crew's controllers (devkit/game/SampleMortar.h).
class FScriptAssembler;
class UProperty;
void EmitLetSampleGunnerMind(FScriptAssembler& Code, UProperty* ControllerClass);
// One such line: "if (Tag == '<Tag>') ControllerClass = DynamicLoadObject("<ClassPath>",
// class'Class', true);"; false (and nothing written) without Tag or
// DynamicLoadObject in the packages.
bool EmitLetClassForTag(FScriptAssembler& Code, UProperty* ControllerClass, const char* Tag, const TCHAR* ClassPath);

// The use action's commands on the player's controller class (Circle's
// "WarGameUseKey" on press, "WarGameUseKeyRelease" on release): exec
// function WarGameUseKey() asks the server, through the controller's
// server function ServerUseGun() (sent reliably while the controller's
// Role is below authority, run at once where it has authority), to take
// or leave a usable gun of the level that the controller's pawn uses or
// stands within SampleUseGunReach of (the gun's UseGun); the release does
// nothing. False without a member they need; the inventory package's
// script must be in memory.
constexpr float SampleUseGunReach = 100.f;
extern const char SampleServerUseGunName[];
class UClass;
bool AddSampleUseKey(UClass* Controller);

// The name of the Index-th soldier who mans a gun of the sample and fires
// it at the enemies he sees: null past the last.
const char* SampleMountedGunner(int Index);
