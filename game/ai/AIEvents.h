#pragma once
#include "core/object/Class.h"
#include "core/containers/Name.h"

#include <cstddef>
#include <type_traits>

// The script events of the AI package ("jexAI") and the one way its native
// code raises them.
//
// Each event's name lives in AIEVENT_<Name> (game/ai/AIEventNames.inc),
// interned once per name table by InternAIEventNames; native code never
// builds an event name from text when it raises one.

#define AI_EVENT(Name) extern FName AIEVENT_##Name;
#include "game/ai/AIEventNames.inc"
#undef AI_EVENT

constexpr INT AIEventNameCount = 47;
extern const TCHAR* const AIEventNameTexts[AIEventNameCount];

// Interns the 47 names in their order, each found or added and marked
// native, and stores them in their variables: once per name table (a new
// table, after the core starts again, gets them again); later calls return
// at once. Answers how many names this call interned (47, or 0). Every
// native of the package calls it first, and the navigation controller when
// it is spawned.
INT InternAIEventNames();

// Raises the script event Event (one of the AIEVENT_ variables, read after
// the names are interned) on Target with the parameter block Parms: a plain
// struct of the event's parameters in declaration order, laid out as the
// script machine lays out a function's parameters. The function is looked
// up in Target's current state, then in its class. Nothing runs without a
// target or function, while scripting is off, or for an actor whose level
// does not run scripts; nor for an event whose script declaration needs a
// larger block than Parms. Answers whether the event was sent.
template<class TParms> bool RaiseAIEvent(UObject* Target, const FName& Event, TParms& Parms)
{
	static_assert(std::is_standard_layout_v<TParms>, "a parameter block is a plain struct");
	InternAIEventNames();
	if (!Target)
		return false;
	UFunction* Function = Target->FindScriptFunction(Event);
	if (!Function || Function->ParamsSize > sizeof(TParms))
		return false;
	Target->CallEvent(Function, &Parms);
	return true;
}

// The same for an event with a return value: Parms ends with its member
// ReturnValue, the event's return slot, which is zeroed before the call.
// Answers the value the event left there: zero when it did not run, or
// when its script declaration puts its return slot elsewhere.
template<class TParms> auto RaiseAIEventFor(UObject* Target, const FName& Event, TParms& Parms) -> decltype(Parms.ReturnValue)
{
	static_assert(std::is_standard_layout_v<TParms>, "a parameter block is a plain struct");
	using TReturn = decltype(Parms.ReturnValue);
	Parms.ReturnValue = TReturn();
	InternAIEventNames();
	if (!Target)
		return TReturn();
	UFunction* Function = Target->FindScriptFunction(Event);
	if (!Function || Function->ParamsSize > sizeof(TParms) || Function->ReturnValueOffset != offsetof(TParms, ReturnValue))
		return TReturn();
	Target->CallEvent(Function, &Parms);
	return Parms.ReturnValue;
}

// The parameter block of an event without parameters.
struct FAINoParms
{
};
