/*
 * Gives a profile record its defaults and checks one that came from elsewhere. The three resets
 * build on ResetOptionFields, each adding what it leaves alone. The check repairs the record in
 * place and counts the repairs, so its ranges must go on accepting the defaults set here.
 */
#include "frontend/options/OptionsRecord.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"

#include <cstring>

void ResetOptionFields(FOptionsRecord& Record)
{
	Record.ControllerType = 0;
	Record.bInvertAim = 0;
	Record.bAimingHelp = 1;
	Record.DialogVolume = OPTIONS_DEFAULT_VOLUME_LEVEL;
	Record.EffectsVolume = OPTIONS_DEFAULT_VOLUME_LEVEL;
	Record.MusicVolume = OPTIONS_DEFAULT_VOLUME_LEVEL;
	Record.bCrosshair = 1;
	Record.bTraining = 1;
	Record.bHints = 1;
	Record.bSubtitles = 1;
	Record.bSuppressionIcons = 1;
	Record.bAllyNames = 1;
	Record.HighestStoryMission = -1;
	Record.UnlockedChapter = 0;
	for (INT& Chapter : Record.ChapterDifficulty)
		Chapter = -1;
	Record.bGameCompleted = 0;
	Record.LastMission = 0;
}

void ResetOptionsRecord(FOptionsRecord& Record)
{
	ResetOptionFields(Record);
	memset(Record.LastMissionTitle, 0, sizeof(Record.LastMissionTitle));
	Record.Difficulty = 0;
}

void MakeNewOptionsRecord(FOptionsRecord& Record)
{
	memset(&Record, 0, sizeof(Record));
	ResetOptionFields(Record);
	// The check accepts 6 to 11 for this word, so the zero left by memset would be put back and
	// counted as a repair.
	Record.TourProgress[1] = 6;
}

namespace
{
	bool PutBack(INT& Value, INT Low, INT High, INT Default, const char* Field)
	{
		// Both ends are allowed. The warning is logged before the write so that it shows the
		// rejected value: a Difficulty of 7 is reported as 7, then becomes 0.
		if (Value >= Low && Value <= High)
			return false;
		GlobalWarn->Logf("Options record: %s %d is out of range (%d to %d), put back to %d", Field, Value, Low, High, Default);
		Value = Default;
		return true;
	}
}

INT CheckOptionsRecord(FOptionsRecord& Record)
{
	INT Fixed = 0;
	const struct
	{
		char* Text;
		size_t Size;
		const char* Name;
	} Texts[] = {{Record.SaveTitle, sizeof(Record.SaveTitle), "SaveTitle"}, {Record.SaveName, sizeof(Record.SaveName), "SaveName"},
		{Record.LastMissionTitle, sizeof(Record.LastMissionTitle), "LastMissionTitle"},
		{Record.ProfileName, sizeof(Record.ProfileName), "ProfileName"}};
	// Text points into the record itself. A 13-byte SaveTitle without a zero loses its last byte
	// and keeps 12 characters.
	for (const auto& Text : Texts)
		if (!memchr(Text.Text, 0, Text.Size))
		{
			Text.Text[Text.Size - 1] = 0;
			GlobalWarn->Logf("Options record: %s has no end within its %d bytes, cut", Text.Name, (INT)Text.Size);
			Fixed++;
		}
	Fixed += PutBack(Record.HighestStoryMission, -1, 19, -1, "HighestStoryMission");
	Fixed += PutBack(Record.UnlockedChapter, 0, 19, 0, "UnlockedChapter");
	for (INT& Chapter : Record.ChapterDifficulty)
		Fixed += PutBack(Chapter, -1, 3, -1, "ChapterDifficulty");
	Fixed += PutBack(Record.Difficulty, 0, 3, 0, "Difficulty");
	Fixed += PutBack(Record.TourProgress[0], 0, 5, 0, "TourProgress[0]");
	Fixed += PutBack(Record.TourProgress[1], 6, 11, 6, "TourProgress[1]");
	Fixed += PutBack(Record.LastMission, 0, 19, 0, "LastMission");
	return Fixed;
}

void FillSaveTitle(FOptionsRecord& Record)
{
	memset(Record.SaveTitle, 0, sizeof(Record.SaveTitle));
	// i + 1 keeps the last byte of the cleared title zero, so a 15-character profile name gives
	// its first 12.
	for (size_t i = 0; i + 1 < sizeof(Record.SaveTitle) && i < sizeof(Record.ProfileName) && Record.ProfileName[i]; i++)
		Record.SaveTitle[i] = Record.ProfileName[i];
}
