// The markup of texts with buttons on the sample's data: the disc's
// player controller bindings, its TrainingButtons names and the HUD's
// word tables, as one table of cases; the script's native; data that
// brings its own token or word back ends at the bound.
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/pawn/Controllers.h"
#include "game/hud/WargameHUD.h"
#include "tests/game/GameScriptCall.h"
#include "tests/game/hud/ButtonTextFixture.h"

#include <cstring>

#include <string>

namespace
{
	using ButtonizedText = FButtonTextTest;

	// A glyph code as the conversion writes it.
	std::string Glyph(int Code) { return std::string(1, '\x1b') + (char)Code; }

	FActionBinding ButtonTextBinding(const char* Action, const char* Key, const char* Icon)
	{
		FActionBinding Binding;
		Binding.ActionName = Action;
		Binding.ButtonKey = Key;
		Binding.IconText = Icon;
		return Binding;
	}
} // namespace

TEST_F(ButtonizedText, TheSampleBindingsNamesAndWordsAsOneTable)
{
	// A binding whose key and icon text are empty: its tokens stay.
	Player->ActionBindings.AddItem(ButtonTextBinding("Crouch", "", ""));
	// A word whose replacement holds another word of the table.
	FGlyphWord Fire;
	Fire.Word = "{fire}";
	Fire.Replacement = "[X] fires";
	Wargame->GlyphWords.AddItem(Fire);
	const struct
	{
		const char* Text;
		std::string Expected;
	} Cases[] = {
		{"", ""},
		{"%actionFire fires", "The R button fires"},
		{"Press %actionFire to fire", "Press the R button to fire"},
		{"Press %actionCommandPressd to command your squad", "Press " + Glyph(12) + " to command your squad"},
		{"%iconThrowGrenade throws, %iconFire fires", Glyph(13) + " throws, R fires"},
		{"%actionJump %iconJump %actionCrouch %iconCrouch", "%actionJump %iconJump %actionCrouch %iconCrouch"},
		{"%actionfire [x] [X]", "%actionfire [x] " + Glyph(10)},
		{"[O] or [O]", Glyph(11) + " or " + Glyph(11)},
		{"{fire}!", Glyph(10) + " fires!"},
		{"A%newline%   B", "A|B"},
		{"A%newline% [X] [O]B C", "A|" + Glyph(10) + Glyph(11) + "B C"},
		{"A%newline%B%newline%", "A|B|"},
		{"%actionToggleWeapon or %actionZoom", "SELECT or the L button"},
		// The use action's prompt names Circle's button, no missing key.
		{"Press %actionWarGameUseKey to use the gun", "Press " + Glyph(11) + " to use the gun"},
	};
	for (const auto& C : Cases)
		EXPECT_EQ(Converted(C.Text), C.Expected) << C.Text;

	// A key the localisation lacks inserts its missing-key text.
	Player->ActionBindings.AddItem(ButtonTextBinding("Prone", "Nowhere", ""));
	EXPECT_EQ(Converted("%actionProne"), "<?int?TrainingButtons.Training_PSP.Nowhere?>");
}

TEST_F(ButtonizedText, TheNativeAnswersAConvertedCopyAndLeavesItsArgument)
{
	UFunction* Native = FindObject<UFunction>(AWargameHUD::GetClassObject(), "ConvertToButtonizedMessage");
	ASSERT_TRUE(Native && Native->NativeEntry) << "the disc's class declares the native";
	for (const char* Text : {"Hold %actionZoom", ""})
	{
		SetContextText(Text);
		FScriptAssembler Code;
		Code.FinalCall(Native).Instance(ContextProbeText).EndParms();
		Code.Token(Tok::Nothing);
		UStruct* Holder = MakeStruct(UObject::GetTransientPackage(), "ButtonizedCall");
		LinkStruct(Holder);
		Code.InstallInto(Holder);
		FFrame Frame(Wargame, Holder, Holder->Script, nullptr);
		FScriptCallResult Result;
		memset(Result.Bytes, 0, sizeof(Result.Bytes));
		Frame.Step(Wargame, Result.Bytes);
		FString* Answer = (FString*)Result.Bytes;
		EXPECT_STREQ(**Answer, *Text ? "Hold the L button" : "") << Text;
		*Answer = FString();
		EXPECT_STREQ(**(FString*)((BYTE*)Wargame + ContextProbeText->Offset), Text) << "the argument stays";
	}
}

TEST_F(ButtonizedText, DataThatBringsItsOwnTokenOrWordBackEndsAtTheBound)
{
	Player->ActionBindings.AddItem(ButtonTextBinding("Echo", "", "%iconEcho%iconEcho"));
	FGlyphWord Loop;
	Loop.Word = "loop";
	Loop.Replacement = "loop loop";
	Wargame->GlyphWords.AddItem(Loop);
	const std::string Icons = Converted("%iconEcho");
	EXPECT_LE(Icons.size(), (size_t)AWargameHUD::ButtonizedTextLimit);
	EXPECT_NE(Icons.find("%iconEcho"), std::string::npos) << "stopped with the token still there";
	const std::string Words = Converted("loop");
	EXPECT_EQ(Words.size(), (size_t)AWargameHUD::ButtonizedReplacementLimit * 5 + 4) << "each replacement adds five characters";
}
