#pragma once
#include "core/base/Types.h"
#include "core/containers/String.h"

class FURL;

// The mission list: the one record of which map the game plays or is about
// to play, of which kind, in which network role, at which difficulty and in
// which skirmish mode. It reads its maps from "MissionLin.ini" (section
// "qorPSPMissionList") and its titles from the localisation package
// "NewLocalize"; it starts a mission by sending the menu viewport's player
// controller a travel URL with "?REBOOT", and after every boot it follows
// the URL the boot started with again (SyncWithURL), since only that URL
// and the options record cross a reboot.
//
// Names read from the ini are outside text: StartMission puts a map into
// the URL only when it is a plain name (letters, digits, '_' and '-') and
// a movie only as one "-FM_" or "-EM_" switch of a plain name ending in
// ".BIK"; anything else is left out.

enum EMissionKind : INT
{
	MK_None = 0,
	MK_MenuMap = 1,
	MK_Story = 2,
	MK_SoloSkirmish = 3,
	MK_NetSkirmish = 4,
	// Only SyncWithURL sets it: a map of the extras list.
	MK_Extra = 5,
};

enum ESessionRole : INT
{
	SR_None = 0,
	SR_Joined = 1,
	SR_Host = 2,
};

// The mission list's file and section.
extern const TCHAR MissionListFile[];
extern const TCHAR MissionListSection[];

// The value of Key in Section of File, read with the configuration cache
// allowed to load any file for the read; empty when the key is absent.
FString ReadConfigString(const TCHAR* Section, const TCHAR* Key, const TCHAR* File);

// The disc name of Map (without extension) in the list of Kind: 2 story, 5
// extras, any other the skirmish list (Variant counts for kind 4 only: 1 a
// client, 2 the host). The ini's own entry counts bound the search. False
// when no entry names the map (Out is left alone).
bool MapNameToUMDName(const TCHAR* Map, INT Kind, INT Variant, FString& Out);

// Whether Name may stand in a travel URL as a map: non-empty, letters,
// digits, '_' and '-' only.
bool IsPlainMapName(const TCHAR* Name);
// Whether Movie is one movie switch ("-FM_" or "-EM_", a plain name, then
// ".BIK").
bool IsMovieSwitch(const TCHAR* Movie);

struct FMissionList
{
	INT MissionIndex = -1;
	FString MapName;
	INT Kind = MK_None;
	INT SessionRole = SR_None;
	// 1 time, 2 defense, 3 tour of duty; 0 none.
	INT SkirmishMode = 0;
	INT Difficulty = 0;
	// Fixed whatever the ini says.
	INT StoryCount = 20;
	INT SkirmishCount = 12;
	FString ServerHost;
	// The front end's page selector, carried through every reboot.
	INT QTP = 0;

	// Reads the ini's counts (only to load the file) and keeps the fixed
	// ones.
	void LoadCounts();
	INT GetIndex() const { return MissionIndex; }
	const FString& GetMapName() const { return MapName; }
	// The map name of entry Index of Kind from the ini: kind 1 the menu map
	// of the data root (the development host's or the disc's), 2 story, 3
	// and 4 skirmish; empty for other kinds and absent keys.
	void LookupMapName(INT Index, INT Kind, FString& Out) const;
	void GetMapNameOf(FString& Out, INT Index, INT Kind) const { LookupMapName(Index, Kind, Out); }
	void RefreshMapName() { LookupMapName(MissionIndex, Kind, MapName); }

	// Localised texts of an entry: story (kind 2) or skirmish (3, 4); any
	// other kind leaves Out unchanged. The date is a story mission's only.
	void GetLongName(FString& Out, INT Index, INT Kind) const;
	void GetCurrentLongName(FString& Out) const { GetLongName(Out, MissionIndex, Kind); }
	void GetBriefing(FString& Out, INT Index, INT Kind) const;
	void GetImage(FString& Out, INT Index, INT Kind) const;
	void GetDate(FString& Out, INT Index, INT Kind) const;
	// The briefing of skirmish mode 1, 2 or 3; other modes leave Out.
	void GetSkirmishModeBriefing(FString& Out, INT Mode) const;

	// Moves to the next entry unless the selection is the last of its kind.
	const FString& NextMission();
	const FString& SelectMission(INT Index);
	const FString& SelectMissionOfKind(INT Index, INT NewKind);
	const FString& SetKind(INT NewKind);
	void SetSessionRole(INT Role) { SessionRole = Role; }

	// Winds the sound down, has the options record saved, and sends the
	// reboot URL of the entry to the menu viewport's player controller.
	// An entry without a plain map name starts the menu map instead.
	void StartMission(INT Index, INT NewKind, INT Role, INT NewDifficulty, INT Mode);
	void StartCurrentMission() { StartMission(MissionIndex, Kind, SessionRole, Difficulty, SkirmishMode); }
	// The reboot URL StartMission sends for the entry, its map into Map:
	// "<map>.jexmap?REBOOT?QTP=<q>", then "?Diff=<d>" unless the menu map,
	// "?SMode=<s> -ssk" for a solo skirmish, and a story mission's movie
	// switch. Empty when the entry has no plain map name.
	FString StartURLOf(INT Index, INT NewKind, INT NewDifficulty, INT Mode, FString& Map) const;

	// Derives the selection from the boot's URL and its command-line text.
	void SyncWithURL(const FURL& URL, const TCHAR* URLText);

private:
	void Localised(FString& Out, INT Index, INT Kind, const TCHAR* Key, bool StoryOnly) const;
};

// The one mission list (null until the game engine's init makes it).
extern FMissionList* GMissionList;
// Raised by the front end when the player leaves a network game; cleared
// at every boot.
extern INT GNetSessionLeft;
// A story mission or a solo skirmish without mode (the checkpoint commands
// work then); only SyncWithURL writes it.
extern INT GSinglePlayerGame;

// Puts the engine's mission-list link (engine/game_engine/MissionListLink.h)
// over GMissionList; the game's class registration calls it.
void InstallMissionListLink();
