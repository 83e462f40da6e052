/*
 * Registers the online service's base class and gives it an empty native member list.
 */
#include "engine/game_engine/MatchmakingSubsystem.h"
#include "core/object/ObjectFlags.h"

// Abstract, so objects are made from a derived class.
IMPLEMENT_CLASS(UMatchmakingSubsystem, "Engine", "MatchmakingSubsystem", CF_Abstract | CF_Config)

const FNativeMemberList UMatchmakingSubsystem::MemberList = {"MatchmakingSubsystem", (INT)sizeof(UMatchmakingSubsystem), nullptr, 0};
