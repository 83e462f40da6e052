/*
 * Answers script's two queries of the statistics actor and keeps the table that finds its natives
 * together with those of the file log. Both queries finish their operands first, then write the
 * string into Result and report it as written.
 */
#include "engine/framework/GameStats.h"
#include "core/script/NativeOperands.h"
#include "engine/framework/FileLog.h"
#include "engine/level/Level.h"

IMPLEMENT_CLASS(AGameStats, "Engine", "GameStats", 0)

#define NATIVE_MEMBER_CLASS AGameStats
#define NATIVE_MEMBER_NAME "GameStats"
#define NATIVE_MEMBER_FILE "engine/framework/GameStatsMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define P_FINISH Stack.SkipEndOfParms()

FString AGameStats::GetMapFileName() const
{
	return OwningLevel ? OwningLevel->URL.Map : FString();
}

DWORD AGameStats::execGetMapFileName(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	const FString Map = ((AGameStats*)Context)->GetMapFileName();
	SetStringResult(Result, *Map);
	return NR_Written;
}

DWORD AGameStats::execGetStatsIdentifier(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	// The object operand is consumed and dropped, since the identifier does not depend on it.
	Stack.ReadObjectParm();
	P_FINISH;
	SetStringResult(Result, GetStatsIdentifier());
	return NR_Written;
}

namespace
{
	// FindStatsActorNative searches these strings, so each must match its registered name. The row
	// of nulls closes the table.
	FNativeRow StatsActorNatives[] = {
		{"intAFileLogexecOpenLog", &AFileLog::execOpenLog, nullptr},
		{"intAFileLogexecCloseLog", &AFileLog::execCloseLog, nullptr},
		{"intAFileLogexecLogf", &AFileLog::execLogf, nullptr},
		{"intAGameStatsexecGetMapFileName", &AGameStats::execGetMapFileName, nullptr},
		{"intAGameStatsexecGetStatsIdentifier", &AGameStats::execGetStatsIdentifier, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindStatsActorNative(const TCHAR* Name)
{
	return FindNativeRow(StatsActorNatives, Name);
}
