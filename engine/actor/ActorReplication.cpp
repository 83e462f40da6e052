// The replication lists of the lite actor, the actor and the replication
// infos, and the change tests every list shares.
#include "engine/actor/ActorReplication.h"
#include "core/containers/CString.h"
#include "engine/actor/Actor.h"
#include "core/object/Property.h"
#include "engine/actor/ReplicationInfos.h"

#include <cstring>

namespace
{
	// Whether the live object Object is still the property Name of Owner
	// (declared by it or by a class above it): after a level's objects are
	// freed, another object can take the same slot at the same address.
	bool IsStillField(UObject* Object, UClass* Owner, const TCHAR* Name)
	{
		// Class and name are tested before the outer; a property of the same name in an unrelated
		// class passes this line and is refused by the walk below.
		if (!Object->IsA(UProperty::GetClassObject()) || strcmp(Object->GetName(), Name) != 0)
			return false;
		// A property's outer is the struct that declares it, so an inherited property matches at a
		// parent of Owner rather than at Owner itself.
		for (UStruct* S = Owner; S; S = S->GetSuperStruct())
			if (Object->GetOuter() == S)
				return true;
		return false;
	}
} // namespace

// Remembers one lookup for one class. Asking the same entry about another class discards the
// result and searches again, so each entry should be used with a single class.
UProperty* FRepField::Find(UClass* InOwner)
{
	// The order matters: the remembered pointer is first compared with what the object table holds
	// in its slot, and IsStillField dereferences it only once that slot still holds the same
	// address.
	if (Property && Owner == InOwner && UObject::GetObjectAt(ObjectIndex) == (UObject*)Property && IsStillField(Property, InOwner, Name))
		return Property;
	// The entry is cleared before the search, so every failure below leaves it empty. A failed
	// lookup is not remembered: the next call searches again.
	Property = nullptr;
	Owner = InOwner;
	ObjectIndex = INDEX_NONE;
	if (!InOwner)
		return nullptr;
	// A property that exists but lacks PF_Net is treated like a missing one, and callers then
	// append nothing for it.
	UProperty* Found = FindField<UProperty>(InOwner, Name);
	if (!Found || !(Found->PropFlags & PF_Net))
		return nullptr;
	Property = Found;
	// The slot is kept beside the pointer because the check at the next call needs both.
	ObjectIndex = Found->Index;
	return Property;
}

// Appends one element's index without comparing anything; the caller has already decided that it
// changed. With ReplicationIndex 12 and Element 0 it writes 12 and returns Ptr + 1. The list's end
// is not checked here, so the caller must provide room.
INT* AppendRep(INT* Ptr, FRepField& Field, UClass* Owner, INT Element)
{
	UProperty* P = Field.Find(Owner);
	// An unknown property or an element outside the array leaves the list as it was, so callers
	// can assign the result without testing it.
	if (!P || Element < 0 || Element >= P->ArrayCount)
		return Ptr;
	*Ptr++ = (INT)P->ReplicationIndex + Element;
	return Ptr;
}

// Compares through the property's own description instead of a named C++ member, which lets the
// info classes below work from tables of names. Recent must have the same layout as Actor, since
// one offset is applied to both.
INT* AppendIfChanged(INT* Ptr, FRepField& Field, UClass* Owner, const UObject* Actor, const BYTE* Recent, UPackageMap* Map,
	FActorRepChannel* Channel)
{
	UProperty* P = Field.Find(Owner);
	if (!P || !Actor || !Recent)
		return Ptr;
	// Elements are listed separately: for an array of 3 with ReplicationIndex 40 where just the
	// last one changed, the single index written is 42.
	for (INT e = 0; e < P->ArrayCount; e++)
	{
		// With Offset 100 and ElementBytes 4, element 2 is read at byte 108 in both copies.
		const INT Offset = P->Offset + e * P->ElementBytes;
		const BYTE* Now = (const BYTE*)Actor + Offset;
		const BYTE* Then = Recent + Offset;
		bool Differs;
		if (P->IsA(UBoolProperty::GetClassObject()))
		{
			// Booleans share a 32-bit word with other flags, so comparing the bytes would report a
			// neighbour's change. The words are copied out and compared under this property's bit
			// alone.
			DWORD A, B;
			memcpy(&A, Now, 4);
			memcpy(&B, Then, 4);
			Differs = RepBoolDiffers(A, B, ((UBoolProperty*)P)->ValueBit);
		}
		else if (P->IsA(UObjectProperty::GetClassObject()))
			Differs = RepObjectDiffers(*(UObject* const*)Now, *(UObject* const*)Then, Map, Channel);
		else if (P->IsA(UStrProperty::GetClassObject()))
			Differs = RepStringDiffers(*(const FString*)Now, *(const FString*)Then);
		else
			Differs = memcmp(Now, Then, (size_t)P->ElementBytes) != 0;
		if (Differs)
			*Ptr++ = (INT)P->ReplicationIndex + e;
	}
	// When nothing differed this is the pointer that came in, which is how an empty result shows.
	return Ptr;
}

// Compares the raw 32 bits, so both pointers need four readable bytes. For floats this means that
// 0.0 and -0.0 differ, while a NaN equals an identical NaN and is not reported again and again.
bool RepWordRefDiffers(const void* A, const void* B)
{
	return memcmp(A, B, 4) != 0;
}

// There is no tolerance: the smallest change in one component counts as a change of the whole
// vector.
bool RepVectorDiffers(const FVector& A, const FVector& B)
{
	return RepWordRefDiffers(&A.X, &B.X) || RepWordRefDiffers(&A.Y, &B.Y) || RepWordRefDiffers(&A.Z, &B.Z);
}

// Angles are not normalised first, so two rotations that face the same way but are a full turn
// apart count as different.
bool RepRotatorDiffers(const FRotator& A, const FRotator& B)
{
	return A.Pitch != B.Pitch || A.Yaw != B.Yaw || A.Roll != B.Roll;
}

bool RepNameDiffers(FName A, FName B)
{
	return A != B;
}

// Letter case is ignored, so a name changed from "Bob" to "BOB" is not seen as a change.
bool RepStringDiffers(const FString& A, const FString& B)
{
	return StrCompareNoCase(A.Len() ? *A : "", B.Len() ? *B : "") != 0;
}

// A restart of the same sequence at the same rate and loop setting is not a difference, as no
// other state is looked at.
bool RepAnimStateDiffers(const FAnimRep& A, const FAnimRep& B)
{
	return A.Sequence != B.Sequence || A.bLoop != B.bLoop || A.Rate != B.Rate;
}

// Besides answering, this can mark the channel, so callers place it behind their other conditions:
// a reference that is not due for sending must not reach it.
bool RepObjectDiffers(UObject* New, UObject* Recent, UPackageMap* Map, FActorRepChannel* Channel)
{
	// Without a map, or when the map can serialize the new object, a plain pointer comparison
	// decides.
	if (!Map || Map->CanSerializeObject(New))
		return New != Recent;
	// The new reference cannot go out yet, so the channel is told to stay dirty whatever the
	// answer below is.
	if (Channel)
		Channel->SetMustStayDirty();
	// An object that cannot be serialized counts as null. If Recent held an object, that is a
	// change; if Recent was already null, there is nothing to list now.
	return Recent != nullptr;
}

// The lite actor's five switches decide; no role or change condition.
INT* UActorLite::GetOptimizedRepList(BYTE* InRecent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	(void)Retire;
	UClass* Lite = UActorLite::GetClassObject();
	// Each refusal returns the list untouched, the same result as when nothing changed.
	if (IsOfflineBuild() || !HasNativeReplication(Lite) || !InRecent)
		return Ptr;
	// The raw bytes are viewed as an object for reading its members; the buffer has to hold a full
	// lite actor's layout.
	const UActorLite* Recent = (const UActorLite*)InRecent;
	// The entries are static, so a lookup made for one actor serves the later ones. All of them
	// are asked about the same class, which keeps the remembered result usable.
	static ENGINE_IMAGE_DATA FRepField LocationField("Location"), RotationField("Rotation"), BaseField("Base"), PhysicsField("Physics"),
		RadiusField("CollisionRadius"), HeightField("CollisionHeight");
	if ((LiteFlags & bRepLocation) && RepVectorDiffers(Location, Recent->Location))
		Ptr = AppendRep(Ptr, LocationField, Lite);
	if ((LiteFlags & bRepRotation) && RepRotatorDiffers(Rotation, Recent->Rotation))
		Ptr = AppendRep(Ptr, RotationField, Lite);
	// The switch is tested first, so with bRepBase off an unserializable base does not mark the
	// channel.
	if ((LiteFlags & bRepBase) && RepObjectDiffers((UObject*)Base, (UObject*)Recent->Base, Map, Channel))
		Ptr = AppendRep(Ptr, BaseField, Lite);
	if ((LiteFlags & bRepPhysics) && RepByteDiffers(Physics, Recent->Physics))
		Ptr = AppendRep(Ptr, PhysicsField, Lite);
	// One switch covers both sizes, but each is compared by itself: a change of height alone lists
	// just the height.
	if (LiteFlags & bRepCollisionSize)
	{
		if (RepWordRefDiffers(&CollisionRadius, &Recent->CollisionRadius))
			Ptr = AppendRep(Ptr, RadiusField, Lite);
		if (RepWordRefDiffers(&CollisionHeight, &Recent->CollisionHeight))
			Ptr = AppendRep(Ptr, HeightField, Lite);
	}
	return Ptr;
}

namespace
{
	constexpr BYTE DT_Mesh = 2;
	constexpr BYTE DT_StaticMesh = 8;
	constexpr BYTE PHYS_Trailer = 10;
	// Roles are also compared by order: below, RemoteRole < ROLE_SimulatedProxy holds for 0 and 1.
	constexpr BYTE ROLE_SimulatedProxy = 2;
	constexpr BYTE ROLE_AutonomousProxy = 3;

	// Gates rotation and pre-pivot, which are left out for actors drawn in other ways.
	bool DrawsMesh(BYTE DrawType)
	{
		return DrawType == DT_Mesh || DrawType == DT_StaticMesh;
	}
}

// Does not call the lite actor's list or consult its switches; it lists the inherited fields
// itself under its own conditions. The indices come out in the order of the tests, not sorted by
// value.
INT* AActor::GetOptimizedRepList(BYTE* InRecent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	(void)Retire;
	UClass* ActorClass = AActor::GetClassObject();
	UClass* Lite = UActorLite::GetClassObject();
	if (IsOfflineBuild() || !HasNativeReplication(ActorClass) || !InRecent)
		return Ptr;
	const bool Initial = (ActorFlags4 & bNetInitial) != 0;
	// The flag silences later updates but lets the initial one through, so the code below can
	// still meet the flag set when Initial is true.
	if ((ActorFlags2 & bSkipActorPropertyReplication) && !Initial)
		return Ptr;
	// The side without authority lists nothing, since its values are not the ones to pass on.
	if (Role != ROLE_Authority)
		return Ptr;
	const AActor* Recent = (const AActor*)InRecent;
	// Shortens the calls below; it hands on Map and Channel, so it carries the same side effect on
	// the channel as RepObjectDiffers.
	auto Obj = [&](UObject* New, UObject* Old) { return RepObjectDiffers(New, Old, Map, Channel); };
	auto Bit = [](DWORD A, DWORD B, DWORD Mask) { return RepBoolDiffers(A, B, Mask); };

	// These six are looked up through the lite class and the entries after them through the actor
	// class. Mixing the two for one entry would make Find search on every change of class.
	static ENGINE_IMAGE_DATA FRepField LocationF("Location"), RotationF("Rotation"), BaseF("Base"), PhysicsF("Physics"), RadiusF("CollisionRadius"),
		HeightF("CollisionHeight");
	static ENGINE_IMAGE_DATA FRepField OnlyDrawIfAttachedF("bOnlyDrawIfAttached"), RelativeLocationF("RelativeLocation"),
		RelativeRotationF("RelativeRotation"), AttachmentBoneF("AttachmentBone"), FixedRotationDirF("bFixedRotationDir"),
		RotateToDesiredF("bRotateToDesired"), RotationRateF("RotationRate"), DesiredRotationF("DesiredRotation"), VelocityF("Velocity");
	static ENGINE_IMAGE_DATA FRepField AmbientSoundF("AmbientSound"), SoundRadiusF("SoundRadius"), SoundVolumeF("SoundVolume"), SoundPitchF("SoundPitch");
	static ENGINE_IMAGE_DATA FRepField DrawScaleF("DrawScale"), DrawTypeF("DrawType"), CollideActorsF("bCollideActors"), CollideWorldF("bCollideWorld"),
		OnlyOwnerSeeF("bOnlyOwnerSee"), TextureF("Texture"), RepSkinF("RepSkin"), StyleF("Style"), PrePivotF("PrePivot");
	static ENGINE_IMAGE_DATA FRepField ProjTargetF("bProjTarget"), BlockActorsF("bBlockActors"), BlockPlayersF("bBlockPlayers");
	static ENGINE_IMAGE_DATA FRepField OwnerF("Owner"), InventoryF("Inventory"), InstigatorF("Instigator");
	static ENGINE_IMAGE_DATA FRepField AmbientGlowF("AmbientGlow"), UnlitF("bUnlit"), MeshF("Mesh"), SimAnimF("SimAnim"), StaticMeshF("StaticMesh");
	static ENGINE_IMAGE_DATA FRepField LightTypeF("LightType"), LightEffectF("LightEffect"), LightBrightnessF("LightBrightness"), LightHueF("LightHue"),
		LightSaturationF("LightSaturation"), LightRadiusF("LightRadius"), LightPeriodF("LightPeriod"), LightPhaseF("LightPhase"),
		SpecialLitF("bSpecialLit");
	static ENGINE_IMAGE_DATA FRepField HiddenF("bHidden"), RoleF("Role"), RemoteRoleF("RemoteRole"), NetOwnerF("bNetOwner"), TearOffF("bTearOff"),
		HardAttachF("bHardAttach");

	// Movement.
	if (ActorFlags2 & bReplicateMovement)
	{
		// An autonomous proxy gets nothing from the movement group except, on the initial update,
		// the rotation of an actor drawn as a mesh.
		if (RemoteRole == ROLE_AutonomousProxy)
		{
			if (Initial && DrawsMesh(DrawType) && RepRotatorDiffers(Rotation, Recent->Rotation))
				Ptr = AppendRep(Ptr, RotationF, Lite);
		}
		else
		{
			const bool SkipPosition = (ActorFlags3 & bSkipPositionReplication) != 0;
			// Remembers that the detach case listed the location, so that the comparison further
			// down does not list it twice.
			bool LocationSent = false;
			// The actor has just left its base. Its location is listed without a comparison,
			// because until now it may have been described relative to that base.
			if (!SkipPosition && !Base && Recent->Base)
			{
				Ptr = AppendRep(Ptr, LocationF, Lite);
				LocationSent = true;
			}
			if (Obj((UObject*)Base, (UObject*)Recent->Base))
				Ptr = AppendRep(Ptr, BaseF, Lite);
			if (Bit(ActorFlags2, Recent->ActorFlags2, bOnlyDrawIfAttached))
				Ptr = AppendRep(Ptr, OnlyDrawIfAttachedF, ActorClass);
			// World geometry as a base is treated like no base: the absolute position is used. On
			// any other base the actor is described by its offset from it.
			if (!Base || (Base->ActorFlags2 & bWorldGeometry))
			{
				// A simulated proxy is skipped here after the initial update unless
				// bUpdateSimulatedPosition is set; remote roles 0 and 1 pass each time.
				if (!SkipPosition && (RemoteRole < ROLE_SimulatedProxy || Initial || (ActorFlags2 & bUpdateSimulatedPosition)))
				{
					// The initial update does not list the location at this point, although the
					// rotation below is still considered.
					if (!LocationSent && !Initial && RepVectorDiffers(Location, Recent->Location))
						Ptr = AppendRep(Ptr, LocationF, Lite);
					// bNetInitialRotation holds the rotation back on the initial update alone;
					// later updates compare it as usual.
					if (DrawsMesh(DrawType) && !(Initial && (ActorFlags3 & bNetInitialRotation)) &&
						RepRotatorDiffers(Rotation, Recent->Rotation))
						Ptr = AppendRep(Ptr, RotationF, Lite);
				}
			}
			else
			{
				// Offset, rotation and bone are compared against the base, so an actor that merely
				// rides along with its base lists none of them.
				if (RepVectorDiffers(RelativeLocation, Recent->RelativeLocation))
					Ptr = AppendRep(Ptr, RelativeLocationF, ActorClass);
				if (RepRotatorDiffers(RelativeRotation, Recent->RelativeRotation))
					Ptr = AppendRep(Ptr, RelativeRotationF, ActorClass);
				if (RepNameDiffers(AttachmentBone, Recent->AttachmentBone))
					Ptr = AppendRep(Ptr, AttachmentBoneF, ActorClass);
				// The absolute location goes along once, when the actor has just been attached;
				// while Recent also has a base, this is skipped.
				if (!SkipPosition && !Recent->Base && RepVectorDiffers(Location, Recent->Location))
					Ptr = AppendRep(Ptr, LocationF, Lite);
			}
			// These four steer the rotation, so they are compared just while the physics mode is
			// rotating.
			if (Physics == PHYS_Rotating)
			{
				if (Bit(ActorFlags4, Recent->ActorFlags4, bFixedRotationDir))
					Ptr = AppendRep(Ptr, FixedRotationDirF, ActorClass);
				if (Bit(ActorFlags4, Recent->ActorFlags4, bRotateToDesired))
					Ptr = AppendRep(Ptr, RotateToDesiredF, ActorClass);
				if (RepRotatorDiffers(RotationRate, Recent->RotationRate))
					Ptr = AppendRep(Ptr, RotationRateF, ActorClass);
				if (RepRotatorDiffers(DesiredRotation, Recent->DesiredRotation))
					Ptr = AppendRep(Ptr, DesiredRotationF, ActorClass);
			}
			// A simulated proxy gets the physics mode on the initial update alone, and the
			// velocity then or with bUpdateSimulatedPosition.
			if (RemoteRole == ROLE_SimulatedProxy)
			{
				if (!SkipPosition && (Initial || (ActorFlags2 & bUpdateSimulatedPosition)) && RepVectorDiffers(Velocity, Recent->Velocity))
					Ptr = AppendRep(Ptr, VelocityF, ActorClass);
				if (Initial && RepByteDiffers(Physics, Recent->Physics))
					Ptr = AppendRep(Ptr, PhysicsF, Lite);
			}
			else
			{
				// Here the remote role is neither simulated nor autonomous: each change of physics
				// is listed, but velocity just while falling.
				if (RepByteDiffers(Physics, Recent->Physics))
					Ptr = AppendRep(Ptr, PhysicsF, Lite);
				if (Physics == PHYS_Falling && RepVectorDiffers(Velocity, Recent->Velocity))
					Ptr = AppendRep(Ptr, VelocityF, ActorClass);
			}
		}
	}

	// Ambient sound.
	if (!(ActorFlags4 & bNetOwner) || !(ActorFlags3 & bSkipOwnerAmbientSound) || (ActorFlags5 & bAlwaysRepAmbientSound))
	{
		// This is skipped when the receiver owns the actor and bSkipOwnerAmbientSound is set,
		// unless bAlwaysRepAmbientSound overrides it. The reference is compared even when it is
		// now null, so that a sound's end is listed too.
		if (Obj((UObject*)AmbientSound, (UObject*)Recent->AmbientSound))
			Ptr = AppendRep(Ptr, AmbientSoundF, ActorClass);
		// Radius, volume and pitch mean nothing without a sound and are then not compared.
		if (AmbientSound)
		{
			if (RepWordRefDiffers(&SoundRadius, &Recent->SoundRadius))
				Ptr = AppendRep(Ptr, SoundRadiusF, ActorClass);
			if (RepByteDiffers(SoundVolume, Recent->SoundVolume))
				Ptr = AppendRep(Ptr, SoundVolumeF, ActorClass);
			if (RepByteDiffers(SoundPitch, Recent->SoundPitch))
				Ptr = AppendRep(Ptr, SoundPitchF, ActorClass);
		}
	}

	// What changed while the actor was dirty.
	if (ActorFlags2 & bNetDirty)
	{
		// Everything in this block depends on bNetDirty: code that changes one of these fields
		// without setting that flag will not get the change listed here.
		if (RepWordRefDiffers(&DrawScale, &Recent->DrawScale))
			Ptr = AppendRep(Ptr, DrawScaleF, ActorClass);
		if (RepByteDiffers(DrawType, Recent->DrawType))
			Ptr = AppendRep(Ptr, DrawTypeF, ActorClass);
		// Both collision switches are tested outside the nested block below, so turning collision
		// off is still listed.
		if (Bit(ActorFlags4, Recent->ActorFlags4, bCollideActors))
			Ptr = AppendRep(Ptr, CollideActorsF, ActorClass);
		if (Bit(ActorFlags4, Recent->ActorFlags4, bCollideWorld))
			Ptr = AppendRep(Ptr, CollideWorldF, ActorClass);
		if (Bit(ActorFlags2, Recent->ActorFlags2, bOnlyOwnerSee))
			Ptr = AppendRep(Ptr, OnlyOwnerSeeF, ActorClass);
		if (Obj((UObject*)Texture, (UObject*)Recent->Texture))
			Ptr = AppendRep(Ptr, TextureF, ActorClass);
		if (Obj(RepSkin, Recent->RepSkin))
			Ptr = AppendRep(Ptr, RepSkinF, ActorClass);
		if (RepByteDiffers(Style, Recent->Style))
			Ptr = AppendRep(Ptr, StyleF, ActorClass);
		if (DrawsMesh(DrawType) && RepVectorDiffers(PrePivot, Recent->PrePivot))
			Ptr = AppendRep(Ptr, PrePivotF, ActorClass);
		// Either switch is enough to compare the blocking flags and the size. With both off,
		// changes to them are not listed.
		if (ActorFlags4 & (bCollideActors | bCollideWorld))
		{
			if (Bit(ActorFlags4, Recent->ActorFlags4, bProjTarget))
				Ptr = AppendRep(Ptr, ProjTargetF, ActorClass);
			if (Bit(ActorFlags4, Recent->ActorFlags4, bBlockActors))
				Ptr = AppendRep(Ptr, BlockActorsF, ActorClass);
			if (Bit(ActorFlags4, Recent->ActorFlags4, bBlockPlayers))
				Ptr = AppendRep(Ptr, BlockPlayersF, ActorClass);
			if (RepWordRefDiffers(&CollisionRadius, &Recent->CollisionRadius))
				Ptr = AppendRep(Ptr, RadiusF, Lite);
			if (RepWordRefDiffers(&CollisionHeight, &Recent->CollisionHeight))
				Ptr = AppendRep(Ptr, HeightF, Lite);
		}
		// Later updates with this flag set have already returned, so this line matters for the
		// initial one: it withholds owner, inventory and instigator from it.
		if (!(ActorFlags2 & bSkipActorPropertyReplication))
		{
			// The owning player learns of owner and inventory. Another receiver gets the owner
			// just for trailing physics, and the inventory not at all.
			if (ActorFlags4 & bNetOwner)
			{
				if (Obj((UObject*)Owner, (UObject*)Recent->Owner))
					Ptr = AppendRep(Ptr, OwnerF, ActorClass);
				if (Obj((UObject*)Inventory, (UObject*)Recent->Inventory))
					Ptr = AppendRep(Ptr, InventoryF, ActorClass);
			}
			else if (Physics == PHYS_Trailer && Obj((UObject*)Owner, (UObject*)Recent->Owner))
				Ptr = AppendRep(Ptr, OwnerF, ActorClass);
			if ((ActorFlags2 & bReplicateInstigator) && Obj((UObject*)Instigator, (UObject*)Recent->Instigator))
				Ptr = AppendRep(Ptr, InstigatorF, ActorClass);
		}
		// The two mesh kinds exclude each other: a static-mesh actor lists its StaticMesh, but
		// never Mesh, glow or animation from here.
		if (DrawType == DT_Mesh)
		{
			if (RepByteDiffers(AmbientGlow, Recent->AmbientGlow))
				Ptr = AppendRep(Ptr, AmbientGlowF, ActorClass);
			if (Bit(ActorFlags3, Recent->ActorFlags3, bUnlit))
				Ptr = AppendRep(Ptr, UnlitF, ActorClass);
			// The skip flag comes first, so a withheld mesh cannot mark the channel either.
			if (!(ActorFlags5 & bSkipMeshReplication) && Obj((UObject*)Mesh, (UObject*)Recent->Mesh))
				Ptr = AppendRep(Ptr, MeshF, ActorClass);
			if ((ActorFlags3 & bReplicateAnimations) && RepAnimStateDiffers(SimAnim, Recent->SimAnim))
				Ptr = AppendRep(Ptr, SimAnimF, ActorClass);
		}
		else if (DrawType == DT_StaticMesh && Obj((UObject*)StaticMesh, (UObject*)Recent->StaticMesh))
			Ptr = AppendRep(Ptr, StaticMeshF, ActorClass);
		// Compared before the test for a lit actor, so a change to type 0, which skips the rest,
		// still gets listed.
		if (RepByteDiffers(LightType, Recent->LightType))
			Ptr = AppendRep(Ptr, LightTypeF, ActorClass);
		if (LightType != 0)
		{
			if (RepByteDiffers(LightEffect, Recent->LightEffect))
				Ptr = AppendRep(Ptr, LightEffectF, ActorClass);
			if (RepWordRefDiffers(&LightBrightness, &Recent->LightBrightness))
				Ptr = AppendRep(Ptr, LightBrightnessF, ActorClass);
			if (RepByteDiffers(LightHue, Recent->LightHue))
				Ptr = AppendRep(Ptr, LightHueF, ActorClass);
			if (RepByteDiffers(LightSaturation, Recent->LightSaturation))
				Ptr = AppendRep(Ptr, LightSaturationF, ActorClass);
			if (RepWordRefDiffers(&LightRadius, &Recent->LightRadius))
				Ptr = AppendRep(Ptr, LightRadiusF, ActorClass);
			if (RepByteDiffers(LightPeriod, Recent->LightPeriod))
				Ptr = AppendRep(Ptr, LightPeriodF, ActorClass);
			if (RepByteDiffers(LightPhase, Recent->LightPhase))
				Ptr = AppendRep(Ptr, LightPhaseF, ActorClass);
			if (Bit(ActorFlags1, Recent->ActorFlags1, bSpecialLit))
				Ptr = AppendRep(Ptr, SpecialLitF, ActorClass);
		}
	}

	// Always.
	if (Bit(ActorFlags2, Recent->ActorFlags2, bHidden))
		Ptr = AppendRep(Ptr, HiddenF, ActorClass);
	// The tests from here on do not need bNetDirty, but the early returns at the top still apply
	// to them.
	if (RepByteDiffers(Role, Recent->Role))
		Ptr = AppendRep(Ptr, RoleF, ActorClass);
	// The remote role is withheld when both flags are set; a torn-off actor without
	// bKeepRemoteRoleOnTearOff still lists the change.
	if (!((ActorFlags5 & bKeepRemoteRoleOnTearOff) && (ActorFlags3 & bTearOff)) && RepByteDiffers(RemoteRole, Recent->RemoteRole))
		Ptr = AppendRep(Ptr, RemoteRoleF, ActorClass);
	if (Bit(ActorFlags4, Recent->ActorFlags4, bNetOwner))
		Ptr = AppendRep(Ptr, NetOwnerF, ActorClass);
	if (Bit(ActorFlags3, Recent->ActorFlags3, bTearOff))
		Ptr = AppendRep(Ptr, TearOffF, ActorClass);
	if (Bit(ActorFlags3, Recent->ActorFlags3, bHardAttach))
		Ptr = AppendRep(Ptr, HardAttachF, ActorClass);
	return Ptr;
}

// Stricter than the actor's own list: with the flag set, even the initial update gets no actor
// fields. Derived infos go on to their own fields regardless, as they do not test this flag.
INT* AReplicationInfo::GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	if (ActorFlags2 & bSkipActorPropertyReplication)
		return Ptr;
	return AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
}

INT* ALevelInfo::GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	// The inherited part is written first, and its end pointer has to be kept: a refusal below
	// must return it, not the original start.
	Ptr = AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
	UClass* InfoClass = ALevelInfo::GetClassObject();
	// The base list tests much the same, but its result does not tell a refusal from an empty
	// list, so the conditions are repeated here.
	if (IsOfflineBuild() || !HasNativeReplication(InfoClass) || !Recent || Role != ROLE_Authority)
		return Ptr;
	// The table order is the order in the list. Types need not be given, as AppendIfChanged finds
	// them from the property.
	static ENGINE_IMAGE_DATA FRepField Changed[] = {FRepField("Pauser"), FRepField("OraclePauser"), FRepField("TimeDilation"),
		FRepField("DefaultGravity"), FRepField("AuthMode"), FRepField("bSoundBeginPlay"), FRepField("bAnyoneSpeaking"),
		FRepField("nSpeakingIndex"), FRepField("DifficultyLevel")};
	static ENGINE_IMAGE_DATA FRepField First[] = {FRepField("KarmaTimeScale"), FRepField("RagdollTimeScale"), FRepField("KarmaGravScale")};
	// Dirty and initial are tested independently: an initial update that is not dirty lists just
	// the second table, one that is both goes through the two.
	if (ActorFlags2 & bNetDirty)
		for (FRepField& F : Changed)
			Ptr = AppendIfChanged(Ptr, F, InfoClass, this, Recent, Map, Channel);
	if (ActorFlags4 & bNetInitial)
		for (FRepField& F : First)
			Ptr = AppendIfChanged(Ptr, F, InfoClass, this, Recent, Map, Channel);
	return Ptr;
}

namespace
{
	// The array is taken by reference, so the lookups are remembered in the caller's static
	// entries, and its length is deduced, so a table can grow without a count to maintain.
	template<INT N> INT* AppendEachChanged(INT* Ptr, FRepField (&Fields)[N], UClass* Owner, const UObject* Actor, const BYTE* Recent,
		UPackageMap* Map, FActorRepChannel* Channel)
	{
		for (FRepField& F : Fields)
			Ptr = AppendIfChanged(Ptr, F, Owner, Actor, Recent, Map, Channel);
		return Ptr;
	}
}

INT* AGameReplicationInfo::GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	Ptr = AReplicationInfo::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
	UClass* Own = AGameReplicationInfo::GetClassObject();
	// Here bNetDirty gates the initial table as well, unlike in the level info: an initial update
	// without it adds none of this class's fields.
	if (IsOfflineBuild() || !HasNativeReplication(Own) || !Recent || Role != ROLE_Authority || !(ActorFlags2 & bNetDirty))
		return Ptr;
	static ENGINE_IMAGE_DATA FRepField Changed[] = {FRepField("RemainingMinute"), FRepField("bStopCountDown"), FRepField("bMatchHasBegun"),
		FRepField("Winner"), FRepField("WinReason"), FRepField("NextMapName"), FRepField("FlagPos"), FRepField("MatchID"),
		FRepField("CarriedObjectState"), FRepField("Teams"), FRepField("Skirmish_Team"), FRepField("Skirmish_Mode"),
		FRepField("Skirmish_Skill"), FRepField("Skirmish_Type"), FRepField("Skirmish_Protect"), FRepField("Skirmish_Skills"),
		FRepField("SharedCmdForServer"), FRepField("SharedCmdForClient"), FRepField("Skirmish_Mission"), FRepField("GameType"),
		FRepField("WinningTeam"), FRepField("FinalScore"), FRepField("TotalKills")};
	// Compared on the initial update alone; a later change to GoalScore, for instance, is not
	// listed from here.
	static ENGINE_IMAGE_DATA FRepField First[] = {FRepField("GameName"), FRepField("GameClass"), FRepField("bTeamGame"),
		FRepField("RemainingTime"), FRepField("ElapsedTime"), FRepField("ServerName"), FRepField("ShortName"), FRepField("AdminName"),
		FRepField("AdminEmail"), FRepField("ServerRegion"), FRepField("MOTDLine1"), FRepField("MOTDLine2"), FRepField("MOTDLine3"),
		FRepField("MOTDLine4"), FRepField("GoalScore"), FRepField("TimeLimit"), FRepField("MaxLives"), FRepField("MaxPlayers")};
	Ptr = AppendEachChanged(Ptr, Changed, Own, this, Recent, Map, Channel);
	if (ActorFlags4 & bNetInitial)
		Ptr = AppendEachChanged(Ptr, First, Own, this, Recent, Map, Channel);
	return Ptr;
}

INT* APlayerReplicationInfo::GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	Ptr = AReplicationInfo::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
	UClass* Own = APlayerReplicationInfo::GetClassObject();
	if (IsOfflineBuild() || !HasNativeReplication(Own) || !Recent || Role != ROLE_Authority || !(ActorFlags2 & bNetDirty))
		return Ptr;
	// The fields are split into several tables so that the conditional ones, the ping and the
	// initial pair, keep their places between the others.
	static ENGINE_IMAGE_DATA FRepField Before[] = {FRepField("Score"), FRepField("Deaths"), FRepField("bHasFlag")};
	static ENGINE_IMAGE_DATA FRepField PingF("Ping");
	static ENGINE_IMAGE_DATA FRepField After[] = {FRepField("PlayerVolume"), FRepField("PlayerZone"), FRepField("PlayerName"),
		FRepField("Team"), FRepField("TeamID"), FRepField("VoiceType"), FRepField("bAdmin"), FRepField("bIsFemale"),
		FRepField("bIsSpectator"), FRepField("bOnlySpectator"), FRepField("bWaitingPlayer"), FRepField("bReadyToPlay"),
		FRepField("bOutOfLives"), FRepField("xuid"), FRepField("Gamertag"), FRepField("bHasVoice"), FRepField("bIsGuest"),
		FRepField("Skill"), FRepField("VoiceChannel"), FRepField("bVoiceChatFlag"), FRepField("bLobbyAttached"),
		FRepField("LobbyPlayerSlot"), FRepField("LobbyClientNum"), FRepField("bLinkerCleaned"), FRepField("bDead"),
		FRepField("PlayerID"), FRepField("bServerSet"), FRepField("CountDown"), FRepField("PlayerNumber"), FRepField("bSet"),
		FRepField("bReady"), FRepField("MapIndex")};
	static ENGINE_IMAGE_DATA FRepField First[] = {FRepField("bBot"), FRepField("StartTime")};
	static ENGINE_IMAGE_DATA FRepField Last[] = {FRepField("NumLives"), FRepField("bNoAICanrespawn")};
	Ptr = AppendEachChanged(Ptr, Before, Own, this, Recent, Map, Channel);
	// Its own player measures its ping itself, unless a demo records.
	if (!(ActorFlags4 & bNetOwner) || (ActorFlags5 & bRecordingDemo))
		Ptr = AppendIfChanged(Ptr, PingF, Own, this, Recent, Map, Channel);
	// Listed on each dirty update, whether or not the ping was skipped above.
	Ptr = AppendEachChanged(Ptr, After, Own, this, Recent, Map, Channel);
	if (ActorFlags4 & bNetInitial)
		Ptr = AppendEachChanged(Ptr, First, Own, this, Recent, Map, Channel);
	// This table follows the initial one but does not depend on it: lives and the respawn flag are
	// compared on each dirty update.
	return AppendEachChanged(Ptr, Last, Own, this, Recent, Map, Channel);
}

INT* ATeamInfo::GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	Ptr = AReplicationInfo::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
	UClass* Own = ATeamInfo::GetClassObject();
	// bNetDirty is left out of this gate and tested below for the first table alone, so the
	// initial table goes out even when the actor is not dirty.
	if (IsOfflineBuild() || !HasNativeReplication(Own) || !Recent || Role != ROLE_Authority)
		return Ptr;
	static ENGINE_IMAGE_DATA FRepField Changed[] = {FRepField("Score"), FRepField("HomeBase")};
	// Name, index, icon and colours are compared on the initial update alone, while score and home
	// base follow each dirty one.
	static ENGINE_IMAGE_DATA FRepField First[] = {FRepField("TeamName"), FRepField("TeamIndex"), FRepField("TeamIcon"), FRepField("TeamColor"),
		FRepField("AltTeamColor")};
	if (ActorFlags2 & bNetDirty)
		Ptr = AppendEachChanged(Ptr, Changed, Own, this, Recent, Map, Channel);
	if (ActorFlags4 & bNetInitial)
		Ptr = AppendEachChanged(Ptr, First, Own, this, Recent, Map, Channel);
	return Ptr;
}
