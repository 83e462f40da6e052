// The game infos' classes and their spectating rules.
#include "game/rules/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/PawnQueries.h"
#include "game/rules/PlayerPawn.h"

// Registers four game info classes and decides, for three of them, whether a viewer may watch a
// given target. Each CanSpectate refuses a null target first, then judges controllers and other
// actors by different tests. Teams and the spectator flag are read through shared helpers, whose
// null or false answers for a missing link lead to a refusal wherever the rule depends on them.
IMPLEMENT_CLASS(AWargameMPGameInfo, "jexGameplay", "WargameMPGameInfo", CF_Config)
IMPLEMENT_CLASS(AWargameGameInfo, "jexGameplay", "WargameGameInfo", CF_Config)
IMPLEMENT_CLASS(AWargameMultiplayer, "jexGameplay", "WargameMultiplayer", CF_Config)
IMPLEMENT_CLASS(AWargameTeamGame, "jexGameplay", "WargameTeamGame", CF_Config)

#define NATIVE_MEMBER_CLASS AWargameMPGameInfo
#define NATIVE_MEMBER_NAME "WargameMPGameInfo"
#define NATIVE_MEMBER_FILE "game/rules/WargameMPGameInfoMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AWargameGameInfo
#define NATIVE_MEMBER_NAME "WargameGameInfo"
#define NATIVE_MEMBER_FILE "game/rules/WargameGameInfoMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AWargameMultiplayer
#define NATIVE_MEMBER_NAME "WargameMultiplayer"
#define NATIVE_MEMBER_FILE "game/rules/WargameMultiplayerMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AWargameTeamGame
#define NATIVE_MEMBER_NAME "WargameTeamGame"
#define NATIVE_MEMBER_FILE "game/rules/WargameTeamGameMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	APlayerReplicationInfo* ReplicationInfoOf(UObject* Owner)
	{
		return Cast<APlayerReplicationInfo>(Owner);
	}
	APlayerReplicationInfo* ControllerInfo(AActor* Actor)
	{
		AController* Controller = Cast<AController>(Actor);
		return Controller ? ReplicationInfoOf(Controller->PlayerReplicationInfo) : nullptr;
	}
	// A player takes part when it has a replication info that does not
	// only spectate.
	bool TakesPart(const APlayerReplicationInfo* Info)
	{
		return Info && !(Info->PlayerReplicationFlags & APlayerReplicationInfo::bOnlySpectator);
	}
	ATeamInfo* ViewerTeam(AActor* Viewer)
	{
		APlayerReplicationInfo* Info = ControllerInfo(Viewer);
		return Info ? Info->Team : nullptr;
	}
	// A pawn marked deleted can still be reached through its controller, so health alone isn't
	// enough.
	bool IsLiving(const APawn* Pawn) { return Pawn && !(Pawn->ActorFlags2 & AActor::bDeleted) && Pawn->Health > 0; }
}

UBOOL AWargameGameInfo::CanSpectate(AActor* Viewer, UBOOL bOnlySpectator, AActor* ViewTarget)
{
	(void)Viewer;
	if (!ViewTarget)
		return 0;
	if (Cast<AController>(ViewTarget))
		return TakesPart(ControllerInfo(ViewTarget));
	// For anything but a controller the target itself doesn't matter. Without a level, the
	// standalone half fails.
	return bOnlySpectator || (Level && Level->NetPlayMode == ALevelInfo::NM_Standalone);
}

UBOOL AWargameMultiplayer::CanSpectate(AActor* Viewer, UBOOL bOnlySpectator, AActor* ViewTarget)
{
	(void)bOnlySpectator;
	if (!ViewTarget)
		return 0;
	AController* Target = Cast<AController>(ViewTarget);
	// In these two states the viewer may watch the living pawn of any controller, whatever its
	// team; otherwise the stricter tests below apply. Neither path accepts a target that isn't a
	// controller.
	if (Viewer && (Viewer->IsInState(FName(NAME_BaseSpectating)) || Viewer->IsCurrentState(FName(NAME_GameEnded))))
		return Target && IsLiving(Target->Pawn);
	AInfantryUSA* Soldier = Target ? Cast<AInfantryUSA>(Target->Pawn) : nullptr;
	// The second cast turns away player pawns that pass as infantry, which leaves the other living
	// soldiers.
	if (!Soldier || Cast<AjexPlayerPawn>(Soldier) || !IsLiving(Soldier))
		return 0;
	const INT UnitTeam = PawnQueries->GetMultiplayerUnitTeam(Soldier->Unit);
	// A negative answer counts as no team and is refused before the comparison, where a negative
	// TeamIndex could otherwise match it.
	if (UnitTeam < 0)
		return 0;
	ATeamInfo* Team = ViewerTeam(Viewer);
	return Team && Team->TeamIndex == UnitTeam;
}

UBOOL AWargameTeamGame::CanSpectate(AActor* Viewer, UBOOL bOnlySpectator, AActor* ViewTarget)
{
	if (!ViewTarget)
		return 0;
	const bool Controller = Cast<AController>(ViewTarget) != nullptr;
	// A viewer who only spectates may watch any target that isn't a controller, but a controller
	// only when its player takes part.
	if (bOnlySpectator)
		return !Controller || TakesPart(ControllerInfo(ViewTarget));
	ATeamInfo* Team = ViewerTeam(Viewer);
	if (Controller)
	{
		APlayerReplicationInfo* Info = ControllerInfo(ViewTarget);
		// TakesPart comes first because it rules out a null Info. The Team test keeps two players
		// without a team from matching as null against null.
		return TakesPart(Info) && Team && Info->Team == Team;
	}
	APawn* Pawn = Cast<APawn>(ViewTarget);
	// A playing viewer may follow a pawn only while a human controls it, so a teammate run by the
	// AI is refused.
	if (!Pawn || !Pawn->Controller || !Pawn->IsHumanControlled())
		return 0;
	APlayerReplicationInfo* Info = ReplicationInfoOf(Pawn->PlayerReplicationInfo);
	return Info && Team && Info->Team == Team;
}
