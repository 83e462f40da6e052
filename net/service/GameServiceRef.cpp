#include "net/service/GameServiceRef.h"
#include "core/base/CoreGlobals.h"
#include "core/script/NativeOperands.h"
#include "engine/game_engine/GameEngine.h"
#include "net/service/JexBaseNames.h"
#include "platform/ImageSection.h"

#include <cstring>
#include <tuple>

IMPLEMENT_CLASS(UGameServiceRef, "jexBase", "GameServiceRef", 0)

ENGINE_IMAGE_DATA UGameEngine* ServiceEngine = nullptr;

UMatchmakingSubsystem* FindGameService()
{
	return ServiceEngine ? ServiceEngine->Matchmaking : nullptr;
}

namespace
{
	// One argument of an operation: read from the script parameters in
	// their order, then handed to the operation. A text is the string's
	// characters (null when the parameter gave no value); the string stays
	// in the argument while the operation runs.
	template<class T> struct TServiceArg;
	template<> struct TServiceArg<INT>
	{
		static constexpr bool IsBuffer = false;
		INT Value = 0;
		void Read(FFrame& Stack) { Value = Stack.ReadIntParm(); }
		INT Get() const { return Value; }
	};
	template<> struct TServiceArg<bool>
	{
		static constexpr bool IsBuffer = false;
		INT Value = 0;
		void Read(FFrame& Stack) { Value = Stack.ReadIntParm(); }
		bool Get() const { return Value != 0; }
	};
	template<> struct TServiceArg<FServiceText>
	{
		static constexpr bool IsBuffer = false;
		FStringParm Parm;
		void Read(FFrame& Stack) { ReadStringParm(Stack, Parm); }
		FServiceText Get() const { return Parm.Text; }
	};
	// A fixed field: at most its size of the text's characters, zero bytes
	// to its end.
	template<class TField> struct TServiceFieldArg
	{
		static constexpr bool IsBuffer = false;
		TField Field = {};
		void Read(FFrame& Stack)
		{
			FStringParm Parm;
			ReadStringParm(Stack, Parm);
			std::memset(Field.Chars, 0, sizeof(Field.Chars));
			if (Parm.Text)
				std::memcpy(Field.Chars, Parm.Text, strnlen(Parm.Text, sizeof(Field.Chars)));
		}
		const TField* Get() const { return &Field; }
	};
	template<> struct TServiceArg<const FServiceNameField*> : TServiceFieldArg<FServiceNameField>
	{};
	template<> struct TServiceArg<const FServiceMapField*> : TServiceFieldArg<FServiceMapField>
	{};
	// The buffer an address operation fills; no script parameter.
	template<> struct TServiceArg<FServiceAddressBuffer*>
	{
		static constexpr bool IsBuffer = true;
		FServiceAddressBuffer Buffer = {};
		void Read(FFrame&) {}
		FServiceAddressBuffer* Get() { return &Buffer; }
	};

	// Assigns an operation's text to the result string, unless the text is
	// that string's own storage.
	void AssignServiceText(void* Result, FServiceText Text)
	{
		if (!Result || Result == DiscardResult)
			return;
		FString& Out = *(FString*)Result;
		if (Out.Data && Text == Out.Data)
			return;
		Out = Text ? Text : "";
	}

	// The common steps of a native: the parameters in order, the end of
	// the parameters stepped over, the names registered, the operation
	// called on the service when there is one and its result written.
	// Without a service the result stays as the caller provided it.
	template<class TResult, class... TArgs>
	DWORD RunServiceNative(FFrame& Stack, void* Result, TResult (UMatchmakingSubsystem::*Operation)(TArgs...))
	{
		constexpr bool FillsBuffer = (TServiceArg<TArgs>::IsBuffer || ...);
		constexpr bool GivesResult = FillsBuffer || !std::is_void_v<TResult>;
		std::tuple<TServiceArg<TArgs>...> Args;
		std::apply([&](auto&... Arg) { (Arg.Read(Stack), ...); }, Args);
		Stack.SkipEndOfParms();
		RegisterJexBaseNames();
		if (UMatchmakingSubsystem* Service = FindGameService())
		{
			if constexpr (std::is_void_v<TResult>)
			{
				std::apply([&](auto&... Arg) { (Service->*Operation)(Arg.Get()...); }, Args);
				if constexpr (FillsBuffer)
				{
					const FServiceAddressBuffer& Buffer = std::get<sizeof...(TArgs) - 1>(Args).Buffer;
					TCHAR Text[sizeof(Buffer.Chars) + 1] = {};
					std::memcpy(Text, Buffer.Chars, strnlen(Buffer.Chars, sizeof(Buffer.Chars)));
					AssignServiceText(Result, Text);
				}
			}
			else
			{
				TResult Value = std::apply([&](auto&... Arg) { return (Service->*Operation)(Arg.Get()...); }, Args);
				if constexpr (std::is_same_v<TResult, FServiceText>)
					AssignServiceText(Result, Value);
				else if constexpr (std::is_same_v<TResult, BYTE>)
					PutByte(Result, Value);
				else
					PutInt(Result, Value);
			}
		}
		return GivesResult ? NR_Written : NR_NoValue;
	}
}

// Starting the service: 0 while ServiceEngine is empty; else 1, with this
// object stored as the service's facade and the service started when the
// engine has one. The offline module only gives 0.
DWORD UGameServiceRef::execOnlineStart(UObject* Context, FFrame& Stack, void* Result)
{
	Stack.SkipEndOfParms();
	RegisterJexBaseNames();
	if (IsOfflineBuild() || !ServiceEngine)
		return PutInt(Result, 0);
	if (UMatchmakingSubsystem* Service = FindGameService())
	{
		Service->SetServiceRef(Context);
		Service->OnlineStart();
	}
	return PutInt(Result, 1);
}

// Leaving the room; the offline module does not look for the service.
DWORD UGameServiceRef::execLeaveRoom(UObject*, FFrame& Stack, void* Result)
{
	if (IsOfflineBuild())
	{
		Stack.SkipEndOfParms();
		RegisterJexBaseNames();
		return NR_NoValue;
	}
	return RunServiceNative(Stack, Result, &UMatchmakingSubsystem::LeaveRoom);
}

#define SERVICE_IF_PLAIN_Plain(...) __VA_ARGS__
#define SERVICE_IF_PLAIN_Start(...)
#define SERVICE_IF_PLAIN_Leave(...)
#define SERVICE_IF_PLAIN_Uncalled(...)
#define SERVICE_OPERATION(Slot, Name, Form, ResultType, ...) \
	SERVICE_IF_PLAIN_##Form(DWORD UGameServiceRef::exec##Name(UObject*, FFrame& Stack, void* Result) { \
		return RunServiceNative(Stack, Result, &UMatchmakingSubsystem::Name); \
	})
#include "engine/game_engine/GameServiceOperations.inc"
#undef SERVICE_OPERATION
