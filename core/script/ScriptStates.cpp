// States and labels: the state change with its events and probe mask, the
// label search, the queries on the current state and the state code.
#include "core/script/ScriptCode.h"

#include <cstring>

namespace
{
	constexpr QWORD PROBE_BeginState = (QWORD)1 << (NAME_BeginState - 300);
	constexpr QWORD PROBE_EndState = (QWORD)1 << (NAME_EndState - 300);
	// Chains of super fields are short; a longer one is broken data.
	constexpr INT MAX_STATE_CHAIN = 256;

	// The name of the state the object is in; None in no state.
	FName CurrentStateName(const UObject* Object)
	{
		const FStateFrame* Frame = Object->StateFrame;
		if (!Frame || !Frame->StateNode || Frame->StateNode == (UState*)Object->Class)
			return FName();
		return Frame->StateNode->GetFName();
	}

	// The class's auto state: its own fields first, then each super class's.
	UState* FindAutoState(UClass* Class)
	{
		INT Guard = 0;
		for (UClass* C = Class; C && Guard < MAX_STATE_CHAIN; C = C->GetSuperClass(), Guard++)
			for (UField* F = C->FirstChild; F && F->Outer == C; F = F->Next)
				if (IsStateField(F) && !F->IsA(UClass::GetClassObject()) && (((UState*)F)->StateFlags & SF_Auto))
					return (UState*)F;
		return nullptr;
	}

	// The code offset of a label in a state's label table, or -1. The
	// table follows the label-table token; each entry is a name and a
	// 32-bit offset, and a None name ends it.
	INT FindLabel(const UState* State, FName Label)
	{
		INT Size = State->ScriptSize;
		INT At = State->LabelTableOffset;
		if (!State->Script || At == 0xFFFF || At < 1 || At > Size || State->Script[At - 1] != EX_LabelTable)
			return -1;
		for (; At + 8 <= Size; At += 8)
		{
			FName Name;
			INT Offset;
			memcpy(&Name, State->Script + At, 4);
			memcpy(&Offset, State->Script + At + 4, 4);
			if (Name.IsNone())
				break;
			if (Name == Label)
				return Offset >= 0 && Offset < Size ? Offset : -1;
		}
		return -1;
	}
}

INT UObject::GotoState(FName State)
{
	FStateFrame* Frame = StateFrame;
	if (!Frame)
		return 0;
	Frame->LatentAction = 0;
	const FName Current = CurrentStateName(this);

	UState* Target = nullptr;
	if (State == FName(NAME_Auto))
	{
		Target = FindAutoState(Class);
		if (Target)
			State = Target->GetFName();
	}
	else if (!State.IsNone())
	{
		Target = FindState(State);
	}
	if (!Target)
	{
		Target = Class;
		State = FName();
	}

	// Leaving the current state.
	if (!Current.IsNone() && State != Current && (Frame->ProbeMask & PROBE_EndState) && !(Flags & OF_InEndState))
	{
		Flags &= ~OF_StateChanged;
		Flags |= OF_InEndState;
		CallEvent(FindScriptFunction(FName(NAME_EndState)), nullptr);
		Flags &= ~OF_InEndState;
		if (Flags & OF_StateChanged)
			return 2;
		Frame = StateFrame;
		if (!Frame)
			return 0;
	}

	// Entering the new one.
	Frame->Node = Target;
	Frame->StateNode = Target;
	Frame->Code = nullptr;
	Frame->ProbeMask = (Target->ProbeEventMask | Class->ProbeEventMask) & Target->IgnoredEventMask;

	if (!State.IsNone() && State != Current && (Frame->ProbeMask & PROBE_BeginState))
	{
		Flags &= ~OF_StateChanged;
		CallEvent(FindScriptFunction(FName(NAME_BeginState)), nullptr);
		if (Flags & OF_StateChanged)
			return 2;
	}
	if (!State.IsNone())
	{
		Flags |= OF_StateChanged;
		return 1;
	}
	return 0;
}

UBOOL UObject::GotoLabel(FName Label)
{
	FStateFrame* Frame = StateFrame;
	if (!Frame)
		return 0;
	Frame->LatentAction = 0;
	if (!Label.IsNone())
	{
		INT Guard = 0;
		for (UStruct* Node = Frame->StateNode; Node && Guard < MAX_STATE_CHAIN; Node = Node->GetSuperStruct(), Guard++)
		{
			if (!IsStateField(Node))
				continue;
			INT Offset = FindLabel((UState*)Node, Label);
			if (Offset >= 0)
			{
				Frame->Node = Node;
				Frame->Code = Node->Script + Offset;
				return 1;
			}
		}
	}
	Frame->Code = nullptr;
	return 0;
}

INT UObject::GotoStateAndLabel(FName State, FName Label, UBOOL KeepState)
{
	// A name of value -1 was not given: the current state, the label "Begin".
	auto NotGiven = [](FName Name) { return Name.GetIndex() == 0xFFFF && Name.GetNumber() == 0xFFFF; };
	const FName Current = CurrentStateName(this);
	if (KeepState || NotGiven(State))
		State = Current;
	if (State != Current)
	{
		INT Result = GotoState(State);
		if (Result != 1)
			return Result;
	}
	return GotoLabel(Label.IsNone() || NotGiven(Label) ? FName(NAME_Begin) : Label);
}

UBOOL UObject::IsInState(FName State) const
{
	if (!StateFrame)
		return 0;
	INT Guard = 0;
	for (UStruct* Node = StateFrame->StateNode; Node && Guard < MAX_STATE_CHAIN; Node = Node->GetSuperStruct(), Guard++)
		if (Node->GetFName() == State)
			return 1;
	return 0;
}

UBOOL UObject::IsCurrentState(FName State) const
{
	return StateFrame && StateFrame->StateNode && StateFrame->StateNode->GetFName() == State;
}

FName UObject::GetStateName() const
{
	return StateFrame && StateFrame->StateNode ? StateFrame->StateNode->GetFName() : FName();
}

// Tokens and natives.

DWORD UObject::execGotoLabel(UObject* Context, FFrame& Stack, void*)
{
	FName Label = Stack.ReadNameParm();
	if (ScriptAborted)
		return NR_NoValue;
	ScriptCountLoop(Stack);
	if (!Context->GotoLabel(Label))
		Stack.Logf("GotoLabel (%s): Label not found", Label.ToText());
	return NR_NoValue;
}

DWORD UObject::execGotoState(UObject* Context, FFrame& Stack, void*)
{
	const FName Current = CurrentStateName(Context);
	FName State = Stack.ReadNameParm(Current);
	FName Label = Stack.ReadNameParm(FName());
	Stack.SkipEndOfParms();
	if (ScriptAborted)
		return NR_NoValue;
	ScriptCountLoop(Stack);
	INT Result = State != Current ? Context->GotoState(State) : 1;
	if (Result == 1)
	{
		if (!Context->GotoLabel(Label.IsNone() ? FName(NAME_Begin) : Label) && !Label.IsNone())
			Stack.Logf("GotoState (%s %s): Label not found", State.ToText(), Label.ToText());
	}
	else if (Result == 0 && !State.IsNone() && State != FName(NAME_Auto))
	{
		Stack.Logf("GotoState (%s %s): State not found", State.ToText(), Label.ToText());
	}
	return NR_NoValue;
}

// State code.

void ExecuteStateCode(UObject* Object, FStateCodeGate* Gate)
{
	if (!Object || !Object->StateFrame)
		return;
	FScriptEntry Run;
	for (;;)
	{
		FStateFrame* Frame = Object->StateFrame;
		if (!Frame || !Frame->Code || Frame->LatentAction || ScriptAborted)
			break;
		const BYTE* Before = Frame->Code;
		StepInline(Object, *Frame, DiscardResult);
		// A statement that leaves the code where it was runs again: a loop.
		if (Object->StateFrame == Frame && Frame->Code == Before)
			ScriptCountLoop(*Frame);
		if (Gate && !ScriptAborted && !Gate->ContinueAfterStatement(Object))
			break;
	}
	// A stopped run does not resume where it stopped.
	if (ScriptAborted && Object->StateFrame)
		Object->StateFrame->Code = nullptr;
}
