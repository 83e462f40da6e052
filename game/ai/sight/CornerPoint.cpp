/*
 * Decides whether a corner point shelters a soldier from a location, by testing one bit per yaw
 * octant in the cover byte of his posture and widening the answer around the octant behind the
 * point. The tank variant inherits these tests and adds a setter for the bytes they read. Script
 * calls arrive through the exec functions, which the two tables at the end pair with their lookup
 * keys.
 */
#include "game/ai/sight/CornerPoint.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "engine/pawn/CoverSectors.h"
#include "game/glue/JexBaseNatives.h"
#include "net/service/JexBaseNames.h"

IMPLEMENT_CLASS(ACornerPoint, "jexBase", "CornerPoint", 0)
IMPLEMENT_CLASS(ATankCornerPoint, "jexBase", "TankCornerPoint", 0)

#define NATIVE_MEMBER_CLASS ACornerPoint
#define NATIVE_MEMBER_NAME "CornerPoint"
#define NATIVE_MEMBER_FILE "game/ai/sight/CornerPointMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(ATankCornerPoint, "TankCornerPoint")

INT ACornerPoint::BackOctant() const
{
	const FVector Back = FVector(-1.f, 0.f, 0.f).TransformVectorBy(GlobalMath.UnitCoords * Rotation);
	// Measured from the origin, because Back is a direction and not a place; the point's own
	// location plays no part.
	return CoverSectorOf(FVector(0.f, 0.f, 0.f), Back, nullptr);
}

UBOOL ACornerPoint::ProvidesCoverFrom(FVector FromLocation, INT Posture)
{
	// The size of FNavCoverBits in bytes serves as the number of postures, which keeps the index
	// below within the cover bytes.
	if (Posture < 0 || Posture >= (INT)sizeof(FNavCoverBits))
		return 0;
	const BYTE Mask = CoverBits[Posture];
	const INT Threat = CoverSectorOf(Location, FromLocation, nullptr);
	// Bit n stands for octant n: with a mask of 0x04, a threat in octant 2 gives (0x04 >> 2) & 1 =
	// 1, so it is covered.
	if ((Mask >> Threat) & 1)
		return 1;
	const INT Back = BackOctant();
	if (!((Mask >> Back) & 1))
		return 0;
	// Adding 7 and masking steps one octant back with wrap-around: for Back 0 the neighbours are 1
	// and 7, for Back 7 they are 0 and 6.
	return Threat == ((Back + 1) & 7) || Threat == ((Back + 7) & 7);
}

UBOOL ACornerPoint::ProvidesDoubleCoverFrom(FVector FromLocation, INT Posture)
{
	return ProvidesCoverFrom(FromLocation, Posture);
}

void ATankCornerPoint::SetCoverBits(BYTE Bits0, BYTE Bits1, BYTE Bits2)
{
	CoverBits[0] = Bits0;
	CoverBits[1] = Bits1;
	CoverBits[2] = Bits2;
}

// ProvidesCoverFrom (vector From, int Posture) -> bool.
DWORD ACornerPoint::execProvidesCoverFrom(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	const FVector From = ReadVectorParm(Stack);
	const INT Posture = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	return PutBool(Result, ((ACornerPoint*)Context)->ProvidesCoverFrom(From, Posture) != 0);
}

// SetCoverBits (byte Bits0, byte Bits1, byte Bits2).
DWORD ATankCornerPoint::execSetCoverBits(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	// Read in separate statements because the order in which call arguments are evaluated is not
	// fixed, while the bytes must leave the stack in declared order.
	const BYTE Bits0 = Stack.ReadByteParm();
	const BYTE Bits1 = Stack.ReadByteParm();
	const BYTE Bits2 = Stack.ReadByteParm();
	Stack.SkipEndOfParms();
	((ATankCornerPoint*)Context)->SetCoverBits(Bits0, Bits1, Bits2);
	return NR_NoValue;
}

namespace
{
	FNativeRow CornerPointNatives[] = {
		{"intACornerPointexecProvidesCoverFrom", &ACornerPoint::execProvidesCoverFrom, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow TankCornerPointNatives[] = {
		{"intATankCornerPointexecSetCoverBits", &ATankCornerPoint::execSetCoverBits, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForACornerPoint(const TCHAR* Key)
{
	return FindNativeRow(CornerPointNatives, Key);
}

FNativeRow* FindNativeForATankCornerPoint(const TCHAR* Key)
{
	return FindNativeRow(TankCornerPointNatives, Key);
}
