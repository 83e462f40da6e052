/*
 * Creates one voice for each side from sample bank sounds and makes it the default of that side's
 * infantry class. The script field that holds the voice may first have to be added to the common
 * infantry class, and the classes are linked again before the field's offset is used to write into
 * their default data. A failure on the way returns false without undoing what was already added.
 */
#include "devkit/game/SampleVoices.h"
#include "core/object/ObjectFlags.h"
#include "devkit/level/SampleAmbience.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/audio/Cue.h"
#include "engine/audio/Sound.h"
#include "game/pawns/InfantrySides.h"
#include "game/props/VoiceType.h"

const TCHAR SampleContactGroupName[] = "Contact";
// Both voices use the same three events, rotated so that no table index plays the same sound for
// both sides.
const TCHAR* const SampleGermanLines[3] = {"ScriptChime", "CrateHum", "FountainWater"};
const TCHAR* const SampleAmericanLines[3] = {"FountainWater", "ScriptChime", "CrateHum"};

namespace
{
	// A voice type of the package with the group's lines; voice types are
	// of a transient class, but the package keeps these.
	UVoiceType* MakeVoice(UObject* Package, const TCHAR* Name, UObject* Group, const TCHAR* const (&Lines)[3])
	{
		auto* Voice = (UVoiceType*)UObject::ConstructObject(UVoiceType::GetClassObject(), Package, FName(Name, FNAME_Add), OF_Importable);
		Voice->ClearFlags(OF_Transient);
		Voice->LastInfoIndex = -1;
		for (const TCHAR* Line : Lines)
		{
			USound* Sound = MakeSampleEventSound(Package, Line);
			if (!Sound)
				return nullptr;
			FSpeechSoundInfo Info = {Group, Sound, 0, {1.f, 1.f, 0.f}, 0};
			Voice->SpeechSounds.AddItem(Info);
		}
		return Voice;
	}
}

bool AddSampleVoices(UObject* Package)
{
	UClass* Infantry = AInfantry::GetClassObject();
	// Added only when absent, so a repeated call doesn't declare the field twice.
	if (!FindScriptMember(Infantry, "VoiceType"))
	{
		AddScriptProperty(Infantry, UObjectProperty::GetClassObject(), "VoiceType");
		((UObjectProperty*)FindScriptMember(Infantry, "VoiceType"))->ObjectClass = UVoiceType::GetClassObject();
	}
	// The group is a cue of its name.
	UObject* Group = UObject::ConstructObject(UCue::GetClassObject(), Package, FName(SampleContactGroupName, FNAME_Add), OF_Importable);
	UVoiceType* German = MakeVoice(Package, "VoiceGerman", Group, SampleGermanLines);
	UVoiceType* American = MakeVoice(Package, "VoiceAmerican", Group, SampleAmericanLines);
	if (!German || !American)
		return false;
	FPlainTestArchive Plain;
	// The infantry class goes first because the two side classes inherit its field; the offsets
	// read below depend on this linking.
	for (UClass* Class : {Infantry, (UClass*)AInfantryUSA::GetClassObject(), (UClass*)AInfantryGermany::GetClassObject()})
		Class->Link(Plain, 1);
	if (Plain.IsError)
		return false;
	const struct
	{
		UClass* Class;
		UVoiceType* Voice;
	} Soldiers[] = {{AInfantryGermany::GetClassObject(), German}, {AInfantryUSA::GetClassObject(), American}};
	for (const auto& S : Soldiers)
	{
		UProperty* Field = FindScriptMember(S.Class, "VoiceType");
		// The write below goes straight into the raw defaults, so the whole pointer must fit: with
		// 8-byte pointers, an offset of 400 needs a DefaultsSize of at least 408.
		if (!Field || !S.Class->Defaults || Field->Offset + (INT)sizeof(UObject*) > S.Class->DefaultsSize)
			return false;
		*(UObject**)(S.Class->Defaults + Field->Offset) = S.Voice;
	}
	return true;
}
