#pragma once
#include "engine/actor/InfoActors.h"

// The game statistics actor for script: the map's file name and a fixed
// statistics identifier.
class AGameStats : public AInfo
{
	DECLARE_CLASS(AGameStats, AInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/framework/GameStatsMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AGameStats()
	{}

	// The map text of the URL of the actor's level (empty without one).
	FString GetMapFileName() const;
	// Two tab characters, whatever the object.
	static const TCHAR* GetStatsIdentifier() { return "\t\t"; }

	DECLARE_NATIVE(execGetMapFileName)
	DECLARE_NATIVE(execGetStatsIdentifier)
};

// The natives of the file log and the statistics actor by their
// registered names, or null.
struct FNativeRow;
FNativeRow* FindStatsActorNative(const TCHAR* Name);
