// The foot soldier: its class, its aim poses, its weapon's hold bone and
// its turn fatigue (its turning rules: InfantryTurning.cpp).
#include "game/pawns/Infantry.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/AnimPawnAngles.h"
#include "engine/pawn/Controllers.h"
#include "game/pawns/PawnQueries.h"
#include "platform/ImageSection.h"

#include <cstdlib>

IMPLEMENT_CLASS_ADDING(AInfantry, "jexCharacters", "Infantry", CF_Config)

#define NATIVE_MEMBER_CLASS AInfantry
#define NATIVE_MEMBER_NAME "Infantry"
#define NATIVE_MEMBER_FILE "game/pawns/InfantryMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The aim grid's poses in the order the weapons number them (corners
	// 0, 2, 6, 8 and edges 1, 3, 5, 7 round the centre 4), by the element
	// of AimPoseAnims each plays.
	constexpr INT AimPoseElements[AInfantry::AimPoseCount] = {5, 2, 8, 4, 1, 7, 3, 0, 6};

	// The spine bone's name and the name table it was registered in (0
	// before the first). In the image with the name table.
	ENGINE_IMAGE_DATA FName SpineBone;
	ENGINE_IMAGE_DATA DWORD SpineBoneTable = 0;
}

INT AInfantry::AimPoseElement(INT Pose)
{
	return Pose >= 0 && Pose < AimPoseCount ? AimPoseElements[Pose] : -1;
}

FName AInfantry::SpineBoneName()
{
	const DWORD Table = FName::GetTableGeneration();
	if (SpineBoneTable != Table)
	{
		SpineBone = FName::FindOrAddWithFlags("Bip01 Spine1", NOF_Native);
		SpineBoneTable = Table;
	}
	return SpineBone;
}

void AInfantry::SetUpperBodyBlend(INT EdgePose, INT CornerPose, UBOOL bFromSpine, FLOAT EdgeWeight, FLOAT CornerWeight, FLOAT ValueA,
	FLOAT ValueB)
{
	(void)ValueA;
	(void)ValueB;
	const FName Spine = SpineBoneName();
	const FName Start = bFromSpine ? Spine : FName();
	if (CornerWeight > LeastPoseWeight)
		SetChannelBlend(CornerPoseChannel, Start, 0, CornerWeight, 0.f, 0.f);
	if (EdgeWeight > LeastPoseWeight)
		SetChannelBlend(EdgePoseChannel, Start, 0, EdgeWeight, 0.f, 0.f);
	LoopAimPose(EdgePoseChannel, EdgePose);
	LoopAimPose(CornerPoseChannel, CornerPose);
}

void AInfantry::LoopAimPose(INT Channel, INT Pose)
{
	const INT Element = AimPoseElement(Pose);
	if (Element < 0)
		return;
	LoopUpperBodyAnim(Channel, AimPoseAnims[Element]);
}

FName AInfantry::GetWeaponBoneName()
{
	if (!IsGameWeapon(Weapon))
		return AAnimPawn::GetWeaponBoneName();
	if (PawnQueries->HasCustomHoldBone(Weapon) || (LookFlags & bUseWeaponHoldBone))
		return PawnQueries->GetHoldBoneName(Weapon);
	return FName("rifle_hold_lefthand");
}

UBOOL AInfantry::Tick(INT TickType, FLOAT DeltaSeconds)
{
	const UBOOL Result = AWargamePawn::Tick(TickType, DeltaSeconds);
	if (!Result)
		return 0;
	CheckTurnFatigue();
	return Result;
}

void AInfantry::CheckTurnFatigue()
{
	if (!Level || !Level->Game || !Controller || (Controller->ActorFlags2 & bTurnChecksOff) || !(Level->TimeSeconds > NextTurnFatigueTime))
		return;
	// The gap the shorter way round (the yaws may stand beyond a turn).
	const INT Gap = std::abs(AngleGap(Rotation.Yaw, DesiredRotation.Yaw));
	const INT Threshold = (Level->LevelFlags & ALevelInfo::bAltTurnFatigue) ? TurnFatigueYawAlt : TurnFatigueYaw;
	if (Gap < Threshold)
		return;
	Controller->AddFatigue(TurnFatigue);
	NextTurnFatigueTime = Level->TimeSeconds + TurnFatigueInterval;
}
