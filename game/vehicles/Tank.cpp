// The tank's class, its four models, its per-frame job, its wheels and
// treads, and its natives.
#include "game/vehicles/Tank.h"
#include "engine/actor/ConstructAdditions.h"
#include "core/base/Random.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "game/vehicles/TankController.h"
#include "engine/render/TexModifiers.h"
#include "game/weapons/JexWeapon.h"

#include <cmath>

// Gives the tank its pawn answers, its per-frame upkeep and the natives through which script
// reaches that upkeep. Each native reads its parameters in order and finishes the parameter list
// before it calls the method. TankTickJob first runs UpdateWheels, which turns the corner wheels'
// travel into track speeds and those into wheel spin and tread panning, then spawns the moving
// effect and renews the navigation claims when their times come. CheckAddToWheels collects the
// rotators and panners that UpdateWheels drives, so a track shows no motion until its skins have
// been handed over.
#define P_FINISH Stack.SkipEndOfParms()

IMPLEMENT_CLASS_ADDING(ATank, "jexVehicles", "Tank", CF_Config)
IMPLEMENT_CLASS_ADDING(ATankM10_, "jexVehicles", "TankM10_", CF_Config)
IMPLEMENT_CLASS_ADDING(ATankPanzerIV, "jexVehicles", "TankPanzerIV", CF_Config)
IMPLEMENT_CLASS_ADDING(ATankSherman, "jexVehicles", "TankSherman", CF_Config)
IMPLEMENT_CLASS_ADDING(ATankStuart, "jexVehicles", "TankStuart", CF_Config)

#define NATIVE_MEMBER_CLASS ATank
#define NATIVE_MEMBER_NAME "Tank"
#define NATIVE_MEMBER_FILE "game/vehicles/TankMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS ATankM10_
#define NATIVE_MEMBER_NAME "TankM10_"
#define NATIVE_MEMBER_FILE "game/vehicles/TankM10Members.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS ATankPanzerIV
#define NATIVE_MEMBER_NAME "TankPanzerIV"
#define NATIVE_MEMBER_FILE "game/vehicles/TankPanzerIVMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS ATankSherman
#define NATIVE_MEMBER_NAME "TankSherman"
#define NATIVE_MEMBER_FILE "game/vehicles/TankShermanMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS ATankStuart
#define NATIVE_MEMBER_NAME "TankStuart"
#define NATIVE_MEMBER_FILE "game/vehicles/TankShermanMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// A track speed of a smaller size reads 0.
	constexpr FLOAT StillTrackSpeed = 1.f;
	// Spin units per unit of travel and wheel size.
	constexpr FLOAT SpinPerUnit = 5000.f;
	// The moving effect: faster than MovingEffectSpeed along the ground,
	// every 1 to 1.8 seconds.
	constexpr FLOAT MovingEffectSpeedSq = 100.f * 100.f;
	constexpr FLOAT MovingEffectDelay = 1.f;
	constexpr FLOAT MovingEffectDelayRange = 0.8f;
	constexpr FLOAT ClaimInterval = 1.f;
}

UBOOL ATank::IsSafeFromWeapon(AActor* InWeapon)
{
	const AjexWeapon* W = Cast<AjexWeapon>(InWeapon);
	// Here 1 means that the weapon threatens armour; an actor that is not a game weapon gives 0.
	// AimedAtByArmourThreat relies on this sense.
	return W && (W->JexWeaponFlags & AjexWeapon::bArmourThreat);
}

UBOOL ATank::MoveTowardGoal(FVector Destination, AActor* Goal)
{
	return Controller ? ATankController::SteerToward(this, Destination, Goal) : 0;
}

UBOOL ATank::RefusesRouteEnd(UActorLite* End)
{
	if (!End)
		return 1;
	// A route end is either a light record or a full actor, and each keeps its tank-friendly bit
	// in a different flag field, so this flag has to be tested before the cast. In both forms an
	// end that is no navigation point is refused.
	if (End->LiteFlags & UActorLite::bLiteRecord)
	{
		const UNavigationPointLite* Record = Cast<UNavigationPointLite>(End);
		return !Record || !(Record->LiteNavFlags & UNavigationPointLite::LITE_TankFriendly);
	}
	const ANavigationPoint* Point = Cast<ANavigationPoint>(End);
	return !Point || !(Point->NavFlags & ANavigationPoint::bTankFriendly);
}

UBOOL ATank::NotifyAimedAt(FVector HitLocation, APawn* Shooter, UBOOL bMarker)
{
	if (!Level || Level->NetPlayMode != ALevelInfo::NM_Standalone)
		return 0;
	return AjexVehicle::NotifyAimedAt(HitLocation, Shooter, bMarker);
}

namespace
{
	// A Sherman's or a Stuart's answer: aimed at by an armour threat only.
	UBOOL AimedAtByArmourThreat(ATank* Tank, APawn* Shooter, UBOOL bMarker)
	{
		// Level and Shooter are tested before they are read. The caption is stamped only once all
		// tests pass, and the game pawn's own answer is not consulted.
		if (!Tank->Level || Tank->Level->NetPlayMode != ALevelInfo::NM_Standalone || !Shooter || !Tank->IsSafeFromWeapon(Shooter->Weapon))
			return 0;
		Tank->StampCaption(bMarker);
		return 1;
	}
}

UBOOL ATankSherman::NotifyAimedAt(FVector HitLocation, APawn* Shooter, UBOOL bMarker)
{
	(void)HitLocation;
	return AimedAtByArmourThreat(this, Shooter, bMarker);
}

UBOOL ATankStuart::NotifyAimedAt(FVector HitLocation, APawn* Shooter, UBOOL bMarker)
{
	(void)HitLocation;
	return AimedAtByArmourThreat(this, Shooter, bMarker);
}

namespace
{
	// The directional animations' channels and the least alpha that blends.
	constexpr INT DirectionChannelA = 17;
	constexpr INT DirectionChannelB = 18;
	constexpr FLOAT LeastDirectionAlpha = 0.01f;
	// The movement animation (1..9) each selector picks.
	constexpr INT DirectionAnimOfSelector[9] = {6, 3, 9, 5, 2, 8, 4, 1, 7};
}

void ATank::SetUpperBodyBlend(INT SelectorA, INT SelectorB, UBOOL bFromSpine, FLOAT AlphaA, FLOAT AlphaB, FLOAT ValueA, FLOAT ValueB)
{
	(void)bFromSpine;
	(void)ValueA;
	(void)ValueB;
	// An alpha of 0.01 or less leaves the channel's blend as it was instead of setting it to zero.
	// Both animations are looped below whatever the alphas are.
	if (AlphaB > LeastDirectionAlpha)
		SetChannelBlend(DirectionChannelB, FName(), 0, AlphaB, 0.f, 0.f);
	if (AlphaA > LeastDirectionAlpha)
		SetChannelBlend(DirectionChannelA, FName(), 0, AlphaA, 0.f, 0.f);
	LoopMovementAnim(DirectionChannelA, SelectorA);
	LoopMovementAnim(DirectionChannelB, SelectorB);
}

void ATank::LoopMovementAnim(INT Channel, INT Selector)
{
	// Keeps the index inside the nine-entry selector table.
	if (Selector < 0 || Selector > 8)
		return;
	// The table counts animations from 1, the array from 0: selector 3 picks animation 5, which is
	// MovementAnims[4].
	LoopUpperBodyAnim(Channel, MovementAnims[DirectionAnimOfSelector[Selector] - 1]);
}

FVector ATank::GetTagEyeLocation()
{
	FCoords Eye;
	// The fallback names AAnimPawn's version outright. The models override GetEyeLocation to call
	// this method, so a virtual call here would recurse without end.
	return GetTagCoords(EyeBoneName, Eye) ? Eye.Origin : AAnimPawn::GetEyeLocation();
}

UBOOL ATank::IsLocalPlayerOnTop()
{
	APlayerController* Player = Level ? Cast<APlayerController>(Level->GetLocalPlayerController()) : nullptr;
	APawn* P = Player ? Player->Pawn : nullptr;
	if (!P)
		return 0;
	const FLOAT Dx = P->Location.X - Location.X, Dy = P->Location.Y - Location.Y;
	const FLOAT Reach = 1.5f * CollisionRadius;
	// Compares squares, which spares a root. With a radius of 100 the reach is 150, so a pawn 120
	// away in X and 80 in Y passes (20800 against 22500). Height has no upper limit: a pawn
	// anywhere above the tank's location counts.
	return Dx * Dx + Dy * Dy < Reach * Reach && P->Location.Z > Location.Z;
}

void ATank::TankTickJob(FLOAT DeltaTime)
{
	UpdateWheels(DeltaTime);
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	// Vertical speed is left out, so a tank that only falls spawns no moving effect.
	const FVector Ground(Velocity.X, Velocity.Y, 0.f);
	if (MovingEffectClass && Now > NextMovingEffectTime && Ground.SizeSquared() > MovingEffectSpeedSq && OwningLevel)
	{
		NextMovingEffectTime = Now + MovingEffectDelay + MovingEffectDelayRange * RandomFloat();
		OwningLevel->SpawnActor(MovingEffectClass, FName(), Location, Rotation, nullptr, 0, 0, this);
	}
	if (NextClaimTime <= Now)
	{
		// The next time is counted from now, not from the time that was due, so a long frame leads
		// to one claim pass and no catching up.
		NextClaimTime = Now + ClaimInterval;
		ClaimUnClaimNavPoints();
	}
}

void ATank::UpdateWheels(FLOAT DeltaTime)
{
	// Starting from zero makes a dead or deleted tank, or a frame of no length, read as standing
	// still; the loop at the end then still runs and stops the treads.
	TrackSpeed[0] = TrackSpeed[1] = 0.f;
	const INT N = Wheels.Num;
	// The last pair is found at N - 2, which would be a negative index with fewer than two
	// records. Spin and pan rates stay as they were in that case.
	if (N < 2)
		return;
	if (!IsPendingDelete() && Health > 0 && DeltaTime > 0.f)
	{
		const FVector Forward = (GlobalMath.UnitCoords / Rotation).XAxis;
		const FMatrix ToWorld = GetLocalToWorldMatrix();
		for (INT t = 0; t < 2; t++)
		{
			// With 12 records, track 0 reads wheels 0 and 10 and track 1 reads wheels 1 and 11.
			for (INT Index : {t, N - 2 + t})
			{
				FTankWheel& W = Wheels[Index];
				const FVector P = ToWorld.TransformPoint(W.Offset);
				// Only travel along the tank's forward axis counts, so a sideways slide adds
				// nothing and reversing gives a negative speed. If a track's two wheels move 6 and
				// 4 units in 0.02 seconds, they add 300 and 200, and halving the sum gives 250.
				// The last position must be replaced only after this line has used it.
				TrackSpeed[t] += ((P - W.LastPosition) | Forward) / DeltaTime;
				W.LastPosition = P;
			}
			TrackSpeed[t] *= 0.5f;
			if (TrackSpeed[t] > -StillTrackSpeed && TrackSpeed[t] < StillTrackSpeed)
				TrackSpeed[t] = 0.f;
		}
	}
	for (INT t = 0; t < 2; t++)
	{
		FTankWheel& W = Wheels[t];
		// At speed 200, 0.02 seconds and radius 25 the yaw grows by 800 units. The mask keeps it
		// within one turn of 65536 units, backward too: 100 minus 800 becomes 64836. A zero radius
		// is skipped because it is the divisor.
		if (W.Radius != 0.f)
			W.Spin.Yaw = (W.Spin.Yaw + (INT)(TrackSpeed[t] * DeltaTime * SpinPerUnit / W.Radius)) & 0xFFFF;
		// All rotators of a track copy the spin of its first wheel, so they turn in step whatever
		// size their own wheels have.
		for (UVariableTexRotator* Rotator : WheelRotatorsOf(t))
			if (Rotator)
				Rotator->Rotation = W.Spin;
		// A zero divisor stops the tread instead of dividing by it.
		if (UVariableTexPanner* Panner = TreadPanners[t])
			Panner->ScrollRate = TreadPanRateDivisor != 0.f ? TrackSpeed[t] / TreadPanRateDivisor : 0.f;
	}
}

void ATank::CheckAddToWheels(AActor* Actor, UBOOL bFirst)
{
	if (!Actor)
		return;
	const INT Track = bFirst ? 0 : 1;
	for (UMaterial* Skin : Actor->Skins)
	{
		if (UVariableTexRotator* Rotator = Cast<UVariableTexRotator>(Skin))
		{
			// A rotator already held is not added again, so handing over the same actor twice
			// changes nothing.
			TArray<UVariableTexRotator*>& Rotators = WheelRotatorsOf(Track);
			bool bHeld = false;
			for (UVariableTexRotator* Held : Rotators)
				bHeld = bHeld || Held == Rotator;
			if (!bHeld)
				Rotators.AddItem(Rotator);
		}
		else if (UVariableTexPanner* Panner = Cast<UVariableTexPanner>(Skin))
		{
			// The first panner found for a track stays; later ones are ignored.
			if (!TreadPanners[Track])
				TreadPanners[Track] = Panner;
		}
	}
}

DWORD ATank::execUpdateWheels(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	P_FINISH;
	((ATank*)Context)->UpdateWheels(DeltaTime);
	return NR_NoValue;
}

DWORD ATank::execCheckAddToWheels(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// The object must be read before the flag, since each read moves the script stack on to the
	// next parameter.
	AActor* Actor = Cast<AActor>(Stack.ReadObjectParm());
	const UBOOL bFirst = Stack.ReadBoolParm();
	P_FINISH;
	((ATank*)Context)->CheckAddToWheels(Actor, bFirst);
	return NR_NoValue;
}

DWORD ATank::execTankTickJob(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	P_FINISH;
	((ATank*)Context)->TankTickJob(DeltaTime);
	return NR_NoValue;
}

DWORD ATank::execRemoveCornerPointsFromNavPointCaches(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// Even without parameters the end of the list has to be passed, or script would go on from the
	// wrong place.
	P_FINISH;
	((ATank*)Context)->RemoveCornerPointsFromNavPointCaches();
	return NR_NoValue;
}

DWORD ATank::execClaimUnClaimNavPoints(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	((ATank*)Context)->ClaimUnClaimNavPoints();
	return NR_NoValue;
}

namespace
{
	// The lookup is given no row count, so the empty row must stay last to mark the end.
	FNativeRow TankNatives[] = {
		{"intATankexecUpdateWheels", &ATank::execUpdateWheels, nullptr},
		{"intATankexecCheckAddToWheels", &ATank::execCheckAddToWheels, nullptr},
		{"intATankexecTankTickJob", &ATank::execTankTickJob, nullptr},
		{"intATankexecRemoveCornerPointsFromNavPointCaches", &ATank::execRemoveCornerPointsFromNavPointCaches, nullptr},
		{"intATankexecClaimUnClaimNavPoints", &ATank::execClaimUnClaimNavPoints, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForATank(const TCHAR* Key)
{
	return FindNativeRow(TankNatives, Key);
}
