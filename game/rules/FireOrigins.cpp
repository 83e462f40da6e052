#include "game/rules/FireOrigins.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InventoryActors.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleEmitter.h"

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

bool HasActiveEmitter(AActor* EmitterActor)
{
	AEmitter* Emitter = Cast<AEmitter>(EmitterActor);
	if (!Emitter)
		return false;
	for (INT i = 0; i < Emitter->Emitters.Num; i++)
		if (UParticleEmitter* Each = Emitter->Emitters[i]; Each && !(Each->EmitterFlags & UParticleEmitter::bDisabled))
			return true;
	return false;
}

AInventory* FindInventoryOfClass(AActor* Actor, UClass* Class)
{
	if (!Actor || !Class)
		return nullptr;
	INT Seen = 0;
	for (AInventory* Item = Actor->Inventory; Item && Seen < MaxInventoryChain; Item = Item->Inventory, Seen++)
		if (Item->GetClass() == Class)
			return Item;
	return nullptr;
}
