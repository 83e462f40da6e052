// The statement loop of a function body. Statements of the few shapes that
// integer loops are made of (jumps, a conditional jump on an int
// comparison, int assignment operators and increments on variables, with
// local or instance variables and int constants as operands) run here with
// the code position in a register; every other statement, and every one of
// these shapes that would report something (code that ends, a bad variable
// reference, a jump outside the code, expressions nested too deeply), goes
// through the ordinary step, which then does exactly what it always did.
// A statement taken here leaves the machine as its tokens would: the
// variable globals describe the last variable read, the loop count moves
// on each jump taken, and Code is stored back before anything else can
// look at it.
#include "core/script/ScriptCode.h"
#include "core/script/NativeOperands.h"

#include <cstring>

namespace
{
	// Expression levels a statement taken here would nest below the
	// statement's own step (the conditional jump's comparison and its
	// operands).
	constexpr INT FAST_STATEMENT_NESTING = 3;

	// Token numbers of the natives these statements call.
	enum EFastNative : BYTE
	{
		FN_LessInt = 150,
		FN_GreaterInt = 151,
		FN_LessEqualInt = 152,
		FN_GreaterEqualInt = 153,
		FN_EqualEqualInt = 154,
		FN_NotEqualInt = 155,
		FN_AddEqualInt = 161,
		FN_SubtractEqualInt = 162,
		FN_PreIncrementInt = 163,
		FN_PreDecrementInt = 164,
		FN_PostIncrementInt = 165,
		FN_PostDecrementInt = 166,
	};

	// The running function's code and data, held in registers for the run.
	struct FFastFrame
	{
		BYTE* Start;
		BYTE* End;
		BYTE* Locals;
		UObject* Object;
		const UStruct* Node;
		INT LocalSize;
		INT ObjectSize;
		bool OutParms; // the frame has out parameters: its locals need the full look-up
	};

	// The variable read last: what the variable globals get.
	struct FLastVariable
	{
		BYTE* Address = nullptr;
		UProperty* Property = nullptr;
		UObject* Owner = nullptr;
	};

	// A local or instance variable token at Code (in the code, with Code
	// below End) with room for an int operand: its address, Code past it.
	// False, with nothing moved, for any other token, a reference the
	// token's routine would report or a variable without four bytes of room
	// (the ordinary operand readers refuse it the same way).
	__attribute__((always_inline)) inline bool TakeVariable(const FFastFrame& F, BYTE*& Code, FLastVariable& Last)
	{
		constexpr INT TokenBytes = 5;
		if (F.End - Code < TokenBytes)
			return false;
		const BYTE Token = *Code;
		if (Token > EX_InstanceVariable)
			return false;
		uint32_t Reference;
		memcpy(&Reference, Code + 1, 4);
		UProperty* Property = (UProperty*)PlatformPtr(Reference);
		if (!IsPropertyField(Property))
			return false;
		if (Token == EX_LocalVariable)
		{
			if (!F.Locals || Property->Outer != F.Node || !HasRoomInBlock(Property, F.LocalSize, 4) ||
				(F.OutParms && (Property->PropFlags & PF_OutParm)))
				return false;
			Last = FLastVariable{F.Locals + Property->Offset, Property, nullptr};
		}
		else
		{
			if (!F.Object || !HasRoomInBlock(Property, F.ObjectSize, 4) || !IsVariableOfClass(F.Object->Class, Property))
				return false;
			Last = FLastVariable{(BYTE*)F.Object + Property->Offset, Property, F.Object};
		}
		Code += TokenBytes;
		return true;
	}

	// An int operand at Code: a variable's first four bytes or an int
	// constant.
	__attribute__((always_inline)) inline bool TakeInt(const FFastFrame& F, BYTE*& Code, INT& Value, FLastVariable& Last)
	{
		if (Code >= F.End)
			return false;
		switch (*Code)
		{
		case EX_LocalVariable:
		case EX_InstanceVariable:
			if (!TakeVariable(F, Code, Last))
				return false;
			memcpy(&Value, Last.Address, 4);
			return true;
		case EX_IntConst:
			if (F.End - Code < 5)
				return false;
			memcpy(&Value, Code + 1, 4);
			Code += 5;
			return true;
		case EX_IntConstByte:
			if (F.End - Code < 2)
				return false;
			Value = Code[1];
			Code += 2;
			return true;
		case EX_IntZero:
		case EX_IntOne:
			Value = *Code == EX_IntOne;
			Code++;
			return true;
		default:
			return false;
		}
	}

	// The end-of-parameters byte a native passes over unread.
	__attribute__((always_inline)) inline bool TakeEndOfParms(const FFastFrame& F, BYTE*& Code)
	{
		if (Code >= F.End)
			return false;
		Code++;
		return true;
	}

	// The globals as the last variable token set them (left alone when the
	// statement read no variable).
	__attribute__((always_inline)) inline void PublishVariable(const FLastVariable& Last)
	{
		if (!Last.Address)
			return;
		ScriptPropertyAddress = Last.Address;
		ScriptProperty = Last.Property;
		ScriptPropertyObject = Last.Owner;
	}

	// The comparison of a conditional jump: a native of two int operands.
	__attribute__((always_inline)) inline bool TakeIntComparison(const FFastFrame& F, BYTE*& Code, bool& Value, FLastVariable& Last)
	{
		BYTE* At = Code;
		if (At >= F.End)
			return false;
		const BYTE Native = *At++;
		if (Native < FN_LessInt || Native > FN_NotEqualInt)
			return false;
		INT A, B;
		if (!TakeInt(F, At, A, Last) || !TakeInt(F, At, B, Last) || !TakeEndOfParms(F, At))
			return false;
		switch (Native)
		{
		case FN_LessInt:
			Value = A < B;
			break;
		case FN_GreaterInt:
			Value = A > B;
			break;
		case FN_LessEqualInt:
			Value = A <= B;
			break;
		case FN_GreaterEqualInt:
			Value = A >= B;
			break;
		case FN_EqualEqualInt:
			Value = A == B;
			break;
		default:
			Value = A != B;
			break;
		}
		Code = At;
		return true;
	}

	// Runs statements from Stack.Code while they have one of the shapes
	// above; Stack.Code is then the first one that has not (or the return
	// token, or a stopped script's position). True when one ran.
	bool RunFastStatements(FFrame& Stack)
	{
		if (ScriptStepDepth >= MAX_SCRIPT_STEP_DEPTH - FAST_STATEMENT_NESTING || !IntStatementTokensIntact)
			return false;
		const UStruct* Node = Stack.Node;
		FFastFrame F;
		F.Start = Node->Script;
		F.End = Node->Script + Node->ScriptSize;
		F.Locals = Stack.LocalData;
		F.Object = Stack.Object;
		F.Node = Node;
		F.LocalSize = Node->DataSize;
		F.ObjectSize = Stack.Object ? ObjectDataSize(Stack.Object) : 0;
		F.OutParms = Stack.OutParmCount != 0;
		BYTE* Code = Stack.Code;
		bool Ran = false;
		// Code lies inside the code on every round.
		for (;;)
		{
			BYTE* At = Code + 1;
			FLastVariable Last;
			INT JumpOffset = -1; // a jump taken: its offset, with At behind its operands
			switch (*Code)
			{
			case EX_Jump:
			{
				if (F.End - At < 2)
					goto Leave;
				_WORD Offset;
				memcpy(&Offset, At, 2);
				if (Offset >= F.End - F.Start)
					goto Leave;
				At += 2;
				JumpOffset = Offset;
				break;
			}
			case EX_JumpIfNot:
			{
				if (F.End - At < 3)
					goto Leave;
				_WORD Offset;
				memcpy(&Offset, At, 2);
				At += 2;
				bool Condition;
				if (!TakeIntComparison(F, At, Condition, Last) || (!Condition && Offset >= F.End - F.Start))
					goto Leave;
				PublishVariable(Last);
				if (Condition)
					Code = At;
				else
					JumpOffset = Offset;
				break;
			}
			case FN_AddEqualInt:
			case FN_SubtractEqualInt:
			{
				INT B;
				if (!TakeVariable(F, At, Last))
					goto Leave;
				BYTE* Target = Last.Address;
				if (!TakeInt(F, At, B, Last) || !TakeEndOfParms(F, At))
					goto Leave;
				INT V;
				memcpy(&V, Target, 4);
				V = *Code == FN_AddEqualInt ? WrapAdd(V, B) : WrapSub(V, B);
				memcpy(Target, &V, 4);
				PublishVariable(Last);
				Code = At;
				break;
			}
			case FN_PreIncrementInt:
			case FN_PreDecrementInt:
			case FN_PostIncrementInt:
			case FN_PostDecrementInt:
			{
				if (!TakeVariable(F, At, Last) || !TakeEndOfParms(F, At))
					goto Leave;
				INT V;
				memcpy(&V, Last.Address, 4);
				V = (*Code == FN_PreIncrementInt || *Code == FN_PostIncrementInt) ? WrapAdd(V, 1) : WrapSub(V, 1);
				memcpy(Last.Address, &V, 4);
				PublishVariable(Last);
				Code = At;
				break;
			}
			default:
				goto Leave;
			}
			Ran = true;
			if (JumpOffset >= 0)
			{
				// The loop count moves with Code where the jump's routine
				// has it.
				Stack.Code = At;
				ScriptCountLoop(Stack);
				Code = F.Start + JumpOffset;
				if (ScriptAborted)
					break;
			}
			else if (Code >= F.End)
				break;
		}
	Leave:
		Stack.Code = Code;
		return Ran;
	}
}

bool IntStatementTokensRegistered()
{
	return NativeTable[EX_LocalVariable] == &UObject::execLocalVariable &&
		NativeTable[EX_InstanceVariable] == &UObject::execInstanceVariable && NativeTable[EX_Jump] == &UObject::execJump &&
		NativeTable[EX_JumpIfNot] == &UObject::execJumpIfNot && NativeTable[EX_IntConst] == &UObject::execIntConst &&
		NativeTable[EX_IntConstByte] == &UObject::execIntConstByte && NativeTable[EX_IntZero] == &UObject::execIntZero &&
		NativeTable[EX_IntOne] == &UObject::execIntOne && NativeTable[FN_LessInt] == &UObject::execLess_IntInt &&
		NativeTable[FN_GreaterInt] == &UObject::execGreater_IntInt && NativeTable[FN_LessEqualInt] == &UObject::execLessEqual_IntInt &&
		NativeTable[FN_GreaterEqualInt] == &UObject::execGreaterEqual_IntInt &&
		NativeTable[FN_EqualEqualInt] == &UObject::execEqualEqual_IntInt && NativeTable[FN_NotEqualInt] == &UObject::execNotEqual_IntInt &&
		NativeTable[FN_AddEqualInt] == &UObject::execAddEqual_IntInt &&
		NativeTable[FN_SubtractEqualInt] == &UObject::execSubtractEqual_IntInt &&
		NativeTable[FN_PreIncrementInt] == &UObject::execAddAdd_PreInt &&
		NativeTable[FN_PreDecrementInt] == &UObject::execSubtractSubtract_PreInt &&
		NativeTable[FN_PostIncrementInt] == &UObject::execAddAdd_Int && NativeTable[FN_PostDecrementInt] == &UObject::execSubtractSubtract_Int;
}

void RunFunctionStatements(UObject* Context, FFrame& Stack)
{
	bool TryFast = true;
	while (!ScriptAborted)
	{
		if (!CodeHolds(Stack, 1))
		{
			ScriptCodeFault(Stack);
			return;
		}
		if (*Stack.Code == EX_Return)
			return;
		// After a run of fast statements the next one is known to need the
		// step.
		if (TryFast && RunFastStatements(Stack))
		{
			TryFast = false;
			continue;
		}
		const BYTE* Before = Stack.Code;
		DispatchInline(Context, Stack, DiscardResult);
		// A statement that leaves the code where it was (the end of a
		// parameter list met as a statement) runs again: a loop.
		if (Stack.Code == Before)
			ScriptCountLoop(Stack);
		TryFast = true;
	}
}
