/*
 * Registers the scoreboard actor's class and its native member rows, without adding behaviour.
 */
#include "engine/framework/ScoreBoard.h"

IMPLEMENT_CLASS(AScoreBoard, "Engine", "ScoreBoard", 0)

#define NATIVE_MEMBER_CLASS AScoreBoard
#define NATIVE_MEMBER_NAME "ScoreBoard"
#define NATIVE_MEMBER_FILE "engine/framework/ScoreBoardMembers.inc"
#include "core/object/NativeMemberRows.inc"
