/*
 * Declares the HUD's button-text natives, fills script defaults from tables and writes the hint
 * file of button names. Each table row holds a class, a property and its value as text, and
 * ApplyScriptDefaults puts the rows into the package passed in. AddButtonTextScript works in
 * order: glyph sheets, then function declarations, then defaults. The other two functions each do
 * one separate job, with their own table.
 */
#include "devkit/game/ButtonTextScript.h"
#include "core/object/Property.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleGlyphSheets.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/framework/Canvas.h"
#include "engine/render/Texture.h"
#include "game/hud/WargameHUD.h"

#include <fstream>

namespace
{
	// The glyph records: button glyphs 0 (Cross) and 2 (Square) are cut
	// from sheet E at fixed places, 1 (Circle) and 3 (Triangle) from
	// sheet A where their records say; icon glyph 0 is the picture of a
	// picture hint (sheet B), 1 the objective marker.
	const FScriptDefault ButtonTextDefaults[] = {
		{"WargameHUD", "ButtonGlyphs", "((U=0,V=53,Width=32,Height=12),(U=0,V=0,Width=32,Height=12),(U=0,V=41,Width=32,Height=12),(U=0,V=12,Width=32,Height=12))"},
		{"WargameHUD", "IconGlyphs", "((U=0,V=32,Width=32,Height=32),(U=0,V=0,Width=15,Height=17))"},
		{"WargameHUD", "GlyphWords",
			"((Word=\"[X]\",WordFlags=1,Glyph=10),(Word=\"[O]\",WordFlags=1,Glyph=11),(Word=\"[]\",WordFlags=1,Glyph=12),(Word=\"[^]\",WordFlags=1,Glyph=13))"},
		{"WargameHUD", "IconWords", "((Word=\"[obj]\",Glyph=81))"},
		{"WargameHUD", "GlyphTextureA", "t_interface_mb.HUD.hud_glyphs_a"},
		{"WargameHUD", "GlyphTextureB", "t_interface_mb.HUD.hud_glyphs_b"},
		{"WargameHUD", "GlyphTextureC", "t_interface_mb.HUD.hud_glyphs_c"},
		{"WargameHUD", "GlyphTextureD", "t_interface_mb.HUD.hud_glyphs_d"},
		{"WargameHUD", "GlyphTextureE", "t_interface_mb.HUD.hud_glyphs_e"},
	};

	// This is a single row: the adjacent string pieces join into one array value, so the commas
	// between bindings must stay inside the quotes. The bracketed IconText values are spelled
	// exactly like the words in GlyphWords; "R", "L" and "SELECT" have no entry there.
	const FScriptDefault ActionBindingDefaults[] = {
		{"jexPlayerController", "ActionBindings",
			"((ActionName=\"Fire\",ActionHelp=\"Fire the weapon\",ButtonKey=\"R\",IconText=\"R\"),"
			"(ActionName=\"ThrowGrenade\",ActionHelp=\"Throw a grenade\",ButtonKey=\"Triangle\",IconText=\"[^]\"),"
			"(ActionName=\"Zoom\",ActionHelp=\"Look through the sights\",ButtonKey=\"L\",IconText=\"L\"),"
			"(ActionName=\"ToggleWeapon\",ActionHelp=\"Change weapons\",ButtonKey=\"Select\",IconText=\"SELECT\"),"
			"(ActionName=\"CommandPressd\",ActionHelp=\"Command the squad\",ButtonKey=\"Square\",IconText=\"[]\"),"
			"(ActionName=\"WarGameUseKey\",ActionHelp=\"Use the gun\",ButtonKey=\"Circle\",IconText=\"[O]\"))"},
	};

	// The buttons' names: the four face buttons are their glyph words.
	const TCHAR* const TrainingButtonTexts[][2] = {
		{"Cross", "[X]"},
		{"Circle", "[O]"},
		{"Square", "[]"},
		{"Triangle", "[^]"},
		{"R", "the R button"},
		{"L", "the L button"},
		{"Select", "SELECT"},
		{"Stick", "the analog stick"},
	};
} // namespace

bool AddButtonTextScript(UObject* Package)
{
	// Done first, so that a failure returns before any function is added to the HUD class.
	if (!BuildSampleGlyphSheets())
		return false;
	UClass* HUD = AWargameHUD::GetClassObject();
	UClass* Str = UStrProperty::GetClassObject();
	UClass* Byte = UByteProperty::GetClassObject();
	UClass* Canvas = UCanvas::GetClassObject();
	// Parameters are added in the order of the script signature, with the return value last; a
	// native reads its arguments in that same order.
	AddGameNative(HUD, "ConvertToButtonizedMessage", [&](UFunction* F) {
		AddGameParm(F, Str, "Msg");
		AddGameReturn(F, Str);
	});
	AddGameNative(HUD, "DrawTextBoundedWithButtons", [&](UFunction* F) {
		AddGameParm(F, ObjectKind(), "C", 0, Canvas);
		AddGameParm(F, Str, "Text");
		AddGameParm(F, Byte, "HorizontalJustify");
		AddGameParm(F, Byte, "VerticalJustify");
		// These four are out parameters, so the caller passes variables and gets the values back
		// in them; the scales and the pass that follow are plain inputs.
		for (const TCHAR* Name : {"X", "Y", "W", "H"})
			AddGameParm(F, FloatKind(), Name, PF_OutParm);
		AddGameParm(F, FloatKind(), "ScaleX");
		AddGameParm(F, FloatKind(), "ScaleY");
		AddGameParm(F, IntKind(), "DrawPass");
	});
	AddGameNative(HUD, "DrawContextUseMessage", [&](UFunction* F) {
		AddGameParm(F, ObjectKind(), "C", 0, Canvas);
		AddGameParm(F, IntKind(), "Pass");
	});
	// The count comes from the array itself, so a new row in the table needs no change here.
	return ApplyScriptDefaults(Package, ButtonTextDefaults, (INT)(sizeof(ButtonTextDefaults) / sizeof(ButtonTextDefaults[0])));
}

bool AddSampleActionBindings(UObject* Package)
{
	return ApplyScriptDefaults(Package, ActionBindingDefaults, (INT)(sizeof(ActionBindingDefaults) / sizeof(ActionBindingDefaults[0])));
}

bool WriteTrainingButtonsFile(const std::string& Folder)
{
	std::string Text = "[Training_PSP]\n";
	// The row for Square becomes the line "Square=[]".
	for (const auto& Name : TrainingButtonTexts)
		Text += std::string(Name[0]) + "=" + Name[1] + "\n";
	// Binary mode keeps each line end a single "\n" on every platform. The stream does not create
	// folders: if Folder is missing, the open fails, nothing is written and the result is false.
	std::ofstream Out(Folder + "/TRAININGBUTTONS.INT", std::ios::binary);
	Out << Text;
	return Out.good();
}
