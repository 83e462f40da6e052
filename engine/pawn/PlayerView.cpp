// The player view: the view target, the camera of each frame (first and
// third person, scene, other actors) and the field-of-view update.
#include "core/base/CoreGlobals.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/WeaponLink.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

#include <algorithm>
#include <cstring>

namespace
{
	// The third-person camera: the box it traces with, the lift of a
	// lifted camera and the room it keeps around its target.
	constexpr FLOAT CameraExtent = 10.f;
	constexpr FLOAT CameraLift = 12.f;
	constexpr FLOAT CameraTargetRoom = 10.f;
	constexpr BYTE PlainTrace = 3;
	// The field of view: the aim zoom's sound slot, radius and the slow
	// change after leaving it, the pawn zoom's smallest steps, the ramp.
	constexpr BYTE ZoomSoundSlot = 11;
	constexpr FLOAT ZoomSoundRadius = 300.f;
	constexpr FLOAT ZoomSettleSeconds = 0.5f;
	constexpr FLOAT ZoomedStepScale = 0.1f;
	// The aim correction's view trace: level geometry and the actors an aim
	// trace meets, over this range when the controller names none.
	constexpr DWORD AimTraceFlags = 0x1000BF;
	constexpr FLOAT DefaultAimRange = 10000.f;
	constexpr FLOAT FovEaseRate = 0.2f;
	constexpr FLOAT PawnZoomWidenStep = 5.f;
	constexpr FLOAT PawnZoomNarrowStep = 2.f;
	constexpr FLOAT ZoomRampLimit = 0.9f;
	constexpr FLOAT ZoomRampWide = 90.f;
	constexpr FLOAT ZoomRampSpan = 88.f;
	constexpr FLOAT MinFov = 1.f;
	constexpr FLOAT MaxFov = 170.f;

	// A pawn that may be viewed: not going, and not one the level has
	// begun to take out (which is what makes a pawn not viewable).
	bool IsViewable(APawn* P) { return P && !P->IsPendingDelete() && !(P->ActorFlags3 & AActor::bHashExcluded); }

	const AActor* ClassDefaults(AActor* A)
	{
		UClass* Class = A ? A->GetClass() : nullptr;
		const AActor* Default = Class ? Cast<AActor>(Class->GetDefaultObject()) : nullptr;
		return Default ? Default : A;
	}

	// The camera object's rotator: the first of its own fields (those
	// after UObject's), when that field holds one.
	FRotator* CameraObjectRotator(UObject* Camera)
	{
		if (!Camera || !Camera->GetClass())
			return nullptr;
		UProperty* First = nullptr;
		for (FFieldIterator It(Camera->GetClass()); It; ++It)
			if (It->Offset >= (INT)sizeof(UObject) && (!First || It->Offset < First->Offset))
				First = *It;
		if (!First || First->GetSize() < (INT)sizeof(FRotator))
			return nullptr;
		return (FRotator*)((BYTE*)Camera + First->Offset);
	}
}

bool SendSpecialCalcView(UObject* P, AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation)
{
	UFunction* F = P->FindFunction(FName("SpecialCalcView"));
	if (!F)
		return false;
	UProperty* Parms[3] = {};
	UProperty* Return = nullptr;
	INT Size = F->ParamsSize;
	INT Count = 0;
	for (FFieldIterator It(F); It; ++It)
	{
		if (!(It->PropFlags & PF_Parm))
			continue;
		Size = It->Offset + It->GetSize() > Size ? It->Offset + It->GetSize() : Size;
		if (It->PropFlags & PF_ReturnParm)
			Return = *It;
		else if (Count < 3)
			Parms[Count++] = *It;
	}
	if (Count < 3 || Parms[0]->GetSize() < (INT)sizeof(AActor*) || Parms[1]->GetSize() < 3 * (INT)sizeof(FLOAT) ||
		Parms[2]->GetSize() < (INT)sizeof(FRotator))
		return false;
	TArray<BYTE> Block;
	Block.AddZeroed(Size + 16);
	BYTE* Data = &Block[0];
	const FLOAT Location[3] = {CameraLocation.X, CameraLocation.Y, CameraLocation.Z};
	memcpy(Data + Parms[0]->Offset, &ViewActor, sizeof(AActor*));
	memcpy(Data + Parms[1]->Offset, Location, sizeof(Location));
	memcpy(Data + Parms[2]->Offset, &CameraRotation, sizeof(FRotator));
	P->CallEvent(F, Data);
	FLOAT Back[3];
	memcpy(&ViewActor, Data + Parms[0]->Offset, sizeof(AActor*));
	memcpy(Back, Data + Parms[1]->Offset, sizeof(Back));
	memcpy(&CameraRotation, Data + Parms[2]->Offset, sizeof(FRotator));
	CameraLocation = FVector(Back[0], Back[1], Back[2]);
	INT Answer = 0;
	if (Return && Return->GetSize() >= (INT)sizeof(INT))
		memcpy(&Answer, Data + Return->Offset, sizeof(INT));
	return Answer != 0;
}

AActor* APlayerController::GetViewTarget()
{
	AActor* Old = ViewTarget;
	AController* Other = ViewTargetController;
	if (!Other)
	{
		if (ViewTarget)
			return ViewTarget;
		ViewTarget = IsViewable(Pawn) ? (AActor*)Pawn : (AActor*)this;
		return ViewTarget;
	}
	if (Other->Pawn)
		ViewTarget = Other->Pawn->IsPendingDelete() ? (AActor*)Other : (AActor*)Other->Pawn;
	else if (APlayerController* OtherPlayer = Cast<APlayerController>(Other); OtherPlayer && OtherPlayer->ViewTarget)
		ViewTarget = OtherPlayer->ViewTarget;
	else if (!ViewTarget)
		ViewTarget = Other;
	if (ViewTarget != Old && !IsLocalPlayerController())
		SendObjectEvent(FName("ClientSetViewTarget"), ViewTarget);
	return ViewTarget;
}

void APlayerController::SetViewTarget(AActor* NewTarget)
{
	ViewTarget = NewTarget;
	AController* Other = Cast<AController>(NewTarget);
	ViewTargetController = Other != this ? Other : nullptr;
	GetViewTarget();
	if (ViewTarget == this)
		ViewTargetController = nullptr;
}

void APlayerController::GetEyeViewOffset(FVector& CameraLocation, FRotator& CameraRotation)
{
	CameraRotation = Rotation;
	if (Pawn)
		CameraLocation += Pawn->GetEyeOffset() + ViewShakeOffset;
}

INT APlayerController::CalcThirdPersonView(FVector& CameraLocation, FRotator& CameraRotation, FLOAT Distance)
{
	CameraRotation = (PlayerFlags2 & bViewTargetRotation) && ViewTarget ? ViewTarget->Rotation : Rotation;
	if (PlayerFlags2 & bLiftThirdPersonCamera)
		CameraLocation.Z += CameraLift;
	// The camera backs away along the view axis.
	const FVector Axis = (GlobalMath.UnitCoords / CameraRotation).XAxis;
	FVector HitLocation, HitNormal;
	AActor* Hit = Trace(&HitLocation, &HitNormal, CameraLocation - Distance * Axis, CameraLocation, 0,
		FVector(CameraExtent, CameraExtent, CameraExtent), nullptr, 0, 0, nullptr, nullptr, PlainTrace, 0);
	INT Result = Hit != nullptr;
	if (Hit)
	{
		const FLOAT Room = (CameraLocation - HitLocation) | Axis;
		Distance = Room < Distance ? Room : Distance;
	}
	const FLOAT TargetSize = ViewTarget ? std::max(ViewTarget->CollisionRadius, ViewTarget->CollisionHeight) : 0.f;
	if ((PlayerFlags2 & bLiftThirdPersonCamera) && (PlayerFlags2 & bSavedCameraValid) &&
		Distance <= TargetSize + CameraTargetRoom)
		// The camera would sit inside its target: the last good one stays,
		// and the controller turns back to it.
		Result = SetRotation(SavedCameraRotation);
	else
	{
		PlayerFlags2 |= bSavedCameraValid;
		SavedCameraLocation = CameraLocation - Distance * Axis;
		SavedCameraRotation = CameraRotation;
	}
	CameraLocation = SavedCameraLocation;
	CameraRotation = SavedCameraRotation;
	return Result;
}

INT APlayerController::PlayerCalcView(AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation)
{
	const bool ThirdPerson = (PlayerFlags1 & bThirdPersonView) != 0;
	bool Done = false;
	if (ActiveScene)
	{
		ActiveScene->CalcSceneView(ViewActor, CameraLocation, CameraRotation);
		Done = true;
	}
	if (!Done && Pawn && (Pawn->PawnFlags3 & APawn::bSpecialCalcView))
		Done = SendSpecialCalcView(Pawn, ViewActor, CameraLocation, CameraRotation);
	if (!Done)
	{
		// A network client's controller views itself only until its pawn
		// arrives (the server's choice of a view target is never its own
		// controller while it has a pawn): the first view of a joined
		// player comes before its pawn's replication does.
		if (ViewTarget == this && Pawn && !Pawn->IsPendingDelete() && Level && Level->NetMode == ALevelInfo::NM_Client &&
			!((PlayerFlags2 & bViewBot) && CameraObject))
			SetViewTarget(Pawn);
		if (!ViewTarget || ViewTarget->IsPendingDelete())
		{
			if ((PlayerFlags2 & bViewBot) && CameraObject)
			{
				if (UFunction* F = CameraObject->FindFunction(FName("ViewBot")))
					CameraObject->CallEvent(F, nullptr);
			}
			else if (Pawn && !Pawn->IsPendingDelete())
				SetViewTarget(Pawn);
			else if (ViewTargetController)
				SetViewTarget(ViewTargetController);
			else
				SetViewTarget(this);
			// A camera object that chose nothing viewable leaves the view
			// with the player's own pawn, or the controller itself.
			if (!ViewTarget || ViewTarget->IsPendingDelete())
				SetViewTarget(Pawn && !Pawn->IsPendingDelete() ? (AActor*)Pawn : (AActor*)this);
		}
		AActor* Target = ViewTarget;
		ViewActor = Target;
		CameraLocation = Target->Location;
		if (Target == Pawn)
		{
			if (ThirdPerson)
				CalcThirdPersonView(CameraLocation, CameraRotation, ThirdPersonDistance * ClassDefaults(Pawn)->CollisionRadius);
			else
				GetEyeViewOffset(CameraLocation, CameraRotation);
		}
		else if (Target == this)
		{
			FRotator* CameraRotator = (PlayerFlags2 & bUseCameraObjectRotation) ? CameraObjectRotator(CameraObject) : nullptr;
			CameraRotation = CameraRotator ? *CameraRotator : Rotation;
		}
		else if (Target->IsProjectile() && !ThirdPerson)
		{
			CameraLocation.Z += Target->CollisionHeight;
			CameraRotation = Rotation;
		}
		else
		{
			CameraRotation = Target->Rotation;
			if (APawn* Watched = Cast<APawn>(Target))
			{
				if (Level && Level->NetMode == ALevelInfo::NM_Client)
				{
					// A client shows what the server saw of the watched
					// pawn.
					if (Watched->Controller)
						Watched->Controller->SetRotation(TargetViewRotation);
					CameraRotation = SmoothedTargetViewRotation;
					Watched->EyeHeight = TargetEyeHeight;
					if (Watched->Weapon)
						WeaponLink->SetViewOffset(Watched->Weapon, TargetWeaponViewOffset);
				}
				else if (Watched->Controller && (Watched->Controller->ActorFlags3 & bIsPlayerController))
					CameraRotation = Watched->Controller->Rotation;
				if (!ThirdPerson)
					CameraLocation += Watched->GetEyeOffset();
			}
			if (ThirdPerson)
			{
				// A crouched target keeps the standing camera height.
				const AActor* Default = ClassDefaults(Target);
				CameraLocation.Z += Default->CollisionHeight - Target->CollisionHeight;
				CalcThirdPersonView(CameraLocation, CameraRotation, ThirdPersonDistance * Default->CollisionRadius);
			}
		}
	}
	CachedViewLocation = CameraLocation;
	CachedViewActor = ViewActor;
	CachedViewRotation = CameraRotation;
	return 1;
}

void APlayerController::RestorePawnView(FLOAT DeltaTime)
{
	APawn* P = Pawn;
	const DWORD AimZooms = bAimZoom1 | bAimZoom2 | bAimZoom3;
	const bool Zoomed = !(PlayerFlags2 & bAimNoZoom) && !(P && (P->PawnFlags2 & APawn::bTurretAiming)) &&
		(PlayerFlags2 & AimZooms);
	const FLOAT Goal = Zoomed ? TargetFOV - ZoomFovOffset : TargetFOV;

	if (ZoomSettleTime != 0.f)
		ZoomSettleTime = std::max(0.f, ZoomSettleTime - DeltaTime);
	const bool WasZoomed = (PlayerFlags3 & bWasZoomed) != 0;
	const FLOAT Volume = (FLOAT)SoundVolume;
	if (WasZoomed && !Zoomed)
	{
		ZoomSettleTime = ZoomSettleSeconds;
		if (P)
			P->BroadcastSound(ZoomSound, ZoomSoundSlot, 0, 0, 0, Volume, 0.f, 0.f);
	}
	else if (!WasZoomed && Zoomed && P)
		P->BroadcastSound(ZoomSound, ZoomSoundSlot, 0, 0, 0, Volume, ZoomSoundRadius, 1.f);
	if (Zoomed)
		PlayerFlags3 |= bWasZoomed;
	else
		PlayerFlags3 &= ~bWasZoomed;

	if (P && (P->PawnFlags3 & APawn::bPawnZoom))
	{
		const FLOAT Ease = FovEaseRate * DeltaTime;
		if ((P->PawnFlags3 & APawn::bPawnZoomWiden) && CurrentFOV <= P->PawnZoomFov)
		{
			CurrentFOV += std::max(PawnZoomWidenStep, Ease * (P->PawnZoomFov - CurrentFOV));
			if (CurrentFOV > P->PawnZoomFov)
			{
				CurrentFOV = P->PawnZoomFov;
				P->PawnFlags3 &= ~APawn::bPawnZoomWiden;
				P->PawnZoomFov = P->PawnZoomNextFov;
			}
		}
		if (!(P->PawnFlags3 & APawn::bPawnZoomWiden) && CurrentFOV >= P->PawnZoomFov)
		{
			CurrentFOV -= std::max(PawnZoomNarrowStep, Ease * (CurrentFOV - P->PawnZoomFov));
			if (CurrentFOV < P->PawnZoomFov)
			{
				CurrentFOV = P->PawnZoomFov;
				P->PawnFlags3 &= ~APawn::bPawnZoom;
			}
		}
	}
	else if (CurrentFOV != Goal)
	{
		if (FovRate == 0.f)
			CurrentFOV = Goal;
		else
		{
			const FLOAT Ease = FovEaseRate * DeltaTime * (CurrentFOV - Goal);
			if (CurrentFOV > Goal)
			{
				FLOAT Step = std::max(Ease, FovRate);
				if (Zoomed)
					Step *= ZoomedStepScale;
				CurrentFOV = std::max(CurrentFOV - Step, Goal);
			}
			else
			{
				FLOAT Step = std::min(Ease, -FovRate);
				if (Zoomed || ZoomSettleTime != 0.f)
					Step *= ZoomedStepScale;
				CurrentFOV = std::min(CurrentFOV - Step, Goal);
			}
		}
	}

	if (PlayerFlags1 & bZoomRamp)
	{
		ZoomRampTime = std::min(ZoomRampTime + DeltaTime, ZoomRampLimit);
		TargetFOV = std::clamp(ZoomRampWide - ZoomRampSpan * ZoomRampTime, MinFov, MaxFov);
	}
}

void APlayerController::AdjustAim(const FVector& Start, FRotator& Aim)
{
	if (!Pawn || !OwningLevel)
		return;
	const FVector Eye = Pawn->Location + FVector(0.f, 0.f, Pawn->EyeHeight);
	const FLOAT Range = AimTraceRange > 0.f ? AimTraceRange : DefaultAimRange;
	const FVector View = (GlobalMath.UnitCoords / Rotation).XAxis;
	const FVector End = Eye + View * Range;
	FCheckResult Hit(1.f);
	FVector Point = OwningLevel->LineCheckFirstHit(Hit, Pawn, End, Eye, AimTraceFlags, FVector(0.f, 0.f, 0.f)) ? End : Hit.Location;
	// Cover pressed closer to the eye than the muzzle is (the point at or
	// behind the muzzle along the view, or ahead of it by less than the
	// muzzle stands off the view line): turning toward it would send the
	// shot sideways or back over the shooter's shoulder. The shot then
	// leaves the muzzle along the view.
	const FVector Offset = Start - Eye;
	const FLOAT OffView = (Offset - View * (Offset | View)).Size();
	if (((Point - Start) | View) <= OffView)
		Point = Start + View * Range;
	const FVector Toward = Point - Start;
	if (Toward.SizeSquared() < 1e-7f)
		return;
	const INT Roll = Aim.Roll;
	Aim = Toward.ToRotator();
	Aim.Roll = Roll;
}
