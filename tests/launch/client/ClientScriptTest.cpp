// What the client and viewport hand to script: the player's
// "ClientMessage" after a display command, the interaction master's
// console and messages; and the end of a recording run.
#include "core/base/CoreGlobals.h"
#include "core/files/LinearLoad.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Console.h"
#include "engine/framework/InteractionMaster.h"
#include "engine/framework/Interactions.h"
#include "engine/pawn/Controllers.h"
#include "tests/launch/client/ClientTestKit.h"

#include <cstdio>

namespace
{
	// SetUp registers the two handlers under these numbers and ClientScriptBody writes the same
	// numbers into the script bodies, so a call reaches its handler only while both uses agree.
	constexpr INT NATIVE_ClientScriptMessage = 3960;
	constexpr INT NATIVE_ClientScriptMasterMessage = 3961;
	// Both handlers append here in call order. SetUp empties it, so each test can compare the
	// whole list, and an unexpected extra call fails it too.
	std::vector<std::string> ClientScriptLog;

	DWORD execClientScriptMessage(UObject*, FFrame& Stack, void*)
	{
		// The body passes the native no arguments, only the end mark, which has to be stepped
		// over. The values are read from the locals of the script function that made the call.
		Stack.SkipEndOfParms();
		// Laid over the raw locals, so the fields must keep the order and types of the AddParm
		// calls in the test: the string, then the name.
		struct FParms
		{
			FString Text;
			FName Type;
		}* Parms = (FParms*)Stack.Locals;
		ClientScriptLog.push_back(std::string("message ") + *Parms->Text + " " + Parms->Type.ToText());
		return NR_NoValue;
	}

	DWORD execClientScriptMasterMessage(UObject*, FFrame& Stack, void*)
	{
		Stack.SkipEndOfParms();
		// Covers only the first two parameters of Process_Message. The Interactions array declared
		// after them is not read here.
		struct FParms
		{
			FString Text;
			FLOAT Life;
		}* Parms = (FParms*)Stack.Locals;
		ClientScriptLog.push_back(std::string("master ") + *Parms->Text);
		return NR_NoValue;
	}

	// Gives F a body that calls the native and returns nothing. The callers add every parameter
	// first and finish the class afterwards.
	void ClientScriptBody(UFunction* F, INT Native)
	{
		FScriptAssembler Code;
		Code.Native(Native).EndParms();
		Code.ReturnNothing();
		Code.Byte(0x53);
		LinkFunction(F);
		Code.InstallInto(F);
	}

	class ClientScriptTest : public ClientKitTest
	{
	protected:
		UObject* Package = nullptr;
		void SetUp() override
		{
			ClientKitTest::SetUp();
			RegisterNative(NATIVE_ClientScriptMessage, &execClientScriptMessage);
			RegisterNative(NATIVE_ClientScriptMasterMessage, &execClientScriptMasterMessage);
			ScriptingEnabled = 1;
			ClientScriptLog.clear();
			Package = UObject::CreatePackage(nullptr, "ClientScript");
		}
		void TearDown() override
		{
			// The switch is a global: left on, it would carry over into later tests of the same
			// process.
			ScriptingEnabled = 0;
			ClientKitTest::TearDown();
		}
	};

	// A stream writer that says when it is closed.
	class FClientScriptStream : public FArchive
	{
	public:
		// Reports on stderr because the closing happens in the child process of EXPECT_EXIT, which
		// matches that stream; an entry in a log vector would be lost with the child.
		UBOOL Close() override
		{
			fprintf(stderr, "stream closed\n");
			return 1;
		}
	};
}

TEST_F(ClientScriptTest, DisplayCommandsTellThePlayer)
{
	UClass* PlayerClass = MakeScriptClass(Package, "MessagePlayer", APlayerController::GetClassObject());
	UFunction* Message = MakeFunction(PlayerClass, "ClientMessage", FF_Event);
	AddParm<UStrProperty>(Message, "S");
	AddParm<UNameProperty>(Message, "Type");
	ClientScriptBody(Message, NATIVE_ClientScriptMessage);
	FinishScriptClass(PlayerClass);
	APlayerController* Player = AttachPlayer();
	// The scripted player takes the viewport's place for the attached one, which still supplies
	// the level.
	Viewport->Actor = (APlayerController*)UObject::ConstructObject(PlayerClass, Package, FName("MessagePlayer0", FNAME_Add));
	// Events reach actors once play has begun.
	Viewport->Actor->Level = Player->Level;
	Viewport->Actor->Level->LevelFlags |= ALevelInfo::bBegunPlay;

	FCollectingDevice Out;
	Client->Brightness = 0.25f;
	Client->Exec("BRIGHTNESS +", Out);
	Client->Exec("CONTRAST 1.99", Out);
	Client->Exec("GAMMA 2.26", Out);
	// Contrast 1.99 is told in tenths with the rest cut off, 19 and not 20, while gamma 2.26 is
	// rounded to 2.3. No type is given, so the name reads None.
	EXPECT_EQ(ClientScriptLog, (std::vector<std::string>{"message Brightness 3 None", "message Contrast 19 None", "message Gamma 2.3 None"}));
}

TEST_F(ClientScriptTest, ViewportsTakeTheMastersConsoleAndMessages)
{
	UClass* MasterClass = MakeScriptClass(Package, "ClientScriptMaster", UInteractionMaster::GetClassObject());
	AddProperty<UObjectProperty>(MasterClass, "Console")->ObjectClass = UObject::GetClassObject();
	UFunction* Message = MakeFunction(MasterClass, "Process_Message", FF_Event);
	AddParm<UStrProperty>(Message, "Text");
	AddParm<UFloatProperty>(Message, "Life");
	AddArrayProperty(Message, "Interactions", UObjectProperty::GetClassObject(), PF_Parm);
	ClientScriptBody(Message, NATIVE_ClientScriptMasterMessage);
	FinishScriptClass(MasterClass);
	UInteractionMaster* Master = (UInteractionMaster*)UObject::ConstructObject(MasterClass, Package, FName("Master", FNAME_Add));
	UConsole* Console = (UConsole*)UObject::ConstructObject(UConsole::GetClassObject(), Package, FName("Console", FNAME_Add));
	// Console exists only as a script property, so its place in the object is looked up by name.
	UObjectProperty* ConsoleProperty = FindField<UObjectProperty>(MasterClass, "Console");
	ASSERT_NE(ConsoleProperty, nullptr);
	*(UObject**)((BYTE*)Master + ConsoleProperty->Offset) = Console;
	Client->InteractionMaster = Master;

	// Must come after the client has its master, since the viewport picks up master and console
	// while it is being created.
	UViewport* Second = Client->CreateViewport(FName("Viewport1", FNAME_Add));
	EXPECT_EQ(Second->InteractionMaster, Master);
	EXPECT_EQ(Second->Console, Console);
	// The first viewport was made before the master: it has neither.
	EXPECT_EQ(Viewport->InteractionMaster, nullptr);
	// Without a master the text reaches no script, which the single entry expected below proves.
	Viewport->Log("dropped");
	Second->Log("Hello");
	EXPECT_EQ(ClientScriptLog, (std::vector<std::string>{"master Hello"}));
	// The console goes with the viewport.
	UObject::DestroyOnce(Second);
	EXPECT_TRUE(Console->Flags & OF_DestroyStarted || !UObject::IsValidObject(Console));
}

TEST_F(ClientScriptTest, ARecordingRunEndsWithTheClientOnceItsStreamIsClosed)
{
	// The block runs in a child process, so its command line, stream and destroyed client don't
	// touch this one. Destroying the client must itself end the process with code 0; if it
	// returns, exit(3) fails the test.
	EXPECT_EXIT(
		{
			SetCommandLineText("Map.jexmap -sle");
			RecordStream = new FClientScriptStream;
			UObject::DestroyOnce(Client);
			fprintf(stderr, "not ended\n");
			exit(3);
		},
		testing::ExitedWithCode(0), "stream closed");
}
