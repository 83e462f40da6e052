// Whether a unit icon has something to say to the player.
#include "engine/actor/InfoActors.h"
#include "game/icons/UnitIcon.h"
#include "game/pawns/JexPawn.h"
#include "game/props/OracleCamera.h"
#include "game/rules/JexPlayerController.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"

namespace
{
	// The tactical camera's bit that asks the tactical view's question.
	constexpr INT OracleRelevanceView = 1 << 2;
	// A controller whose unit's icons stay hidden carries this bit of its
	// first flag word.
	constexpr DWORD ControllerHidesUnitIcons = 1u << 25;

	bool ControllerLists(const AUnitController* Controller, const AUnit* Unit)
	{
		if (!Controller || !Unit)
			return false;
		for (INT i = 0; i < Controller->EnemyUnitsSeen.Num; i++)
			if (Controller->EnemyUnitsSeen[i].Unit == Unit)
				return true;
		return false;
	}

	// The unit's script answer to "IsSubUnit" for Other.
	bool AsksSubUnit(AUnit* Unit, AUnit* Other)
	{
		struct
		{
			AUnit* Other;
			UBOOL bIsSubUnit;
		} Parms = {Other, 0};
		RegisterJexBaseNames();
		return CallEventWith(Unit, JEXBASE_IsSubUnit, &Parms, (INT)sizeof(Parms)) && Parms.bIsSubUnit;
	}
} // namespace

bool AjexPlayerController::IsUnitIconRelevant(AInWorldUnitIcon* Icon) const
{
	AUnit* Own = JexPawn ? JexPawn->Unit : nullptr;
	if (!Icon || !Own)
		return false;
	AUnitController* Controller = Own->UnitController;
	AUnit* Marked = Icon->Unit;
	if (OracleCamera && (OracleCamera->CameraFlags & OracleRelevanceView))
		return IsOwnUnitOrSubUnit(Marked) || ControllerLists(Controller, Marked);
	if (!Marked || Marked->MemberCount == 0)
		return false;
	if (Icon->HasAttachedIcon())
		return true;
	const bool AskSubUnit = Level && (Level->LevelFlags & ALevelInfo::bIconsAskSubUnit);
	APawn* Leader = Marked->Leader;
	if (Leader && Level && Level->NetMode != 3 && Leader->Controller && (Leader->Controller->ActorFlags1 & ControllerHidesUnitIcons) && !AskSubUnit)
		return false;
	if (AskSubUnit && AsksSubUnit(Own, Marked))
		return false;
	return ControllerLists(Controller, Marked);
}
