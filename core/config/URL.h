#pragma once
#include "core/containers/String.h"

// A travel address: protocol, host, port, map, options and portal, read
// from one text and written back as one. "menumap01_8bit.jexmap?QTP=7" is a
// local map with one option; "00.1A.2B.3C.4D.5E:7777/Menumap01.jexmap" a
// map on a host. URL texts come from outside (command lines, peers, saved
// levels): parsing only splits and copies them, bounded, and nothing in an
// option changes how the text is split.

// What a new text takes from the URL the player is at.
enum ETravelKind : INT
{
	TK_Absolute = 0, // nothing but the player's identity options (native URLs)
	TK_Partial = 1,  // the options, less the one-shot ones
	TK_Relative = 2, // protocol, host, port, map and portal, and the options as above
};

// Longest text the parser reads (longer texts are cut).
constexpr INT URL_TEXT_SIZE = 1024;

class FURL
{
public:
	FString Protocol;
	FString Host;
	INT Port = 0;
	FString Map;
	TArray<FString> Options;
	FString Portal;
	INT Valid = 0;

	// Class-wide defaults, from section "URL" of the game's ini
	// (StaticInit); empty (and the port 0) until then.
	struct FDefaults
	{
		FString Protocol;
		FString Name;
		FString Map;
		FString Host;
		FString Portal;
		FString MapExt;  // without the dot
		FString SaveExt; // without the dot
		INT Port = 0;
		FString LocalMap;
		FString MenuMap;
	};
	static FDefaults Defaults;

	// The defaults with the given map (the default map for null).
	explicit FURL(const TCHAR* MapName = nullptr);
	// Parses Text against Base (may be null). A rejected text gives the
	// default URL with Valid 0.
	FURL(const FURL* Base, const TCHAR* Text, ETravelKind Kind);

	FURL(const FURL&) = default;
	FURL& operator=(const FURL&) = default;

	// Protocol is the default one (no case).
	UBOOL HasDefaultProtocol() const;
	// A native URL without a host.
	UBOOL IsLocal() const;
	// Some option begins with Text (no case).
	UBOOL HasOption(const TCHAR* Text) const;
	// The rest of the first option that begins with Key (no case), or
	// Default. The text stays valid until the URL changes.
	const TCHAR* GetOption(const TCHAR* Key, const TCHAR* Default) const;
	// Replaces the first option with the same key (up to and including the
	// first "="; a flag must equal the whole option), or appends it.
	void AddOption(const TCHAR* Text);
	// Removes the first option beginning with the key (up to and including
	// its first "=", or the whole text).
	void RemoveOption(const TCHAR* Key);
	// Adds each "key=value" of the ini section as an option, in file order.
	void LoadOptionsFromConfig(const TCHAR* Section, const TCHAR* IniFile);
	// Writes each "key=value" option except ExcludedKey into the section;
	// flags, and options of 1024 characters or more, are not written.
	void SaveOptionsToConfig(const TCHAR* Section, const TCHAR* ExcludedKey, const TCHAR* IniFile) const;
	// The URL's text.
	FString ToString(UBOOL FullyQualified = 0) const;

	// Reads the defaults from the configuration.
	static void StaticInit();
	// The local map (game ini, else the given user ini) and the menu map
	// (user ini, else "Menumap01.jexmap").
	static void LoadMapDefaults(const TCHAR* UserIni);
	// Empties the default texts, all but the menu map.
	static void StaticExit();
	// Forgets every default without freeing its storage: the engine heap
	// that holds them is about to be cleared.
	static void ForgetDefaults();

	friend FArchive& operator<<(FArchive& Ar, FURL& U);

private:
	void SetDefaults(const TCHAR* MapName);
	void Reject();
};
