/*
 * Writes the HUD's item names and map texts into a config cache and gives a game class the two
 * script events that end the title card. One map name constant is both the stem of the text file
 * and the level info's LocalizationName, so the texts and the level stay matched. The card begins
 * in state 1, and the assembled Timer event later moves it to state 2.
 */
#include "devkit/game/SampleHudTexts.h"
#include "core/config/ConfigCache.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"

namespace
{
	const char* const SampleItemNames[][2] = {
		{"SampleRifle", "Rifle"},
		{"UsableHandGrenade", "Hand Grenade"},
	};
	const char SampleMapName[] = "M01_BEACH";
	const char* const SampleMapTexts[][2] = {
		{"Title", "THE BEACH"},
		{"TitleLocation", "Normandy, France"},
		{"TitleDay", "Day One"},
		{"TitleDate", "6 June 1944"},
	};
} // namespace

void WriteSampleItemNames(FConfigCache& Cache)
{
	for (const auto& Item : SampleItemNames)
		Cache.SetString(Item[0], "PickupName", Item[1], "jexinventory.int");
}

void WriteSampleMapTexts(FConfigCache& Cache)
{
	const FString File = FString(SampleMapName) + ".int";
	for (const auto& Text : SampleMapTexts)
		Cache.SetString("LevelInfo0", Text[0], Text[1], *File);
}

void SetSampleTitleCard(ALevelInfo* Info)
{
	Info->LocalizationName = SampleMapName;
	Info->CompassNorthYaw = 0;
	Info->TitleCardState = 1;
	Info->TitleCardStart = 0.f;
	Info->TitleCardFade = 1.5f;
}

bool AddSampleTitleCardTimer(UClass* Game)
{
	UProperty* Level = FindScriptMember(AActor::GetClassObject(), "Level");
	UProperty* State = FindScriptMember(ALevelInfo::GetClassObject(), "TitleCardState");
	UProperty* Start = FindScriptMember(ALevelInfo::GetClassObject(), "TitleCardStart");
	UProperty* Now = FindScriptMember(ALevelInfo::GetClassObject(), "TimeSeconds");
	// Members and name clashes are checked before anything is changed, so a class that already has
	// either event is refused as it was.
	if (!Level || !State || !Start || !Now || FindObject<UFunction>(Game, "BeginPlay") || FindObject<UFunction>(Game, "Timer"))
		return false;
	const FScriptDefault Unprefixed = {Game->GetName(), "bUnprefixedLocalization", "True"};
	if (!ApplyScriptDefaults(Game->GetOuter(), &Unprefixed, 1))
		return false;
	auto OfLevel = [&](FScriptAssembler& Code, UProperty* Member) { EmitMemberOf(
																		Code, [&] { Code.Instance(Level); }, Member); };
	{
		UFunction* F = MakeFunction(Game, "BeginPlay", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		// The False argument means no repeat: Timer runs once, 3 s after BeginPlay.
		Code.Native(GameNative::SetTimer).FloatConst(SampleTitleCardSeconds).Token(Tok::False).EndParms();
		FinishGameScript(Code, F);
	}
	{
		UFunction* F = MakeFunction(Game, "Timer", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let);
		OfLevel(Code, State);
		// Let takes its destination first and its value second, so this byte is what
		// TitleCardState receives.
		Code.ByteConst(2);
		Code.Token(Tok::Let);
		OfLevel(Code, Start);
		// The level's clock when Timer runs replaces the 0 set at placement.
		OfLevel(Code, Now);
		FinishGameScript(Code, F);
	}
	return true;
}
