/*
 * Adds native functions, a timer event and a font to the HUD, links the class and applies its
 * defaults, then gives the HUD effects and the clock icon their natives. Functions are added
 * before their class is linked, and the font is built before the default that names it.
 * NativeTimer is made before the Timer event, whose body calls it. A failing step returns false
 * and the later ones do not run.
 */
#include "devkit/game/JexHUDScript.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/render/FontWriter.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "game/hud/HudEffects.h"
#include "game/hud/HudWedges.h"
#include "game/hud/JexHUD.h"

// Declared ahead because AddJexHUDScript calls it before its definition, and outside the unnamed
// namespace so that both name the same function.
bool AddHudEffectScript();

namespace
{
	// The HUD font's cells on one page of 64 x 64 texels: the mission's
	// memory has little room to spare.
	constexpr INT HUDFontCellWidth = 4;
	constexpr INT HUDFontCellHeight = 6;
	// Packed without gaps, a page holds 64 / 4 = 16 columns and 64 / 6 = 10 whole rows, 160 cells
	// for the 95 characters from 32 to 126.
	constexpr INT HUDFontPageSize = 64;
}
bool AddClockIconScript();

namespace
{
	// The other packages' script calls the pools' natives.
	void AddSpawnNative(UClass* HUD, const TCHAR* Name, UClass* Viewport)
	{
		AddGameNative(HUD, Name, [&](UFunction* F) {
			AddGameParm(F, IntKind(), "Count");
			AddGameParm(F, ObjectKind(), "Viewport", 0, Viewport);
		})->SetFlags(OF_Importable);
	}

	// event Timer() { NativeTimer(); }
	void AddTimer(UClass* HUD, UFunction* NativeTimer)
	{
		// A HUD that already has the event keeps it, so a second run adds no other function of
		// that name.
		if (FindObject<UFunction>(HUD, "Timer"))
			return;
		UFunction* F = MakeFunction(HUD, "Timer", FF_Event);
		// The event has no parameters or locals, so it can be linked before its code is assembled.
		LinkFunction(F);
		FScriptAssembler Code;
		Code.FinalCall(NativeTimer).EndParms();
		FinishGameScript(Code, F);
	}

	// The spaces at the start of InfoText5 and the end of InfoText12 are part of the values.
	const FScriptDefault JexHUDDefaults[] = {
		{"jexHUD", "BloodSlots", "8"},
		{"jexHUD", "BloodColumns", "4"},
		{"jexHUD", "BloodRows", "4"},
		{"jexHUD", "DirtSlots", "8"},
		{"jexHUD", "DirtColumns", "4"},
		{"jexHUD", "DirtRows", "4"},
		{"jexHUD", "InfoPanelHalfLines", "4"},
		{"jexHUD", "HUDColor", "(R=128,G=255,B=128,A=255)"},
		{"jexHUD", "HUDFont", "jexBase.HUDFont"},
		// The player's weapon is drawn in first person.
		{"jexHUD", "bShowWeapon", "True"},
		{"jexHUD", "InfoText4", "Press Start to play"},
		{"jexHUD", "InfoText5", " points to win"},
		{"jexHUD", "InfoText6", "Waiting for the other players"},
		{"jexHUD", "InfoText7", "Network game"},
		{"jexHUD", "InfoText8", "Press Start when ready"},
		{"jexHUD", "InfoText9", "You are ready"},
		{"jexHUD", "InfoText10", "You are not ready"},
		{"jexHUD", "InfoText12", "You play "},
		{"jexHUD", "InfoText13", "."},
	};
}

bool AddJexHUDScript(UObject* Package)
{
	UClass* HUD = AjexHUD::GetClassObject();
	UClass* Viewport = FindObject<UClass>(AActor::GetClassObject()->GetOuter(), "Viewport");
	// The viewport is tested first, so no font is built when that class is missing.
	if (!Viewport || !BuildBitmapFont(Package, "HUDFont", FixedCellFontSpec(32, 126, HUDFontCellWidth, HUDFontCellHeight, HUDFontPageSize)))
	{
		GlobalWarn->Logf("The game HUD's script lacks the viewport class or its font");
		return false;
	}
	// The empty lambda means no parameters. The function is kept because AddTimer builds its call
	// from it.
	UFunction* NativeTimer = AddGameNative(HUD, "NativeTimer", [](UFunction*) {});
	AddGameNative(HUD, "FindAndRegisterInWorldIcons", [](UFunction*) {});
	AddSpawnNative(HUD, "SpawnBloods", Viewport);
	AddSpawnNative(HUD, "SpawnDirts", Viewport);
	AddTimer(HUD, NativeTimer);
	FPlainTestArchive Plain;
	HUD->Link(Plain, 1);
	return !Plain.IsError && ApplyScriptDefaults(Package, JexHUDDefaults, (INT)(sizeof(JexHUDDefaults) / sizeof(JexHUDDefaults[0]))) &&
		AddHudEffectScript() && AddClockIconScript();
}

// RenderClock (Material M, float U, float V, float UL, float VL, vector
// Pos, float Radius, int Segments, float Fraction, HUD H, Canvas C).
bool AddClockIconScript()
{
	// All four engine types are looked up before the clock's class is touched, so a missing one
	// returns false with nothing added.
	UObject* Engine = AActor::GetClassObject()->GetOuter();
	UStruct* Vector = FindObject<UStruct>(Engine, "Vector");
	UClass* HUD = FindObject<UClass>(Engine, "HUD");
	UClass* Canvas = FindObject<UClass>(Engine, "Canvas");
	UClass* Material = FindObject<UClass>(Engine, "Material");
	if (!Vector || !HUD || !Canvas || !Material)
		return false;
	UClass* Clock = AHUDClockIcon::GetClassObject();
	AddGameNative(Clock, "RenderClock", [&](UFunction* F) {
		AddGameParm(F, ObjectKind(), "M", 0, Material);
		for (const TCHAR* Name : {"U", "V", "UL", "VL"})
			AddGameParm(F, FloatKind(), Name);
		// The struct helper takes the property flags from its caller, so PF_Parm is given here to
		// make Pos a parameter; its place between VL and Radius is part of the signature.
		AddStructProperty(F, "Pos", Vector, PF_Parm);
		AddGameParm(F, FloatKind(), "Radius");
		AddGameParm(F, IntKind(), "Segments");
		AddGameParm(F, FloatKind(), "Fraction");
		AddGameParm(F, ObjectKind(), "H", 0, HUD);
		AddGameParm(F, ObjectKind(), "C", 0, Canvas);
	});
	FPlainTestArchive Plain;
	Clock->Link(Plain, 1);
	return !Plain.IsError;
}

// The three natives are added while the loop's list is built, from left to right; the loop body
// then only marks each as importable.
bool AddHudEffectScript()
{
	UClass* Effect = UHudEffect::GetClassObject();
	// The game's packages call them.
	for (UFunction* F : {AddGameNative(Effect, "IsActive", [](UFunction* F) { AddGameReturn(F, BoolKind()); }),
			 AddGameNative(Effect, "CreateParticles", [](UFunction* F) { AddGameParm(F, IntKind(), "Count"); }),
			 AddGameNative(Effect, "Initialize", [](UFunction*) {})})
		F->SetFlags(OF_Importable);
	FPlainTestArchive Plain;
	// The effect class is linked with its natives already on it, ahead of the blood and dirt
	// classes.
	for (UClass* Class : {Effect, UHudEffectBlood::GetClassObject(), UHudEffectDirt::GetClassObject()})
		Class->Link(Plain, 1);
	return !Plain.IsError;
}
