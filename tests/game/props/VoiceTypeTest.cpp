// Voice types as script calls their natives through the disc's JEXBASE.U:
// the turn-taking among a group's sounds (in table order, the least used
// first, other groups and records without a group left out) and the record
// lookup (the remembered record first, a stale or negative index counting
// as none, the first record for an unknown sound, zeros for an empty table).
#include "devkit/script/ScriptBuilder.h"
#include "devkit/game/SampleVoices.h"
#include "game/props/VoiceType.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
	struct VoiceTypes : public FGamePawnTest
	{
		UVoiceType* Voice = nullptr;
		// Stand-ins for groups and sounds: any objects do.
		UObject* Marks[6] = {};
		void SetUp() override
		{
			FGamePawnTest::SetUp();
			Voice = (UVoiceType*)UObject::ConstructObject(UVoiceType::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			for (INT i = 0; i < 6; i++)
				Marks[i] = UObject::ConstructObject(UVoiceType::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
		}
		void Add(UObject* Group, UObject* Sound, INT UseCount = 0, INT Flags = 0)
		{
			FSpeechSoundInfo Info = {Group, Sound, Flags, {0.5f, 1.f, 2.f}, UseCount};
			Voice->SpeechSounds.AddItem(Info);
		}
		UFunction* Native(const TCHAR* Name)
		{
			UFunction* F = FindObject<UFunction>(UVoiceType::GetClassObject(), Name);
			EXPECT_TRUE(F && F->NativeEntry) << Name;
			return F;
		}
		UObject* GroupMember(UObject* Group)
		{
			FScriptAssembler Code;
			Code.FinalCall(Native("GetGroupMember")).ObjectConst(Group).EndParms();
			return RunScriptCall<UObject*>(Voice, Code);
		}
		// "Info = FindSpeechSoundInfo(Sound)" into a local of the script's
		// record struct.
		FSpeechSoundInfo Find(UObject* Sound)
		{
			UStruct* Holder = MakeStruct(UObject::GetTransientPackage(), "FindCall");
			UStruct* Record = FindObject<UStruct>(UVoiceType::GetClassObject()->GetOuter(), "SpeechSoundInfo");
			EXPECT_NE(Record, nullptr);
			UProperty* Local = AddStructProperty(Holder, "Info", Record);
			LinkStruct(Holder);
			// The script's record is laid out as the native one.
			UProperty* Uses = FindScriptMember(Record, "UseCount");
			EXPECT_TRUE(Uses && Uses->Offset == (INT)offsetof(FSpeechSoundInfo, UseCount));
			alignas(16) BYTE Locals[128];
			memset(Locals, 0xAB, sizeof(Locals));
			FScriptAssembler Code;
			Code.Token(Tok::Let).Local(Local).FinalCall(Native("FindSpeechSoundInfo")).ObjectConst(Sound).EndParms();
			RunScriptCall<INT>(Voice, Holder, Code, Locals);
			FSpeechSoundInfo Out;
			memcpy(&Out, Locals + Local->Offset, std::min<size_t>(sizeof(Out), (size_t)Record->GetDataSize()));
			return Out;
		}
	};
}

TEST_F(VoiceTypes, AGroupsSoundsTakeTurnsLeastUsedFirst)
{
	UObject* Contact = Marks[0];
	UObject* Other = Marks[1];
	Add(Contact, Marks[2]);
	Add(Other, Marks[5]);
	Add(Contact, Marks[3]);
	Add(nullptr, Marks[5]);
	Add(Contact, Marks[4]);
	std::vector<UObject*> Said;
	for (INT i = 0; i < 6; i++)
		Said.push_back(GroupMember(Contact));
	EXPECT_EQ(Said, (std::vector<UObject*>{Marks[2], Marks[3], Marks[4], Marks[2], Marks[3], Marks[4]}));
	EXPECT_EQ(Voice->SpeechSounds[0].UseCount, 2);
	EXPECT_EQ(Voice->SpeechSounds[1].UseCount, 0) << "another group's sound is not counted";
	// An unknown group, and none: no sound (records without a group never
	// answer).
	EXPECT_EQ(GroupMember(Marks[2]), nullptr);
	EXPECT_EQ(GroupMember(nullptr), nullptr);
	EXPECT_EQ(Voice->SpeechSounds[3].UseCount, 0);

	// Counts that script left uneven: the least used first, the earliest
	// of equals.
	Voice->SpeechSounds.Empty();
	Add(Contact, Marks[2], 2);
	Add(Contact, Marks[3], 0);
	Add(Contact, Marks[4], 1);
	Said.clear();
	for (INT i = 0; i < 4; i++)
		Said.push_back(GroupMember(Contact));
	EXPECT_EQ(Said, (std::vector<UObject*>{Marks[3], Marks[3], Marks[4], Marks[2]}));
}

TEST_F(VoiceTypes, TheRecordLookupTriesTheRememberedRecordFirst)
{
	// Two records of one sound, told apart by their flags.
	Add(Marks[0], Marks[2], 0, 10);
	Add(Marks[0], Marks[3], 0, 11);
	Add(Marks[1], Marks[3], 0, 12);
	const struct
	{
		const char* Name;
		INT Remembered;
		UObject* Sound;
		INT Flags;
		INT RememberedAfter;
	} Cases[] = {
		{"the remembered record of the sound", 2, Marks[3], 12, 2},
		{"another sound scans from the start", 2, Marks[2], 10, 0},
		{"a negative index counts as none", -1, Marks[3], 11, 1},
		{"an index past the end counts as none", 3, Marks[3], 11, 1},
		{"an unknown sound gives the first record", 1, Marks[4], 10, 1},
		{"no sound gives the first record", 1, nullptr, 10, 1},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		Voice->LastInfoIndex = C.Remembered;
		const FSpeechSoundInfo Info = Find(C.Sound);
		EXPECT_EQ(Info.Flags, C.Flags);
		EXPECT_EQ(Voice->LastInfoIndex, C.RememberedAfter);
	}
	const FSpeechSoundInfo Whole = Find(Marks[2]);
	EXPECT_EQ(Whole.Group, Marks[0]);
	EXPECT_EQ(Whole.Sound, Marks[2]);
	EXPECT_FLOAT_EQ(Whole.Values[2], 2.f);

	Voice->SpeechSounds.Empty();
	Voice->LastInfoIndex = 0;
	const FSpeechSoundInfo None = Find(Marks[2]);
	EXPECT_EQ(None.Sound, nullptr);
	EXPECT_EQ(None.Group, nullptr);
	EXPECT_EQ(None.Flags, 0);
	EXPECT_EQ(None.Values[0], 0.f);
}

// The disc's soldiers speak with their side's voice: three lines of the
// group "Contact", said in turn.
TEST_F(VoiceTypes, TheSoldiersVoicesComeFromTheSoldiersPackage)
{
	const struct
	{
		const char* Soldier;
		const char* Voice;
		const TCHAR* const* Lines;
	} Soldiers[] = {{"German0", "VoiceGerman", SampleGermanLines}, {"Rifleman0", "VoiceAmerican", SampleAmericanLines}};
	for (const auto& S : Soldiers)
	{
		SCOPED_TRACE(S.Soldier);
		AActor* Soldier = World.Find(S.Soldier);
		ASSERT_NE(Soldier, nullptr);
		UProperty* Field = FindScriptMember(Soldier->GetClass(), "VoiceType");
		ASSERT_NE(Field, nullptr);
		auto* Voice = *(UVoiceType**)((BYTE*)Soldier + Field->Offset);
		ASSERT_NE(Voice, nullptr);
		EXPECT_STREQ(Voice->GetName(), S.Voice);
		ASSERT_EQ(Voice->SpeechSounds.Num, 3);
		UObject* Contact = Voice->SpeechSounds[0].Group;
		ASSERT_NE(Contact, nullptr);
		EXPECT_STREQ(Contact->GetName(), SampleContactGroupName);
		UVoiceType* Before = this->Voice;
		this->Voice = Voice;
		for (INT Round = 0; Round < 2; Round++)
			for (INT i = 0; i < 3; i++)
			{
				UObject* Line = GroupMember(Contact);
				ASSERT_NE(Line, nullptr);
				EXPECT_STREQ(Line->GetName(), S.Lines[i]);
			}
		for (FSpeechSoundInfo& Info : Voice->SpeechSounds)
			Info.UseCount = 0;
		this->Voice = Before;
	}
}
