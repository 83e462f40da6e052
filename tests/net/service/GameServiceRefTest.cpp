// The online game service's script natives, each called from assembled
// script code as the machine calls a native: its parameters follow in the
// code, then the end token. Without a service every native reads its
// parameters, steps over the end token and leaves its result alone; with
// a recording service each calls its own operation once with its
// arguments and writes what the operation gives.
#include "core/base/CoreGlobals.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/game_engine/MatchmakingSubsystem.h"
#include "net/service/GameServiceRef.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
	// The script kinds of a native's parameters and result.
	enum EKind : BYTE
	{
		K_None,
		K_Int,
		K_Bool,
		K_String,
		K_Byte,
	};
	template<class T> constexpr EKind ParmKind()
	{
		if constexpr (std::is_same_v<T, INT>)
			return K_Int;
		else if constexpr (std::is_same_v<T, bool>)
			return K_Bool;
		else if constexpr (std::is_same_v<T, FServiceAddressBuffer*>)
			return K_None;
		else
			return K_String;
	}
	template<class R, class... T> constexpr EKind ResultKind()
	{
		if constexpr ((std::is_same_v<T, FServiceAddressBuffer*> || ...) || std::is_same_v<R, FServiceText>)
			return K_String;
		else if constexpr (std::is_same_v<R, BYTE>)
			return K_Byte;
		else if constexpr (std::is_same_v<R, INT>)
			return K_Int;
		else
			return K_None;
	}
	template<class... T> std::vector<EKind> ParmKinds()
	{
		std::vector<EKind> Kinds;
		(
			[&] {
				if (ParmKind<T>() != K_None)
					Kinds.push_back(ParmKind<T>());
			}(),
			...);
		return Kinds;
	}

	struct FNativeCase
	{
		const char* Name;
		INT Slot;
		const char* Form;
		FNative Routine;
		std::vector<EKind> Parms;
		EKind Result;
	};
	std::vector<FNativeCase> NativeCases()
	{
		std::vector<FNativeCase> Cases;
#define SERVICE_OPERATION(Slot, Name, Form, ResultType, ...) \
	SERVICE_IF_NATIVE_##Form(Cases.push_back({#Name, Slot, #Form, &UGameServiceRef::exec##Name, ParmKinds<__VA_ARGS__>(), \
		ResultKind<ResultType __VA_OPT__(, ) __VA_ARGS__>()});)
#include "engine/game_engine/GameServiceOperations.inc"
#undef SERVICE_OPERATION
		// Starting the service gives a truth value.
		for (FNativeCase& Case : Cases)
			if (std::string(Case.Form) == "Start")
				Case.Result = K_Int;
		return Cases;
	}

	// One call the service heard: the operation's slot and its arguments
	// as texts.
	struct FHeardCall
	{
		INT Slot;
		std::vector<std::string> Args;
	};
	std::string ArgText(INT V) { return std::to_string(V); }
	std::string ArgText(bool V) { return V ? "true" : "false"; }
	std::string ArgText(FServiceText V) { return V ? "'" + std::string(V) + "'" : "null"; }
	std::string ArgText(const FServiceNameField* V) { return "[" + std::string(V->Chars, sizeof(V->Chars)) + "]"; }
	std::string ArgText(const FServiceMapField* V) { return "[" + std::string(V->Chars, sizeof(V->Chars)) + "]"; }
	std::string ArgText(FServiceAddressBuffer*) { return "buffer"; }
}

// A service that records each operation called and answers from the slot:
// 1000 + slot for an int, slot for a byte, "text<slot>" for a text, the
// address "10.0.0.<slot>" in a buffer.
class UTestGameService : public UMatchmakingSubsystem
{
	DECLARE_CLASS(UTestGameService, UMatchmakingSubsystem, UObject)
public:
	// Kept outside the object: the engine heap holding it is not searched
	// for the blocks it points to, so the leak checker would count them as
	// lost. Each test starts them empty.
	static std::vector<FHeardCall> Heard;
	static std::map<INT, std::string> Texts;
	// When set, the text every text operation gives.
	FServiceText GivenText = nullptr;
	UTestGameService() {}

	template<class R, class... T> R Record(INT Slot, T... Args)
	{
		Heard.push_back({Slot, {ArgText(Args)...}});
		(
			[&] {
				if constexpr (std::is_same_v<T, FServiceAddressBuffer*>)
					std::snprintf(Args->Chars, sizeof(Args->Chars), "10.0.0.%d", (int)Slot);
			}(),
			...);
		if constexpr (std::is_same_v<R, FServiceText>)
		{
			if (GivenText)
				return GivenText;
			Texts[Slot] = "text" + std::to_string(Slot);
			return Texts[Slot].c_str();
		}
		else if constexpr (std::is_same_v<R, BYTE>)
			return (BYTE)Slot;
		else if constexpr (std::is_same_v<R, INT>)
			return 1000 + Slot;
	}

#define SERVICE_OPERATION(Slot, Name, Form, ResultType, ...) \
	ResultType Name(SERVICE_NAMED_PARMS(__VA_ARGS__)) override \
	{ \
		return Record<ResultType>(Slot __VA_OPT__(, ) SERVICE_ARG_NAMES(__VA_ARGS__)); \
	}
#include "engine/game_engine/GameServiceOperations.inc"
#undef SERVICE_OPERATION
};
IMPLEMENT_CLASS(UTestGameService, "NetTest", "TestGameService", 0)
std::vector<FHeardCall> UTestGameService::Heard;
std::map<INT, std::string> UTestGameService::Texts;

namespace
{
	// The bytes a result starts with, so that a write shows.
	constexpr BYTE Untouched = 0xA5;

	struct GameServiceRefTest : public testing::Test
	{
		UGameServiceRef* Facade = nullptr;
		UTestGameService* Service = nullptr;
		UGameEngine* Engine = nullptr;
		EBuildConfig SavedBuild = BUILD_Online;

		void SetUp() override
		{
			SavedBuild = BuildConfig;
			BuildConfig = BUILD_Online;
			UTestGameService::Heard.clear();
			UTestGameService::Texts.clear();
			StartObjectSystem();
			Facade = (UGameServiceRef*)UObject::ConstructObject(
				UGameServiceRef::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
		}
		void TearDown() override
		{
			ServiceEngine = nullptr;
			if (Engine)
				Engine->Matchmaking = nullptr;
			BuildConfig = SavedBuild;
		}
		// A game engine holding the recording service, as ServiceEngine.
		void ConnectService(bool WithService = true)
		{
			FGameEngineLink* Link = GameEngineLink;
			Engine = (UGameEngine*)UObject::ConstructObject(UGameEngine::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			SetGameEngineLink(Link);
			ASSERT_NE(Engine, nullptr);
			if (WithService)
				Service = (UTestGameService*)UObject::ConstructObject(
					UTestGameService::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			Engine->Matchmaking = Service;
			ServiceEngine = Engine;
		}

		// The parameters of a case as constants: the i-th int 100 + i, each
		// bool 2, the i-th string "s<i>" (or Strings[i] when given).
		struct FCall
		{
			DWORD Code = 0;
			INT CodeAdvance = 0;
			INT ParmBytes = 0;
		};
		FCall Run(const FNativeCase& Case, void* Result, const std::vector<std::string>& Strings = {})
		{
			FScriptAssembler Code;
			for (size_t i = 0; i < Case.Parms.size(); i++)
			{
				if (Case.Parms[i] == K_String)
					Code.StringConst(i < Strings.size() ? Strings[i].c_str() : ("s" + std::to_string(i)).c_str());
				else
					Code.IntConst(Case.Parms[i] == K_Bool ? 2 : 100 + (INT)i);
			}
			FCall Call;
			Call.ParmBytes = Code.Here();
			Code.EndParms();
			Code.Token(Tok::Nothing);
			UStruct* Holder = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			Code.InstallInto(Holder);
			FFrame Frame(Facade, Holder, Holder->Script);
			Call.Code = Case.Routine(Facade, Frame, Result);
			Call.CodeAdvance = (INT)(Frame.Code - Holder->Script);
			return Call;
		}
		static const FNativeCase& Find(const char* Name)
		{
			static const std::vector<FNativeCase> Cases = NativeCases();
			for (const FNativeCase& Case : Cases)
				if (std::string(Case.Name) == Name)
					return Case;
			static FNativeCase None{};
			ADD_FAILURE() << "no native " << Name;
			return None;
		}
		// The arguments the operation should hear for the default parameters.
		static std::vector<std::string> ExpectedArgs(const FNativeCase& Case)
		{
			std::vector<std::string> Args;
			for (size_t i = 0; i < Case.Parms.size(); i++)
			{
				std::string S = "s" + std::to_string(i);
				if (Case.Parms[i] == K_Int)
					Args.push_back(std::to_string(100 + i));
				else if (Case.Parms[i] == K_Bool)
					Args.push_back("true");
				else if (std::string(Case.Name) == "RequestChat" || std::string(Case.Name) == "JoinFriend")
					Args.push_back("[" + S + std::string(16 - S.size(), '\0') + "]");
				else if (std::string(Case.Name) == "ChangeMatchMap")
					Args.push_back("[" + S + std::string(32 - S.size(), '\0') + "]");
				else
					Args.push_back("'" + S + "'");
			}
			return Args;
		}
		static bool FillsBuffer(const FNativeCase& Case)
		{
			for (const char* Name : {"GetPlayerIP", "GetPlayerInRoomIP", "GetCurrentRoomIPAddress", "GetMyIPAddress"})
				if (std::string(Case.Name) == Name)
					return true;
			return false;
		}

		// Runs every native with a result that starts untouched, for the
		// table tests of both modules. OfflineForms: LeaveRoom and
		// OnlineStart as the offline module has them.
		void CheckEveryNativeWithoutService()
		{
			std::vector<FNativeCase> Cases = NativeCases();
			ASSERT_EQ(Cases.size(), 205u);
			for (const FNativeCase& Case : Cases)
			{
				SCOPED_TRACE(Case.Name);
				alignas(16) BYTE Raw[16];
				std::memset(Raw, Untouched, sizeof(Raw));
				FString Text("untouched");
				void* Result = Case.Result == K_String ? (void*)&Text : (void*)Raw;
				FCall Call = Run(Case, Result);
				EXPECT_EQ(Call.CodeAdvance, Call.ParmBytes + 1) << "just past the end token";
				EXPECT_EQ(Call.Code, Case.Result == K_None ? (DWORD)NR_NoValue : (DWORD)NR_Written);
				if (std::string(Case.Name) == "OnlineStart")
				{
					INT Value = -1;
					std::memcpy(&Value, Raw, sizeof(Value));
					EXPECT_EQ(Value, 0);
					EXPECT_EQ(Raw[4], Untouched);
				}
				else if (Case.Result == K_String)
					EXPECT_STREQ(*Text, "untouched");
				else
					for (BYTE B : Raw)
						ASSERT_EQ(B, Untouched);
			}
		}
	};
}

TEST_F(GameServiceRefTest, TheListHoldsTheServicesOperationsInTheirSlots)
{
	EXPECT_EQ(SERVICE_OPERATION_COUNT, 206);
	EXPECT_EQ(GAME_SERVICE_NATIVE_COUNT, 205);
	INT Expected = 1;
	const char* Names[207] = {};
#define SERVICE_OPERATION(Slot, Name, Form, ResultType, ...) \
	EXPECT_EQ(Slot, Expected++) << #Name; \
	Names[Slot] = #Name;
#include "engine/game_engine/GameServiceOperations.inc"
#undef SERVICE_OPERATION
	EXPECT_STREQ(Names[1], "OnlineStart");
	EXPECT_STREQ(Names[43], "LeaveRoom");
	EXPECT_STREQ(Names[64], "ChangeMatchMap");
	EXPECT_STREQ(Names[121], "JoinFriend");
	EXPECT_STREQ(Names[122], "RequestChat");
	EXPECT_STREQ(Names[160], "GetChatRequestAccepted");
	EXPECT_STREQ(Names[162], "QueryPlayerInfo");
	EXPECT_STREQ(Names[164], "LadderRequestTopNumber");
	EXPECT_STREQ(Names[206], "CancelRequest");

	// Each operation is the class's next virtual operation.
	struct FMemberPointer
	{
		uintptr_t Word;
		ptrdiff_t Adjust;
	};
	std::vector<uintptr_t> Offsets;
#define SERVICE_OPERATION(Slot, Name, Form, ResultType, ...) \
	{ \
		auto Member = &UMatchmakingSubsystem::Name; \
		static_assert(sizeof(Member) == sizeof(FMemberPointer)); \
		FMemberPointer Raw; \
		std::memcpy(&Raw, &Member, sizeof(Raw)); \
		Offsets.push_back(Raw.Word); \
	}
#include "engine/game_engine/GameServiceOperations.inc"
#undef SERVICE_OPERATION
	for (size_t i = 1; i < Offsets.size(); i++)
		ASSERT_EQ(Offsets[i], Offsets[0] + i * sizeof(void*)) << "slot " << i + 1;
}

TEST_F(GameServiceRefTest, WithoutAServiceEveryNativeReadsItsParametersAndLeavesItsResult)
{
	CheckEveryNativeWithoutService();
}

TEST_F(GameServiceRefTest, TheOfflineModuleRunsTheSameTable)
{
	BuildConfig = BUILD_Offline;
	CheckEveryNativeWithoutService();
	// With a service there, the offline LeaveRoom and OnlineStart still
	// call nothing; the others call it as online.
	ConnectService();
	INT Value = -1;
	Run(Find("OnlineStart"), &Value);
	EXPECT_EQ(Value, 0);
	EXPECT_EQ(Run(Find("LeaveRoom"), nullptr).Code, (DWORD)NR_NoValue);
	EXPECT_TRUE(Service->Heard.empty());
	EXPECT_EQ(Service->ServiceRef, nullptr);
	Run(Find("IsInRoom"), &Value);
	EXPECT_EQ(Value, 1035);
	ASSERT_EQ(Service->Heard.size(), 1u);
}

TEST_F(GameServiceRefTest, EveryNativeCallsItsOwnOperationOnceWithItsArguments)
{
	ConnectService();
	for (const FNativeCase& Case : NativeCases())
	{
		SCOPED_TRACE(Case.Name);
		Service->Heard.clear();
		alignas(16) BYTE Raw[16];
		std::memset(Raw, Untouched, sizeof(Raw));
		FString Text("untouched");
		void* Result = Case.Result == K_String ? (void*)&Text : (void*)Raw;
		FCall Call = Run(Case, Result);
		EXPECT_EQ(Call.CodeAdvance, Call.ParmBytes + 1);
		EXPECT_EQ(Call.Code, Case.Result == K_None ? (DWORD)NR_NoValue : (DWORD)NR_Written);
		ASSERT_EQ(Service->Heard.size(), 1u);
		EXPECT_EQ(Service->Heard[0].Slot, Case.Slot);
		std::vector<std::string> Args = ExpectedArgs(Case);
		if (FillsBuffer(Case))
			Args.push_back("buffer");
		EXPECT_EQ(Service->Heard[0].Args, Args);
		INT Value = 0;
		std::memcpy(&Value, Raw, sizeof(Value));
		if (std::string(Case.Name) == "OnlineStart")
		{
			EXPECT_EQ(Value, 1);
			EXPECT_EQ(Service->ServiceRef, Facade);
		}
		else if (FillsBuffer(Case))
			EXPECT_EQ(std::string(*Text), "10.0.0." + std::to_string(Case.Slot));
		else if (Case.Result == K_String)
			EXPECT_EQ(std::string(*Text), "text" + std::to_string(Case.Slot));
		else if (Case.Result == K_Int)
			EXPECT_EQ(Value, 1000 + Case.Slot);
		else if (Case.Result == K_Byte)
		{
			EXPECT_EQ(Raw[0], (BYTE)Case.Slot);
			EXPECT_EQ(Raw[1], Untouched) << "one byte only";
		}
		if (Case.Result == K_None)
		{
			for (BYTE B : Raw)
				ASSERT_EQ(B, Untouched);
		}
	}
}

TEST_F(GameServiceRefTest, OnlineStartWithAnEngineButNoServiceGivesOneAndStoresNothing)
{
	ConnectService(false);
	INT Value = -1;
	EXPECT_EQ(Run(Find("OnlineStart"), &Value).Code, (DWORD)NR_Written);
	EXPECT_EQ(Value, 1);
}

TEST_F(GameServiceRefTest, TheFixedFieldsTakeAtMostTheirSizeAndZeroTheRest)
{
	ConnectService();
	Run(Find("RequestChat"), nullptr, {"ABCDEFGHIJKLMNOPQRST"});
	Run(Find("RequestChat"), nullptr, {"Abcde"});
	Run(Find("ChangeMatchMap"), nullptr, {std::string(40, 'm')});
	Run(Find("JoinFriend"), nullptr, {"ABCDEFGHIJKLMNOPQRST"});
	ASSERT_EQ(Service->Heard.size(), 4u);
	EXPECT_EQ(Service->Heard[0].Args[0], "[ABCDEFGHIJKLMNOP]") << "16 bytes, no terminator";
	EXPECT_EQ(Service->Heard[1].Args[0], "[Abcde" + std::string(11, '\0') + "]");
	EXPECT_EQ(Service->Heard[2].Args[0], "[" + std::string(32, 'm') + "]");
	EXPECT_EQ(Service->Heard[3].Args, (std::vector<std::string>{"[ABCDEFGHIJKLMNOP]", "101"}));
}

TEST_F(GameServiceRefTest, AnEmptyStringPassesAnEmptyTextAndABoolOfTwoArrivesAsTrue)
{
	ConnectService();
	Run(Find("SetAccountInfo"), nullptr, {"", ""});
	ASSERT_EQ(Service->Heard.size(), 1u);
	EXPECT_EQ(Service->Heard[0].Args, (std::vector<std::string>{"''", "''", "true", "true"}));
}

TEST_F(GameServiceRefTest, ATextThatIsTheResultsOwnStorageLeavesTheResult)
{
	ConnectService();
	FString Text("mine");
	const TCHAR* Storage = Text.Data;
	Service->GivenText = Text.Data;
	EXPECT_EQ(Run(Find("GetPlayerUserName"), &Text).Code, (DWORD)NR_Written);
	EXPECT_EQ(Text.Data, Storage);
	EXPECT_STREQ(*Text, "mine");
	Service->GivenText = "";
	Run(Find("GetUsername"), &Text);
	EXPECT_STREQ(*Text, "");
}
