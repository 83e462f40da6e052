// The packing of client moves and the parameter blocks of the move calls.
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "engine/pawn/PlayerMoves.h"

#include <cstring>

namespace
{
	// Bytes of the connection a move may use, and the floor of its time.
	constexpr FLOAT MoveBytes = 80.f;
	constexpr FLOAT CorrectionBytes = 180.f;
	constexpr FLOAT MinSendInterval = 0.015f;
	constexpr FLOAT ForcedCorrectionSeconds = 0.3f;
	// Old move data: age in 1/500 s, and acceleration in 1/20 units.
	constexpr FLOAT OldMoveTicksPerSecond = 500.f;
	constexpr FLOAT OldAccelScale = 0.05f;
	constexpr FLOAT OldAccelUnit = 20.f;
	// The flags fill bits 4 to 6, between the tap move in the lowest bits and the Z byte that
	// starts at bit 7.
	constexpr DWORD OldMoveRun = 64;
	constexpr DWORD OldMoveSecondary = 32;
	constexpr DWORD OldMoveJump = 16;

	BYTE PackAxis(FLOAT Value)
	{
		// Counts units of 20 and clamps at 127: 100 becomes 5, while 3000 would be 150 and is
		// stored as 127, or 2540.
		const INT T = FloatToIntTruncate(Value * OldAccelScale + 0.5f);
		if (T >= 0)
			return (BYTE)(T < 127 ? T : 127);
		// -T cannot wrap: the truncation saturates at INT_MIN only for
		// values far below any acceleration, and those clamp here too.
		const INT Magnitude = T == (INT)0x80000000u ? 127 : (-T < 127 ? -T : 127);
		// A sign-and-magnitude byte, not two's complement: 128 is added to mark a negative value.
		return (BYTE)(Magnitude + 128);
	}

	FLOAT UnpackAxis(INT Byte)
	{
		const FLOAT V = (FLOAT)Byte;
		// Byte 5 gives 100 and byte 133 gives -100.
		return (Byte > 127 ? 128.f - V : V) * OldAccelUnit;
	}
}

FLOAT MoveSendInterval(INT NetSpeed)
{
	// Also keeps a zero speed out of the division. At 2000 the interval is 0.04 s; at 10000 it
	// would be 0.008 and the floor applies.
	if (NetSpeed <= 0)
		return MinSendInterval;
	const FLOAT Interval = MoveBytes / (FLOAT)NetSpeed;
	return Interval > MinSendInterval ? Interval : MinSendInterval;
}

FLOAT CorrectionInterval(INT NetSpeed)
{
	if (NetSpeed <= 0)
		return ForcedCorrectionSeconds;
	// No floor here: a speed of 3000 gives 0.06 s.
	return CorrectionBytes / (FLOAT)NetSpeed;
}

INT PackMoveView(const FRotator& View)
{
	// The halving truncates toward zero, as the division of an int does.
	const DWORD Pitch = (DWORD)(View.Pitch / 2) & 32767u;
	// Fifteen bits per angle, so the lowest bit is lost: a yaw of -2 is stored as 32767 and
	// unpacks as 65534, the same angle on a 65536-unit turn.
	const DWORD Yaw = (DWORD)(View.Yaw / 2) & 32767u;
	return (INT)(Pitch * 32768u + Yaw);
}

void UnpackMoveView(INT Packed, INT& Pitch, INT& Yaw)
{
	const INT High = Packed / 32768;
	// Unsigned arithmetic, so an odd packed value wraps instead of overflowing a signed int.
	Pitch = (INT)(2u * (DWORD)High);
	Yaw = (INT)(2u * ((DWORD)Packed - 32768u * (DWORD)High));
}

BYTE PackMoveRoll(INT Roll)
{
	// Keeps bits 8 to 15, steps of 256 units: 16384 becomes 64.
	return (BYTE)(((DWORD)Roll >> 8) & 255u);
}

BYTE PackOldMoveDelta(FLOAT Age)
{
	const FLOAT Ticks = Age * OldMoveTicksPerSecond;
	// Written as a negated test so that a NaN age gives 0 too. An age of 0.1 s gives 50; from 0.51
	// s on it stays at 255.
	if (!(Ticks > 0.f))
		return 0;
	return Ticks >= 255.f ? 255 : (BYTE)Ticks;
}

INT PackOldMove(const FVector& Accel, bool bRun, bool bSecondary, bool bPressedJump, BYTE TapMove)
{
	// X takes bits 23 to 30, so the top bit stays clear and the result is never negative.
	DWORD Packed = (DWORD)PackAxis(Accel.X) << 23;
	Packed += (DWORD)PackAxis(Accel.Y) << 15;
	Packed += (DWORD)PackAxis(Accel.Z) << 7;
	if (bRun)
		Packed += OldMoveRun;
	if (bSecondary)
		Packed += OldMoveSecondary;
	if (bPressedJump)
		Packed += OldMoveJump;
	// Added unmasked: a tap move above 15 would run into the flags.
	return (INT)(Packed + TapMove);
}

FVector UnpackOldMoveAccel(INT Packed)
{
	// Arithmetic shifts: a packed value from outside may have its top bit
	// set, which gives a negative X and so no sign byte.
	const INT X = Packed >> 23;
	const INT Y = (Packed >> 15) & 255;
	const INT Z = (Packed >> 7) & 255;
	return FVector(UnpackAxis(X), UnpackAxis(Y), UnpackAxis(Z));
}

BYTE UnpackOldMoveTap(INT Packed)
{
	const INT Tap = Packed & 7;
	// Only the four directions pass; the in-progress and finished states, 5 and 6, come back as 0.
	return (Tap >= 1 && Tap <= 4) ? (BYTE)Tap : 0;
}

FMoveCall::FMoveCall(UObject* InTarget, const TCHAR* Name)
	: Target(InTarget)
{
	Function = Target ? Target->FindFunction(FName(Name)) : nullptr;
	// A missing target or function, or parameters too large for Block, makes the call invalid; the
	// later steps then do nothing and Send returns false.
	bValid = Function && Function->ParamsSize <= MaxBlock;
	memset(Block, 0, sizeof(Block));
	Cursor = nullptr;
	if (bValid)
		for (FFieldIterator It(Function); It; ++It)
			if (It->PropFlags & PF_Parm)
			{
				Cursor = *It;
				break;
			}
}

BYTE* FMoveCall::NextParm(void* Kind, INT Bytes)
{
	if (!bValid)
		return nullptr;
	UProperty* P = Cursor;
	// The next parameter must have the given property class and fit in the block. One mismatch
	// invalidates the call for good, so callers can chain values and test only Send.
	if (!P || !(P->PropFlags & PF_Parm) || (P->PropFlags & PF_ReturnParm) || P->GetClass() != (UClass*)Kind ||
		P->Offset < 0 || P->Offset + Bytes > Function->ParamsSize || P->GetSize() < Bytes)
	{
		bValid = false;
		return nullptr;
	}
	Cursor = (UProperty*)P->Next;
	// The field chain may also hold entries that are not properties, which are passed over.
	while (Cursor && !(Cursor->GetClass()->ClassFlags & CF_IsProperty))
		Cursor = (UProperty*)Cursor->Next;
	return Block + P->Offset;
}

FMoveCall& FMoveCall::Float(FLOAT V)
{
	if (BYTE* At = NextParm(UFloatProperty::GetClassObject(), sizeof(FLOAT)))
		memcpy(At, &V, sizeof(V));
	return *this;
}

FMoveCall& FMoveCall::Int(INT V)
{
	if (BYTE* At = NextParm(UIntProperty::GetClassObject(), sizeof(INT)))
		memcpy(At, &V, sizeof(V));
	return *this;
}

FMoveCall& FMoveCall::Byte(BYTE V)
{
	if (BYTE* At = NextParm(UByteProperty::GetClassObject(), 1))
		*At = V;
	return *this;
}

FMoveCall& FMoveCall::Bool(bool V)
{
	// Taken before NextParm moves the cursor on, as the bit mask belongs to this property.
	UProperty* P = Cursor;
	if (BYTE* At = NextParm(UBoolProperty::GetClassObject(), sizeof(DWORD)))
	{
		DWORD Word;
		memcpy(&Word, At, sizeof(Word));
		const DWORD Bit = ((UBoolProperty*)P)->ValueBit;
		// Bools can share a word, so only this one's bit changes.
		Word = V ? (Word | Bit) : (Word & ~Bit);
		memcpy(At, &Word, sizeof(Word));
	}
	return *this;
}

FMoveCall& FMoveCall::Object(UObject* V)
{
	if (BYTE* At = NextParm(UObjectProperty::GetClassObject(), sizeof(UObject*)))
		memcpy(At, &V, sizeof(V));
	return *this;
}

FMoveCall& FMoveCall::Name(FName V)
{
	if (BYTE* At = NextParm(UNameProperty::GetClassObject(), sizeof(FName)))
		memcpy(At, &V, sizeof(V));
	return *this;
}

FMoveCall& FMoveCall::Vector(const FVector& V)
{
	const FLOAT Parts[3] = {V.X, V.Y, V.Z};
	// The check sees a struct of at least 12 bytes, not which struct, so the caller must choose
	// Vector or Rotator rightly.
	if (BYTE* At = NextParm(UStructProperty::GetClassObject(), sizeof(Parts)))
		memcpy(At, Parts, sizeof(Parts));
	return *this;
}

FMoveCall& FMoveCall::Rotator(const FRotator& R)
{
	const INT Parts[3] = {R.Pitch, R.Yaw, R.Roll};
	if (BYTE* At = NextParm(UStructProperty::GetClassObject(), sizeof(Parts)))
		memcpy(At, Parts, sizeof(Parts));
	return *this;
}

bool FMoveCall::Send()
{
	// Every parameter must have been given (a return value may follow).
	if (!bValid || (Cursor && (Cursor->PropFlags & PF_Parm) && !(Cursor->PropFlags & PF_ReturnParm)))
		return false;
	Target->CallEvent(Function, Block);
	return true;
}

UObject* FMoveCall::ReturnedObject()
{
	// An offset of 0xFFFF means no return value. Read before Send, the zeroed block gives null.
	if (!bValid || Function->ReturnValueOffset == 0xFFFF || Function->ReturnValueOffset + sizeof(UObject*) > (size_t)Function->ParamsSize)
		return nullptr;
	UObject* Result = nullptr;
	memcpy(&Result, Block + Function->ReturnValueOffset, sizeof(Result));
	return Result;
}
