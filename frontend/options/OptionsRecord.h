#pragma once
#include "core/base/Types.h"

#include <cstddef>

// The player's profile in one fixed 256-byte little-endian block: the
// profile and save names, the control, sound and display options, the
// story and skirmish progress. The same bytes cross a reboot and a switch
// between the two modules in graphics memory, and bytes 36..255 are the
// memory stick's payload, so the layout is fixed field by field (the host
// is little-endian, as the console is).
#pragma pack(push, 1)
struct FOptionsRecord
{
	char SaveTitle[13];
	char SaveName[20];
	BYTE Reserved33[3];
	BYTE Reserved36[4];
	INT ControllerType;
	BYTE bInvertAim;
	BYTE bAimingHelp;
	BYTE Reserved46[2];
	INT DialogVolume;
	INT EffectsVolume;
	INT MusicVolume;
	BYTE bCrosshair;
	BYTE bTraining;
	BYTE bHints;
	BYTE bSubtitles;
	BYTE bSuppressionIcons;
	BYTE bAllyNames;
	BYTE Reserved66[2];
	INT HighestStoryMission;
	INT TourProgress[2];
	INT Difficulty;
	INT UnlockedChapter;
	INT ChapterDifficulty[20];
	BYTE bGameCompleted;
	BYTE Reserved169[3];
	INT LastMission;
	char LastMissionTitle[64];
	char ProfileName[16];
};
#pragma pack(pop)

static_assert(sizeof(FOptionsRecord) == 256);
static_assert(offsetof(FOptionsRecord, SaveTitle) == 0);
static_assert(offsetof(FOptionsRecord, SaveName) == 13);
static_assert(offsetof(FOptionsRecord, Reserved33) == 33);
static_assert(offsetof(FOptionsRecord, Reserved36) == 36);
static_assert(offsetof(FOptionsRecord, ControllerType) == 40);
static_assert(offsetof(FOptionsRecord, bInvertAim) == 44);
static_assert(offsetof(FOptionsRecord, bAimingHelp) == 45);
static_assert(offsetof(FOptionsRecord, DialogVolume) == 48);
static_assert(offsetof(FOptionsRecord, EffectsVolume) == 52);
static_assert(offsetof(FOptionsRecord, MusicVolume) == 56);
static_assert(offsetof(FOptionsRecord, bCrosshair) == 60);
static_assert(offsetof(FOptionsRecord, bTraining) == 61);
static_assert(offsetof(FOptionsRecord, bHints) == 62);
static_assert(offsetof(FOptionsRecord, bSubtitles) == 63);
static_assert(offsetof(FOptionsRecord, bSuppressionIcons) == 64);
static_assert(offsetof(FOptionsRecord, bAllyNames) == 65);
static_assert(offsetof(FOptionsRecord, HighestStoryMission) == 68);
static_assert(offsetof(FOptionsRecord, TourProgress) == 72);
static_assert(offsetof(FOptionsRecord, Difficulty) == 80);
static_assert(offsetof(FOptionsRecord, UnlockedChapter) == 84);
static_assert(offsetof(FOptionsRecord, ChapterDifficulty) == 88);
static_assert(offsetof(FOptionsRecord, bGameCompleted) == 168);
static_assert(offsetof(FOptionsRecord, LastMission) == 172);
static_assert(offsetof(FOptionsRecord, LastMissionTitle) == 176);
static_assert(offsetof(FOptionsRecord, ProfileName) == 240);

constexpr INT OPTIONS_DEFAULT_VOLUME_LEVEL = 3;
constexpr INT OPTIONS_MAX_VOLUME_LEVEL = 5;
// The sound groups the three volumes drive.
constexpr INT OPTIONS_MUSIC_GROUP = 13;
constexpr INT OPTIONS_DIALOG_GROUP = 5;
constexpr INT OPTIONS_EFFECTS_GROUP = 11;

// The defaults of the option and progress fields, but Difficulty and
// LastMissionTitle (the new manager's record, and a record whose volumes
// are out of range). The names, the reserved bytes and TourProgress stay.
void ResetOptionFields(FOptionsRecord& Record);
// The same, and Difficulty 0 and LastMissionTitle all zero.
void ResetOptionsRecord(FOptionsRecord& Record);
// A new profile's whole record: every byte zero but the option defaults
// and the skirmish progress's second word at its first map (6), so that it
// passes the record's check (the new manager's record, and what a boot
// takes when graphics memory holds no record at all).
void MakeNewOptionsRecord(FOptionsRecord& Record);
// Whether a volume level lies in 0..5.
inline bool IsVolumeLevel(INT Level)
{
	return Level >= 0 && Level <= OPTIONS_MAX_VOLUME_LEVEL;
}

// The check of a record from outside (a boot copy, a memory image's, the
// stick's): its texts cut to their widths with a terminating zero, and
// every index the pages use put back to its default when out of range
// (TourProgress, which has none, to 0 and 6), a warning line naming each
// field put back. Answers how many fields were put back.
INT CheckOptionsRecord(FOptionsRecord& Record);

// SaveTitle from ProfileName: at most 12 characters, zero-terminated.
void FillSaveTitle(FOptionsRecord& Record);
