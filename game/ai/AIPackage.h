#pragma once
#include "core/script/Script.h"

#include <initializer_list>

// The AI package ("jexAI"): its native lookups and their registration.
//
// Each class of the package with script natives has one table of rows
// ("int" + class + "exec" + function, in the table order of its class) and
// one lookup FindNativeFor<Class>, which answers the first row whose key
// equals the asked text byte for byte, or null. The package's natives have
// no fixed numbers: they are bound by name only.

#define AI_LOOKUP(Class) FNativeRow* FindNativeFor##Class(const TCHAR* Key);
#include "game/ai/AINativeLookups.inc"
#undef AI_LOOKUP

// The lookups in the order they take the native-name registry's slots
// (after those of the game base package).
constexpr INT AIPackageLookupCount = 10;
extern const FNativeLookup AIPackageNativeLookups[AIPackageLookupCount];
// How many natives the tables hold.
constexpr INT AIPackageNativeCount = 39;

// One native as the package registers it: its class and function, the
// routine and the answer of its registration.
struct FAINativeRegistration
{
	const TCHAR* Class;
	const TCHAR* Function;
	FNative Routine;
	INT Registered;
};

// Registers every native of the tables with the native table, in
// alphabetical order of class and then of function, each under the number
// -1 (which stores nothing: it only makes sure the table is set up), and
// keeps the registrations in that order. Run by the package's registration
// (game/glue/GamePackages.h) before its classes; again on a later start.
void RegisterAIPackageNatives();
// The registrations of the last RegisterAIPackageNatives.
const FAINativeRegistration* AIPackageNativeRegistrations();

// The operands a native of the package reads, for the natives that the
// later parts of the AI build: AIP_Ref is a variable the native may write
// (an out parameter, or an array passed by reference), AIP_OptionalInt an
// int the call may leave out (-1 then).
enum EAIParm : BYTE
{
	AIP_Int,
	AIP_Float,
	AIP_Bool,
	AIP_Byte,
	AIP_Object,
	AIP_Vector,
	AIP_Rotator,
	AIP_Ref,
	AIP_OptionalInt,
};
// Its result: none, or a zero value of the kind.
enum EAIResult : BYTE
{
	AIR_None,
	AIR_Int,
	AIR_Float,
	AIR_Bool,
	AIR_Object,
	AIR_Rotator,
};

// The body of a native whose behaviour is not built yet: interns the event
// names, reads the operands in order, ends the parameters and answers the
// zero result of its kind.
DWORD RunAINativeStub(FFrame& Stack, void* Result, std::initializer_list<EAIParm> Parms, EAIResult Kind);
