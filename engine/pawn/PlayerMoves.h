#pragma once
// How a client move travels: its view, roll and the repeated older move
// packed into integers, and the time budget of a send.
#include "core/math/Rotator.h"
#include "core/math/Vector.h"

// Seconds of movement one send must cover: 80 bytes of the player's
// network speed a move, at least 0.015 s. A speed of 0 or less (no speed
// known) gives the floor.
FLOAT MoveSendInterval(INT NetSpeed);
// Seconds after a correction within which no other is sent: 180 bytes of
// the network speed. A speed of 0 or less gives the longest wait, the
// 0.3 s after which a correction is always sent.
FLOAT CorrectionInterval(INT NetSpeed);

// The view rotation as one int: pitch and yaw halved (toward zero), 15
// bits each, pitch above yaw; and back (each doubled).
INT PackMoveView(const FRotator& View);
void UnpackMoveView(INT Packed, INT& Pitch, INT& Yaw);
// The roll as a byte (its high byte).
BYTE PackMoveRoll(INT Roll);

// The repeated older move: its age in 1/500 s (at most 255), and its
// acceleration (a byte per axis in steps of 20 units, sign in bit 7),
// run, secondary and jump-pressed flags (64, 32, 16) and tap move (low
// bits) in one int.
BYTE PackOldMoveDelta(FLOAT Age);
INT PackOldMove(const FVector& Accel, bool bRun, bool bSecondary, bool bPressedJump, BYTE TapMove);
FVector UnpackOldMoveAccel(INT Packed);
// The tap move of a packed older move: 1 to 4, else 0.
BYTE UnpackOldMoveTap(INT Packed);

class UObject;
class UFunction;
class UProperty;

// A call of a script function of Target by name with its parameters
// given in declared order: each is written at its property's offset, so
// the block follows the script's own layout. A function that is missing,
// or whose parameters differ in kind or number from those given, is not
// called.
class FMoveCall
{
public:
	FMoveCall(UObject* InTarget, const TCHAR* Name);
	FMoveCall& Float(FLOAT V);
	FMoveCall& Int(INT V);
	FMoveCall& Byte(BYTE V);
	FMoveCall& Bool(bool V);
	FMoveCall& Object(UObject* V);
	FMoveCall& Name(FName V);
	FMoveCall& Vector(const FVector& V);
	FMoveCall& Rotator(const FRotator& R);
	// Calls the function; answers whether it was called.
	bool Send();
	// The object the function returned (after Send), or null.
	UObject* ReturnedObject();

private:
	static constexpr INT MaxBlock = 512;
	UObject* Target = nullptr;
	UFunction* Function = nullptr;
	UProperty* Cursor = nullptr;
	bool bValid = false;
	alignas(16) BYTE Block[MaxBlock];
	// The next parameter's place when it is of property class Kind.
	BYTE* NextParm(void* Kind, INT Bytes);
};
