/*
 * Passes script bytecode through an archive one token at a time, storing the bytes, names and
 * object references that come back in the same place. The token byte picks the operand layout, and
 * nested expressions are handled by recursion, so one call to UStruct::SerializeScriptToken covers
 * a token with everything below it. All levels share one position, passed by reference, and the
 * archive's error flag. The helpers answer false after a failure, which lets a case chain its
 * operands with && and stop at the first bad one.
 */
#include "core/object/Class.h"
#include "core/script/ScriptTokens.h"
#include "platform/MemoryMap.h"

#include <cstring>

static_assert(sizeof(FName) == 4, "a name inside bytecode takes 4 bytes");

namespace
{
	// Streams the tokens of one script. Every operand is checked against the
	// script's size before it is touched: a token that would pass the end,
	// or expressions nested deeper than a script may be, set the archive's
	// error and move the position to the end, so that every loop over the
	// code stops.
	class FTokenWalker
	{
	public:
		FTokenWalker(UStruct* InStruct, FArchive& InAr)
			: Code(InStruct->Script),
			  Size(InStruct->ScriptSize),
			  Ar(InAr) {}

		BYTE Expression(INT& Pos, INT Depth);

	private:
		BYTE* Code;
		INT Size;
		FArchive& Ar;

		bool Fail(INT& Pos)
		{
			Ar.IsError = 1;
			Pos = Size;
			return false;
		}
		bool Room(INT& Pos, INT Count)
		{
			// Comparing with Size - Pos avoids the overflow that Pos + Count could have. With Size
			// 10 and Pos 8, a 4-byte operand fails because 4 > 2.
			if (Ar.IsError || !Code || Pos < 0 || Count > Size - Pos)
				return Fail(Pos);
			return true;
		}
		bool Bytes(INT& Pos, INT Count)
		{
			if (!Room(Pos, Count))
				return false;
			// The archive works directly on the code, so after a load Code holds the new bytes.
			// Expression and WordAt rely on this when they look back at what was just passed.
			Ar.Serialize(Code + Pos, Count);
			Pos += Count;
			return !Ar.IsError || Fail(Pos);
		}
		bool Name(INT& Pos, FName* Out = nullptr)
		{
			if (!Room(Pos, 4))
				return false;
			FName Value;
			// Operands follow one another unaligned, so they are copied out and back with memcpy.
			memcpy(&Value, Code + Pos, 4);
			Ar << Value;
			memcpy(Code + Pos, &Value, 4);
			Pos += 4;
			if (Out)
				*Out = Value;
			return !Ar.IsError || Fail(Pos);
		}
		bool Object(INT& Pos)
		{
			if (!Room(Pos, 4))
				return false;
			uint32_t Address;
			memcpy(&Address, Code + Pos, 4);
			// The code keeps 32-bit addresses. The reference is widened to a pointer for the
			// archive, which may replace it, and the result is narrowed again.
			UObject* Value = (UObject*)PlatformPtr(Address);
			Ar.SerializeObjectRef(Value);
			// Objects live in engine memory, below 4 GiB.
			if ((uintptr_t)Value > 0xFFFFFFFFu)
				return Fail(Pos);
			Address = PlatformAddr32(Value);
			memcpy(Code + Pos, &Address, 4);
			Pos += 4;
			return !Ar.IsError || Fail(Pos);
		}
		bool Expressions(INT& Pos, INT Depth, INT Count)
		{
			for (INT i = 0; i < Count; i++)
			{
				Expression(Pos, Depth + 1);
				if (Ar.IsError)
					return false;
			}
			return true;
		}
		bool UntilEndOfParms(INT& Pos, INT Depth)
		{
			for (;;)
			{
				BYTE Token = Expression(Pos, Depth + 1);
				if (Ar.IsError)
					return false;
				// A nested call consumes its own end token and returns the call's token, so the
				// end seen here belongs to this parameter list.
				if (Token == EX_EndFunctionParms)
					return true;
			}
		}
		_WORD WordAt(INT Pos) const
		{
			_WORD W;
			memcpy(&W, Code + Pos, 2);
			return W;
		}
	};

	BYTE FTokenWalker::Expression(INT& Pos, INT Depth)
	{
		// The outermost token has depth 0, so the deepest level accepted is 1023.
		if (Depth >= MAX_SCRIPT_NESTING || !Bytes(Pos, 1))
		{
			Fail(Pos);
			return EX_Nothing;
		}
		const BYTE Token = Code[Pos - 1];

		// The ranges are tested from the top down. Token 0x96 is a native followed by parameters,
		// 0x65 has a second number byte first, and 0x50 ends here without operands.
		if (Token >= EX_FirstNative)
		{
			UntilEndOfParms(Pos, Depth);
			return Token;
		}
		if (Token >= EX_ExtendedNative)
		{
			if (Bytes(Pos, 1))
				UntilEndOfParms(Pos, Depth);
			return Token;
		}
		if (Token >= EX_FirstPlain)
			return Token;

		switch (Token)
		{
		case EX_LocalVariable:
		case EX_InstanceVariable:
		case EX_DefaultVariable:
		case EX_ObjectConst:
		case EX_NativeParm:
			Object(Pos);
			break;

		// 0x04 is EX_Return. A return without a value has 0x46 behind it, which is read as an
		// expression without operands.
		case 0x04:
		case EX_GotoLabel:
		case EX_EatString:
		case EX_DynArrayLength:
			Expressions(Pos, Depth, 1);
			break;

		// Line information, as the interpreter reads it: a version, and
		// for version 100 the line, the position and a text.
		case EX_LineInfo:
		{
			INT Version = Pos;
			if (!Bytes(Pos, 4))
				break;
			DWORD V;
			memcpy(&V, Code + Version, 4);
			// Any version other than 100 ends after its four bytes.
			if (V == 100 && Bytes(Pos, 4) && Bytes(Pos, 4))
			{
				while (Bytes(Pos, 1) && Code[Pos - 1] != 0)
				{
				}
			}
			break;
		}

		case EX_Switch:
		case EX_PrimitiveCast:
			if (Bytes(Pos, 1))
				Expressions(Pos, Depth, 1);
			break;

		case EX_Jump:
			Bytes(Pos, 2);
			break;

		case EX_JumpIfNot:
		case EX_Assert:
		case 0x18:
			if (Bytes(Pos, 2))
				Expressions(Pos, Depth, 1);
			break;

		case EX_Case:
			// The word 0xFFFF marks a case with no value expression behind it.
			if (Bytes(Pos, 2) && WordAt(Pos - 2) != 0xFFFF)
				Expressions(Pos, Depth, 1);
			break;

		case EX_LabelTable:
			for (;;)
			{
				FName Label;
				// The four bytes are read before the name is tested, so the closing None entry is
				// passed in full.
				if (!Name(Pos, &Label) || !Bytes(Pos, 4) || Label.IsNone())
					break;
			}
			break;

		case EX_Let:
		case EX_DynArrayElement:
		case EX_LetBool:
		case EX_ArrayElement:
		case EX_LetDelegate:
			Expressions(Pos, Depth, 2);
			break;

		case EX_New:
			Expressions(Pos, Depth, 4);
			break;

		case EX_ClassContext:
		case EX_Context:
			if (Expressions(Pos, Depth, 1) && Bytes(Pos, 2) && Bytes(Pos, 1))
				Expressions(Pos, Depth, 1);
			break;

		case EX_MetaCast:
		case EX_DynamicCast:
		case EX_StructMember:
			if (Object(Pos))
				Expressions(Pos, Depth, 1);
			break;

		case EX_VirtualFunction:
		case EX_GlobalFunction:
			if (Name(Pos))
				UntilEndOfParms(Pos, Depth);
			break;

		case EX_FinalFunction:
			if (Object(Pos))
				UntilEndOfParms(Pos, Depth);
			break;

		case EX_IntConst:
		case EX_FloatConst:
			Bytes(Pos, 4);
			break;

		case EX_StringConst:
			while (Bytes(Pos, 1) && Code[Pos - 1] != 0)
			{
			}
			break;

		case EX_UnicodeStringConst:
			while (Bytes(Pos, 2) && WordAt(Pos - 2) != 0)
			{
			}
			break;

		case EX_NameConst:
		case EX_DelegateProperty:
			Name(Pos);
			break;

		case EX_RotationConst:
		case EX_VectorConst:
			if (Bytes(Pos, 4) && Bytes(Pos, 4))
				Bytes(Pos, 4);
			break;

		case EX_ByteConst:
		case EX_IntConstByte:
			Bytes(Pos, 1);
			break;

		case EX_Iterator:
			if (Expressions(Pos, Depth, 1))
				Bytes(Pos, 2);
			break;

		case EX_StructCmpEq:
		case EX_StructCmpNe:
			if (Object(Pos))
				Expressions(Pos, Depth, 2);
			break;

		case EX_DynArrayInsert:
		case EX_DynArrayRemove:
			Expressions(Pos, Depth, 3);
			break;

		case EX_DelegateFunction:
			if (Object(Pos))
				Name(Pos);
			break;

		default:
			// 0x03, 0x08, 0x0B, 0x15, 0x16, 0x17, 0x25-0x28, 0x2A, 0x2B,
			// 0x2D, 0x30, 0x31, 0x35, 0x3A-0x3F, and the marker 0x46
			// behind a return without a value: no operands.
			break;
		}
		return Token;
	}
}

// Position ends behind the token, or at ScriptSize after a failure. A failure inside an operand
// still returns the token read, and EX_Nothing is also a real token, so Ar.IsError is what tells
// the caller.
BYTE UStruct::SerializeScriptToken(INT& Position, FArchive& Ar)
{
	FTokenWalker Walker(this, Ar);
	return Walker.Expression(Position, 0);
}
