// The game engine's shared routines: the start URL of the command line, the
// menu a URL opens, an actor's travel text and a GUID's text.
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/containers/TextParse.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/level/Level.h"
#include "tests/engine/game_engine/GameEngineFixture.h"

#include <string>

namespace
{
	// RecordMenu(string Menu, string Arg1, string Arg2, int Value):
	// appends "Menu|Arg1|Arg2|Value;".
	constexpr INT NATIVE_RecordMenu = 3981;
	// Shared by the native, which appends to it, and the menu test, which clears it before each
	// case.
	std::string MenuLog;

	// Reads its arguments from the script stream in the order the calling code wrote them: three
	// strings, then the integer.
	DWORD execRecordMenu(UObject*, FFrame& Stack, void*)
	{
		FString Menu, Arg1, Arg2;
		ReadStringParm(Stack, Menu);
		ReadStringParm(Stack, Arg1);
		ReadStringParm(Stack, Arg2);
		const INT Value = Stack.ReadIntParm();
		// Steps past the end mark that EndParms writes after the arguments; otherwise the script
		// would carry on from the wrong place.
		Stack.SkipEndOfParms();
		// Empty arguments still leave their separators, so Menu "Main" with Arg2 "Two" and Value 0
		// gives "Main||Two|0;".
		MenuLog += std::string(*Menu) + "|" + *Arg1 + "|" + *Arg2 + "|" + std::to_string(Value) + ";";
		return NR_NoValue;
	}

	// A client with one viewport whose GUI controller is Controller.
	struct FSharedMenuClient : public FClientLink
	{
		bool Client = true;
		UObject* Viewport = nullptr;
		UObject* Controller = nullptr;
		bool HasClient() override { return Client; }
		// Turning Client off also hides the viewport, so the two answers cannot contradict each
		// other.
		INT GetViewportCount() override { return Client && Viewport ? 1 : 0; }
		UObject* GetViewport(INT Index) override { return Index == 0 ? Viewport : nullptr; }
		UObject* GetViewportGUIController(UObject* InViewport) override { return InViewport == Viewport ? Controller : nullptr; }
	};

	class GameEngineSharedTest : public GameEngineFixture
	{
	protected:
		void TearDown() override
		{
			// The link still points at a client local to the test body, which is gone by now, so
			// it is cleared before the base fixture shuts the engine down. The build kind and
			// command line are globals too and would otherwise carry over into later tests.
			SetClientLink(nullptr);
			BuildConfig = BUILD_Online;
			SetCommandLineText("");
			GameEngineFixture::TearDown();
		}
	};
}

TEST_F(GameEngineSharedTest, OpenURLMenuOpensTheMenuTheURLNames)
{
	ASSERT_NO_FATAL_FAILURE(StartGameEngine());
	RegisterNative(NATIVE_RecordMenu, &execRecordMenu);
	UPackage* Package = UObject::CreatePackage(nullptr, "MenuTest");
	UClass* ControllerClass = MakeScriptClass(Package, "MenuRecorder", UObject::GetClassObject());
	UFunction* OpenMenu = MakeFunction(ControllerClass, "OpenMenu");
	// The order here is the order of the function's parameters, and it has to match the reads in
	// execRecordMenu.
	UProperty* Parms[4] = {AddParm<UStrProperty>(OpenMenu, "Menu"), AddParm<UStrProperty>(OpenMenu, "Arg1"), AddParm<UStrProperty>(OpenMenu, "Arg2"),
		AddParm<UIntProperty>(OpenMenu, "Value")};
	FScriptAssembler Code;
	// The script body just passes its four parameters on to the native, so whatever the menu call
	// supplied ends up in MenuLog.
	Code.Native(NATIVE_RecordMenu).Local(Parms[0]).Local(Parms[1]).Local(Parms[2]).Local(Parms[3]).EndParms();
	Code.ReturnNothing();
	Code.Byte(0x53);
	LinkFunction(OpenMenu);
	Code.InstallInto(OpenMenu);
	FinishScriptClass(ControllerClass);

	FSharedMenuClient Client;
	Client.Viewport = UObject::ConstructObject(ControllerClass, Package, FName("Viewport0"), 0);
	Client.Controller = UObject::ConstructObject(ControllerClass, Package, FName("Controller"), 0);
	UObject* Given = UObject::ConstructObject(ControllerClass, Package, FName("Given"), 0);
	SetClientLink(&Client);

	const struct
	{
		const char* Case;
		std::initializer_list<const TCHAR*> Options;
		bool HasClient;
		bool Offline;
		UObject* Controller;
		// An empty text means that no menu may be opened in that case.
		const char* Log;
	} Cases[] = {
		{"menu and second argument", {"Name=Ann", "MENU=Main", "MENUARG2=Two"}, true, false, nullptr, "Main||Two|0;"},
		{"keys without case, first option wins", {"menu=Pause", "MENUARG1=One", "MENU=Other"}, true, false, nullptr, "Pause|One||0;"},
		{"the given controller", {"MENU=Main"}, true, false, Given, "Main|||0;"},
		{"no menu name", {"MENUARG1=One"}, true, false, nullptr, ""},
		{"no client", {"MENU=Main"}, false, false, nullptr, ""},
		{"offline build", {"MENU=Main"}, true, true, nullptr, ""},
	};
	for (const auto& C : Cases)
	{
		// The native appends, so without this a case that opens nothing would still show the entry
		// of the case before it.
		MenuLog.clear();
		Client.Client = C.HasClient;
		BuildConfig = C.Offline ? BUILD_Offline : BUILD_Online;
		OpenURLMenu(Engine, MapURL("Harbour.jexmap", C.Options), C.Controller);
		EXPECT_EQ(MenuLog, C.Log) << C.Case;
	}
}

TEST_F(GameEngineSharedTest, TravelTextListsTheTravelPropertiesThatDiffer)
{
	ASSERT_NO_FATAL_FAILURE(StartGameEngine());
	UPackage* Package = UObject::CreatePackage(nullptr, "TravelTest");
	UClass* Class = MakeScriptClass(Package, "Traveller", AActor::GetClassObject());
	AddProperty<UIntProperty>(Class, "Ammo", PF_Travel);
	// Three elements, each of which gets its own indexed line in the expected text.
	AddProperty<UIntProperty>(Class, "Slots", PF_Travel, 3);
	// Has the travel flag but is never assigned, so it keeps its default and must be missing from
	// the text.
	AddProperty<UIntProperty>(Class, "Spare", PF_Travel);
	// The opposite case: it is given the value 9 below but lacks the travel flag, so it must be
	// missing as well.
	AddProperty<UIntProperty>(Class, "Secret");
	UObjectProperty* Buddy = AddProperty<UObjectProperty>(Class, "Buddy", PF_Travel);
	Buddy->ObjectClass = AActor::GetClassObject();
	FinishScriptClass(Class);

	AActor* Traveller = (AActor*)UObject::ConstructObject(Class, Package, FName("Traveller0"), 0);
	AActor* Friend = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Package, FName("Friend"), 0);
	// Finds an integer property by name and returns a reference into the actor's raw memory.
	// Slots[2] lies at the property's offset plus twice its element size. Neither the name nor the
	// index is checked, so the property must exist and the index must be below its element count.
	auto Int = [&](const TCHAR* Name, INT Index) -> INT& {
		UProperty* P = FindField<UProperty>(Class, Name);
		return *(INT*)((BYTE*)Traveller + P->Offset + Index * P->ElementBytes);
	};
	Int("Ammo", 0) = 5;
	Int("Slots", 0) = 1;
	Int("Slots", 1) = 2;
	Int("Slots", 2) = 3;
	Int("Secret", 0) = 9;
	*(AActor**)((BYTE*)Traveller + Buddy->Offset) = Friend;

	// Exported before the flag is set, although its properties already differ, so the empty result
	// can only come from the missing flag.
	FStringOutputDevice Untagged;
	ExportTravelActor(Untagged, Traveller);
	EXPECT_STREQ(*Untagged, "") << "only actors with the travel flag travel";

	Traveller->ActorFlags3 |= ActorTravelFlag;
	FStringOutputDevice Text;
	ExportTravelActor(Text, Traveller);
	// The header gives the class by its full path, while the object reference is written by its
	// name alone. Array elements carry an index, single values do not, and lines end in "\r\n".
	const std::string Expected = std::string("Class=") + Class->GetPathName() +
		" Name=Traveller0\r\n{\r\nAmmo=5\r\nSlots[0]=1\r\nSlots[1]=2\r\nSlots[2]=3\r\nBuddy=Friend\r\n}\r\n";
	EXPECT_EQ(std::string(*Text), Expected);
}

TEST_F(GameEngineSharedTest, StartURLComesFromTheFirstTokenOfTheCommandLine)
{
	ASSERT_NO_FATAL_FAILURE(StartGameEngine());
	FURL::Defaults.Protocol = "qor";
	// Differs from LocalMap on purpose of the comparison: a start without a map must give
	// "Local.jexmap", not this one.
	FURL::Defaults.Map = "Entry.jexmap";
	FURL::Defaults.MapExt = "jexmap";
	FURL::Defaults.Port = 7777;
	FURL::Defaults.LocalMap = "Local.jexmap";
	Config->SetString("DefaultPlayer", "Team", "2", "User");
	const struct
	{
		// A leading "server" in either case is skipped and the next token names the map. With no
		// map after it, with an empty line, or with a first token that is a switch, the local map
		// is used; "-nosound Harbour.jexmap" therefore ignores Harbour.
		const TCHAR* Line;
		const TCHAR* Map;
	} Cases[] = {
		{"Harbour.jexmap?Name=Ann -ll", "Harbour.jexmap"},
		{"SERVER Beach.jexmap", "Beach.jexmap"},
		{"server", "Local.jexmap"},
		{"-nosound Harbour.jexmap", "Local.jexmap"},
		{"", "Local.jexmap"},
	};
	for (const auto& C : Cases)
	{
		SetCommandLineText(C.Line);
		FURL URL;
		TCHAR Token[START_TOKEN_SIZE] = "";
		BuildStartURL(URL, Token, START_TOKEN_SIZE);
		EXPECT_STREQ(*URL.Map, C.Map) << C.Line;
		// The option's value comes from the "DefaultPlayer" entry set above and is expected in
		// every case, including those that fall back to the local map.
		EXPECT_STREQ(URL.GetOption("Team=", ""), "2") << "the user's default options come along";
	}
}

TEST(GameEngineGuidText, FourWordsInUpperCaseHex)
{
	// Each word is padded to eight digits and the words follow each other without separators, so
	// 0x1 becomes "00000001" and the whole text has 32 digits.
	EXPECT_STREQ(GuidToText(FGuid(0x1, 0xABCDEF12, 0, 0xFFFFFFFF)), "00000001ABCDEF1200000000FFFFFFFF");
	EXPECT_STREQ(GuidToText(FGuid()), "00000000000000000000000000000000");
}
