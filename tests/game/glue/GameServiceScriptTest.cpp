// The online game service's script class as the devkit writes it: every
// native function of the service's list bound by name to the natives the
// game base package registers, and a call of one through the machine's
// final-function call running its native with the script's parameters.
#include "core/script/Script.h"
#include "devkit/script/GameServiceScript.h"
#include "devkit/script/ScriptBuilder.h"
#include "game/glue/JexBaseNatives.h"
#include "net/service/GameServiceRef.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>

namespace
{
	struct GameServiceScript : public testing::Test
	{
		void SetUp() override
		{
			StartObjectSystem();
			ASSERT_TRUE(AddNativeLookup(&FindNativeForUGameServiceRef));
		}
	};
}

TEST_F(GameServiceScript, EveryNativeFunctionIsBoundAndRunsFromScript)
{
	UClass* Class = UGameServiceRef::GetClassObject();
	ASSERT_TRUE(AddGameServiceScript(Class));
	INT Natives = 0;
	for (UField* Field = Class->FirstChild; Field; Field = Field->Next)
		if (UFunction* F = Cast<UFunction>(Field))
			Natives += (F->FunctionFlags & FF_Native) && F->NativeEntry ? 1 : 0;
	EXPECT_EQ(Natives, GAME_SERVICE_NATIVE_COUNT);
	UFunction* Join = FindObject<UFunction>(Class, "JoinFriend");
	ASSERT_NE(Join, nullptr);
	EXPECT_EQ(Join->NativeEntry, &UGameServiceRef::execJoinFriend);

	// OnlineStart() and GetLobbyName(int, bool) called as script calls
	// them; without a service the first gives 0 and the second leaves
	// nothing in the fresh result.
	UGameServiceRef* Facade =
		(UGameServiceRef*)UObject::ConstructObject(Class, UObject::GetTransientPackage(), FName(), 0);
	UFunction* Start = FindObject<UFunction>(Class, "OnlineStart");
	UFunction* LobbyName = FindObject<UFunction>(Class, "GetLobbyName");
	ASSERT_NE(Start, nullptr);
	ASSERT_NE(LobbyName, nullptr);
	FScriptAssembler Code;
	Code.FinalCall(Start).EndParms();
	Code.FinalCall(LobbyName).IntConst(3).IntConst(1).EndParms();
	INT EndOfCalls = Code.Here();
	Code.Token(Tok::Nothing);
	UStruct* Holder = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	Code.InstallInto(Holder);
	FFrame Frame(Facade, Holder, Holder->Script);
	INT Started = -1;
	Frame.Step(Facade, &Started);
	EXPECT_EQ(Started, 0);
	FString Name;
	Frame.Step(Facade, &Name);
	EXPECT_TRUE(Name.IsEmpty());
	EXPECT_EQ(Frame.Code - Holder->Script, EndOfCalls);
}
