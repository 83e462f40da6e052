/*
 * Works out frames and points on actors, up to the point from which a weapon attachment fires.
 * GetFireOrigin sits on top and chooses among the tag, bone and offset helpers by the attachment's
 * rule; one rule also asks the script for a rotation. Lookups that find nothing answer a unit
 * frame, a zero vector or null, so a point at the world origin can mean that something was
 * missing.
 */
#include "game/rules/FireOrigins.h"
#include "core/math/MathGlobals.h"
#include "core/script/Script.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InventoryActors.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/Pawn.h"
#include "game/weapons/JexWeapon.h"
#include "net/service/JexBaseNames.h"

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
	// An unrotated actor at (100, 0, 0) with an Offset of (10, 0, 5) gives (110, 0, 5).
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

namespace
{
	// The holder's own muzzle point is used for a holder drawn this way.
	constexpr BYTE HolderPointDrawType = 8;

	FCoords UnitFrame() { return GlobalMath.UnitCoords; }

	bool SeenInFirstPerson(APawn* Holder) { return Holder && Holder->IsFirstPersonLocalView(); }

	FVector AlongAxes(const FVector& From, const FRotator& Rotation, const FFireOffset3& Offset)
	{
		FVector X, Y, Z;
		GetRotatorAxes(Rotation, X, Y, Z);
		return From + X * Offset[0] + Y * Offset[1] + Z * Offset[2];
	}
}

FCoords GetActorTagCoords(AActor* Actor, FName TagName)
{
	if (!Actor || !Actor->Mesh)
		return UnitFrame();
	if (MeshLink->IsSkeletalMesh(Actor->Mesh))
	{
		UObject* Instance = MeshLink->GetInstance(Actor->Mesh, Actor);
		return Instance ? MeshLink->GetTagCoords(Instance, TagName) : UnitFrame();
	}
	// TagName plays no part for a mesh that isn't skeletal, and only an instance the actor already
	// has is used.
	if (Actor->MeshInstance)
		return MeshLink->GetBoneCoordsAt(Actor->MeshInstance, 0);
	return UnitFrame();
}

bool FindActorBoneCoords(AActor* Actor, FName BoneName, FCoords& Out)
{
	if (!Actor || !Actor->Mesh || !MeshLink->IsSkeletalMesh(Actor->Mesh))
		return false;
	UObject* Instance = MeshLink->GetInstance(Actor->Mesh, Actor);
	// Filling a local frame keeps Out untouched when a later step fails.
	FCoords Frame = UnitFrame();
	if (!Instance || MeshLink->FindBoneIndex(Instance, BoneName) < 0 || !MeshLink->GetBoneCoords(Instance, BoneName, Frame))
		return false;
	Out = Frame;
	return true;
}

FCoords GetActorBoneCoords(AActor* Actor, FName BoneName)
{
	FCoords Frame = UnitFrame();
	// The answer can be dropped, because after a failure Frame still holds the unit frame.
	FindActorBoneCoords(Actor, BoneName, Frame);
	return Frame;
}

FCoords GetWeaponTagCoords(AActor* Weapon, FName TagName)
{
	FCoords Frame = GetActorTagCoords(Weapon, TagName);
	AWeapon* Held = Cast<AWeapon>(Weapon);
	APawn* Holder = Held ? Cast<APawn>(Held->Instigator) : nullptr;
	// Only the origin moves to the first-person place; the axes stay as the tag gave them. Held
	// can't be null here, since Holder was reached through it.
	if (SeenInFirstPerson(Holder) && Held->ThirdPersonActor)
		Frame.Origin = Held->ThirdPersonActor->GetFOVLocation(Frame.Origin, Held->DisplayFOV);
	return Frame;
}

FVector GetFireOrigin(AjexWeaponAttachment* Attachment)
{
	APawn* Holder = Attachment ? Cast<APawn>(Attachment->Instigator) : nullptr;
	AActor* Weapon = Holder ? (AActor*)Holder->Weapon : nullptr;
	auto ByWeaponAxes = [&] { return Weapon ? AlongAxes(Weapon->Location, Weapon->Rotation, Attachment->WeaponFireOffset) : FVector(0.f, 0.f, 0.f); };
	// A null attachment becomes 255, which no case handles, so the cases can read Attachment
	// without testing it.
	switch (Attachment ? Attachment->FireOriginRule : 255)
	{
	case 0:
		if (!Holder)
			return FVector(0.f, 0.f, 0.f);
		if (SeenInFirstPerson(Holder))
			return GetWeaponTagCoords(Weapon, Attachment->FirstPersonFireTag).Origin;
		if (Holder->DrawType != HolderPointDrawType)
			return GetActorTagCoords(Holder, Attachment->ThirdPersonFireTag).Origin;
		{
			FVector X, Y, Z;
			GetRotatorAxes(Holder->Rotation, X, Y, Z);
			// The forward offset follows the holder's rotation, while the up offsets run along the
			// world's Z. An unrotated, crouched holder at the origin with offsets 40 forward, 30
			// up and -20 for crouching fires from (40, 0, 10).
			FVector Origin = Holder->Location + X * Attachment->FireForwardOffset;
			Origin.Z += Attachment->FireUpOffset;
			if (Holder->PawnFlags1 & APawn::bIsCrouched)
				Origin.Z += Attachment->CrouchFireUpOffset;
			return Origin;
		}
	case 1:
		if (Attachment->ActorFlags1 & AActor::bFireOriginByWeaponAxes)
			return ByWeaponAxes();
		{
			struct
			{
				// This struct is the event's parameter block, so its layout has to match the
				// script's. The rotation stays zero unless the event writes one.
				FRotator FireRotation;
			} Parms = {FRotator(0, 0, 0)};
			RegisterJexBaseNames();
			CallEventWith(Attachment, JEXBASE_GetFireRotation, &Parms, (INT)sizeof(Parms));
			// Without the bone this is the unit frame's origin, and the offsets are then laid out
			// from there.
			const FVector Bone = GetActorBoneCoords(Attachment->FireBoneActor, Attachment->FireBoneName).Origin;
			return AlongAxes(Bone, Parms.FireRotation, Attachment->FireBoneOffset);
		}
	case 2:
		return ByWeaponAxes();
	case 3:
		return Weapon ? GetActorTagCoords(Weapon, Attachment->ThirdPersonFireTag).Origin : FVector(0.f, 0.f, 0.f);
	default:
		return FVector(0.f, 0.f, 0.f);
	}
}
