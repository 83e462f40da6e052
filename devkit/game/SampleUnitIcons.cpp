#include "devkit/game/SampleUnitIcons.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/level/MapActors.h"
#include "devkit/render/TextureBuilder.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/render/Texture.h"
#include "game/icons/UnitIcon.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"

namespace
{

	// The player's squad: the unit the story rules' player pawn joins.
	const TCHAR SamplePlayerSquadTag[] = "SamplePlayerSquad";
	// How often the clock reads the unit's suppression, in seconds.
	constexpr FLOAT ClockReadInterval = 0.1f;
	// The icons stand this high over their leaders' feet.
	constexpr FLOAT IconHeight = 70.f;

	struct FSampleUnitIcon
	{
		const TCHAR* Name;
		const TCHAR* Unit;
		const TCHAR* SeenUnit;
		bool bPlayerSquad;
	};
	const FSampleUnitIcon SampleUnitIcons[] = {
		{"UnitIconUSA0", "UnitUSA0", "UnitGerman0", true},
		{"UnitIconGerman0", "UnitGerman0", "UnitUSA0", false},
	};

	// The unit icon's sheet in the base package: 16 x 16 opaque white
	// texels, tinted by the draw colour; the marker is its upper half (0,
	// 0, 16, 8), the clock cuts its sector's texels from (0, 8, 4, 4).
	constexpr INT IconSheetSize = 16;
	UTexture* UnitIconSheet(UObject* Package)
	{
		UTexture* Sheet = BuildP8Texture(
			Package, "UnitIconSheet", IconSheetSize, IconSheetSize, [](INT, INT) { return (BYTE)255; }, [](INT i) { return ((DWORD)i << 24) | 0xFFFFFFu; });
		if (Sheet)
			Sheet->TextureFlags |= TEXF_Alpha;
		return Sheet;
	}

	// The unit icon: the sheet's marker, a bar at half size in pale yellow,
	// over the HUD's dark backdrop; the clock an orange sector, empty (100
	// %) while the unit is not suppressed.
	const FScriptDefault UnitIconDefaults[] = {
		{"InWorldUnitIcon", "Icon",
			"(Texture=jexBase.UnitIconSheet,U=0,V=0,UL=16,VL=8,Color=(R=255,G=240,B=160,A=255),ScaleX=0.5,ScaleY=0.5,PivotX=0.5,PivotY=0.5)"},
		{"InWorldUnitIcon", "TileSizeX", "24"},
		{"InWorldUnitIcon", "TileSizeY", "24"},
		{"InWorldUnitIcon", "TilePivotX", "0.5"},
		{"InWorldUnitIcon", "TilePivotY", "0.5"},
		{"InWorldUnitIcon", "ClockTexture", "jexBase.UnitIconSheet"},
		{"InWorldUnitIcon", "ClockTexU", "0"},
		{"InWorldUnitIcon", "ClockTexV", "8"},
		{"InWorldUnitIcon", "ClockTexUL", "4"},
		{"InWorldUnitIcon", "ClockTexVL", "4"},
		{"InWorldUnitIcon", "ClockPercent", "100"},
		{"InWorldUnitIcon", "ColorBlendRate", "0.2"},
		{"InWorldUnitIcon", "ClockColor", "(R=255,G=160,B=32,A=255)"},
		{"InWorldUnitIcon", "ClockResetColor", "(R=255,G=160,B=32,A=255)"},
		{"InWorldUnitIcon", "ClockTargetColor", "(R=255,G=96,B=32,A=255)"},
		{"InWorldUnitIcon", "ClockAltTargetColor", "(R=255,G=96,B=32,A=255)"},
		{"InWorldUnitIcon", "TileColor", "(R=16,G=16,B=16,A=160)"},
		{"InWorldUnitIcon", "MaxTileAlpha", "160"},
	};

	// "if (Unit != None) { C = Unit.UnitController; if (C != None) {": the
	// holes of the two ends, Unit the member and C a local.
	struct FUnitControllerHoles
	{
		INT NoUnit, NoController;
		void PatchHere(FScriptAssembler& Code) const
		{
			Code.PatchHere(NoController);
			Code.PatchHere(NoUnit);
		}
	};
	FUnitControllerHoles IfUnitController(FScriptAssembler& Code, UProperty* Unit, UProperty* Controller, UProperty* C)
	{
		const auto UnitOf = [&] { Code.Instance(Unit); };
		const INT NoUnit = IfSet(Code, UnitOf);
		Code.Token(Tok::Let).Local(C);
		EmitMemberOf(Code, UnitOf, Controller);
		return {NoUnit, IfLocalSet(Code, C)};
	}

	// event BeginPlay() { SetTimer(ClockReadInterval, true); }
	// event Timer()
	// {
	//     local UnitController C;
	//     if (Unit != None)
	//     {
	//         C = Unit.UnitController;
	//         if (C != None)
	//             ClockPercent = 100.0 - FClamp(C.SuppressionLevel, 0.0, 1.0) * 100.0;
	//     }
	// }
	// The clock fills as the unit is suppressed: full from a level of 1 on.
	bool AddClockScript(UClass* Icon)
	{
		UProperty* Unit = FindScriptMember(Icon, "Unit");
		UProperty* Percent = FindScriptMember(Icon, "ClockPercent");
		UProperty* Controller = FindScriptMember(AUnit::GetClassObject(), "UnitController");
		UProperty* Level = FindScriptMember(AUnitController::GetClassObject(), "SuppressionLevel");
		if (!Unit || !Percent || !Controller || !Level)
			return false;
		if (FindObject<UFunction>(Icon, "Timer"))
			return true;
		UFunction* Begin = MakeFunction(Icon, "BeginPlay", FF_Event);
		LinkFunction(Begin);
		FScriptAssembler BeginCode;
		BeginCode.Native(GameNative::SetTimer).FloatConst(ClockReadInterval).Token(Tok::True).EndParms();
		FinishGameScript(BeginCode, Begin);

		UFunction* Timer = MakeFunction(Icon, "Timer", FF_Event);
		UProperty* C = AddGameLocal(Timer, ObjectKind(), "C", AUnitController::GetClassObject());
		LinkFunction(Timer);
		FScriptAssembler Code;
		const FUnitControllerHoles Holes = IfUnitController(Code, Unit, Controller, C);
		Code.Token(Tok::Let).Instance(Percent).Native(GameNative::SubtractFloatFloat).FloatConst(100.f);
		Code.Native(GameNative::MultiplyFloatFloat).Native(GameNative::FClamp);
		EmitLocalMember(Code, C, Level);
		Code.FloatConst(0.f).FloatConst(1.f).EndParms();
		Code.FloatConst(100.f).EndParms();
		Code.EndParms();
		Holes.PatchHere(Code);
		FinishGameScript(Code, Timer);
		return true;
	}
} // namespace

bool AddSampleUnitIconScript(UObject* Package)
{
	UClass* Icon = AInWorldUnitIcon::GetClassObject();
	if ((!FindObject<UTexture>(Package, "UnitIconSheet") && !UnitIconSheet(Package)) || !AddClockScript(Icon))
	{
		GlobalWarn->Logf("The sample unit icon lacks its sheet or a member");
		return false;
	}
	FPlainTestArchive Plain;
	Icon->Link(Plain, 1);
	return !Plain.IsError && ApplyScriptDefaults(Package, UnitIconDefaults, (INT)(sizeof(UnitIconDefaults) / sizeof(UnitIconDefaults[0])));
}

void PlaceSampleUnitIcons(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	if (!FindObject<UFunction>(AInWorldUnitIcon::GetClassObject(), "Timer"))
		return;
	for (const FSampleUnitIcon& S : SampleUnitIcons)
	{
		auto* Unit = FindObject<AUnit>(Package, S.Unit);
		auto* Seen = FindObject<AUnit>(Package, S.SeenUnit);
		if (!Unit || !Unit->Leader)
			continue;
		const FVector At = Unit->Leader->Location + FVector(0.f, 0.f, IconHeight);
		auto* Icon = (AInWorldUnitIcon*)PlaceMapActor(AInWorldUnitIcon::GetClassObject(), Package, Level, Info, S.Name, At);
		Icon->SetZone(0, 1);
		Icon->Unit = Unit;
		Unit->UnitIcon = Icon;
		if (S.bPlayerSquad)
			Unit->Tag = FName(SamplePlayerSquadTag, FNAME_Add);
		if (Seen && Unit->UnitController)
			Unit->UnitController->EnemyUnitsSeen.AddItem(FEnemyUnitSeen{Seen, 0.f});
	}
	// A marker far beyond the rooms, wanted shown and never hidden by walls:
	// the view's range cull alone keeps it off the screen.
	auto* Far = (AInWorldIcon*)PlaceMapActor(AInWorldIcon::GetClassObject(), Package, Level, Info, SampleFarIconName, SampleFarIconAt);
	Far->SetZone(0, 1);
	Far->IconFlags |= AInWorldIcon::bShouldShow | AInWorldIcon::bIgnoreOcclusion;
}

// event PostBeginPlay()
// {
//     local InWorldIcon I;
//     foreach DynamicActors(class'InWorldIcon', I)
//         InWorldIcons[InWorldIcons.Length] = I;
// }
bool AddHudIconRegistration(UClass* HUD)
{
	UProperty* Icons = FindScriptMember(HUD, "InWorldIcons");
	if (!Icons)
		return false;
	if (FindObject<UFunction>(HUD, "PostBeginPlay"))
		return true;
	UFunction* F = MakeFunction(HUD, "PostBeginPlay", FF_Event);
	UProperty* I = AddGameLocal(F, ObjectKind(), "I", AInWorldIcon::GetClassObject());
	LinkFunction(F);
	FScriptAssembler Code;
	Code.ForEach([&] { Code.Native(GameNative::DynamicActors).ObjectConst(AInWorldIcon::GetClassObject()).Local(I).EndParms(); },
		[&] {
			Code.Token(Tok::Let).Token(Tok::DynArrayElement).Token(Tok::DynArrayLength).Instance(Icons);
			Code.Instance(Icons).Local(I);
		});
	FinishGameScript(Code, F);
	return true;
}

// function SetUpSamplePlayerPawn(Pawn PlayerPawn)
// {
//     local jexPawn P; local Unit U;
//     AfterPossess(PlayerPawn);
//     P = jexPawn(PlayerPawn);
//     if (P != None)
//         foreach AllActors(class'Unit', U, 'SamplePlayerSquad')
//             P.Unit = U;
// }
UFunction* AddSamplePlayerSquad(UClass* Game, UFunction* AfterPossess)
{
	if (UFunction* Found = FindObject<UFunction>(Game, "SetUpSamplePlayerPawn"))
		return Found;
	UProperty* PawnUnit = FindScriptMember(AjexPawn::GetClassObject(), "Unit");
	if (!AfterPossess || !PawnUnit)
		return nullptr;
	UFunction* F = MakeFunction(Game, "SetUpSamplePlayerPawn", 0);
	UProperty* PlayerPawn = AddGameParm(F, ObjectKind(), "PlayerPawn", 0, APawn::GetClassObject());
	UProperty* P = AddGameLocal(F, ObjectKind(), "P", AjexPawn::GetClassObject());
	UProperty* U = AddGameLocal(F, ObjectKind(), "U", AUnit::GetClassObject());
	LinkFunction(F);
	FScriptAssembler Code;
	Code.FinalCall(AfterPossess).Local(PlayerPawn).EndParms();
	Code.Token(Tok::Let).Local(P).Byte(Tok::DynamicCast).Object(AjexPawn::GetClassObject()).Local(PlayerPawn);
	const INT NoPawn = IfLocalSet(Code, P);
	Code.ForEach([&] { Code.Native(GameNative::AllActors).ObjectConst(AUnit::GetClassObject()).Local(U).NameConst(SamplePlayerSquadTag).EndParms(); },
		[&] {
			Code.Token(Tok::Let);
			EmitLocalMember(Code, P, PawnUnit);
			Code.Local(U);
		});
	Code.PatchHere(NoPawn);
	FinishGameScript(Code, F);
	return F;
}

namespace
{
	constexpr BYTE CAST_IntToFloat = 63;
	// A hit of this much damage puts a unit at the edge of suppression (a
	// level of 1); the level goes no higher than 2.
	constexpr FLOAT DamageToSuppress = 60.f;
	constexpr FLOAT MostSuppression = 2.f;
}

// event TakeDamage(int Damage, Pawn EventInstigator, vector HitLocation,
//     vector Momentum, class DamageType, int HitWord)
// {
//     local UnitController C;
//     if (Unit != None)
//     {
//         C = Unit.UnitController;
//         if (C != None)
//             C.SuppressionLevel = FMin(C.SuppressionLevel + float(Damage) / DamageToSuppress, MostSuppression);
//     }
//     (Super.TakeDamage(...))
// }
bool AddSampleSuppression(UClass* Soldier)
{
	UProperty* Unit = FindScriptMember(AjexPawn::GetClassObject(), "Unit");
	UProperty* Controller = FindScriptMember(AUnit::GetClassObject(), "UnitController");
	UProperty* Level = FindScriptMember(AUnitController::GetClassObject(), "SuppressionLevel");
	UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
	UFunction* Above = FindParentFunction(Soldier, "TakeDamage");
	if (!Unit || !Controller || !Level || !Vector || !Above)
		return false;
	if (FindObject<UFunction>(Soldier, "TakeDamage"))
		return true;
	UFunction* F = MakeFunction(Soldier, "TakeDamage", FF_Event);
	UProperty* Parms[TakeDamageParmCount];
	AddTakeDamageParms(F, Vector, Parms);
	UProperty* C = AddGameLocal(F, ObjectKind(), "C", AUnitController::GetClassObject());
	LinkFunction(F);
	if (Above->ParamsSize != F->ParamsSize)
		return false;
	FScriptAssembler Code;
	const FUnitControllerHoles Holes = IfUnitController(Code, Unit, Controller, C);
	Code.Token(Tok::Let);
	EmitLocalMember(Code, C, Level);
	Code.Native(GameNative::FMin).Native(GameNative::AddFloatFloat);
	EmitLocalMember(Code, C, Level);
	Code.Native(GameNative::DivideFloatFloat).Token(Tok::PrimitiveCast).Byte(CAST_IntToFloat).Local(Parms[0]);
	Code.FloatConst(DamageToSuppress).EndParms();
	Code.EndParms();
	Code.FloatConst(MostSuppression).EndParms();
	Holes.PatchHere(Code);
	EmitCallWithParms(Code, Above, Parms, TakeDamageParmCount);
	FinishGameScript(Code, F);
	return true;
}
