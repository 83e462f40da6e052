/*
 * Checks how a travel URL is parsed, written back as text, edited through its options, archived
 * and filled from the configuration. The parts a text leaves out come from FURL::Defaults, a
 * static shared by all URLs, so the fixture sets it before each test and clears it afterwards.
 * Most tests build a URL with Parse, optionally on top of a base URL, and compare its options as
 * one joined text. The configuration test also swaps the global file managers and cache, and puts
 * them back itself.
 */
#include "core/config/URL.h"
#include "core/config/ConfigCache.h"
#include "core/serialize/MemoryArchive.h"
#include "tests/support/EngineFixture.h"
#include "devkit/files/MemoryFileManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
	struct URL : public testing::Test
	{
		void SetUp() override
		{
			// Set by hand, so that parsing needs no configuration. Name, LocalMap and MenuMap are
			// not set here, which lets the configuration test see them arrive.
			FURL::Defaults.Protocol = "qor";
			FURL::Defaults.Host = "";
			FURL::Defaults.Map = "Entry.jexmap";
			FURL::Defaults.Portal = "";
			FURL::Defaults.MapExt = "jexmap";
			FURL::Defaults.SaveExt = "usa";
			FURL::Defaults.Port = 7777;
		}
		void TearDown() override
		{
			FURL::StaticExit();
			// StaticExit keeps the menu map, so it has to be cleared separately.
			FURL::Defaults.MenuMap = "";
			// Lets a later StaticInit read the defaults afresh.
			FURL::ForgetDefaults();
		}
	};

	// Joins the options in stored order, so the result checks order as well as content. An empty
	// option still shows: "" and "x" give ", x".
	std::string Joined(const FURL& U)
	{
		std::string Out;
		for (INT i = 0; i < U.Options.Num; i++)
			Out += (i ? ", " : "") + std::string(*U.Options[i]);
		return Out;
	}

	// The base is itself parsed as absolute, whatever Kind says. It is gone when the function
	// returns, so the result must own its texts.
	FURL Parse(const char* Text, const char* Base = nullptr, ETravelKind Kind = TK_Absolute)
	{
		if (!Base)
			return FURL(nullptr, Text, Kind);
		FURL B(nullptr, Base, TK_Absolute);
		return FURL(&B, Text, Kind);
	}
}

TEST_F(URL, ParsingTable)
{
	// Null expectations stand for the default of the field.
	struct
	{
		// Decides what the base hands down. Absolute keeps Name=Bob but drops Diff=2, and the
		// text's Class=B wins over Class=A. Partial also keeps Team=1 but drops PUSH, QUIET and
		// Menu. Relative keeps host, port and map, so "#Start" alone is enough over a base with a
		// host, yet is invalid over a local one.
		ETravelKind Kind;
		const char* Base;
		// What stands before a slash is the host, unless it ends in a map extension; then the part
		// after the slash is the portal. A single letter before the colon is a drive, so
		// "X:\\Maps\\Menumap01.jexmap" is a map path and not a protocol.
		const char* Text;
		// A foreign protocol with just a map is refused, but "other:Menumap01.jexmap?x", which has
		// an option, is taken.
		const char* Protocol;
		const char* Host;
		// Coded: 0 expects the default 7777 and -1 expects a real port 0, as "h.x:/M.jexmap" gives
		// with nothing after the colon.
		INT Port;
		const char* Map;
		const char* Options;
		const char* Portal;
		// Where this is 0 the other fields are expected at their defaults, so a text that fails
		// halfway, such as "Menumap01.jexmap/Start/More", leaves nothing of what was read.
		INT Valid;
	} Cases[] = {
		{TK_Absolute, nullptr, "menumap01_8bit.jexmap?QTP=7", nullptr, nullptr, 0, "menumap01_8bit.jexmap", "QTP=7", nullptr, 1},
		{TK_Absolute, nullptr, "Menumap01.jexmap?REBOOT?QTP=0?Diff=2?SMode=1", nullptr, nullptr, 0, "Menumap01.jexmap", "REBOOT, QTP=0, Diff=2, SMode=1", nullptr, 1},
		{TK_Absolute, nullptr, "00.1A.2B.3C.4D.5E/Menumap01.jexmap?Name=Player", nullptr, "00.1A.2B.3C.4D.5E", 0, "Menumap01.jexmap", "Name=Player", nullptr, 1},
		{TK_Absolute, nullptr, "00.1A.2B.3C.4D.5E:7777/Menumap01.jexmap", nullptr, "00.1A.2B.3C.4D.5E", 7777, "Menumap01.jexmap", "", nullptr, 1},
		{TK_Absolute, nullptr, "//00.1A.2B.3C.4D.5E/Menumap01.jexmap", nullptr, "00.1A.2B.3C.4D.5E", 0, "Menumap01.jexmap", "", nullptr, 1},
		{TK_Absolute, nullptr, "?Listen?port=7777", nullptr, nullptr, 0, nullptr, "Listen, port=7777", nullptr, 1},
		{TK_Absolute, nullptr, "Menumap01.jexmap?Menu=GUI.jex_MenuMain", nullptr, nullptr, 0, "Menumap01.jexmap", "Menu=GUI.jex_MenuMain", nullptr, 1},
		{TK_Absolute, nullptr, "Menumap01.jexmap#Start", nullptr, nullptr, 0, "Menumap01.jexmap", "", "Start", 1},
		{TK_Absolute, nullptr, "Menumap01.jexmap/Start", nullptr, nullptr, 0, "Menumap01.jexmap", "", "Start", 1},
		{TK_Absolute, nullptr, "Menumap01.jexmap/A#B", nullptr, nullptr, 0, "Menumap01.jexmap", "", "A", 1},
		{TK_Absolute, nullptr, "Menumap01.jexmap/Start/", nullptr, nullptr, 0, "Menumap01.jexmap", "", "Start", 1},
		{TK_Absolute, nullptr, "Menumap01.jexmap/Start/More", nullptr, nullptr, 0, nullptr, "", nullptr, 0},
		{TK_Absolute, nullptr, "/Menumap01.jexmap", nullptr, nullptr, 0, nullptr, "", nullptr, 0},
		{TK_Absolute, nullptr, "", nullptr, nullptr, 0, nullptr, "", nullptr, 0},
		{TK_Absolute, nullptr, "X:\\Maps\\Menumap01.jexmap", nullptr, "", 0, "X:\\Maps\\Menumap01.jexmap", "", nullptr, 1},
		{TK_Absolute, nullptr, "other:Menumap01.jexmap", nullptr, nullptr, 0, nullptr, "", nullptr, 0},
		{TK_Absolute, nullptr, "other:Menumap01.jexmap?x", "other", nullptr, 0, "Menumap01.jexmap", "x", nullptr, 1},
		{TK_Partial, "Menumap01.jexmap?Name=Bob?Team=1?PUSH?QUIET?Menu=GUI.jex_MenuMain", "menumap01_8bit.jexmap?Diff=1", nullptr, nullptr, 0, "menumap01_8bit.jexmap", "Name=Bob, Team=1, Diff=1", nullptr, 1},
		{TK_Relative, "00.1A.2B.3C.4D.5E:7000/Menumap01.jexmap?Name=Bob", "#Start", nullptr, "00.1A.2B.3C.4D.5E", 7000, "Menumap01.jexmap", "Name=Bob", "Start", 1},
		{TK_Relative, "Menumap01.jexmap", "#Start", nullptr, nullptr, 0, nullptr, "", nullptr, 0},
		{TK_Absolute, "Menumap01.jexmap?Name=Bob?Class=A?Diff=2", "menumap01_8bit.jexmap?Class=B", nullptr, nullptr, 0, "menumap01_8bit.jexmap", "Class=B, Name=Bob", nullptr, 1},
		// Further edges: a letter after the extension makes a host; saved
		// games are maps; the extension test ignores case; empty options.
		{TK_Absolute, nullptr, "Menumap01.jexmapX", nullptr, "Menumap01.jexmapX", 0, nullptr, "", nullptr, 1},
		{TK_Absolute, nullptr, "Save1.usa", nullptr, nullptr, 0, "Save1.usa", "", nullptr, 1},
		{TK_Absolute, nullptr, "Save1.usb", nullptr, "Save1.usb", 0, nullptr, "", nullptr, 1},
		{TK_Absolute, nullptr, "MENUMAP01.JEXMAP", nullptr, nullptr, 0, "MENUMAP01.JEXMAP", "", nullptr, 1},
		{TK_Absolute, nullptr, "Menumap01.jexmap??x", nullptr, nullptr, 0, "Menumap01.jexmap", ", x", nullptr, 1},
		{TK_Absolute, nullptr, "Menumap01.jexmap???x", nullptr, nullptr, 0, "Menumap01.jexmap", ", x", nullptr, 1},
		{TK_Absolute, nullptr, "   Menumap01.jexmap", nullptr, nullptr, 0, "Menumap01.jexmap", "", nullptr, 1},
		// A port beyond 32 bits saturates as the C library reads it.
		{TK_Absolute, nullptr, "h.x:99999999999/M.jexmap", nullptr, "h.x", 2147483647, "M.jexmap", "", nullptr, 1},
		{TK_Absolute, nullptr, "h.x:/M.jexmap", nullptr, "h.x", -1, "M.jexmap", "", nullptr, 1},
	};
	for (auto& C : Cases)
	{
		FURL U = Parse(C.Text, C.Base, C.Kind);
		// Names the row in a failure. The null test is needed because a std::string cannot be made
		// from a null pointer.
		std::string Label = std::string(C.Base ? C.Base : "") + " | " + C.Text;
		EXPECT_STREQ(*U.Protocol, C.Protocol ? C.Protocol : "qor") << Label;
		EXPECT_STREQ(*U.Host, C.Host ? C.Host : "") << Label;
		EXPECT_EQ(U.Port, C.Port == 0 ? 7777 : C.Port == -1 ? 0
															: C.Port)
			<< Label;
		EXPECT_STREQ(*U.Map, C.Map ? C.Map : "Entry.jexmap") << Label;
		EXPECT_EQ(Joined(U), C.Options) << Label;
		EXPECT_STREQ(*U.Portal, C.Portal ? C.Portal : "") << Label;
		EXPECT_EQ(U.Valid, C.Valid) << Label;
	}

	// Longer texts are read as their first 1023 characters.
	std::string Long = "M.jexmap?" + std::string(2000, 'o');
	FURL U(nullptr, Long.c_str(), TK_Absolute);
	// Fatal, because the next line reads the first option.
	ASSERT_EQ(U.Options.Num, 1);
	// "M.jexmap?" takes 9 of the 1023 characters, which leaves 1014 for the option.
	EXPECT_EQ(U.Options[0].Len(), URL_TEXT_SIZE - 1 - 9);
}

TEST_F(URL, TextOfAUrl)
{
	// Port 7777 is the default and is left out of the text; 7000 below is written.
	EXPECT_STREQ(*Parse("00.1A.2B.3C.4D.5E/Menumap01.jexmap?Name=Player").ToString(), "00.1A.2B.3C.4D.5E/Menumap01.jexmap?Name=Player");
	EXPECT_STREQ(*Parse("00.1A.2B.3C.4D.5E:7000/Menumap01.jexmap?Name=Player").ToString(), "00.1A.2B.3C.4D.5E:7000/Menumap01.jexmap?Name=Player");
	FURL Local = Parse("Menumap01.jexmap?Diff=2#Gate");
	EXPECT_STREQ(*Local.ToString(), "Menumap01.jexmap?Diff=2#Gate");
	// The argument asks for the protocol even where it is the default one.
	EXPECT_STREQ(*Local.ToString(1), "qor:Menumap01.jexmap?Diff=2#Gate");
	Local.Port = 7000;
	// A port other than the default is written even without a host, so the text starts with the
	// colon.
	EXPECT_STREQ(*Local.ToString(), ":7000/Menumap01.jexmap?Diff=2#Gate");
	// A foreign protocol is written without being asked for. The "//" follows it only where there
	// is a host.
	EXPECT_STREQ(*Parse("other:M.jexmap?x").ToString(), "other:M.jexmap?x");
	EXPECT_STREQ(*Parse("other://h.x/M.jexmap").ToString(), "other://h.x/M.jexmap");

	FURL Default("Town.jexmap");
	EXPECT_STREQ(*Default.Map, "Town.jexmap");
	EXPECT_EQ(Default.Valid, 1);
	EXPECT_TRUE(Default.IsLocal());
	EXPECT_STREQ(*FURL().Map, "Entry.jexmap");
	// An empty name is kept as given; only the constructor without arguments takes the default
	// map.
	EXPECT_STREQ(*FURL("").Map, "");
	EXPECT_FALSE(Parse("h.x/M.jexmap").IsLocal());
	// The protocol is compared without case.
	EXPECT_TRUE(Parse("QOR:M.jexmap").HasDefaultProtocol());
}

TEST_F(URL, OptionEditing)
{
	FURL U = Parse("M.jexmap?name=Al?Diff=1");
	// The key up to "=" is compared without case, and the match is replaced where it stands:
	// Name=Bob takes the first place of name=Al.
	U.AddOption("Name=Bob");
	EXPECT_EQ(Joined(U), "Name=Bob, Diff=1");

	U = Parse("M.jexmap?ListenServer");
	// Adding compares the whole key, so Listen does not replace ListenServer.
	U.AddOption("Listen");
	EXPECT_EQ(Joined(U), "ListenServer, Listen");
	U.AddOption("listen");
	EXPECT_EQ(Joined(U), "ListenServer, listen");
	// Removing goes by the start of the option and takes the first match only. ListenServer goes,
	// although "listen" is the closer match.
	U.RemoveOption("Listen");
	EXPECT_EQ(Joined(U), "listen");

	// Parsing adds options one by one, so equal keys come in by hand.
	U = Parse("M.jexmap");
	for (const char* O : {"Name=Al", "Name=Bob", "PORT=7777"})
		U.Options.AddItem(FString(O));
	// Again just one is removed: Name=Al goes and Name=Bob stays.
	U.RemoveOption("Name=");
	EXPECT_EQ(Joined(U), "Name=Bob, PORT=7777");
	EXPECT_TRUE(U.HasOption("port"));
	// HasOption wants the whole key, unlike RemoveOption.
	EXPECT_FALSE(U.HasOption("portal"));
	EXPECT_STREQ(U.GetOption("name=", "none"), "Bob");
	// GetOption returns what follows the given text, so a caller who wants the bare value has to
	// include the "=".
	EXPECT_STREQ(U.GetOption("Name", "none"), "=Bob");
	EXPECT_STREQ(U.GetOption("Team=", "none"), "none");
	U.RemoveOption("Missing");
	EXPECT_EQ(U.Options.Num, 2);

	// Copies are deep.
	FURL Copy = U;
	Copy.AddOption("Team=2");
	EXPECT_EQ(U.Options.Num, 2);
	EXPECT_EQ(Copy.Options.Num, 3);
}

TEST_F(URL, ArchiveRoundTripAndDamagedInput)
{
	FURL U = Parse("00.1A.2B.3C.4D.5E:7000/Menumap01.jexmap/Gate?Name=Al?Diff=2");
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	Writer << U;
	// Starts with another map, so that a field the reader skips would show.
	FURL Loaded("x");
	FBufferReader Reader(Bytes.GetData(), Bytes.Num);
	Reader << Loaded;
	EXPECT_FALSE(Reader.IsError);
	// The argument adds the protocol, so that it is compared too.
	EXPECT_STREQ(*Loaded.ToString(1), *U.ToString(1));
	EXPECT_STREQ(*Loaded.Portal, "Gate");
	EXPECT_EQ(Loaded.Valid, 1);

	// Cut short anywhere: an error, never a read past the end.
	for (INT Cut = 0; Cut < Bytes.Num; Cut++)
	{
		// A new URL and reader for each length, so that no state carries over. The full length is
		// not among them, as it reads without an error.
		FURL Damaged;
		FBufferReader Short(Bytes.GetData(), Cut);
		Short << Damaged;
		EXPECT_TRUE(Short.IsError) << Cut;
	}
}

TEST_F(URL, DefaultsAndOptionsFromTheConfiguration)
{
	FMemoryFileManager Files;
	FFileManager* SavedManager = GlobalFileManager;
	FFileManager* SavedPlatform = PlatformFileManager;
	FConfigCache* SavedCache = GlobalConfigCache;
	// The fixture does not swap these; they are put back at the end of the test.
	GlobalFileManager = &Files;
	PlatformFileManager = &Files;
	// Port carries a trailing letter on purpose, and MenuMap is missing so that its built-in value
	// shows.
	Files.SetFile("Game.ini", "[URL]\nProtocol=qor\nName=Player\nMap=Entry.jexmap\nHost=\nPortal=\nMapExt=jexmap\nSaveExt=usa\nPort=7777x\n"
							  "[DefaultPlayer]\nName=Sarge\nTeam=1\nClass=Rifleman\n");
	Files.SetFile("User.ini", "[URL]\nLocalMap=Local.jexmap\n");
	FConfigCache* Cache = CreateConfigCacheIni();
	ASSERT_NE(Cache, nullptr);
	Cache->Init("Game.ini", "User.ini", 0);
	GlobalConfigCache = Cache;

	// Has to come before StaticInit, so that the defaults are read from these files.
	FURL::ForgetDefaults();
	FURL::StaticInit();
	EXPECT_STREQ(*FURL::Defaults.Protocol, "qor");
	EXPECT_STREQ(*FURL::Defaults.Name, "Player");
	// "7777x" is read up to the first character that is not a digit.
	EXPECT_EQ(FURL::Defaults.Port, 7777);
	EXPECT_STREQ(*FURL::Defaults.LocalMap, "Local.jexmap");
	EXPECT_STREQ(*FURL::Defaults.MenuMap, "Menumap01.jexmap");

	FURL U = Parse("M.jexmap?Name=Al");
	// The user file has no such section, so nothing changes.
	U.LoadOptionsFromConfig("DefaultPlayer", "User");
	EXPECT_EQ(Joined(U), "Name=Al");
	// A null file name means the game's file. Name=Al is replaced in place and the other two are
	// appended, which makes three.
	U.LoadOptionsFromConfig("DefaultPlayer", nullptr);
	EXPECT_EQ(Joined(U), "Name=Sarge, Team=1, Class=Rifleman");
	U.LoadOptionsFromConfig("Missing", nullptr);
	EXPECT_EQ(U.Options.Num, 3);

	// Saving leaves out flags and the excluded key, and strips what could
	// break the file.
	U.AddOption("Listen");
	// A line break inside the value would start a new line in the ini file.
	U.AddOption("Skin=a]\nb");
	// The excluded key is compared without case: "team" keeps Team=1 out. Listen has no "=" and so
	// no value to save.
	U.SaveOptionsToConfig("Saved", "team", "User");
	TCHAR Value[64];
	EXPECT_TRUE(Cache->GetString("Saved", "Name", Value, sizeof(Value), "User"));
	EXPECT_STREQ(Value, "Sarge");
	EXPECT_FALSE(Cache->GetString("Saved", "Team", Value, sizeof(Value), "User"));
	EXPECT_FALSE(Cache->GetString("Saved", "Listen", Value, sizeof(Value), "User"));
	EXPECT_TRUE(Cache->GetString("Saved", "Skin", Value, sizeof(Value), "User"));
	EXPECT_EQ(strchr(Value, '\n'), nullptr);

	// The exit keeps only the menu map.
	FURL::StaticExit();
	EXPECT_TRUE(FURL::Defaults.Protocol.IsEmpty());
	EXPECT_TRUE(FURL::Defaults.LocalMap.IsEmpty());
	EXPECT_STREQ(*FURL::Defaults.MenuMap, "Menumap01.jexmap");

	// Deleted while Files is still the file manager, so file access on the way out stays in
	// memory.
	delete Cache;
	GlobalConfigCache = SavedCache;
	GlobalFileManager = SavedManager;
	PlatformFileManager = SavedPlatform;
}
