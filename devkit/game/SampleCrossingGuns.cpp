#include "devkit/game/SampleCrossingGuns.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/render/Texture.h"
#include "devkit/render/TextureBuilder.h"
#include "game/pawns/InfantrySides.h"
#include "game/vehicles/TankGuns.h"

namespace
{
	// The package's natives are called by name (it keeps its functions to
	// itself). The guns' timer beat.
	constexpr FLOAT GunTimerSeconds = 0.5f;
	// LineOfSightTo's result (a bool) as a member call's size.
	constexpr BYTE BoolResultBytes = 4;

	enum class EGunKind
	{
		// TrackMainGunTarget(DeltaTime, Location)
		Main,
		// TrackMainGunTarget(DeltaTime, Location, false)
		Coaxial,
		// TrackBowGunTarget(DeltaTime, Location, Target)
		Bow,
	};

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
		Code.Token(Tok::StructMember).Object(Member).Token(Tok::DynArrayElement).Local(Index).Instance(M.Targets);
	}

	// class <Name> extends <Gun>;
	// var Actor Watched;
	// event Timer()
	// {
	//     if (SightController.LineOfSightTo(Watched)) AddTarget(Watched);
	//     TankGunControllerTimerNative();
	// }
	// event SetContactedTarget(int Index)
	// {
	//     Targets[Index].AimLocation = Targets[Index].Target.Location;
	//     Targets[Index].SeenTime = Level.TimeSeconds;
	// }
	// event Tick(float DeltaTime)
	// {
	//     if (CurrentTarget != None)
	//     {
	//         (bow guns) GunTankController.BowGunTarget = CurrentTarget;
	//         Track...(DeltaTime, CurrentTarget.Location[, false | , CurrentTarget]);
	//     }
	// }
	UClass* AddGunClass(UObject* Package, const TCHAR* Name, UClass* Gun, EGunKind Kind, UClass* Controller)
	{
		const FGunMembers M;
		UFunction* Track = FindObject<UFunction>(Gun, Kind == EGunKind::Bow ? "TrackBowGunTarget" : "TrackMainGunTarget");
		UProperty* TankController = FindScriptMember(Gun, "GunTankController");
		UProperty* BowTarget = FindScriptMember(Controller, "BowGunTarget");
		if (!M.Complete() || !Track || !TankController || (Kind == EGunKind::Bow && !BowTarget))
			return nullptr;
		UClass* Class = MakeScriptClass(Package, Name, Gun);
		UProperty* Watched = AddScriptProperty(Class, ObjectKind(), "Watched");
		((UObjectProperty*)Watched)->ObjectClass = AActor::GetClassObject();
		{
			UFunction* F = MakeFunction(Class, "Timer", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			const INT Unseen = Code.JumpIfNotForward();
			Code.Token(Tok::Context).Instance(M.Sight);
			const INT Call = Code.BeginMember(BoolResultBytes);
			Code.Native(GameNative::LineOfSightTo).Instance(Watched).EndParms();
			Code.EndMember(Call);
			Code.VirtualCall("AddTarget").Instance(Watched).EndParms();
			Code.PatchHere(Unseen);
			Code.VirtualCall("TankGunControllerTimerNative").EndParms();
			FinishGameScript(Code, F);
		}
		{
			UFunction* F = MakeFunction(Class, "SetContactedTarget", FF_Event);
			UProperty* Index = AddGameParm(F, IntKind(), "Index");
			LinkFunction(F);
			FScriptAssembler Code;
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
			const INT None = IfSet(Code, [&] { Code.Instance(M.CurrentTarget); });
			if (Kind == EGunKind::Bow)
			{
				Code.Token(Tok::Let);
				EmitMemberOf(
					Code, [&] { Code.Instance(TankController); }, BowTarget);
				Code.Instance(M.CurrentTarget);
			}
			Code.VirtualCall(Kind == EGunKind::Bow ? "TrackBowGunTarget" : "TrackMainGunTarget").Local(DeltaTime);
			EmitMemberOf(
				Code, [&] { Code.Instance(M.CurrentTarget); }, M.Location);
			if (Kind == EGunKind::Coaxial)
				Code.Token(Tok::False);
			else if (Kind == EGunKind::Bow)
				Code.Instance(M.CurrentTarget);
			Code.EndParms();
			Code.PatchHere(None);
			FinishGameScript(Code, F);
		}
		FinishScriptClass(Class);
		return Class;
	}

	template<class TGun> TGun* PlaceGun(UClass* Class, UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, ATank* Tank,
		ATankController* Driver, AActor* Watched)
	{
		if (!Class)
			return nullptr;
		auto* Gun = (TGun*)PlaceMapActor(Class, Package, Level, Info, Name, Tank->Location);
		Gun->Tank = Tank;
		Gun->SightController = Driver;
		Gun->GunTank = (decltype(Gun->GunTank))Tank;
		Gun->GunTankController = (decltype(Gun->GunTankController))Driver;
		Gun->TimerInterval = GunTimerSeconds;
		Gun->ActorFlags2 |= AActor::bLoopTimer;
		if (auto* Member = Cast<UObjectProperty>(FindScriptMember(Class, "Watched")))
			*(AActor**)((BYTE*)Gun + Member->Offset) = Watched;
		Gun->SetZone(0, 1);
		return Gun;
	}

	// The turret turns 45 degrees a second, the gun 15, from 10 below the
	// hull to 20 above; the bow gun 40 a second, 30 to each side.
	void SetGunRates(ATank* Tank)
	{
		Tank->TurretTurnRate = 45.f;
		Tank->GunElevationRate = 15.f;
		Tank->MaxGunElevation = 20.f;
		Tank->MaxGunDepression = 10.f;
		Tank->TurretBoneName = FName("Turret", FNAME_Add);
		Tank->GunBoneName = FName("Gun", FNAME_Add);
	}
	template<class TTank> void SetBowGun(TTank* Tank)
	{
		Tank->BowGunTurnRate = 40.f;
		Tank->BowGunMaxAngle = SampleShermanBowGunMaxAngle;
	}
}

void PlaceCrossingGuns(UObject* Package, ULevel* Level, ALevelInfo* Info, ATank* Sherman, ATank* Panzer, ATankController* ShermanDriver,
	ATankController* PanzerDriver, APawn* Friend)
{
	if (!ATankGunController::PrivateStaticClass || !Sherman || !Panzer || !ShermanDriver || !PanzerDriver || !Sherman->IsA(ATankSherman::GetClassObject()) ||
		!Panzer->IsA(ATankPanzerIV::GetClassObject()))
		return;
	// The rise and the German on it.
	UTexture* Earth = BuildP8Texture(
		Package, "RiseEarth", 16, 16, [](INT x, INT y) { return (BYTE)(((x ^ y) & 4) ? 1 : 0); }, [](INT i) { return i ? 0xFF3A3020u : 0xFF4A4030u; });
	PlaceMapBox(Package, Level, Info, "Rise0", SampleRiseMin, SampleRiseMax, Earth, 64.f);
	APawn* German = nullptr;
	if (AInfantryGermany::PrivateStaticClass)
	{
		const APawn* Defaults = (const APawn*)AInfantryGermany::GetClassObject()->GetDefaultObject();
		const FLOAT Height = Defaults ? Defaults->CollisionHeight : 44.f;
		German = (APawn*)PlaceMapActor(AInfantryGermany::GetClassObject(), Package, Level, Info, "GermanOnRise0",
			FVector((SampleRiseMin.X + SampleRiseMax.X) * 0.5f, (SampleRiseMin.Y + SampleRiseMax.Y) * 0.5f, SampleRiseMax.Z + Height + 1.f));
		German->PawnTeam = 2;
		German->Health = 100;
		German->Rotation = FRotator(0, 16384, 0);
		German->SetZone(0, 1);
	}
	SetGunRates(Sherman);
	SetGunRates(Panzer);
	auto* ShermanModel = (ATankSherman*)Sherman;
	SetBowGun(ShermanModel);
	SetBowGun((ATankPanzerIV*)Panzer);
	ShermanModel->CoaxAimBoneName = ShermanModel->CoaxMuzzleBoneName = FName("Coax", FNAME_Add);

	UClass* ShermanMain = AddGunClass(
		Package, "SampleShermanMainGun", ATankShermanMainGunController::GetClassObject(), EGunKind::Coaxial, ATankShermanController::GetClassObject());
	UClass* ShermanBow = AddGunClass(
		Package, "SampleShermanBowGun", ATankShermanBowGunController::GetClassObject(), EGunKind::Bow, ATankShermanController::GetClassObject());
	UClass* PanzerMain = AddGunClass(
		Package, "SamplePanzerMainGun", ATankPanzerIVMainGunController::GetClassObject(), EGunKind::Main, ATankPanzerIVController::GetClassObject());
	UClass* PanzerBow = AddGunClass(
		Package, "SamplePanzerBowGun", ATankPanzerIVBowGunController::GetClassObject(), EGunKind::Bow, ATankPanzerIVController::GetClassObject());
	auto* ShermanGun = PlaceGun<ATankShermanMainGunController>(ShermanMain, Package, Level, Info, "ShermanMainGun0", Sherman, ShermanDriver, Panzer);
	PlaceGun<ATankShermanBowGunController>(ShermanBow, Package, Level, Info, "ShermanBowGun0", Sherman, ShermanDriver, German);
	PlaceGun<ATankPanzerIVMainGunController>(PanzerMain, Package, Level, Info, "PanzerMainGun0", Panzer, PanzerDriver, Sherman);
	PlaceGun<ATankPanzerIVBowGunController>(PanzerBow, Package, Level, Info, "PanzerBowGun0", Panzer, PanzerDriver, Friend);
	if (auto* Driver = Cast<ATankShermanController>(ShermanDriver))
		Driver->MainGunController = ShermanGun;
}
