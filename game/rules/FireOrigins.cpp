#include "game/rules/FireOrigins.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/Actor.h"

void GetRotatorAxes(const FRotator& Rotation, FVector& X, FVector& Y, FVector& Z)
{
	const FCoords Frame = GlobalMath.UnitCoords / Rotation;
	X = Frame.XAxis;
	Y = Frame.YAxis;
	Z = Frame.ZAxis;
}

FVector GetActorOffsetPoint(const AActor* Actor, const FVector& Offset)
{
	FVector X, Y, Z;
	GetRotatorAxes(Actor->Rotation, X, Y, Z);
	return Actor->Location + X * Offset.X + Y * Offset.Y + Z * Offset.Z;
}
