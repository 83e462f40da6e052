/*
 * Puts one replicated bool on the class, linking it to a condition entry and then relinking the
 * class, and reports whether the resulting offsets keep the flag between two native members.
 */
#include "devkit/script/GameReplicationScript.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ReplicationScript.h"
#include "devkit/script/ScriptBuilder.h"

namespace
{
	// The native member the script-only word follows, and the one after
	// the reserves.
	const TCHAR WordAfter[] = "GoalScore";
	const TCHAR ReserveEnd[] = "RemainingTime";
}

bool AddGameReplicationScript(UClass* GameReplicationInfo)
{
	UProperty* Flag = FindScriptMember(GameReplicationInfo, "bMatchHasBegun");
	// A flag added by an earlier call is reused, so a repeated call inserts no second one.
	if (!Flag)
		Flag = InsertScriptProperty(GameReplicationInfo, WordAfter, UBoolProperty::GetClassObject(), "bMatchHasBegun", 0);
	const INT Condition = Flag ? AddReplicationCondition(GameReplicationInfo, {"Authority", "bNetDirty"}) : INDEX_NONE;
	if (Condition == INDEX_NONE)
		return false;
	Flag->PropFlags |= PF_Net;
	Flag->ReplicationOffset = (_WORD)Condition;
	FPlainTestArchive Plain;
	GameReplicationInfo->Link(Plain, 1);
	UProperty* End = FindScriptMember(GameReplicationInfo, ReserveEnd);
	UProperty* Word = FindScriptMember(GameReplicationInfo, WordAfter);
	// With Word at 100, four bytes long, and End at 108, a four-byte flag fits at 104.
	return !Plain.IsError && End && Word && Flag->Offset >= Word->Offset + Word->GetSize() && Flag->Offset + Flag->GetSize() <= End->Offset;
}
