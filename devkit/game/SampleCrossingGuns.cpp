/*
 * Makes the tanks' gun controller classes, writes the script that spawns and binds them, and sets
 * up the tanks placed on the map. EmitSampleTankGunSpawns adds the enemy members to a tank's
 * class, and PlaceCrossingGuns later fills them on the placed tanks, so the classes must be
 * complete before the tanks are placed. When play begins, each tank copies its enemy into its
 * gun's Watched. The gun's timer then passes a visible enemy to AddTarget, and SetContactedTarget
 * refreshes the queued record from the target's current place.
 */
#include "devkit/game/SampleCrossingGuns.h"
#include "devkit/script/ScriptNumbers.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleCrossingBursts.h"
#include "devkit/game/SampleCrossingFlashes.h"
#include "devkit/game/SampleCrossingShells.h"
#include "devkit/level/MapActors.h"
#include "devkit/level/SampleAmbience.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/render/Texture.h"
#include "devkit/render/TextureBuilder.h"
#include "game/pawns/InfantrySides.h"
#include "game/vehicles/TankGuns.h"
#include "game/vehicles/TankTopGuns.h"

#include <tuple>

namespace
{
	// The package's natives are called by name (it keeps its functions to
	// itself). The guns' timer beat.
	constexpr FLOAT GunTimerSeconds = 0.5f;

	// The members are looked up as the struct is constructed, through the controller's class, so
	// construct it only once ATankGunController is known to be present, as EmitSampleTankGunSpawns
	// checks first.
	struct FGunMembers
	{
		UProperty* CurrentTarget = FindScriptMember(ATankGunController::GetClassObject(), "CurrentTarget");
		UProperty* Sight = FindScriptMember(ATankGunController::GetClassObject(), "SightController");
		UProperty* Targets = FindScriptMember(ATankGunController::GetClassObject(), "Targets");
		UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
		UProperty* Level = FindScriptMember(AActor::GetClassObject(), "Level");
		UProperty* TimeSeconds = FindScriptMember(ALevelInfo::GetClassObject(), "TimeSeconds");
		UFunction* AddTarget = FindObject<UFunction>(ATankGunController::GetClassObject(), "AddTarget");
		UFunction* Timer = FindObject<UFunction>(ATankGunController::GetClassObject(), "TankGunControllerTimerNative");
		// The record struct is sought beside the controller's class, in its outer, not inside it.
		// If it isn't found, its three members stay null and Complete answers false.
		UStruct* Record = FindObject<UStruct>(ATankGunController::GetClassObject()->GetOuter(), "TankTarget");
		UProperty* RecordTarget = Record ? FindScriptMember(Record, "Target") : nullptr;
		UProperty* RecordAim = Record ? FindScriptMember(Record, "AimLocation") : nullptr;
		UProperty* RecordSeen = Record ? FindScriptMember(Record, "SeenTime") : nullptr;
		bool Complete() const
		{
			return CurrentTarget && Sight && Targets && Location && Level && TimeSeconds && AddTarget && Timer && RecordTarget && RecordAim &&
				RecordSeen;
		}
	};

	// Targets[Index] of the record, then its Member.
	void EmitRecordMember(FScriptAssembler& Code, const FGunMembers& M, UProperty* Index, UProperty* Member)
	{
		// The tokens run from the outside in: the member, then the array element, its index and
		// last the array. Together they read as Targets[Index].Member.
		Code.Token(Tok::StructMember).Object(Member).Token(Tok::DynArrayElement).Local(Index).Instance(M.Targets);
	}

	// class <Name> extends <Gun>;
	// var Actor Watched, AlsoWatched;
	// event Timer()
	// {
	//     if (SightController.LineOfSightTo(Watched)) AddTarget(Watched);
	//     if (SightController.LineOfSightTo(AlsoWatched)) AddTarget(AlsoWatched);
	//     TankGunControllerTimerNative();
	// }
	// event SetContactedTarget(int Index)
	// {
	//     Targets[Index].AimLocation = Targets[Index].Target.Location;
	//     Targets[Index].SeenTime = Level.TimeSeconds;
	// }
	// event Tick(float DeltaTime) { <the model's tick job>(DeltaTime); }
	// (a main gun's "FireMainGun": devkit/game/SampleCrossingShells.h; its
	// "ResetTurret" and the bursts' "FireCoaxGun" and "FireBowGun":
	// devkit/game/SampleCrossingBursts.h)
	UClass* AddGunClass(UObject* Package, const TCHAR* Name, UClass* Gun, const TCHAR* TickJob, bool bMainGun)
	{
		const FGunMembers M;
		// The tick job is called by name from Tick, so its presence is checked here, before a
		// class is made that depends on it.
		if (!M.Complete() || !FindObject<UFunction>(Gun, TickJob))
			return nullptr;
		// A class built by an earlier call is returned as it stands, with no functions added
		// twice.
		if (UClass* Found = FindObject<UClass>(Package, Name))
			return Found;
		UClass* Class = MakeScriptClass(Package, Name, Gun);
		UProperty* Watched = AddScriptProperty(Class, ObjectKind(), "Watched");
		((UObjectProperty*)Watched)->ObjectClass = AActor::GetClassObject();
		UProperty* AlsoWatched = AddScriptProperty(Class, ObjectKind(), "AlsoWatched");
		((UObjectProperty*)AlsoWatched)->ObjectClass = AActor::GetClassObject();
		{
			UFunction* F = MakeFunction(Class, "BeginPlay", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			// True makes the timer loop. BeginPlay runs inside Spawn, before the tank has bound
			// the gun, so it only starts the timer; the first beat comes half a second later, when
			// the bindings are in place.
			Code.Native(GameNative::SetTimer).FloatConst(GunTimerSeconds).Token(Tok::True).EndParms();
			FinishGameScript(Code, F);
		}
		{
			UFunction* F = MakeFunction(Class, "Timer", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			for (UProperty* Enemy : {Watched, AlsoWatched})
			{
				// The jump is written before its condition. When the sight test is false it skips
				// only this enemy's AddTarget, and the other enemy is still tested.
				const INT Unseen = Code.JumpIfNotForward();
				Code.Token(Tok::Context).Instance(M.Sight);
				const INT Call = Code.BeginMember(BoolResultBytes);
				Code.Native(GameNative::LineOfSightTo).Instance(Enemy).EndParms();
				Code.EndMember(Call);
				Code.VirtualCall("AddTarget").Instance(Enemy).EndParms();
				Code.PatchHere(Unseen);
			}
			// Comes after both enemies, so that a target seen on this beat is already queued when
			// the gun's own timer job runs.
			Code.VirtualCall("TankGunControllerTimerNative").EndParms();
			FinishGameScript(Code, F);
		}
		{
			UFunction* F = MakeFunction(Class, "SetContactedTarget", FF_Event);
			UProperty* Index = AddGameParm(F, IntKind(), "Index");
			LinkFunction(F);
			FScriptAssembler Code;
			// Let takes the destination first and the value second; the two assignments here copy
			// the target's Location and then the level's time into the same record.
			Code.Token(Tok::Let);
			EmitRecordMember(Code, M, Index, M.RecordAim);
			EmitMemberOf(
				Code, [&] { EmitRecordMember(Code, M, Index, M.RecordTarget); }, M.Location);
			Code.Token(Tok::Let);
			EmitRecordMember(Code, M, Index, M.RecordSeen);
			EmitMemberOf(
				Code, [&] { Code.Instance(M.Level); }, M.TimeSeconds);
			FinishGameScript(Code, F);
		}
		{
			UFunction* F = MakeFunction(Class, "Tick", FF_Event);
			UProperty* DeltaTime = AddGameParm(F, FloatKind(), "DeltaTime");
			LinkFunction(F);
			FScriptAssembler Code;
			Code.VirtualCall(TickJob).Local(DeltaTime).EndParms();
			FinishGameScript(Code, F);
		}
		// Only main guns get a shot and a turret reset. Either one failing gives null, which makes
		// EmitSampleTankGunSpawns fail as well.
		if (bMainGun && (!AddSampleMainGunShot(Package, Class) || !AddSampleTurretReset(Class)))
			return nullptr;
		// The coaxial gun's bullets on the Sherman's main gun, the bow gun's
		// on each bow gun.
		if ((!bMainGun || Gun->IsChildOf(ATankShermanMainGunController::GetClassObject())) && !AddSampleGunBurstShot(Package, Class, !bMainGun))
			return nullptr;
		// The class is finished last, once its functions and members are all in it, among them the
		// Flash that the burst event adds.
		FinishScriptClass(Class);
		return Class;
	}

	// The turret turns TurretRate degrees a second, the gun 15, from 10
	// below the hull to 20 above; the bow gun 40 a second, 30 to each side.
	void SetGunRates(ATank* Tank, FLOAT TurretRate)
	{
		Tank->TurretTurnRate = TurretRate;
		Tank->GunElevationRate = 15.f;
		Tank->MaxGunElevation = 20.f;
		Tank->MaxGunDepression = 10.f;
		// FNAME_Add enters the name in the name table if it isn't there yet, so the bones can be
		// named before any mesh has used them.
		Tank->TurretBoneName = FName("Turret", FNAME_Add);
		Tank->GunBoneName = FName("Gun", FNAME_Add);
	}
	template<class TTank> void SetBowGun(TTank* Tank)
	{
		Tank->BowGunTurnRate = 40.f;
		// Both tanks take this limit, the Panzer too, despite the constant's name.
		Tank->BowGunMaxAngle = SampleShermanBowGunMaxAngle;
	}

	// The Sherman's top machine gun on its turret, carried with the hull,
	// with its fire mode; 90 degrees to each side and 15 up or down. Nobody
	// mans it. (Its .50 flash is transient: script would spawn it.)
	void PlaceShermanTopGun(UObject* Package, ULevel* Level, ALevelInfo* Info, ATankSherman* Sherman)
	{
		auto* Gun = (AWeapUSSherman50cal*)PlaceMapActor(
			AWeapUSSherman50cal::GetClassObject(), Package, Level, Info, "ShermanTopGun0", Sherman->Location + FVector(-20.f, 0.f, 90.f));
		auto* Mode = (AFireUSSherman50cal*)PlaceMapActor(AFireUSSherman50cal::GetClassObject(), Package, Level, Info, "ShermanTopGunFire0", Gun->Location);
		Gun->Rotation = Sherman->Rotation;
		// Angles count 65536 to a full turn: 16384 is 90 degrees, and 2731 * 360 / 65536 is about
		// 15.
		Gun->YawLimit = 16384;
		Gun->PitchLimit = 2731;
		Gun->GunMount = Sherman;
		// The gun and its fire mode must point at each other. Both are placed on the map, so the
		// two links are set by hand here.
		Gun->FireModes[0] = Mode;
		Mode->Weapon = Gun;
		// No physics of its own: the gun moves only because its base does.
		Gun->Physics = 0;
		Gun->ActorFlags4 &= ~(AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers | AActor::bCollideWorld);
		// Attachment has two sides, the gun's Base and the tank's Attached list. They are written
		// directly, without SetBase, so a change to one needs the same change to the other.
		Gun->Base = Sherman;
		Gun->RelativeLocation = Gun->Location - Sherman->Location;
		Sherman->Attached.AddItem(Gun);
		Gun->SetZone(0, 1);
		Mode->SetZone(0, 1);
		Sherman->TopMachineGun = Gun;
	}
}

bool EmitSampleTankGunSpawns(UObject* Package, UClass* Tank, FScriptAssembler& Code)
{
	// Success with nothing emitted: AddSamplePanzerClass still finishes its class, with an empty
	// PostBeginPlay.
	if (!ATankGunController::PrivateStaticClass)
		return true;
	// A tank that isn't a Sherman is taken for a Panzer IV in all the choices below.
	const bool bSherman = Tank->IsChildOf(ATankSherman::GetClassObject());
	UClass* Main = bSherman ? AddGunClass(Package, "SampleShermanMainGun", ATankShermanMainGunController::GetClassObject(), "TankShermanMainGunTickJob", true)
							: AddGunClass(Package, "SamplePanzerMainGun", ATankPanzerIVMainGunController::GetClassObject(), "TankPanzerIVMainGunTickJob", true);
	UClass* Bow = bSherman ? AddGunClass(Package, "SampleShermanBowGun", ATankShermanBowGunController::GetClassObject(), "TankShermanBowGunTickJob", false)
						   : AddGunClass(Package, "SamplePanzerBowGun", ATankPanzerIVBowGunController::GetClassObject(), "TankPanzerIVBowGunTickJob", false);
	UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
	UProperty* Rotation = FindScriptMember(AActor::GetClassObject(), "Rotation");
	UProperty* Controller = FindScriptMember(APawn::GetClassObject(), "Controller");
	UProperty* GunOf = FindScriptMember(ATankGunController::GetClassObject(), "Tank");
	UProperty* SightOf = FindScriptMember(ATankGunController::GetClassObject(), "SightController");
	UProperty* MainGunController = FindScriptMember(ATankShermanController::GetClassObject(), "MainGunController");
	// Tested before the tank's class gets its members and before any code is emitted, so Tank and
	// Code are unchanged on failure.
	if (!Main || !Bow || !Location || !Rotation || !Controller || !GunOf || !SightOf || !MainGunController)
		return false;
	// The tank's members: each gun and the enemy it watches.
	UProperty* Members[2][2] = {};
	// The first index picks the gun, the second the controller (0) or its enemy (1).
	// PlaceCrossingGuns finds the enemy members by these same strings, so rename them in both
	// places.
	const TCHAR* Names[2][2] = {{"MainGun", "MainGunEnemy"}, {"BowGun", "BowGunEnemy"}};
	for (INT i = 0; i < 2; i++)
		for (INT j = 0; j < 2; j++)
		{
			Members[i][j] = AddScriptProperty(Tank, ObjectKind(), Names[i][j]);
			((UObjectProperty*)Members[i][j])->ObjectClass = j == 0 ? ATankGunController::GetClassObject() : AActor::GetClassObject();
		}
	for (auto [Class, Gun, Watched] : {std::tuple{Main, Members[0][0], Members[0][1]}, std::tuple{Bow, Members[1][0], Members[1][1]}})
	{
		UProperty* GunTank = FindScriptMember(Class, "GunTank");
		UProperty* GunTankController = FindScriptMember(Class, "GunTankController");
		UProperty* GunWatched = FindScriptMember(Class, "Watched");
		// The tank's member for the gun = Spawn(Class,,, Location, Rotation), with the tank's own
		// place and rotation.
		Code.Token(Tok::Let).Instance(Gun).Native(GameNative::Spawn).ObjectConst(Class).Token(Tok::Nothing).Token(Tok::Nothing).Instance(Location);
		Code.Instance(Rotation).EndParms();
		// If the spawn yields None, the bindings and the flash for this gun are skipped.
		const INT None = IfSet(Code, [&] { Code.Instance(Gun); });
		// A null value stands for the tank itself. The others are members of the tank, read as the
		// script runs: the gun gets whatever Controller and enemy the tank holds at that moment.
		for (auto [Member, Value] : {std::pair{GunOf, (UProperty*)nullptr}, std::pair{GunTank, (UProperty*)nullptr}, std::pair{SightOf, Controller},
				 std::pair{GunTankController, Controller}, std::pair{GunWatched, Watched}})
		{
			Code.Token(Tok::Let);
			EmitMemberOf(
				Code, [&] { Code.Instance(Gun); }, Member);
			if (Value)
				Code.Instance(Value);
			else
				Code.Token(Tok::Self);
		}
		// AlsoWatched is assigned only here; on the other guns it stays None.
		if (bSherman && Class == Main)
		{
			// The Sherman's main gun also watches its bow gun's enemy: an
			// infantryman, its coaxial gun's secondary target.
			Code.Token(Tok::Let);
			EmitMemberOf(
				Code, [&] { Code.Instance(Gun); }, FindScriptMember(Class, "AlsoWatched"));
			Code.Instance(Members[1][1]);
			// Controller.MainGunController = MainGun, which lets the Sherman's controller reach
			// the gun spawned for it.
			Code.Token(Tok::Let);
			EmitMemberOf(
				Code, [&] { Code.Instance(Controller); }, MainGunController);
			Code.Instance(Gun);
		}
		// The gun's flash at its muzzle, where the gun fires bursts.
		EmitSampleTankFlashSpawn(Package, Code, Gun, Class, Class == Bow);
		// Patched inside the loop, so a main gun that failed to spawn doesn't keep the bow gun
		// from being spawned.
		Code.PatchHere(None);
	}
	return true;
}

UClass* AddSamplePanzerClass(UObject* Package)
{
	UClass* Class = MakeScriptClass(Package, "SamplePanzer", ATankPanzerIV::GetClassObject());
	UFunction* Begin = MakeFunction(Class, "PostBeginPlay", FF_Event);
	LinkFunction(Begin);
	FScriptAssembler Code;
	// Must come before FinishScriptClass, as it adds the gun and enemy members to this class while
	// writing the body of PostBeginPlay.
	if (!EmitSampleTankGunSpawns(Package, Class, Code))
		return nullptr;
	FinishGameScript(Code, Begin);
	FinishScriptClass(Class);
	return Class;
}

void PlaceCrossingGuns(UObject* Package, ULevel* Level, ALevelInfo* Info, ATank* Sherman, ATank* Panzer, ATankController* ShermanDriver,
	ATankController* PanzerDriver, APawn* Friend)
{
	// The two IsA tests are what make the casts to ATankSherman and ATankPanzerIV further down
	// valid.
	if (!ATankGunController::PrivateStaticClass || !Sherman || !Panzer || !ShermanDriver || !PanzerDriver || !Sherman->IsA(ATankSherman::GetClassObject()) ||
		!Panzer->IsA(ATankPanzerIV::GetClassObject()))
		return;
	// The rise and the German on it.
	UTexture* Earth = BuildP8Texture(
		Package, "RiseEarth", 16, 16, [](INT x, INT y) { return (BYTE)(((x ^ y) & 4) ? 1 : 0); }, [](INT i) { return i ? 0xFF3A3020u : 0xFF4A4030u; });
	PlaceMapBox(Package, Level, Info, "Rise0", SampleRiseMin, SampleRiseMax, Earth, 64.f);
	// Stays null without the infantry class, and the Sherman's bow gun then has no enemy to watch.
	APawn* German = nullptr;
	if (AInfantryGermany::PrivateStaticClass)
	{
		// An actor's location is the middle of its collision cylinder, so the soldier is raised by
		// the cylinder's half height plus 1 to clear the block. With the fallback of 44, he stands
		// at (1960, 1330, 195) on a block 150 high.
		const APawn* Defaults = (const APawn*)AInfantryGermany::GetClassObject()->GetDefaultObject();
		const FLOAT Height = Defaults ? Defaults->CollisionHeight : 44.f;
		German = (APawn*)PlaceMapActor(AInfantryGermany::GetClassObject(), Package, Level, Info, "GermanOnRise0",
			FVector((SampleRiseMin.X + SampleRiseMax.X) * 0.5f, (SampleRiseMin.Y + SampleRiseMax.Y) * 0.5f, SampleRiseMax.Z + Height + 1.f));
		German->PawnTeam = 2;
		German->Health = 100;
		// A yaw of 16384 is a quarter turn, so he faces along +Y.
		German->Rotation = FRotator(0, 16384, 0);
		German->SetZone(0, 1);
	}
	// The Sherman's turret turns twice as fast as the Panzer's, to hold
	// the Panzer while its hull turns on its path.
	SetGunRates(Sherman, 90.f);
	SetGunRates(Panzer, 45.f);
	auto* ShermanModel = (ATankSherman*)Sherman;
	SetBowGun(ShermanModel);
	SetBowGun((ATankPanzerIV*)Panzer);
	ShermanModel->CoaxAimBoneName = ShermanModel->CoaxMuzzleBoneName = FName("Coax", FNAME_Add);
	// The bursts' sounds, loops of the sample bank held while a burst lasts.
	ShermanModel->CoaxFireSound = MakeSampleEventSound(Package, "TankCoaxBurst");
	// Both tanks' bow guns share one sound object.
	ShermanModel->BowGunFireSound = ((ATankPanzerIV*)Panzer)->BowGunFireSound = MakeSampleEventSound(Package, "TankBowBurst");
	PlaceShermanTopGun(Package, Level, Info, ShermanModel);

	// Each row holds a tank, its main gun's enemy and its bow gun's enemy. They are set on the
	// placed tanks, before play, because PostBeginPlay copies them into the guns.
	for (auto [Tank, Main, Bow] : {std::tuple{Sherman, (AActor*)Panzer, (AActor*)German}, std::tuple{Panzer, (AActor*)Sherman, (AActor*)Friend}})
	{
		// The member exists only in the script class, with no C++ field, so it is written through
		// the property's offset. A tank whose class lacks it is left alone.
		if (auto* Member = Cast<UObjectProperty>(FindScriptMember(Tank->GetClass(), "MainGunEnemy")))
			*(AActor**)((BYTE*)Tank + Member->Offset) = Main;
		if (auto* Member = Cast<UObjectProperty>(FindScriptMember(Tank->GetClass(), "BowGunEnemy")))
			*(AActor**)((BYTE*)Tank + Member->Offset) = Bow;
	}
	(void)ShermanDriver;
	(void)PanzerDriver;
}
