/*
 * Splits a travel address into protocol, host, port, map, options and portal, and joins them again
 * in ToString. The parsing constructor starts from the shared Defaults, overlays what the travel
 * kind takes from a base URL, then cuts the text from both ends until only the map is left.
 * StaticInit fills Defaults from the configuration cache, so it has to run after the cache is made
 * and before URLs are built. Options are plain texts, either "Key=Value" or a bare flag, and are
 * compared without case.
 */
#include "core/config/URL.h"
#include "core/config/ConfigCache.h"
#include "core/containers/CString.h"

#include <climits>
#include <cstring>
#include <new>
#include "platform/ImageSection.h"

// Constant initialisation makes this object usable before any static constructor runs; its texts
// arrive only with StaticInit.
ENGINE_IMAGE_DATA constinit FURL::FDefaults FURL::Defaults;

namespace
{
	// Options that only the travel carrying them reads.
	const TCHAR* const OneShotOptions[] = {"PUSH", "POP", "PEER", "LOAD", "QUIET"};
	// The "=" is part of each prefix, so "MENU=" does not also catch "MENUARG1=x".
	const TCHAR* const OneShotPrefixes[] = {"MENU=", "MENUARG1=", "MENUARG2="};
	// The player's identity, which follows an absolute travel.
	const TCHAR* const IdentityPrefixes[] = {"Name=", "Team=", "Class=", "Skin=", "Face=", "Voice=", "OverrideClass="};

	constexpr INT SectionTextSize = 32000;
	const TCHAR UrlSection[] = "URL";

	bool BeginsNoCase(const TCHAR* Text, const TCHAR* Prefix)
	{
		return StrCompareNoCaseN(Text, Prefix, (INT)strlen(Prefix)) == 0;
	}

	bool IsAlnum(TCHAR C)
	{
		return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
	}

	bool IsOneShot(const FString& Option)
	{
		for (const TCHAR* Word : OneShotOptions)
			if (StrCompareNoCase(*Option, Word) == 0)
				return true;
		for (const TCHAR* Prefix : OneShotPrefixes)
			if (BeginsNoCase(*Option, Prefix))
				return true;
		return false;
	}

	// After the dot of a name: the extension, not followed by a letter or
	// digit.
	bool ExtensionFollows(const TCHAR* AfterDot, const FString& Ext)
	{
		// For an extension "abc", "x.abc" and "x.abc/p" match but "x.abcd" does not. The character
		// after it is read only once all of Len has matched, so the read stops at the terminator
		// at the latest.
		INT Len = Ext.Len();
		return StrCompareNoCaseN(AfterDot, *Ext, Len) == 0 && !IsAlnum(AfterDot[Len]);
	}

	// A decimal number as the C library reads one: blanks, a sign, leading
	// digits; 0 without digits, saturated at the 32-bit limits.
	INT ReadInteger(const TCHAR* P)
	{
		while (*P == ' ' || (*P >= '\t' && *P <= '\r'))
			P++;
		bool Negative = false;
		if (*P == '+' || *P == '-')
			Negative = *P++ == '-';
		SQWORD Value = 0;
		for (; *P >= '0' && *P <= '9'; P++)
		{
			Value = Value * 10 + (*P - '0');
			// Clamped at each digit so that no length of input overflows. The limit is one above
			// INT_MAX to let "-2147483648" through; a positive value is cut to INT_MAX at the end.
			if (Value > (SQWORD)INT_MAX + 1)
				Value = (SQWORD)INT_MAX + 1;
		}
		if (Negative)
			return (INT)-Value;
		return Value > INT_MAX ? INT_MAX : (INT)Value;
	}

	// The key of an option: up to and including its first "=", or the
	// whole text of a flag.
	INT KeyLength(const TCHAR* Text, bool& IsFlag)
	{
		// "Team=1" gives 5 and "Team" gives 4 with IsFlag set. Counting the "=" keeps "Team=" from
		// matching "Teams=1".
		const TCHAR* Equals = strchr(Text, '=');
		IsFlag = Equals == nullptr;
		return IsFlag ? (INT)strlen(Text) : (INT)(Equals - Text) + 1;
	}

	// A missing key or cache empties Out instead of keeping its old text, which the fallbacks in
	// LoadMapDefaults rely on.
	void ReadUrlDefault(const TCHAR* Key, FString& Out, const TCHAR* File)
	{
		TCHAR Value[URL_TEXT_SIZE];
		if (GlobalConfigCache && GlobalConfigCache->GetString(UrlSection, Key, Value, sizeof(Value), File))
			Out = Value;
		else
			Out = "";
	}
}

FURL::FURL(const TCHAR* MapName)
{
	SetDefaults(MapName);
}

void FURL::SetDefaults(const TCHAR* MapName)
{
	Protocol = Defaults.Protocol;
	Host = Defaults.Host;
	Port = Defaults.Port;
	// Only null selects the default map; an empty name is kept as an empty map.
	Map = MapName ? FString(MapName) : Defaults.Map;
	Options.Empty();
	Portal = Defaults.Portal;
	Valid = 1;
}

void FURL::Reject()
{
	// Discards whatever was parsed so far. Valid is cleared afterwards because SetDefaults sets
	// it.
	SetDefaults(nullptr);
	Valid = 0;
}

FURL::FURL(const FURL* Base, const TCHAR* Text, ETravelKind Kind)
{
	SetDefaults(nullptr);

	TCHAR Temp[URL_TEXT_SIZE];
	Temp[0] = 0;
	// Parsing writes terminators into the text, so it works on a bounded copy.
	StrCatBounded(Temp, Text ? Text : "", URL_TEXT_SIZE);

	// A relative travel keeps the base's place unless the text names another; a partial one
	// inherits only the options below.
	if (Kind == TK_Relative && Base)
	{
		Protocol = Base->Protocol;
		Host = Base->Host;
		Map = Base->Map;
		Portal = Base->Portal;
		Port = Base->Port;
	}
	if ((Kind == TK_Partial || Kind == TK_Relative) && Base)
		for (const FString& Option : Base->Options)
			if (!IsOneShot(Option))
				Options.AddItem(Option);

	TCHAR* Str = Temp;
	while (*Str == ' ')
		Str++;

	// Options and portal: each segment goes by the character before it.
	if (TCHAR* Sep = strpbrk(Str, "?#"))
	{
		// Remembered before it is overwritten, as it decides what the segment is.
		// "Town?A=1#Door?B" leaves "Town" in Str, adds the options "A=1" and "B" and sets the
		// portal "Door".
		TCHAR Introducer = *Sep;
		*Sep = 0;
		TCHAR* Segment = Sep + 1;
		for (;;)
		{
			TCHAR* Next = strpbrk(Segment, "?#");
			TCHAR NextIntroducer = Next ? *Next : 0;
			if (Next)
				*Next = 0;
			if (Introducer == '?')
				AddOption(Segment);
			else
				Portal = Segment;
			if (!Next)
				break;
			Introducer = NextIntroducer;
			Segment = Next + 1;
		}
	}

	bool HostGiven = false;
	bool MapGiven = false;
	if (strlen(Str) >= 3 && Str[1] == ':')
	{
		// A file name with a drive letter.
		Protocol = Defaults.Protocol;
		Map = Str;
		Portal = Defaults.Portal;
		Host = "";
		HostGiven = MapGiven = true;
		// Moves to the terminator so that the map step below finds nothing left and keeps the
		// whole path.
		Str += strlen(Str);
	}
	else
	{
		TCHAR* Colon = strchr(Str, ':');
		TCHAR* Dot = strchr(Str, '.');
		// A protocol needs at least two characters, and a dot before the colon means that the
		// colon introduces a port, as in "my.host:90".
		if (Colon && Colon > Str + 1 && (!Dot || Colon < Dot))
		{
			*Colon = 0;
			Protocol = Str;
			Str = Colon + 1;
		}

		if (*Str == '/')
		{
			if (Str[1] != '/')
			{
				Reject();
				return;
			}
			Str += 2;
			HostGiven = true;
			Host = "";
		}

		// Searched again because Str may have moved past a protocol. A dot marks a host unless a
		// map or save extension follows it: "my.host:90/Town" gives host "my.host", port 90 and
		// leaves "Town", provided "host" is neither extension.
		Dot = strchr(Str, '.');
		if (Dot && Dot > Str && !ExtensionFollows(Dot + 1, Defaults.MapExt) && !ExtensionFollows(Dot + 1, Defaults.SaveExt))
		{
			TCHAR* Rest;
			if (TCHAR* Slash = strchr(Str, '/'))
			{
				*Slash = 0;
				Rest = Slash + 1;
			}
			else
			{
				Rest = Str + strlen(Str);
			}
			if (TCHAR* PortColon = strchr(Str, ':'))
			{
				*PortColon = 0;
				Port = ReadInteger(PortColon + 1);
			}
			Host = Str;
			// A new host drops the map inherited from the base; any text left in Rest replaces
			// this value below.
			Map = HasDefaultProtocol() ? Defaults.Map : FString();
			HostGiven = true;
			Str = Rest;
		}
	}

	// Has to follow the option and protocol steps: identity given in the text wins over the
	// base's, and another protocol receives none.
	if (Kind == TK_Absolute && Base && HasDefaultProtocol())
	{
		for (const FString& Option : Base->Options)
		{
			bool Identity = false;
			for (const TCHAR* Prefix : IdentityPrefixes)
				Identity = Identity || BeginsNoCase(*Option, Prefix);
			if (!Identity)
				continue;
			TCHAR Key[URL_TEXT_SIZE];
			Key[0] = 0;
			StrCatBounded(Key, *Option, URL_TEXT_SIZE);
			// Without its "=", the key makes GetOption answer "=Joe" for "Name=Joe" and "=" for an
			// empty "Name=", so an option given empty still counts as present.
			if (TCHAR* Equals = strchr(Key, '='))
				*Equals = 0;
			if (!*GetOption(Key, ""))
				Options.AddItem(Option);
		}
	}

	if (*Str)
	{
		// Here the rest is "Map/Portal"; another protocol keeps it whole, slashes included, as its
		// map.
		if (HasDefaultProtocol())
		{
			MapGiven = true;
			if (TCHAR* Slash = strchr(Str, '/'))
			{
				*Slash = 0;
				TCHAR* PortalPart = Slash + 1;
				if (TCHAR* Second = strchr(PortalPart, '/'))
				{
					// One trailing slash is accepted: "Town/Door/" has the portal "Door", while
					// "Town/Door/x" is rejected.
					if (Second[1] != 0)
					{
						Reject();
						return;
					}
					*Second = 0;
				}
				Portal = PortalPart;
			}
			Map = Str;
		}
		else
		{
			Map = Str;
		}
	}

	// Options carried over from the base count too, so an empty text is still valid when some were
	// inherited.
	if (!HostGiven && !MapGiven && Options.Num == 0)
		Reject();
}

UBOOL FURL::HasDefaultProtocol() const
{
	return StrCompareNoCase(*Protocol, *Defaults.Protocol) == 0;
}

UBOOL FURL::IsLocal() const
{
	return HasDefaultProtocol() && Host.IsEmpty();
}

UBOOL FURL::HasOption(const TCHAR* Text) const
{
	for (const FString& Option : Options)
		if (BeginsNoCase(*Option, Text))
			return 1;
	return 0;
}

// Pass the key with its "=" to get the bare value: "Team=" gives "1" from "Team=1". The result
// points into the stored option, so it must not be used after Options changes.
const TCHAR* FURL::GetOption(const TCHAR* Key, const TCHAR* Default) const
{
	INT Len = (INT)strlen(Key);
	for (const FString& Option : Options)
		if (StrCompareNoCaseN(*Option, Key, Len) == 0)
			return *Option + Len;
	return Default;
}

void FURL::AddOption(const TCHAR* Text)
{
	bool IsFlag;
	INT Len = KeyLength(Text, IsFlag);
	for (FString& Option : Options)
	{
		// A flag has to match the whole option, so adding "LOAD" leaves "LOAD=1" in place. A
		// replaced option keeps its position.
		bool Same = IsFlag ? StrCompareNoCase(*Option, Text) == 0 : StrCompareNoCaseN(*Option, Text, Len) == 0;
		if (Same)
		{
			Option = Text;
			return;
		}
	}
	Options.AddItem(FString(Text));
}

void FURL::RemoveOption(const TCHAR* Key)
{
	bool IsFlag;
	INT Len = KeyLength(Key, IsFlag);
	for (INT i = 0; i < Options.Num; i++)
	{
		if (StrCompareNoCaseN(*Options[i], Key, Len) == 0)
		{
			Options.Remove(i);
			return;
		}
	}
}

void FURL::LoadOptionsFromConfig(const TCHAR* Section, const TCHAR* IniFile)
{
	if (!GlobalConfigCache)
		return;
	TCHAR Text[SectionTextSize];
	// The section arrives as terminated entries one after another, closed by an empty one. When a
	// key is repeated, its last value remains.
	if (GlobalConfigCache->GetSection(Section, Text, SectionTextSize, IniFile))
		for (const TCHAR* Entry = Text; *Entry; Entry += strlen(Entry) + 1)
			AddOption(Entry);
}

void FURL::SaveOptionsToConfig(const TCHAR* Section, const TCHAR* ExcludedKey, const TCHAR* IniFile) const
{
	if (!GlobalConfigCache)
		return;
	for (const FString& Option : Options)
	{
		// An option that does not fit is skipped whole rather than stored cut short.
		if (Option.Len() >= URL_TEXT_SIZE)
			continue;
		TCHAR Pair[URL_TEXT_SIZE];
		memcpy(Pair, *Option, (size_t)Option.Len() + 1);
		TCHAR* Equals = strchr(Pair, '=');
		// Flags have no value to store and are not written.
		if (!Equals)
			continue;
		*Equals = 0;
		if (ExcludedKey && StrCompareNoCase(Pair, ExcludedKey) == 0)
			continue;
		GlobalConfigCache->SetString(Section, Pair, Equals + 1, IniFile);
	}
}

// Writes the parts in the order the constructor reads them, leaving out defaults unless
// FullyQualified asks for the protocol. With the default protocol but another host and port, the
// result reads "my.host:90/Town?Team=1#Door".
FString FURL::ToString(UBOOL FullyQualified) const
{
	FString Result;
	if (Protocol != Defaults.Protocol || FullyQualified)
	{
		Result += Protocol;
		Result += ":";
		if (Host != Defaults.Host)
			Result += "//";
	}
	if (Host != Defaults.Host || Port != Defaults.Port)
	{
		Result += Host;
		if (Port != Defaults.Port)
			Result += *FString::Printf(":%i", Port);
		Result += "/";
	}
	if (!Map.IsEmpty())
		Result += Map;
	for (const FString& Option : Options)
	{
		Result += "?";
		Result += Option;
	}
	if (!Portal.IsEmpty())
	{
		Result += "#";
		Result += Portal;
	}
	return Result;
}

void FURL::StaticInit()
{
	ReadUrlDefault("Protocol", Defaults.Protocol, nullptr);
	ReadUrlDefault("Name", Defaults.Name, nullptr);
	ReadUrlDefault("Map", Defaults.Map, nullptr);
	ReadUrlDefault("Host", Defaults.Host, nullptr);
	ReadUrlDefault("Portal", Defaults.Portal, nullptr);
	ReadUrlDefault("MapExt", Defaults.MapExt, nullptr);
	ReadUrlDefault("SaveExt", Defaults.SaveExt, nullptr);
	FString PortText;
	ReadUrlDefault("Port", PortText, nullptr);
	// A missing port gives an empty text and therefore 0.
	Defaults.Port = ReadInteger(*PortText);
	LoadMapDefaults("User");
}

void FURL::LoadMapDefaults(const TCHAR* UserIni)
{
	// The system ini file comes first for the local map and UserIni only fills a gap; the menu map
	// is read from UserIni alone, with a fixed name as the last resort.
	ReadUrlDefault("LocalMap", Defaults.LocalMap, nullptr);
	if (Defaults.LocalMap.IsEmpty())
		ReadUrlDefault("LocalMap", Defaults.LocalMap, UserIni);
	ReadUrlDefault("MenuMap", Defaults.MenuMap, UserIni);
	if (Defaults.MenuMap.IsEmpty())
		Defaults.MenuMap = "Menumap01.jexmap";
}

void FURL::StaticExit()
{
	Defaults.Protocol = "";
	Defaults.Name = "";
	Defaults.Map = "";
	Defaults.Host = "";
	Defaults.Portal = "";
	Defaults.MapExt = "";
	Defaults.SaveExt = "";
	Defaults.LocalMap = "";
}

void FURL::ForgetDefaults()
{
	FString* All[] = {&Defaults.Protocol, &Defaults.Name, &Defaults.Map, &Defaults.Host, &Defaults.Portal,
		&Defaults.MapExt, &Defaults.SaveExt, &Defaults.LocalMap, &Defaults.MenuMap};
	// Builds empty strings over the old ones without destroying them, so their buffers are neither
	// read nor freed. Use it only when that memory has already been given up; otherwise it leaks.
	for (FString* S : All)
		new (S) FString();
	Defaults.Port = 0;
}

FArchive& operator<<(FArchive& Ar, FURL& U)
{
	// This order is the stored layout, so changing it makes data written earlier unreadable.
	return Ar << U.Protocol << U.Host << U.Map << U.Portal << U.Options << U.Port << U.Valid;
}
