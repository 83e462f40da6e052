// Function calls, events and delegates: the bytecode runner, calls from
// bytecode and from native code, and the call tokens.
#include "core/script/ScriptCode.h"
#include "core/base/FatalError.h"

#include <cstring>

namespace
{
	// The function's name is a probe event that the object's state does
	// not listen to.
	bool ProbeEventOff(const UObject* Object, const UFunction* Function)
	{
		FName Name = Function->GetFName();
		return Object->StateFrame && IsProbeEventName(Name) &&
			!((Object->StateFrame->ProbeMask >> (Name.GetIndex() - 300)) & 1);
	}

	// The function's native entry; a script function that was never bound
	// runs its bytecode, a native one that was never bound cannot run.
	FNative EntryOf(UFunction* Function)
	{
		if (!Function->NativeEntry)
		{
			if (Function->FunctionFlags & FF_Native)
				FatalErrorf("Native function %s was never bound", Function->GetFullName());
			Function->NativeEntry = RunBytecode;
		}
		return Function->NativeEntry;
	}

	bool InsideBlock(const BYTE* Address, const BYTE* Block, INT Size)
	{
		return Address && Block && (uintptr_t)Address >= (uintptr_t)Block && (uintptr_t)Address - (uintptr_t)Block < (uintptr_t)Size;
	}

	// A call token whose function is missing cannot read its arguments:
	// the script stops.
	DWORD MissingFunction(FFrame& Stack, UObject* Object, FName Name)
	{
		ScriptAbort(Stack, "Function %s not found in %s", Name.ToText(), UObject::FullNameOf(Object));
		return NR_NoValue;
	}

	// The leading arguments that are local or instance variables passed by
	// value to int or float parameters, copied with the code position and
	// the code's end in registers: each as the argument loop would take it
	// (the variable token's checks, the globals it sets, the four bytes the
	// parameter's copy moves, which must lie in the variable's block). Field
	// moves past the parameters filled. The
	// first argument of any other kind, or one that the loop would refuse
	// or report, is left to the loop, which then does what it always did.
	__attribute__((always_inline)) inline void TakeScalarVariableArguments(FFrame& Stack, UField*& Field, BYTE* Locals, INT LocalSize)
	{
		const UStruct* Node = Stack.Node;
		if (!IntStatementTokensIntact || ScriptAborted || ScriptStepDepth >= MAX_SCRIPT_STEP_DEPTH || !Node || !Node->Script)
			return;
		constexpr INT TokenBytes = 5; // the token and a 4-byte property address
		const BYTE* Start = Node->Script;
		const BYTE* End = Start + Node->ScriptSize;
		BYTE* Code = Stack.Code;
		if (Code < Start || Code > End)
			return;
		UObject* Object = Stack.Object;
		const INT CallerLocalSize = Node->DataSize;
		const bool CallerOutParms = Stack.OutParmCount != 0;
		bool Took = false;
		while (End - Code >= TokenBytes && *Code <= EX_InstanceVariable)
		{
			UProperty* Parm = (UProperty*)Field;
			if (!IsPropertyField(Parm) || (Parm->PropFlags & (PF_Parm | PF_OutParm)) != PF_Parm || Parm->ArrayCount != 1 ||
				(Parm->Class != UIntProperty::PrivateStaticClass && Parm->Class != UFloatProperty::PrivateStaticClass) ||
				!FitsInBlock(Parm, LocalSize))
				break;
			uint32_t Reference;
			memcpy(&Reference, Code + 1, 4);
			UProperty* Property = (UProperty*)PlatformPtr(Reference);
			if (!IsPropertyField(Property))
				break;
			const BYTE* Variable;
			UObject* Owner;
			if (*Code == EX_LocalVariable)
			{
				if (!Stack.LocalData || Property->Outer != Node || !HasRoomInBlock(Property, CallerLocalSize, 4) ||
					(CallerOutParms && (Property->PropFlags & PF_OutParm)))
					break;
				Variable = Stack.LocalData + Property->Offset;
				Owner = nullptr;
			}
			else
			{
				if (!Object || !HasRoomInBlock(Property, ObjectDataSize(Object), 4) || !IsVariableOfClass(Object->Class, Property))
					break;
				Variable = (BYTE*)Object + Property->Offset;
				Owner = Object;
			}
			ScriptPropertyAddress = (BYTE*)Variable;
			ScriptProperty = Property;
			ScriptPropertyObject = Owner;
			memmove(Locals + Parm->Offset, Variable, 4);
			Code += TokenBytes;
			Field = Field->Next;
			Took = true;
		}
		if (Took)
			Stack.Code = Code;
	}

	UFunction* FindCallable(UObject* Object, FName Name, UBOOL GlobalOnly)
	{
		UFunction* Function = Object ? Object->FindScriptFunction(Name, GlobalOnly) : nullptr;
		return IsFunctionField(Function) ? Function : nullptr;
	}
}

// Events from native code.

void UObject::CallEvent(UFunction* Function, void* Parms)
{
	if (!ScriptingEnabled || !Function)
		return;
	if (ProbeEventOff(this, Function))
		return;
	if (IsPendingDelete())
		return;
	if (Function->NativeIndex != 0)
		return;
	const bool Native = (Function->FunctionFlags & FF_Native) != 0;
	if (Native && !IsOfflineBuild() && CallRemoteFunction(Function, Parms, nullptr))
		return;
	FNative Entry = EntryOf(Function);

	FScriptEntry Run;
	// The parameter block serves as the local block when it is one.
	const bool Direct = Native || Function->DataSize <= Function->ParamsSize;
	FScriptBuffer Block(Direct ? 0 : Function->DataSize);
	BYTE* Locals = Direct ? (BYTE*)Parms : Block.GetData();
	if (!Direct && Parms)
		memcpy(Locals, Parms, Function->ParamsSize);

	FFrame Frame(this, Function, Function->Script, Locals);
	const bool HasReturn = Function->ReturnValueOffset != 0xFFFF && Locals;
	void* Result = HasReturn ? (void*)(Locals + Function->ReturnValueOffset) : (void*)DiscardResult;
	DWORD Bits = Entry(this, Frame, Result);
	if (HasReturn)
	{
		if (Bits == NR_Text)
			SetStringResult(Result, ScriptResultText);
		else if (Bits == NR_Variable && ScriptPropertyAddress)
			ScriptAssignSingle(ScriptProperty, Result, ScriptPropertyAddress);
	}
	ScriptResultText = nullptr;

	if (!Direct)
	{
		if (Parms)
			memcpy(Parms, Locals, Function->ParamsSize);
		// The parameters' data now belongs to the caller's block; the
		// locals' goes.
		for (UProperty* P = Function->ConstructList; P; P = P->NextConstructed)
			if (!Parms || !(P->PropFlags & PF_Parm))
				if (FitsInBlock(P, Function->DataSize))
					P->DestroyValue(Locals + P->Offset);
	}
}

namespace
{
	// A native called as an event reads its operands from its own code,
	// which must pass it each parameter of the block in order (a parameter
	// or local variable token naming it, both read from the block) before
	// the end of parameters. A native without that code would read none of
	// the block: every parameter would be zero.
	bool NativeTakesBlock(const UFunction* Function)
	{
		if (!(Function->FunctionFlags & FF_Native))
			return true;
		const BYTE* Code = Function->Script;
		const BYTE* End = Code ? Code + Function->ScriptSize : nullptr;
		for (const UField* Field = Function->FirstChild; IsPropertyField(Field) && (((const UProperty*)Field)->PropFlags & PF_Parm);
			 Field = Field->Next)
		{
			if (((const UProperty*)Field)->PropFlags & PF_ReturnParm)
				continue;
			if (!Code || End - Code < 5 || (*Code != EX_NativeParm && *Code != EX_LocalVariable))
				return false;
			uint32_t Reference;
			memcpy(&Reference, Code + 1, 4);
			if (PlatformPtr(Reference) != (const void*)Field)
				return false;
			Code += 5;
		}
		return true;
	}
}

bool CallEventWith(UObject* Object, FName Name, void* Parms, INT Size)
{
	UFunction* Event = Object->FindScriptFunction(Name);
	// A script class from outside may declare the event with more
	// parameters than native code fills.
	if (!Event || Event->ParamsSize > Size || !NativeTakesBlock(Event))
		return false;
	Object->CallEvent(Event, Parms);
	return true;
}

namespace
{
	// The object a delegate calls, checked: a value that is no object (the
	// script wrote it) is none, and one about to go is forgotten with its
	// function's name.
	UObject* CheckedDelegateObject(FScriptDelegate& Delegate)
	{
		if (Delegate.Object && !UObject::IsLiveObject(Delegate.Object))
			Delegate.Object = nullptr;
		if (Delegate.Object && Delegate.Object->IsPendingDelete())
		{
			Delegate.Object = nullptr;
			Delegate.FunctionName = FName();
		}
		return Delegate.Object;
	}
}

void UObject::CallDelegate(FName DefaultName, FScriptDelegate* Delegate, void* Parms)
{
	if (Delegate)
		CheckedDelegateObject(*Delegate);
	UObject* Target = Delegate && Delegate->Object ? Delegate->Object : this;
	FName Name = Delegate && Delegate->Object ? Delegate->FunctionName : DefaultName;
	Target->CallEvent(FindCallable(Target, Name, 0), Parms);
}

// Calls from bytecode.

DWORD UObject::CallScriptFunction(FFrame& Stack, void* Result, UFunction* Function)
{
	if (!Function)
		return MissingFunction(Stack, this, FName());
	if (Function->NativeIndex != 0)
		return EntryOf(Function)(this, Stack, Result);
	bool SentAway = false;
	if (Function->FunctionFlags & FF_Native)
	{
		if (!IsOfflineBuild())
		{
			FScriptBuffer Scratch(1024);
			SentAway = CallRemoteFunction(Function, Scratch.GetData(), &Stack);
		}
		if (!SentAway)
			return EntryOf(Function)(this, Stack, Result);
	}

	// The callee's frame over a cleared local block.
	const INT LocalSize = Function->DataSize;
	FScriptBuffer Block(LocalSize);
	BYTE* Locals = Block.GetData();
	FOutParmRecord OutParms[MAX_OUT_PARMS];
	FFrame Frame(this, Function, Function->Script, Locals);
	Frame.OutParms = OutParms;

	// The arguments, one per parameter, up to the end of parameters.
	UField* Field = Function->FirstChild;
	TakeScalarVariableArguments(Stack, Field, Locals, LocalSize);
	while (!ScriptAborted)
	{
		if (!CodeHolds(Stack, 1))
		{
			ScriptCodeFault(Stack);
			break;
		}
		if (*Stack.Code == EX_EndFunctionParms)
			break;
		UProperty* Parm = IsPropertyField(Field) && (((UProperty*)Field)->PropFlags & PF_Parm) ? (UProperty*)Field : nullptr;
		if (!Parm || !FitsInBlock(Parm, LocalSize))
		{
			ScriptAbort(Stack, "Too many arguments for %s", Function->GetFullName());
			break;
		}
		Field = Field->Next;
		BYTE* Slot = Locals + Parm->Offset;
		// A variable passed by value is copied as the parameter's type, so
		// the parameter's size must lie in the variable's block; one that
		// does not (a byte variable at the block's end given to an int) leaves
		// the parameter cleared.
		const INT ParmBytes = Parm->GetSize();
		if (!(Parm->PropFlags & PF_OutParm))
		{
			if (const BYTE* Variable = TakeVariableOperand(Stack, Stack.Object, ParmBytes))
			{
				// Ints and floats inline; the rest through the full copy.
				if (!AssignFourByteScalar(Parm, Slot, Variable))
					ScriptAssignComplete(Parm, Slot, Variable);
				continue;
			}
		}
		ScriptPropertyAddress = nullptr;
		ScriptPropertyObject = nullptr;
		DWORD Bits = StepInline(Stack.Object, Stack, Slot);
		if (!(Parm->PropFlags & PF_OutParm))
		{
			if (Bits == NR_Text)
			{
				if (IsStrProperty(Parm))
					*(FString*)Slot = ScriptResultText ? ScriptResultText : "";
				ScriptResultText = nullptr;
			}
			else if (Bits == NR_Variable && ScriptPropertyAddress && StepVariableHasRoom(Stack, ScriptPropertyAddress, ParmBytes))
			{
				ScriptAssignComplete(Parm, Slot, ScriptPropertyAddress);
			}
		}
		else if (Bits != NR_NoValue && ScriptPropertyAddress && Frame.OutParmCount < MAX_OUT_PARMS)
		{
			// A bool parameter keeps its slot and goes back with the
			// caller's mask; any other reaches the caller's variable.
			DWORD Mask = 0;
			if (IsBoolProperty(Parm))
				Mask = IsBoolProperty(ScriptProperty) ? ((UBoolProperty*)ScriptProperty)->ValueBit : 1;
			OutParms[Frame.OutParmCount++] = FOutParmRecord{Parm, ScriptPropertyAddress, Mask};
			NoteNetDirty(ScriptPropertyObject, ScriptProperty);
		}
	}
	SkipEndOfParmsInline(Stack);

	DWORD Bits = SentAway || ScriptAborted ? NR_NotRun : ProcessScript(this, Frame, Result);

	// The value reaches the caller's buffer.
	if (Result != DiscardResult)
	{
		if (Bits == NR_Variable && InsideBlock(ScriptPropertyAddress, Locals, LocalSize))
		{
			ScriptAssignSingle(ScriptProperty, Result, ScriptPropertyAddress);
			Bits = NR_Written;
		}
		else if (Bits == NR_NoValue || Bits == NR_NotRun)
		{
			Bits = NR_Written;
		}
		else if (Bits == NR_Text)
		{
			SetStringResult(Result, ScriptResultText);
			ScriptResultText = nullptr;
			Bits = NR_Written;
		}
	}
	else if (Bits == NR_Variable && InsideBlock(ScriptPropertyAddress, Locals, LocalSize))
	{
		ScriptPropertyAddress = nullptr;
		Bits = NR_NoValue;
	}

	// Bool out parameters go back; the block's data goes.
	for (INT i = 0; i < Frame.OutParmCount; i++)
	{
		const FOutParmRecord& Record = OutParms[i];
		if (!Record.BoolMask)
			continue;
		DWORD Bit = ((UBoolProperty*)Record.Parm)->ValueBit;
		DWORD* Word = (DWORD*)Record.Address;
		if (*(const DWORD*)(Locals + Record.Parm->Offset) & Bit)
			*Word |= Record.BoolMask;
		else
			*Word &= ~Record.BoolMask;
	}
	for (UProperty* P = Function->ConstructList; P; P = P->NextConstructed)
		if (FitsInBlock(P, LocalSize))
			P->DestroyValue(Locals + P->Offset);
	return Bits;
}

// The bytecode runner.

DWORD UObject::ProcessScript(UObject* Context, FFrame& Stack, void* Result)
{
	UFunction* Function = IsFunctionField(Stack.Node) ? (UFunction*)Stack.Node : nullptr;
	if (!Function)
		return NR_NotRun;
	if (!IsOfflineBuild() && Context->CallRemoteFunction(Function, Stack.LocalData, nullptr))
		return NR_NotRun;
	if (ProbeEventOff(Context, Function))
		return NR_NotRun;
	const bool Singular = (Function->FunctionFlags & FF_Singular) != 0;
	if (Singular)
	{
		if (Context->Flags & OF_SingularRunning)
			return NR_NotRun;
		Context->Flags |= OF_SingularRunning;
	}

	FScriptEntry Run;
	DWORD Bits = NR_NoValue;
	if (ScriptCallDepth >= MAX_SCRIPT_CALL_DEPTH)
	{
		ScriptAbort(Stack, "Script calls nested deeper than %i in %s", MAX_SCRIPT_CALL_DEPTH, Function->GetFullName());
		Bits = NR_NotRun;
	}
	else if (Stack.Code || Function->ScriptSize > 0)
	{
		ScriptCallDepth++;
		RunFunctionStatements(Context, Stack);
		if (!ScriptAborted)
		{
			Stack.Code++;
			if (!CodeHolds(Stack, 1))
				ScriptCodeFault(Stack);
			else if (*Stack.Code != EX_NoReturnValue)
				Bits = DispatchInline(Context, Stack, Result);
		}
		if (ScriptAborted)
			Bits = NR_NoValue;
		ScriptCallDepth--;
	}
	if (Singular)
		Context->Flags &= ~OF_SingularRunning;
	return Bits;
}

// Call tokens.

DWORD UObject::execVirtualFunction(UObject* Context, FFrame& Stack, void* Result)
{
	FName Name = Stack.ReadName();
	UFunction* Function = FindCallable(Context, Name, 0);
	if (!Function)
		return MissingFunction(Stack, Context, Name);
	return Context->CallScriptFunction(Stack, Result, Function);
}

DWORD UObject::execGlobalFunction(UObject* Context, FFrame& Stack, void* Result)
{
	FName Name = Stack.ReadName();
	UFunction* Function = FindCallable(Context, Name, 1);
	if (!Function)
		return MissingFunction(Stack, Context, Name);
	return Context->CallScriptFunction(Stack, Result, Function);
}

DWORD UObject::execFinalFunction(UObject* Context, FFrame& Stack, void* Result)
{
	UObject* Reference = ReadObjectInline(Stack);
	if (!IsFunctionField(Reference))
		return MissingFunction(Stack, Context, FName());
	// The code names the function itself: it must be one of the object's
	// class (or of a class it derives from), or it would run on data of
	// another layout.
	UClass* Owner = ((UFunction*)Reference)->GetOwnerClass();
	if (!Owner || !Context->IsA(Owner))
	{
		ScriptAbort(Stack, "Function %s called on %s", Reference->GetFullName(), UObject::FullNameOf(Context));
		return NR_NoValue;
	}
	return Context->CallScriptFunction(Stack, Result, (UFunction*)Reference);
}

DWORD UObject::execDelegateCall(UObject* Context, FFrame& Stack, void* Result)
{
	UObject* Reference = Stack.ReadObject();
	FName DefaultName = Stack.ReadName();
	if (ScriptAborted)
		return NR_NoValue;
	UProperty* Property = (UProperty*)Reference;
	if (!IsDelegateProperty(Property) || !FitsInBlock(Property, ObjectDataSize(Context)) || !IsVariableOfClass(Context->Class, Property))
	{
		ScriptAbort(Stack, "Bad delegate reference in %s", Stack.Node->GetFullName());
		return NR_NoValue;
	}
	FScriptDelegate* Delegate = (FScriptDelegate*)((BYTE*)Context + Property->Offset);
	CheckedDelegateObject(*Delegate);
	UObject* Target = Delegate->Object ? Delegate->Object : Context;
	FName Name = Delegate->Object ? Delegate->FunctionName : DefaultName;
	UFunction* Function = FindCallable(Target, Name, 0);
	if (!Function)
		return MissingFunction(Stack, Target, Name);
	return Target->CallScriptFunction(Stack, Result, Function);
}

// Replication conditions.

DWORD EvaluateScriptExpression(UObject* Object, UStruct* Node, INT Offset)
{
	if (!Object || !Node || !Node->Script || Offset < 0 || Offset >= Node->ScriptSize)
		return 0;
	FScriptEntry Run;
	FFrame Frame(Object, Node, Node->Script + Offset, nullptr);
	return (DWORD)Frame.ReadIntParm();
}
