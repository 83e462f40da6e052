#pragma once
#include "devkit/script/ScriptBuilder.h"

#include <functional>
#include <vector>

struct FFrame;

// Pieces of script code for the natives' tests: each emits one expression
// into an assembler, so tables of cases read as the calls they make.
typedef std::function<void(FScriptAssembler&)> FEmit;

// A native by number with its operands and the end token.
FEmit Op(INT Number, std::vector<FEmit> Args);
// A conversion by number.
FEmit Cast(BYTE Number, FEmit Arg);
FEmit I(INT V);
FEmit F(FLOAT V);
FEmit B(BYTE V);
FEmit S(const TCHAR* V);
FEmit Bool(bool V);
FEmit Vec(FLOAT X, FLOAT Y, FLOAT Z);
FEmit Rot(INT P, INT Y, INT R);
FEmit Var(UProperty* P);
// A name constant with its number suffix.
FEmit NameConst(const TCHAR* Text, _WORD Number = 0);
// An operand the call leaves out.
FEmit Omitted();
// A member of a None context (a variable expression without a target).
FEmit NoneMember(UProperty* P);

// Runs one expression on Object with Expr as its code holder, into Out;
// the expression must consume exactly its own code.
DWORD RunExpression(UObject* Object, UStruct* Expr, const FEmit& Emit, void* Out);
