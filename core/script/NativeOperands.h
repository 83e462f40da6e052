#pragma once
#include "core/object/Property.h"
#include "core/script/Script.h"
#include "core/math/Vector.h"
#include "core/math/Rotator.h"

#include <cstring>

// Operand and result helpers of the base class's natives.

// A script vector is three floats (12 bytes), a rotator three ints.
struct FScriptVector
{
	FLOAT X, Y, Z;
};

inline FVector ReadVectorParm(FFrame& Stack)
{
	FScriptVector V;
	Stack.ReadStructParm(&V, sizeof(V));
	return FVector(V.X, V.Y, V.Z);
}
inline FRotator ReadRotatorParm(FFrame& Stack)
{
	FRotator R;
	Stack.ReadStructParm(&R, sizeof(R));
	return R;
}
// The same for an operand whose declaration gives a default, which stays
// when the operand is left out.
inline FVector ReadVectorParmOr(FFrame& Stack, const FVector& Default)
{
	FScriptVector V = {Default.X, Default.Y, Default.Z};
	Stack.ReadStructParmWithDefault(&V, sizeof(V));
	return FVector(V.X, V.Y, V.Z);
}
inline FRotator ReadRotatorParmOr(FFrame& Stack, const FRotator& Default)
{
	FRotator R = Default;
	Stack.ReadStructParmWithDefault(&R, sizeof(R));
	return R;
}
// An out operand: the caller's variable when its own size holds Bytes;
// null when the call passed none or one too small for the value.
inline BYTE* ReadOutVariable(FFrame& Stack, INT Bytes)
{
	BYTE* Address = Stack.ReadVariableParm(Bytes);
	return Address && ScriptProperty && ScriptProperty->ElementBytes >= Bytes ? Address : nullptr;
}
inline void WriteVector(void* Result, const FVector& V)
{
	FScriptVector* Out = (FScriptVector*)Result;
	Out->X = V.X;
	Out->Y = V.Y;
	Out->Z = V.Z;
}
inline void WriteRotator(void* Result, const FRotator& R)
{
	*(FRotator*)Result = R;
}

// A native with the out parameters of a view calculation (the view object,
// the camera location and rotation): reads them, ends the parameters,
// hands what the caller's variables held to Calc(ViewObject, Location,
// Rotation) and writes back what it left; a parameter given without a
// variable is read into a local and dropped.
template<class TObject, class FCalc> void RunViewCalculationNative(FFrame& Stack, FCalc&& Calc)
{
	BYTE* ObjectOut = ReadOutVariable(Stack, (INT)sizeof(TObject*));
	BYTE* LocationOut = ReadOutVariable(Stack, (INT)sizeof(FScriptVector));
	BYTE* RotationOut = ReadOutVariable(Stack, (INT)sizeof(FRotator));
	Stack.SkipEndOfParms();
	TObject* ViewObject = nullptr;
	FScriptVector Location = {0.f, 0.f, 0.f};
	FRotator Rotation;
	if (ObjectOut)
		std::memcpy(&ViewObject, ObjectOut, sizeof(ViewObject));
	if (LocationOut)
		std::memcpy(&Location, LocationOut, sizeof(Location));
	if (RotationOut)
		std::memcpy(&Rotation, RotationOut, sizeof(Rotation));
	FVector CameraLocation(Location.X, Location.Y, Location.Z);
	Calc(ViewObject, CameraLocation, Rotation);
	if (ObjectOut)
		std::memcpy(ObjectOut, &ViewObject, sizeof(ViewObject));
	if (LocationOut)
		WriteVector(LocationOut, CameraLocation);
	if (RotationOut)
		WriteRotator(RotationOut, Rotation);
}

// 32-bit arithmetic that wraps (done in unsigned).
inline INT WrapAdd(INT A, INT B) { return (INT)((DWORD)A + (DWORD)B); }
inline INT WrapSub(INT A, INT B) { return (INT)((DWORD)A - (DWORD)B); }
inline INT WrapMul(INT A, INT B) { return (INT)((DWORD)A * (DWORD)B); }

// Results written into the native's result buffer; each answers the
// written-value result code.
inline DWORD PutInt(void* Result, INT V)
{
	memcpy(Result, &V, sizeof(V));
	return NR_Written;
}
inline DWORD PutByte(void* Result, BYTE V)
{
	*(BYTE*)Result = V;
	return NR_Written;
}
inline DWORD PutFloat(void* Result, FLOAT V)
{
	memcpy(Result, &V, sizeof(V));
	return NR_Written;
}
inline DWORD PutBool(void* Result, bool V) { return PutInt(Result, V ? 1 : 0); }
inline DWORD PutName(void* Result, FName V)
{
	memcpy(Result, &V, sizeof(V));
	return NR_Written;
}
inline DWORD PutObject(void* Result, UObject* V)
{
	memcpy(Result, &V, sizeof(V));
	return NR_Written;
}
inline DWORD PutVector(void* Result, const FVector& V)
{
	WriteVector(Result, V);
	return NR_Written;
}
inline DWORD PutRotator(void* Result, const FRotator& R)
{
	WriteRotator(Result, R);
	return NR_Written;
}
