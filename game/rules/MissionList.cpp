/*
 * Translates between mission numbers, map names and start URLs using numbered lists in a config
 * file. The mission list object holds the current kind, index and map name; its selection methods
 * look the name up again only when index or kind changes. StartURLOf writes the options of a
 * chosen mission into a URL, and SyncWithURL reads them back after a boot to restore kind, index,
 * session role and modes. Texts for the menus come from the localisation files under the same
 * index.
 */
#include "game/rules/MissionList.h"
#include "core/config/ConfigCache.h"
#include "core/config/Localize.h"
#include "core/config/URL.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "core/files/DevicePaths.h"
#include "platform/ImageSection.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

const TCHAR MissionListFile[] = "MissionLin.ini";
const TCHAR MissionListSection[] = "qorPSPMissionList";

ENGINE_IMAGE_DATA FMissionList* GMissionList = nullptr;
ENGINE_IMAGE_DATA INT GNetSessionLeft = 0;
ENGINE_IMAGE_DATA INT GSinglePlayerGame = 0;

namespace
{
	constexpr INT ConfigValueSize = 1024;
	const TCHAR LocalizePackage[] = "NewLocalize";
	const TCHAR StorySection[] = "StoryMissionListData";
	const TCHAR SkirmishSection[] = "SkrMissionListData";
	const TCHAR MapExtension[] = ".jexmap";

	FString ReadListValue(const TCHAR* Key) { return ReadConfigString(MissionListSection, Key, MissionListFile); }
	// Entries are separate keys with the index in brackets: list "ExtrasList4PSP" and index 3 read
	// the key "ExtrasList4PSP(3)".
	FString ReadListEntry(const TCHAR* List, INT Index)
	{
		TCHAR Key[96];
		FormatToBufferSized(Key, sizeof(Key), "%s(%d)", List, Index);
		return ReadListValue(Key);
	}
	// An absent or non-numeric value counts as 0, which makes the searches bounded by it find
	// nothing.
	INT ReadListCount(const TCHAR* Key) { return (INT)strtol(*ReadListValue(Key), nullptr, 10); }

	// The cast matters: isalnum is undefined for negative values, which a signed character above
	// 127 would give.
	bool IsPlainNameChar(TCHAR C) { return isalnum((unsigned char)C) || C == '_' || C == '-'; }
	bool IsPlainName(const TCHAR* Name, size_t Length)
	{
		if (!Length)
			return false;
		for (size_t i = 0; i < Length; i++)
			if (!IsPlainNameChar(Name[i]))
				return false;
		return true;
	}

	// The PSP-side list a kind searches.
	const TCHAR* PSPListOf(INT Kind)
	{
		if (Kind == MK_Story)
			return "StoryMissionNameList4PSP";
		if (Kind == MK_Extra)
			return "ExtrasList4PSP";
		return "SkrMissionNameList4PSP";
	}
	// The disc-side list of a kind and variant; null where the PSP entry
	// itself is the answer.
	const TCHAR* UMDListOf(INT Kind, INT Variant)
	{
		switch (Kind)
		{
		case MK_Story:
			return "StoryMissionNameList4UMD";
		case MK_SoloSkirmish:
			return "SkrMissionNameList4UMD";
		case MK_NetSkirmish:
			return Variant == 2 ? "SkrMissionNameList4UMDS" : Variant == 1 ? "SkrMissionNameList4UMDC"
																		   : nullptr;
		case MK_Extra:
			return "ExtrasList4UMD";
		default:
			return nullptr;
		}
	}

	// The first entry of List below Count equal to Name ignoring case:
	// its index (its value into Entry), or -1. An empty name is no map
	// (absent entries read as empty).
	INT FindListEntry(const TCHAR* List, INT Count, const TCHAR* Name, FString& Entry)
	{
		if (!*Name)
			return -1;
		for (INT i = 0; i < Count; i++)
		{
			FString Value = ReadListEntry(List, i);
			if (StrCompareNoCase(*Value, Name) == 0)
			{
				Entry = Value;
				return i;
			}
		}
		return -1;
	}

	// The value of a one-digit option: the character after Key less '0';
	// false when the key is absent or no digit follows it.
	bool ReadDigitOption(const TCHAR* Text, const TCHAR* Key, INT& Out)
	{
		// Only the first occurrence and a single digit count: "?Diff=12" gives 1. Out keeps its
		// value on failure, so the caller chooses the default.
		const TCHAR* At = strstr(Text, Key);
		if (!At)
			return false;
		const TCHAR C = At[strlen(Key)];
		if (C < '0' || C > '9')
			return false;
		Out = C - '0';
		return true;
	}
}

FString ReadConfigString(const TCHAR* Section, const TCHAR* Key, const TCHAR* File)
{
	FString Value;
	if (!GlobalConfigCache)
		return Value;
	// The switch is raised for this one read and put back afterwards, whether or not the key was
	// found. The return above comes before the change, so it has nothing to restore.
	const UBOOL SavedAllow = AllowAnyConfigFile;
	AllowAnyConfigFile = 1;
	TCHAR Buffer[ConfigValueSize];
	if (GlobalConfigCache->GetString(Section, Key, Buffer, ConfigValueSize, File))
		Value = Buffer;
	AllowAnyConfigFile = SavedAllow;
	return Value;
}

bool MapNameToUMDName(const TCHAR* Map, INT Kind, INT Variant, FString& Out)
{
	const TCHAR* Name = Map ? Map : "";
	// Extras have no count of their own here; their search is bounded by the story count.
	const INT Count = ReadListCount(Kind == MK_Story || Kind == MK_Extra ? "NumberOfStoryMission" : "NumberOfSkrMission");
	FString Entry;
	const INT Index = FindListEntry(PSPListOf(Kind), Count, Name, Entry);
	if (Index < 0)
		return false;
	// The two lists run in parallel: a map found at index 5 of the first takes entry 5 of the
	// second. Out is untouched when the map is not found.
	const TCHAR* UMDList = UMDListOf(Kind, Variant);
	Out = UMDList ? ReadListEntry(UMDList, Index) : Entry;
	return true;
}

bool IsPlainMapName(const TCHAR* Name) { return Name && IsPlainName(Name, strlen(Name)); }

bool IsMovieSwitch(const TCHAR* Movie)
{
	if (!Movie || (strncmp(Movie, "-FM_", 4) && strncmp(Movie, "-EM_", 4)))
		return false;
	// The length test must come before the subtractions, which are unsigned and would wrap on a
	// short text. "-FM_Intro.BIK" has 13 characters, leaving 5 for "Intro"; "-FM_.BIK" leaves 0
	// and is refused as an empty name.
	const size_t Length = strlen(Movie);
	constexpr size_t Suffix = 4; // ".BIK"
	if (Length < 4 + Suffix || strcmp(Movie + Length - Suffix, ".BIK"))
		return false;
	return IsPlainName(Movie + 4, Length - 4 - Suffix);
}

void FMissionList::LoadCounts()
{
	ReadListValue("NumberOfStoryMission");
	ReadListValue("NumberOfSkrMission");
	StoryCount = 20;
	SkirmishCount = 12;
}

void FMissionList::LookupMapName(INT Index, INT InKind, FString& Out) const
{
	switch (InKind)
	{
	case MK_MenuMap:
		// There is a single menu map, so Index plays no part; the data root picks which key names
		// it.
		Out = ReadListValue(GetDataRoot() == DATA_ROOT_Host ? "MenuMapName4PSP" : "MenuMapName4UMD");
		return;
	case MK_Story:
	case MK_SoloSkirmish:
	case MK_NetSkirmish:
		Out = ReadListEntry(PSPListOf(InKind), Index);
		return;
	default:
		// No list names entries of other kinds.
		Out = FString();
		return;
	}
}

void FMissionList::Localised(FString& Out, INT Index, INT InKind, const TCHAR* Key, bool StoryOnly) const
{
	// For a kind without texts Out keeps what the caller had in it. StoryOnly shuts out the
	// skirmish kinds as well. Key "NameLong" and index 3 look up "NameLong(3)".
	const bool Story = InKind == MK_Story;
	const bool Skirmish = InKind == MK_SoloSkirmish || InKind == MK_NetSkirmish;
	if (!Story && (StoryOnly || !Skirmish))
		return;
	TCHAR Formatted[64];
	FormatToBufferSized(Formatted, sizeof(Formatted), "%s(%d)", Key, Index);
	Out = Localize(Story ? StorySection : SkirmishSection, Formatted, LocalizePackage);
}

void FMissionList::GetLongName(FString& Out, INT Index, INT InKind) const { Localised(Out, Index, InKind, "NameLong", false); }
void FMissionList::GetBriefing(FString& Out, INT Index, INT InKind) const { Localised(Out, Index, InKind, "Briefing", false); }
void FMissionList::GetImage(FString& Out, INT Index, INT InKind) const { Localised(Out, Index, InKind, "Image", false); }
void FMissionList::GetDate(FString& Out, INT Index, INT InKind) const { Localised(Out, Index, InKind, "Date", true); }

void FMissionList::GetSkirmishModeBriefing(FString& Out, INT Mode) const
{
	static const TCHAR* const Keys[] = {"BriefingTime", "BriefingDefense", "BriefingTourOfDuty"};
	// Modes 1 to 3 map to keys 0 to 2; any other mode, 0 included, leaves Out alone.
	if (Mode >= 1 && Mode <= 3)
		Out = Localize(SkirmishSection, Keys[Mode - 1], LocalizePackage);
}

const FString& FMissionList::NextMission()
{
	const INT Count = Kind == MK_Story ? StoryCount : SkirmishCount;
	// Stops at the last mission instead of wrapping: with 20 stories index 18 moves to 19, and 19
	// stays, returning the same name.
	if (MissionIndex < Count - 1)
	{
		MissionIndex++;
		RefreshMapName();
	}
	return MapName;
}

const FString& FMissionList::SelectMission(INT Index)
{
	if (MissionIndex != Index)
	{
		MissionIndex = Index;
		RefreshMapName();
	}
	return MapName;
}

const FString& FMissionList::SelectMissionOfKind(INT Index, INT NewKind)
{
	// Either difference forces a new lookup, since the same index names another map in another
	// kind. Both fields are set before the refresh.
	if (MissionIndex != Index || Kind != NewKind)
	{
		MissionIndex = Index;
		Kind = NewKind;
		RefreshMapName();
	}
	return MapName;
}

const FString& FMissionList::SetKind(INT NewKind)
{
	if (Kind != NewKind)
	{
		Kind = NewKind;
		RefreshMapName();
	}
	return MapName;
}

// Builds the URL without changing the list's own selection. Map "Foo" as a solo skirmish with QTP
// 0, difficulty 1 and mode 2 gives "Foo.jexmap?REBOOT?QTP=0?Diff=1?SMode=2 -ssk".
FString FMissionList::StartURLOf(INT Index, INT NewKind, INT NewDifficulty, INT Mode, FString& Map) const
{
	LookupMapName(Index, NewKind, Map);
	// A name with a space or question mark would add switches or options of its own, so it yields
	// an empty URL. Map still receives the looked-up name.
	if (!IsPlainMapName(*Map))
		return FString();
	FString URL = FString::Printf("%s%s?REBOOT?QTP=%d", *Map, MapExtension, QTP);
	if (NewKind != MK_MenuMap)
		URL += *FString::Printf("?Diff=%d", NewDifficulty);
	if (NewKind == MK_SoloSkirmish)
		URL += *FString::Printf("?SMode=%d -ssk", Mode);
	if (NewKind == MK_Story)
	{
		const FString Movie = ReadListEntry("StoryMovieNameList4PSP", Index);
		// An entry that is not a well-formed movie switch is left out, and the mission starts
		// without it.
		if (IsMovieSwitch(*Movie))
		{
			URL += " ";
			URL += Movie;
		}
	}
	return URL;
}

void FMissionList::SyncWithURL(const FURL& URL, const TCHAR* URLText)
{
	const TCHAR* Text = URLText ? URLText : "";
	// "Listen" is tested before "port", so a URL carrying both makes this side the host. A missing
	// player count reads as 0 and thus means a net skirmish; only exactly 1 means solo.
	if (URL.HasOption("Listen"))
	{
		INT MaxPlayers = 0;
		if (!ParseInt(Text, "maxplayers=", MaxPlayers))
			MaxPlayers = 0;
		Kind = MaxPlayers == 1 ? MK_SoloSkirmish : MK_NetSkirmish;
		SessionRole = MaxPlayers == 1 ? SR_None : SR_Host;
	}
	else if (URL.HasOption("port"))
	{
		Kind = MK_NetSkirmish;
		SessionRole = SR_Joined;
	}
	else
	{
		Kind = MK_Story;
		SessionRole = SR_None;
	}

	if (StrCompareNoCaseN(*URL.Map, "Menumap", 7) == 0)
	{
		(GMissionList ? GMissionList : this)->SelectMissionOfKind(0, MK_MenuMap);
		SessionRole = SR_None;
	}

	// Kinds that are neither story nor skirmish get 0, so the searches bounded by Count find
	// nothing for them.
	const INT Count = Kind == MK_Story ? StoryCount : (Kind == MK_SoloSkirmish || Kind == MK_NetSkirmish) ? SkirmishCount
																										  : 0;
	FString Base = URL.Map;
	const INT Extension = Base.InStr(MapExtension, true);
	// List entries are compared as bare names, so "Foo.jexmap" has to become "Foo" first.
	if (Extension >= 0)
		Base = Base.Mid(0, Extension);

	FString Entry;
	// Kind is 1 to 4 here: the story list for a story, else the skirmish one.
	if (const INT Index = FindListEntry(PSPListOf(Kind), Count, *Base, Entry); Index >= 0)
	{
		MissionIndex = Index;
		MapName = Entry;
	}
	// A skirmish map booted without a session is a solo skirmish (its
	// start page then offers START); else the boot forgot it was one.
	else if (const INT Solo = Kind == MK_Story ? FindListEntry(PSPListOf(MK_SoloSkirmish), SkirmishCount, *Base, Entry) : -1; Solo >= 0)
	{
		Kind = MK_SoloSkirmish;
		MissionIndex = Solo;
		MapName = Entry;
	}
	else if (const INT Extra = FindListEntry("ExtrasList4PSP", Count, *Base, Entry); Extra >= 0)
	{
		Kind = MK_Extra;
		SessionRole = SR_None;
		MissionIndex = Extra;
		MapName = Entry;
	}

	// Without their option, mode and difficulty keep their earlier values, while QTP falls back to
	// 0.
	ReadDigitOption(Text, "?SMode=", SkirmishMode);
	ReadDigitOption(Text, "?Diff=", Difficulty);
	if (!ReadDigitOption(Text, "?QTP=", QTP))
		QTP = 0;
	if (SessionRole == SR_Joined)
		ServerHost = URL.Host;
	GNetSessionLeft = 0;
	// Must follow the kind search and the mode option, as it depends on both: a solo skirmish in
	// mode 0 gives 1, in mode 2 gives 0.
	GSinglePlayerGame = (Kind == MK_Story || (Kind == MK_SoloSkirmish && SkirmishMode == 0)) ? 1 : 0;
}
