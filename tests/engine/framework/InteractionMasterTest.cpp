// The interaction master's dispatch: the order in which key events, typed
// characters, messages, ticks and drawing calls reach the menus and the
// interactions, where a consumed event stops, and walks that survive
// interactions leaving the lists while they run.
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "tests/engine/framework/InteractionTestKit.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	constexpr INT NATIVE_MasterKeyType = 3201;
	constexpr INT NATIVE_MasterTick = 3202;
	constexpr INT NATIVE_MasterDraw = 3203;
	constexpr INT NATIVE_MasterMessage = 3204;
	constexpr INT NATIVE_MasterAdd = 3205;

	constexpr DWORD AI = UInteraction::bAcceptsInput;
	constexpr DWORD DR = UInteraction::bDraws;
	constexpr DWORD TI = UInteraction::bWantsTick;
	constexpr DWORD SK = UInteraction::bSkipDispatch;
	constexpr DWORD CA = UInteraction::bCursorAim;
	constexpr DWORD ND = UInteraction::bNativeDispatch;

	// KeyType(out byte Key, string Text) returns bool: records, may change
	// the key, answers the interaction's Consumes.
	DWORD execMasterKeyType(UObject* Self, FFrame& Stack, void* Result)
	{
		Stack.SkipEndOfParms();
		struct FParms
		{
			BYTE Key;
			FString Text;
		}* Parms = (FParms*)Stack.Locals;
		UTestInteraction* I = (UTestInteraction*)Self;
		InteractionLog += LogName(I) + ":keytype(" + std::to_string(Parms->Key) + "," + *Parms->Text + ");";
		if (I->RewriteKey)
			Parms->Key = I->RewriteKey;
		*(UBOOL*)Result = I->Consumes ? 1 : 0;
		return NR_Written;
	}

	DWORD execMasterTick(UObject* Self, FFrame& Stack, void*)
	{
		Stack.SkipEndOfParms();
		InteractionLog += LogName(Self) + ":tick(" + std::to_string(*(FLOAT*)Stack.Locals) + ");";
		((UTestInteraction*)Self)->RemoveSelfAndNext();
		return NR_NoValue;
	}

	DWORD execMasterDraw(UObject* Self, FFrame& Stack, void*)
	{
		Stack.SkipEndOfParms();
		InteractionLog += LogName(Self) + ":draw;";
		((UTestInteraction*)Self)->RemoveSelfAndNext();
		return NR_NoValue;
	}

	// Process_Message(string Text, float Life, array<Interaction> List):
	// records the list it was given, then takes the first shared
	// interaction out of the master and empties its own copy.
	DWORD execMasterMessage(UObject* Self, FFrame& Stack, void*)
	{
		Stack.SkipEndOfParms();
		struct FParms
		{
			FString Text;
			FLOAT Life;
			TArray<UInteraction*> List;
		}* Parms = (FParms*)Stack.Locals;
		InteractionLog += std::string("process(") + *Parms->Text + "," + std::to_string((INT)Parms->Life) + ",";
		for (UInteraction* I : Parms->List)
			InteractionLog += " " + LogName(I);
		InteractionLog += ");";
		UInteractionMaster* Master = (UInteractionMaster*)Self;
		if (Master->SharedInteractions.Num > 0)
			Master->SharedInteractions.Remove(0);
		Parms->List.Empty();
		return NR_NoValue;
	}

	// AddInteraction(string ClassName, Object Player) returns Interaction:
	// "Shared" makes a shared test interaction, "Bad" answers the master
	// itself, anything else nothing.
	DWORD execMasterAdd(UObject* Self, FFrame& Stack, void* Result)
	{
		Stack.SkipEndOfParms();
		struct FParms
		{
			FString ClassName;
			UObject* Player;
		}* Parms = (FParms*)Stack.Locals;
		UInteractionMaster* Master = (UInteractionMaster*)Self;
		InteractionLog += std::string("add(") + *Parms->ClassName + "," + (Parms->Player ? LogName(Parms->Player) : std::string("none")) + ");";
		UObject* Made = nullptr;
		if (Parms->ClassName == "Shared")
		{
			UInteraction* I = (UInteraction*)UObject::ConstructObject(UTestInteraction::GetClassObject(), Master->GetOuter(), FName("Added"), 0);
			I->OwnerMaster = Master;
			Master->SharedInteractions.AddItem(I);
			Made = I;
		}
		else if (Parms->ClassName == "Bad")
			Made = Master;
		*(UObject**)Result = Made;
		return NR_Written;
	}

	void InstallBody(UFunction* F, INT Native, bool Returns)
	{
		FScriptAssembler Code;
		if (Returns)
			Code.Return();
		Code.Native(Native).EndParms();
		if (!Returns)
			Code.ReturnNothing();
		Code.Byte(0x53);
		LinkFunction(F);
		Code.InstallInto(F);
	}

	struct InteractionMasterTest : public testing::Test
	{
		UPackage* Pkg = nullptr;
		UClass* Scripted = nullptr;
		UClass* MasterClass = nullptr;
		UInteractionMaster* Master = nullptr;
		FTestClient Client;
		FTestMenus Menus;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			RegisterNative(NATIVE_MasterKeyType, &execMasterKeyType);
			RegisterNative(NATIVE_MasterTick, &execMasterTick);
			RegisterNative(NATIVE_MasterDraw, &execMasterDraw);
			RegisterNative(NATIVE_MasterMessage, &execMasterMessage);
			RegisterNative(NATIVE_MasterAdd, &execMasterAdd);
			ScriptingEnabled = 1;
			InteractionLog.clear();
			Pkg = UObject::CreatePackage(nullptr, "InteractionTest");

			// An interaction class with script handlers of its own.
			Scripted = MakeScriptClass(Pkg, "ScriptedInteraction", UTestInteraction::GetClassObject());
			UFunction* KeyType = MakeFunction(Scripted, "KeyType", FF_Event);
			AddParm<UByteProperty>(KeyType, "Key", PF_OutParm);
			AddParm<UStrProperty>(KeyType, "Text");
			AddParm<UBoolProperty>(KeyType, "ReturnValue", PF_ReturnParm);
			InstallBody(KeyType, NATIVE_MasterKeyType, true);
			UFunction* Tick = MakeFunction(Scripted, "Tick", FF_Event);
			AddParm<UFloatProperty>(Tick, "DeltaTime");
			InstallBody(Tick, NATIVE_MasterTick, false);
			UFunction* Draw = MakeFunction(Scripted, "PostRender", FF_Event);
			AddParm<UObjectProperty>(Draw, "Canvas")->ObjectClass = UObject::GetClassObject();
			InstallBody(Draw, NATIVE_MasterDraw, false);
			FinishScriptClass(Scripted);

			// The master's script class hands messages on.
			MasterClass = MakeScriptClass(Pkg, "TestMaster", UInteractionMaster::GetClassObject());
			UFunction* Message = MakeFunction(MasterClass, "Process_Message", FF_Event);
			AddParm<UStrProperty>(Message, "Text");
			AddParm<UFloatProperty>(Message, "Life");
			AddArrayProperty(Message, "Interactions", UObjectProperty::GetClassObject(), PF_Parm);
			InstallBody(Message, NATIVE_MasterMessage, false);
			UFunction* AddEvent = MakeFunction(MasterClass, "AddInteraction", FF_Event);
			AddParm<UStrProperty>(AddEvent, "ClassName");
			AddParm<UObjectProperty>(AddEvent, "Player")->ObjectClass = UObject::GetClassObject();
			AddParm<UObjectProperty>(AddEvent, "ReturnValue", PF_ReturnParm)->ObjectClass = UInteraction::GetClassObject();
			InstallBody(AddEvent, NATIVE_MasterAdd, true);
			FinishScriptClass(MasterClass);

			Master = (UInteractionMaster*)UObject::ConstructObject(MasterClass, Pkg, FName("Master"), 0);
			Master->Client = Master; // any object: the master has a client
			SetClientLink(&Client);
			SetMenuManagerLink(&Menus);
		}
		void TearDown() override
		{
			SetClientLink(nullptr);
			SetMenuManagerLink(nullptr);
			Client.Lists.clear();
			ScriptingEnabled = 0;
			StopPackageSystem();
		}

		UObject* AddViewport(const TCHAR* Name)
		{
			UObject* Viewport = NewThing(Pkg, Name);
			Client.Viewports.push_back(Viewport);
			Client.Lists[Viewport];
			return Viewport;
		}
		// An interaction in the shared list (Where 'S') or in viewport
		// Where - '0' 's list.
		UTestInteraction* Add(const TCHAR* Name, char Where, DWORD Flags, bool Script = false)
		{
			UTestInteraction* I = (UTestInteraction*)UObject::ConstructObject(Script ? Scripted : UTestInteraction::GetClassObject(), Pkg, FName(Name), 0);
			I->InteractionFlags = Flags;
			I->OwnerMaster = Master;
			if (Where == 'S')
				Master->SharedInteractions.AddItem(I);
			else
				Client.Lists[Client.Viewports.at((size_t)(Where - '0'))].AddItem(I);
			return I;
		}
	};
}

TEST_F(InteractionMasterTest, KeyEventsVisitMenusAndInteractionsInOrderUntilOneConsumes)
{
	struct FMember
	{
		const TCHAR* Name;
		char Where;
		DWORD Flags;
		bool Consumes;
		BYTE RewriteKey;
	};
	struct FCase
	{
		const char* What;
		std::vector<FMember> Members;
		BYTE Key;
		BYTE Action;
		bool MenuConsumes;
		INT FromViewport; // -1: from no viewport in particular
		bool Consumed;
		const char* Log;
	};
	const FCase Cases[] = {
		{"the menus take a press of cross first", {{"a", 'S', AI | ND, true, 0}}, 138, 1, true, 0, true, "menu 47 press;"},
		{"Enter is cross to the menus", {}, 13, 3, false, 0, false, "menu 47 release;"},
		{"a press of L reaches the menus with no code, then the natives in order", {{"a", 'S', AI | ND, false, 0}, {"b", 'S', AI | ND, true, 0}, {"c", 'S', AI | ND, true, 0}},
			144, 1, false, 0, true, "menu -1 press;a:native(144);b:native(144);"},
		{"the menus alone decide about R", {{"a", 'S', AI | ND, true, 0}}, 145, 1, true, 0, true, "menu -1 press;"},
		{"a hold goes past the menus", {{"a", 'S', AI | ND, false, 0}}, 138, 2, true, 0, false, "a:native(138);"},
		{"a native handler changes the key for the next", {{"a", 'S', AI | ND, false, 141}, {"b", 'S', AI | ND, true, 0}}, 136, 2, false, 0, true,
			"a:native(136);b:native(141);"},
		{"a native handler without input hears nothing", {{"a", 'S', ND, true, 0}}, 136, 2, false, 0, false, ""},
		{"a shared cursor takes a mouse axis before any native handler", {{"n", 'S', AI | ND, true, 0}, {"c", 'S', AI | CA, false, 0}}, 228, 4, false, 0, true,
			"c:cursor;"},
		{"skipped and native cursors stay out of the cursor walk", {{"s", 'S', AI | CA | SK, false, 0}, {"n", 'S', AI | CA | ND, true, 0}}, 229, 4, false, 0, true,
			"n:native(229);"},
		{"a cursor leaves keys that are not mouse axes", {{"c", 'S', AI | CA, false, 0}}, 150, 4, false, 0, false, "c:cursor;"},
		{"the viewport's cursors come after the shared natives", {{"a", 'S', AI | ND, false, 0}, {"v", '0', AI | CA, false, 0}, {"w", '1', AI | CA, false, 0}}, 228, 4,
			false, 0, true, "a:native(228);v:cursor;"},
		{"only the given viewport's list is walked", {{"w", '1', AI | CA, false, 0}}, 228, 4, false, 0, false, ""},
		{"from no viewport every viewport's list is walked", {{"w", '1', AI | CA, false, 0}}, 229, 4, false, -1, true, "w:cursor;"},
		{"viewport natives are not asked", {{"v", '0', AI | ND, true, 0}}, 138, 2, false, 0, false, ""},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		Master->SharedInteractions.Empty();
		Client.Viewports.clear();
		Client.Lists.clear();
		AddViewport("Viewport0");
		AddViewport("Viewport1");
		for (const FMember& M : C.Members)
		{
			UTestInteraction* I = Add(M.Name, M.Where, M.Flags);
			I->Consumes = M.Consumes;
			I->RewriteKey = M.RewriteKey;
			I->HasCursor = (M.Flags & CA) != 0;
		}
		Menus.Consumes = C.MenuConsumes;
		InteractionLog.clear();
		UObject* From = C.FromViewport < 0 ? nullptr : Client.Viewports[(size_t)C.FromViewport];
		EXPECT_EQ(Master->DispatchKeyEvent(From, C.Key, C.Action, 5.f), C.Consumed);
		EXPECT_EQ(InteractionLog, C.Log);
	}
}

TEST_F(InteractionMasterTest, MenuKeyCodesOfTheConsoleKeys)
{
	const struct
	{
		BYTE Key;
		INT MenuKey;
	} Keys[] = {{138, 47}, {13, 47}, {136, 48}, {139, 49}, {137, 50}, {146, 51}, {147, 52}, {140, 38}, {142, 40}, {143, 37}, {141, 39}, {144, -1}, {145, -1},
		{152, -1}, {228, -1}, {0, -1}, {255, -1}};
	for (const auto& K : Keys)
		EXPECT_EQ(UInteractionMaster::MenuKeyFor(K.Key), K.MenuKey) << (INT)K.Key;
}

TEST_F(InteractionMasterTest, TypedCharactersGoToScriptThenNativesThenTheViewport)
{
	UObject* Viewport = AddViewport("Viewport0");
	UTestInteraction* A = Add("a", 'S', AI, true);
	A->RewriteKey = 'B';
	Add("skipped", 'S', AI | SK, true);
	Add("native", 'S', AI | ND, true);
	Add("v", '0', AI, true)->Consumes = true;
	// The key a script handler writes back goes on; nobody shared takes
	// it, so the viewport's list decides.
	EXPECT_TRUE(Master->DispatchKeyType(Viewport, 'a'));
	EXPECT_EQ(InteractionLog, "a:keytype(97,a);native:nativetype(66,a);v:keytype(66,a);");

	// Nobody takes it: false, after every viewport's list.
	Client.Lists[Viewport][0]->InteractionFlags = 0;
	InteractionLog.clear();
	EXPECT_FALSE(Master->DispatchKeyType(nullptr, 'x'));
	EXPECT_EQ(InteractionLog, "a:keytype(120,x);native:nativetype(66,x);");
}

TEST_F(InteractionMasterTest, MessagesAreSentOverCopiesOfTheLists)
{
	UObject* Viewport = AddViewport("Viewport0");
	Add("a", 'S', 0);
	Add("b", 'S', ND);
	Add("c", 'S', ND);
	Add("v", '0', AI);
	Master->DispatchMessage("Hello", 2.f);
	// Each call took one interaction out of the shared list and emptied
	// its own copy: the second saw the viewport's list whole, and the
	// natives that were left heard the message.
	EXPECT_EQ(InteractionLog, "process(Hello,2, a b c);process(Hello,2, v);c:message(Hello);");
	ASSERT_EQ(Master->SharedInteractions.Num, 1);
	EXPECT_EQ(LogName(Master->SharedInteractions[0]), "c");
	EXPECT_EQ(Client.Lists[Viewport].Num, 1);
}

TEST_F(InteractionMasterTest, TickWalksSurviveInteractionsLeavingAndHonourFlags)
{
	AddViewport("Viewport0");
	Add("a", 'S', TI, true);
	Add("b", 'S', TI, true)->RemovesOnEvent = 3; // b and the two after it
	Add("c", 'S', TI, true);
	Add("d", 'S', TI | ND, true);
	Add("skipped", '0', TI | SK, true);
	Add("idle", '0', 0, true);
	Add("v", '0', TI, true);
	Client.Lists[Client.Viewports[0]].AddItem(nullptr);
	Master->DispatchTick(0.5f);
	EXPECT_EQ(InteractionLog, "a:tick(0.500000);b:tick(0.500000);v:tick(0.500000);");
	ASSERT_EQ(Master->SharedInteractions.Num, 1);

	// A state frame that does not listen to Tick keeps the event away.
	UTestInteraction* A = (UTestInteraction*)Master->SharedInteractions[0];
	A->CreateStateFrame();
	A->StateFrame->ProbeMask = 0;
	InteractionLog.clear();
	Master->DispatchTick(0.5f);
	EXPECT_EQ(InteractionLog, "v:tick(0.500000);");
}

TEST_F(InteractionMasterTest, PostRenderDrawsEachListLastToFirst)
{
	AddViewport("Viewport0");
	Add("s1", 'S', DR, true);
	Add("s2", 'S', DR, true);
	Add("n", 'S', DR | ND, true);
	Add("v1", '0', DR, true);
	Add("v2", '0', DR, true);
	Add("hidden", '0', DR | SK, true);
	Master->DispatchPreRender(nullptr);
	EXPECT_EQ(InteractionLog, "n:predraw;");
	InteractionLog.clear();
	Master->DispatchPostRender(nullptr);
	// The first of a list is drawn last, on top; the viewport's lists come
	// first, the shared list last.
	EXPECT_EQ(InteractionLog, "v2:draw;v1:draw;n:nativedraw;s2:draw;s1:draw;");

	// One that takes itself and the one after it out while drawing: the
	// walk goes on with what is left.
	Master->SharedInteractions[2]->InteractionFlags = DR;
	((UTestInteraction*)Master->SharedInteractions[1])->RemovesOnEvent = 2;
	InteractionLog.clear();
	Master->DispatchPostRender(nullptr);
	EXPECT_EQ(InteractionLog, "v2:draw;v1:draw;n:draw;s2:draw;s1:draw;");
	EXPECT_EQ(Master->SharedInteractions.Num, 1);
}

TEST_F(InteractionMasterTest, ConsoleCommandsAndTravelNeedAViewport)
{
	UTestInteraction* I = Add("i", 'S', 0);
	// No viewport: nothing runs, nothing travels.
	EXPECT_EQ(Master->RunConsoleCommand("STAT FPS", *GlobalLog), 0);
	EXPECT_FALSE(I->ConsoleCommand("STAT FPS"));
	Master->Travel("M01_BEACH");
	EXPECT_EQ(Client.Commands, "");
	EXPECT_EQ(Client.TravelURL, "");
	// Without a client neither.
	UObject* Viewport = AddViewport("Viewport0");
	Master->Client = nullptr;
	EXPECT_EQ(Master->RunConsoleCommand("STAT FPS", *Client.GetViewportOutput(Viewport)), 0);
	Master->Client = Master;

	// The first viewport runs it; an interaction's output is its own
	// viewport, else the first.
	AddViewport("Viewport1");
	EXPECT_TRUE(I->ConsoleCommand("STAT FPS"));
	I->OwnerViewport = Client.Viewports[1];
	EXPECT_TRUE(I->ConsoleCommand("SHOT"));
	EXPECT_EQ(Client.Commands, "viewport0 STAT FPS > viewport0;viewport0 SHOT > viewport1;");
	Master->Travel("M01_BEACH?Game=x");
	EXPECT_EQ(Client.TravelURL, "viewport0 M01_BEACH?Game=x");

	// Without a master: refused.
	I->OwnerMaster = nullptr;
	EXPECT_FALSE(I->ConsoleCommand("SHOT"));
}

TEST_F(InteractionMasterTest, AddInteractionAsksTheScriptClassAndKeepsOnlyInteractions)
{
	UObject* Viewport = AddViewport("Viewport0");
	UInteraction* Added = Master->AddInteraction("Shared");
	ASSERT_NE(Added, nullptr);
	EXPECT_EQ(Master->SharedInteractions.Num, 1);
	EXPECT_EQ(Master->SharedInteractions[0], Added);
	EXPECT_EQ(Master->AddInteraction("Bad", Viewport), nullptr);
	EXPECT_EQ(Master->AddInteraction("ini:Engine.Engine.Console"), nullptr);
	EXPECT_EQ(InteractionLog, "add(Shared,none);add(Bad,viewport0);add(ini:Engine.Engine.Console,none);");
	// A master of the plain class has no script event: nothing is made.
	UInteractionMaster* Plain = (UInteractionMaster*)UObject::ConstructObject(UInteractionMaster::GetClassObject(), Pkg, FName("PlainMaster"), 0);
	EXPECT_EQ(Plain->AddInteraction("Shared"), nullptr);
	EXPECT_EQ(Plain->SharedInteractions.Num, 0);
}
