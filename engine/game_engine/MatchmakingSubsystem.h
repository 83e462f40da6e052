#pragma once
#include "core/object/CoreClasses.h"

#include <type_traits>

// The argument and result forms of the online game service's operations.
// A text is 8-bit and zero-terminated, valid only during the call (null
// when the script string gave no value). The name and map fields hold a
// text's characters followed by zero bytes to the field's end; a text as
// long as the field fills it without a terminating zero. The operation
// fills the address buffer with a zero-terminated address text.
typedef const TCHAR* FServiceText;
struct FServiceNameField
{
	TCHAR Chars[16];
};
struct FServiceMapField
{
	TCHAR Chars[32];
};
struct FServiceAddressBuffer
{
	TCHAR Chars[16];
};

// What an operation that does nothing gives: nothing, 0 or the empty text.
template<class T> inline T ServiceNothing()
{
	if constexpr (std::is_same_v<T, FServiceText>)
		return "";
	else if constexpr (!std::is_void_v<T>)
		return T();
}

// An operation's parameter list with the arguments named A1, A2 ... and
// the names alone, for the classes that forward or record the arguments.
#define SERVICE_PICK_COUNT(_0, _1, _2, _3, _4, N, ...) N
#define SERVICE_COUNT(...) SERVICE_PICK_COUNT(_ __VA_OPT__(, ) __VA_ARGS__, 4, 3, 2, 1, 0)
#define SERVICE_JOIN2(A, B) A##B
#define SERVICE_JOIN(A, B) SERVICE_JOIN2(A, B)
#define SERVICE_PARMS_0()
#define SERVICE_PARMS_1(T1) T1 A1
#define SERVICE_PARMS_2(T1, T2) T1 A1, T2 A2
#define SERVICE_PARMS_3(T1, T2, T3) T1 A1, T2 A2, T3 A3
#define SERVICE_PARMS_4(T1, T2, T3, T4) T1 A1, T2 A2, T3 A3, T4 A4
#define SERVICE_ARGS_0()
#define SERVICE_ARGS_1(T1) A1
#define SERVICE_ARGS_2(T1, T2) A1, A2
#define SERVICE_ARGS_3(T1, T2, T3) A1, A2, A3
#define SERVICE_ARGS_4(T1, T2, T3, T4) A1, A2, A3, A4
#define SERVICE_NAMED_PARMS(...) SERVICE_JOIN(SERVICE_PARMS_, SERVICE_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define SERVICE_ARG_NAMES(...) SERVICE_JOIN(SERVICE_ARGS_, SERVICE_COUNT(__VA_ARGS__))(__VA_ARGS__)

// The engine's way to the online game service: the network code and the
// online-service bridge call it through the engine's reference
// (UGameEngine::Matchmaking). Nothing in this system makes an object of
// the class, so the reference stays null and every caller tests it
// first; a build that supplies the online service derives from it,
// makes the object and sets the reference. The service's operations do
// nothing here.
class UMatchmakingSubsystem : public USubsystem
{
	DECLARE_CLASS(UMatchmakingSubsystem, USubsystem, UObject)
public:
	// The script object that started the online service.
	UObject* ServiceRef = nullptr;
	static const FNativeMemberList MemberList;

	UMatchmakingSubsystem() {}

	// The online game service's operations, in their order (starting it
	// first; the network code also calls LeaveRoom when it leaves the
	// network game this console is in: a rejected or kicked client, a
	// closed server connection).
#define SERVICE_OPERATION(Slot, Name, Form, ResultType, ...) \
	virtual ResultType Name(__VA_ARGS__) \
	{ \
		return ServiceNothing<ResultType>(); \
	}
#include "engine/game_engine/GameServiceOperations.inc"
#undef SERVICE_OPERATION

	void SetServiceRef(UObject* Ref)
	{
		ServiceRef = Ref;
	}
};

// The number of the service's operations.
constexpr INT SERVICE_OPERATION_COUNT = 0
#define SERVICE_OPERATION(Slot, Name, Form, ResultType, ...) +1
#include "engine/game_engine/GameServiceOperations.inc"
#undef SERVICE_OPERATION
	;
