#pragma once
#include "engine/actor/InfoActors.h"

// The actor that draws the scoreboard when the HUD shows it; what it draws
// belongs to script.
class AScoreBoard : public AInfo
{
	DECLARE_CLASS(AScoreBoard, AInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/framework/ScoreBoardMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AScoreBoard()
	{}
};
