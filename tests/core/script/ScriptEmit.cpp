/*
 * Turns script expressions into closures that append tokens to an assembler, so operands nest the
 * way the script call would. Nothing is emitted until RunExpression calls the outermost closure,
 * which runs its operand closures in order. The finished code is then stepped once in a new frame,
 * and both its result bits and its end position are taken.
 */
#include "tests/core/script/ScriptEmit.h"
#include "core/script/Script.h"

#include <cstring>
#include <gtest/gtest.h>

FEmit Op(INT Number, std::vector<FEmit> Args)
{
	return [=](FScriptAssembler& A) {
		A.Native(Number);
		for (const FEmit& Arg : Args)
			Arg(A);
		A.EndParms();
	};
}

FEmit Cast(BYTE Number, FEmit Arg)
{
	return [=](FScriptAssembler& A) {
		A.Token(Tok::PrimitiveCast).Byte(Number);
		Arg(A);
	};
}

FEmit I(INT V)
{
	return [=](FScriptAssembler& A) { A.IntConst(V); };
}
FEmit F(FLOAT V)
{
	return [=](FScriptAssembler& A) { A.FloatConst(V); };
}
FEmit B(BYTE V)
{
	return [=](FScriptAssembler& A) { A.ByteConst(V); };
}
FEmit S(const TCHAR* V)
{
	// Only the pointer is captured, so the text must outlive the closure.
	return [=](FScriptAssembler& A) { A.StringConst(V); };
}
FEmit Bool(bool V)
{
	return [=](FScriptAssembler& A) { A.Token(V ? Tok::True : Tok::False); };
}
FEmit Vec(FLOAT X, FLOAT Y, FLOAT Z)
{
	return [=](FScriptAssembler& A) { A.VectorConst(X, Y, Z); };
}
FEmit Rot(INT P, INT Y, INT R)
{
	return [=](FScriptAssembler& A) { A.RotationConst(P, Y, R); };
}
FEmit Var(UProperty* P)
{
	return [=](FScriptAssembler& A) { A.Instance(P); };
}
FEmit Omitted()
{
	return [](FScriptAssembler& A) { A.Token(Tok::Nothing); };
}

FEmit NameConst(const TCHAR* Text, _WORD Number)
{
	return [=](FScriptAssembler& A) {
		FName N(Text);
		// Replaces bytes 2 and 3 of the name with the number; the first two keep what the
		// constructor put there.
		memcpy((BYTE*)&N + 2, &Number, 2);
		A.Byte(Tok::NameConst).Name(N);
	};
}

FEmit NoneMember(UProperty* P)
{
	return [=](FScriptAssembler& A) {
		A.Token(Tok::Context).Token(Tok::NoObject);
		INT Hole = A.BeginMember((BYTE)P->ElementBytes);
		A.Instance(P);
		A.EndMember(Hole);
	};
}

DWORD RunExpression(UObject* Object, UStruct* Expr, const FEmit& Emit, void* Out)
{
	FScriptAssembler A;
	Emit(A);
	INT End = A.Here();
	// End is taken before this closing token, so Step must stop in front of it.
	A.Token(Tok::Nothing);
	A.InstallInto(Expr);
	FFrame Frame(Object, Expr, Expr->Script);
	DWORD Bits = Frame.Step(Object, Out);
	EXPECT_EQ(Frame.Code - Expr->Script, End);
	return Bits;
}
