// The pawn's replication list and its hold on script-condition values.
#include "engine/pawn/PawnReplication.h"
#include "core/object/Property.h"
#include "engine/actor/ActorReplication.h"
#include "engine/actor/InventoryActors.h"
#include "engine/audio/Sound.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/render/Material.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PawnKinds.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"

#include <cstring>

// True unless LastFullUpdateTime is exactly the level's current time. GetOptimizedRepList stamps
// the channel with that same clock value on a full pass, so a stamp made at the current time
// compares equal and gives false. A pawn without a Level gets true.
UBOOL APawn::HoldScriptReplication(FLOAT LastFullUpdateTime)
{
	return !Level || LastFullUpdateTime != Level->TimeSeconds;
}

// Appends an entry to Ptr for each field that differs from Recent and returns the new end, so
// every exit must hand back the current Ptr. The order matters: the movement record first, then
// the interval check that may end the pass, then the actor's list, then the pawn's own fields.
INT* APawn::GetOptimizedRepList(BYTE* InRecent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	UClass* PawnClass = APawn::GetClassObject();
	if (IsOfflineBuild() || !InRecent || !Channel)
		return Ptr;
	const APawn* Recent = (const APawn*)InRecent;
	const bool Native = HasNativeReplication(PawnClass);
	const bool Owner = (ActorFlags4 & bNetOwner) != 0;
	const bool Demo = (ActorFlags5 & bRecordingDemo) != 0;
	const bool TornOff = (ActorFlags3 & bTearOff) != 0;
	const bool Authority = Role == ROLE_Authority;
	const bool Changed = (ActorFlags2 & bNetDirty) != 0;
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	auto Obj = [&](UObject* New, UObject* Old) { return RepObjectDiffers(New, Old, Map, Channel); };
	auto Word = [](const FLOAT& A, const FLOAT& B) { return RepWordRefDiffers(&A, &B); };
	static ENGINE_IMAGE_DATA FRepField ReplicationInfoF("PlayerReplicationInfo"), HealthF("Health"), EncumberanceF("m_flEncumberance"),
		TeamF("PawnTeam"), ControllerF("Controller"), SelectedItemF("SelectedItem"), GroundSpeedF("GroundSpeed"), WaterSpeedF("WaterSpeed"),
		AirSpeedF("AirSpeed"), AccelRateF("AccelRate"), JumpZF("JumpZ"), MinJumpZF("MinJumpZ"), SteadyFiringF("bSteadyFiring"),
		AimedStateF("eWeaponAimedState"), HitDamageTypeF("HitDamageType"), TakeHitLocationF("TakeHitLocation"), AnimActionF("AnimAction"),
		SimulateGravityF("bSimulateGravity"), IsCrouchedF("bIsCrouched"), IsWalkingF("bIsWalking"), IsTypingF("bIsTyping"),
		HeadScaleF("HeadScale"), WantsToCrouchF("bWantsToCrouch"), InitializeAnimationF("bInitializeAnimation"),
		TearOffMomentumF("TearOffMomentum"), GotoDeadStateF("bGotoDeadState");

	static ENGINE_IMAGE_DATA FRepField PawnPositionF("PawnPosition");

	// Cleared on each pass that gets this far, so the flag tells whether this pass, not an earlier
	// one, sent the record.
	PawnFlags3 &= ~bSentAsPawnPosition;
	if (!Owner || Demo)
	{
		// The movement as one value while the pawn stands on level geometry
		// or on nothing; the actor's list then finds Location, Rotation and
		// Velocity unchanged (Recent takes them).
		const bool OnGeometry = Base ? (Base->ActorFlags2 & bWorldGeometry) != 0 : !Recent->Base;
		// Only a changed Location or Velocity triggers the record. Rotation rides along in it, but
		// a pawn that merely turns on the spot does not send one.
		if ((PawnFlags3 & bUsePawnPosition) && OnGeometry &&
			(RepVectorDiffers(Location, Recent->Location) || RepVectorDiffers(Velocity, Recent->Velocity)))
		{
			PawnFlags3 |= bSentAsPawnPosition;
			PawnPosition.Location = Location;
			PawnPosition.Rotation = Rotation;
			PawnPosition.Velocity = Velocity;
			Ptr = AppendRep(Ptr, PawnPositionF, PawnClass);
			// (A one-shot pawn compares with its class defaults, which stay.)
			if (InRecent != Class->Defaults)
			{
				APawn* Written = (APawn*)InRecent;
				Written->Location = Location;
				Written->Rotation = Rotation;
				Written->Velocity = Velocity;
			}
		}
		// Between full updates a connection that does not own the pawn
		// gets its replication info alone.
		if (!TornOff && Now - Channel->GetLastFullUpdateTime() < FullUpdateInterval)
		{
			// This short pass needs neither authority nor bNetDirty, unlike the full one. It
			// returns without touching the channel's stamp, so the interval keeps running from the
			// last full pass and cannot be pushed back by frequent short ones.
			if (Native && Obj(PlayerReplicationInfo, Recent->PlayerReplicationInfo))
				Ptr = AppendRep(Ptr, ReplicationInfoF, PawnClass);
			return Ptr;
		}
	}
	// Reached on every call for an owner that is not recording a demo and for a torn-off pawn,
	// since neither is held to the interval.
	Channel->SetLastFullUpdateTime(Now);
	// A torn-off pawn lists its momentum here, ahead of the actor's fields. The later
	// TearOffMomentum check excludes torn-off pawns, so the field is never listed twice in one
	// pass; keep the two conditions opposite.
	if (TornOff && Native && Authority && Changed && RepVectorDiffers(TearOffMomentum, Recent->TearOffMomentum))
		Ptr = AppendRep(Ptr, TearOffMomentumF, PawnClass);
	Ptr = AActor::GetOptimizedRepList(InRecent, Retire, Ptr, Map, Channel);
	if (!Native || !Authority || !Changed)
		return Ptr;

	if (Obj(PlayerReplicationInfo, Recent->PlayerReplicationInfo))
		Ptr = AppendRep(Ptr, ReplicationInfoF, PawnClass);
	if (RepIntDiffers(Health, Recent->Health))
		Ptr = AppendRep(Ptr, HealthF, PawnClass);
	if (Word(m_flEncumberance, Recent->m_flEncumberance))
		Ptr = AppendRep(Ptr, EncumberanceF, PawnClass);
	if (RepByteDiffers(PawnTeam, Recent->PawnTeam))
		Ptr = AppendRep(Ptr, TeamF, PawnClass);
	// A connection that does not own the pawn is considered only while its recent copy still holds
	// a controller, so that a change or a clearing can reach it. A non-null controller must also
	// be one the map can serialize; null skips that test.
	if ((Owner || Recent->Controller) && (!Controller || !Map || Map->CanSerializeObject((UObject*)Controller)) &&
		Obj((UObject*)Controller, (UObject*)Recent->Controller))
		Ptr = AppendRep(Ptr, ControllerF, PawnClass);
	// The selected item and the movement speeds go to the owner alone, bSteadyFiring to everyone
	// else.
	if (Owner)
	{
		if (Obj((UObject*)SelectedItem, (UObject*)Recent->SelectedItem))
			Ptr = AppendRep(Ptr, SelectedItemF, PawnClass);
		if (Word(GroundSpeed, Recent->GroundSpeed))
			Ptr = AppendRep(Ptr, GroundSpeedF, PawnClass);
		if (Word(WaterSpeed, Recent->WaterSpeed))
			Ptr = AppendRep(Ptr, WaterSpeedF, PawnClass);
		if (Word(AirSpeed, Recent->AirSpeed))
			Ptr = AppendRep(Ptr, AirSpeedF, PawnClass);
		if (Word(AccelRate, Recent->AccelRate))
			Ptr = AppendRep(Ptr, AccelRateF, PawnClass);
		if (Word(JumpZ, Recent->JumpZ))
			Ptr = AppendRep(Ptr, JumpZF, PawnClass);
		if (Word(MinJumpZ, Recent->MinJumpZ))
			Ptr = AppendRep(Ptr, MinJumpZF, PawnClass);
	}
	else if (RepBoolDiffers(PawnFlags2, Recent->PawnFlags2, bSteadyFiring))
		Ptr = AppendRep(Ptr, SteadyFiringF, PawnClass);
	if (RepByteDiffers(eWeaponAimedState, Recent->eWeaponAimedState))
		Ptr = AppendRep(Ptr, AimedStateF, PawnClass);
	if (Obj((UObject*)HitDamageType, (UObject*)Recent->HitDamageType))
		Ptr = AppendRep(Ptr, HitDamageTypeF, PawnClass);
	if (RepVectorDiffers(TakeHitLocation, Recent->TakeHitLocation))
		Ptr = AppendRep(Ptr, TakeHitLocationF, PawnClass);
	if (RepNameDiffers(AnimAction, Recent->AnimAction))
		Ptr = AppendRep(Ptr, AnimActionF, PawnClass);
	if (RepBoolDiffers(PawnFlags1, Recent->PawnFlags1, bSimulateGravity))
		Ptr = AppendRep(Ptr, SimulateGravityF, PawnClass);
	if (RepBoolDiffers(PawnFlags1, Recent->PawnFlags1, bIsCrouched))
		Ptr = AppendRep(Ptr, IsCrouchedF, PawnClass);
	if (RepBoolDiffers(PawnFlags1, Recent->PawnFlags1, bIsWalking))
		Ptr = AppendRep(Ptr, IsWalkingF, PawnClass);
	if (RepBoolDiffers(PawnFlags3, Recent->PawnFlags3, bIsTyping))
		Ptr = AppendRep(Ptr, IsTypingF, PawnClass);
	// HeadScale is declared by the script part and has no native member to compare, so it is
	// looked up through its field.
	Ptr = AppendIfChanged(Ptr, HeadScaleF, PawnClass, this, InRecent, Map, Channel);
	if (RepBoolDiffers(PawnFlags1, Recent->PawnFlags1, bWantsToCrouch))
		Ptr = AppendRep(Ptr, WantsToCrouchF, PawnClass);
	if (RepBoolDiffers(PawnFlags3, Recent->PawnFlags3, bInitializeAnimation))
		Ptr = AppendRep(Ptr, InitializeAnimationF, PawnClass);
	if (!TornOff && RepVectorDiffers(TearOffMomentum, Recent->TearOffMomentum))
		Ptr = AppendRep(Ptr, TearOffMomentumF, PawnClass);
	if (RepBoolDiffers(PawnFlags3, Recent->PawnFlags3, bGotoDeadState))
		Ptr = AppendRep(Ptr, GotoDeadStateF, PawnClass);
	return Ptr;
}

// The pawn's list runs first and may stop early on the full-update interval. That return does not
// end this method: the vehicle's own fields are still compared on each call, so they are not held
// to the interval.
INT* AVehicle::GetOptimizedRepList(BYTE* InRecent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel)
{
	Ptr = APawn::GetOptimizedRepList(InRecent, Retire, Ptr, Map, Channel);
	UClass* Own = AVehicle::GetClassObject();
	if (IsOfflineBuild() || !HasNativeReplication(Own) || !InRecent || Role != ROLE_Authority)
		return Ptr;
	const AVehicle* Recent = (const AVehicle*)InRecent;
	static ENGINE_IMAGE_DATA FRepField DrivingF("bDriving"), TeamLockedF("bTeamLocked"), DriverF("Driver"), TeamF("Team"),
		DestroyedF("bVehicleDestroyed"), WheelsScaleF("WheelsScale"), TrackF("bHUDTrackVehicle");
	if (ActorFlags2 & bNetDirty)
	{
		if (RepBoolDiffers(VehicleFlags, Recent->VehicleFlags, bDriving))
			Ptr = AppendRep(Ptr, DrivingF, Own);
		if (RepBoolDiffers(VehicleFlags, Recent->VehicleFlags, bTeamLocked))
			Ptr = AppendRep(Ptr, TeamLockedF, Own);
		// A hidden driver goes to the vehicle's owner only.
		if (((ActorFlags4 & bNetOwner) || !Driver || !(Driver->ActorFlags2 & bHidden)) &&
			RepObjectDiffers((UObject*)Driver, (UObject*)Recent->Driver, Map, Channel))
			Ptr = AppendRep(Ptr, DriverF, Own);
		if (RepByteDiffers(Team, Recent->Team))
			Ptr = AppendRep(Ptr, TeamF, Own);
		if (RepBoolDiffers(VehicleFlags, Recent->VehicleFlags, bVehicleDestroyed))
			Ptr = AppendRep(Ptr, DestroyedF, Own);
		if (RepWordRefDiffers(&WheelsScale, &Recent->WheelsScale))
			Ptr = AppendRep(Ptr, WheelsScaleF, Own);
	}
	// Stands outside the bNetDirty block: the flag is listed only while bNetInitial is set,
	// whether or not the vehicle is dirty. A later change of bHUDTrackVehicle is not listed by
	// this method.
	if ((ActorFlags4 & bNetInitial) && RepBoolDiffers(VehicleFlags, Recent->VehicleFlags, bHUDTrackVehicle))
		Ptr = AppendRep(Ptr, TrackF, Own);
	return Ptr;
}

// Matches on the property's name alone once it is known to be an object property declared by an
// actor class. A property named Pawn is therefore held to APawn in whichever actor class declares
// it.
UClass* NativeObjectClassOf(UProperty* Property)
{
	if (!Property || !Property->IsA(UObjectProperty::GetClassObject()))
		return nullptr;
	UClass* Owner = Property->GetOwnerClass();
	if (!Owner || !Owner->IsChildOf(UActorLite::GetClassObject()))
		return nullptr;
	struct FTyped
	{
		const TCHAR* Name;
		// A function rather than a class pointer, so the class object is asked for at lookup and
		// not while the static table is being set up.
		UClass* (*Class)();
	};
	static const FTyped Typed[] = {
		{"Base", &AActor::GetClassObject},
		{"Owner", &AActor::GetClassObject},
		{"Instigator", &APawn::GetClassObject},
		{"Inventory", &AInventory::GetClassObject},
		{"Controller", &AController::GetClassObject},
		{"Pawn", &APawn::GetClassObject},
		{"SelectedItem", &AActor::GetClassObject},
		{"Weapon", &AActor::GetClassObject},
		{"Level", &ALevelInfo::GetClassObject},
		{"Texture", &UMaterial::GetClassObject},
		{"RepSkin", &UMaterial::GetClassObject},
		{"Mesh", &UMesh::GetClassObject},
		{"StaticMesh", &UStaticMesh::GetClassObject},
		{"AmbientSound", &USound::GetClassObject},
	};
	// The comparison is case-sensitive, so a table entry must be spelled exactly as the property's
	// name is.
	for (const FTyped& T : Typed)
		if (!strcmp(Property->GetName(), T.Name))
			return T.Class();
	return nullptr;
}

namespace
{
	// One set of saved values serves all pawns. SaveStateBeforeNetUpdate and ApplyNetUpdate must
	// therefore run as a pair for one pawn, with no other pawn's save in between, or the changes
	// are judged against the wrong pawn.
	ENGINE_IMAGE_DATA FCompressedPosition SavedPawnPosition;
	ENGINE_IMAGE_DATA FName SavedAnimAction;
	ENGINE_IMAGE_DATA FLOAT SavedHeadScale;
	// The largest jump, in units, that ApplyNetLocation leaves unsmoothed.
	constexpr FLOAT SmoothingThreshold = 4.f;
	constexpr BYTE ROLE_SimulatedProxy = 2;

	// The pawn's head scale, when its script part declares one.
	FLOAT* HeadScaleOf(APawn* Pawn)
	{
		static ENGINE_IMAGE_DATA FRepField HeadScaleF("HeadScale");
		UProperty* P = HeadScaleF.Find(APawn::GetClassObject());
		// The type check comes before the offset is used, so a HeadScale of another type gives
		// null instead of being read as a float.
		return P && P->IsA(UFloatProperty::GetClassObject()) ? (FLOAT*)((BYTE*)Pawn + P->Offset) : nullptr;
	}
}

void APawn::SaveStateBeforeNetUpdate()
{
	SavedPawnPosition = PawnPosition;
	SavedAnimAction = AnimAction;
	const FLOAT* Head = HeadScaleOf(this);
	// The 0 is a filler for a pawn without the property; ApplyNetUpdate then gets null as well and
	// compares nothing.
	SavedHeadScale = Head ? *Head : 0.f;
	AActor::SaveStateBeforeNetUpdate();
}

void APawn::ApplyNetUpdate()
{
	// A received movement record places the pawn as its three values
	// would (the actor's update then moves it).
	const FCompressedPosition& P = PawnPosition;
	const FCompressedPosition& Was = SavedPawnPosition;
	auto Moved = [](const FVector& A, const FVector& B) { return A.X != B.X || A.Y != B.Y || A.Z != B.Z; };
	// The record is applied only when it differs from the saved one. Copying it on every update
	// would pull the pawn back to an old record whenever an update brought other fields alone.
	if (Moved(P.Location, Was.Location) || Moved(P.Velocity, Was.Velocity) || RepRotatorDiffers(P.Rotation, Was.Rotation))
	{
		Location = P.Location;
		Rotation = P.Rotation;
		Velocity = P.Velocity;
	}
	AActor::ApplyNetUpdate();
	// Only a change to a real name fires the event. The same action received twice in a row, or a
	// reset to the empty name, plays nothing.
	if (AnimAction != SavedAnimAction && AnimAction != FName())
	{
		// The struct is the event's parameter block, so its members must match the script event's
		// parameters in type and order.
		struct
		{
			FName Action;
		} Parms = {AnimAction};
		SendEvent(FName("SetAnimAction"), &Parms);
	}
	if (const FLOAT* Head = HeadScaleOf(this))
		if (*Head != SavedHeadScale)
		{
			struct
			{
				FLOAT Scale;
			} Parms = {*Head};
			SendEvent(FName("SetHeadScale"), &Parms);
		}
}

// For a simulated proxy, picks the target, teleports there, then moves part of the way back toward
// the old place so that a correction does not show as a full jump. Other roles, and a pawn outside
// a level, use the actor's version.
void APawn::ApplyNetLocation()
{
	if (Role != ROLE_SimulatedProxy || !OwningLevel)
	{
		AActor::ApplyNetLocation();
		return;
	}
	FVector Target = ReceivedNetLocation();
	FCheckResult Hit;
	const FVector Extent(CollisionRadius, CollisionRadius, CollisionHeight);
	if (OwningLevel->PointCheckFirstHit(Hit, Target, Extent, 0, Level, this))
	{
		// Shrinks only from the class's default radius, so repeated updates do not wear the
		// cylinder away: a default of 34 becomes 33, which no longer matches.
		const APawn* Defaults = (const APawn*)Class->GetDefaultObject();
		if (Defaults && CollisionRadius == Defaults->CollisionRadius)
			SetCollisionSize(CollisionRadius - 1.f, CollisionHeight - 1.f);
		PawnFlags3 |= bNetLocationResting;
	}
	else if (Velocity.X == 0.f && Velocity.Y == 0.f && Velocity.Z == 0.f)
		PawnFlags3 |= bNetLocationResting;
	else
	{
		Target.Z += 2.f;
		PawnFlags3 &= ~bNetLocationResting;
	}
	// Must be read before the teleport, which overwrites Location.
	const FVector Old = Location;
	OwningLevel->TeleportActor(this, Target, false, true, true);
	// A resting pawn stays exactly where it was put; smoothing would shift it off the received
	// place.
	if (PawnFlags3 & bNetLocationResting)
		return;
	FVector D = Old - Location;
	const FLOAT Size = D.Size();
	if (Size <= SmoothingThreshold)
		return;
	// Half the jump, but no more than the collision radius. With a radius of 34, a jump of 10
	// steps back 5 and leaves the pawn midway, while a jump of 100 steps back 34 and leaves it 66
	// from its old place.
	const FLOAT Step = 0.5f * Size < CollisionRadius ? 0.5f * Size : CollisionRadius;
	if (D.SizeSquared() >= 1e-7f)
		D = D / Size;
	MoveSmooth(D * Step);
}
