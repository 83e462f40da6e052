/*
 * Builds mission script by declaring natives on an existing class and by assembling bytecode into
 * a new function. AddJexScriptedScript declares the triggered script's natives first, then adds
 * the message, mission and tank map scripts, stopping at the first step that fails. The block and
 * unblock helpers serve other script builders: one finds the blocking function, one writes a call
 * to it, and AddUnblockNavPoints makes the function that undoes such blocks from the level's
 * records.
 */
#include "devkit/game/MissionScript.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/JexAIScript.h"
#include "devkit/game/MessageScript.h"
#include "devkit/game/SampleCrossingMission.h"
#include "devkit/game/SampleCrossingScript.h"
#include "devkit/game/SampleMissionMessages.h"
#include "devkit/game/SampleMissionScript.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/NavigationPoints.h"

const char SampleBunkerInsideTag[] = "BunkerInside";

namespace
{
	// The triggered script's natives as script declares them, in the
	// order of its native table.
	const TCHAR* const TriggeredScriptNatives[] = {
		"void NativeTickTS(float DeltaTime)",
		"float GetAppSeconds()",
		"void ACTION_SetAlwaysTick(bool bAlwaysTick)",
		"Actor GetCacheActor(name Key)",
		"void AddActorToCache(Actor A, name Key)",
		"int FindLRUCacheEntry(int Unused)",
		"Unit GetUnit(name UnitTag)",
		"Actor GetFirstActor(name ActorTag)",
		"void CleanupDestroyedActors()",
		"void ACTION_WaitForInterceptedActionKeys(int Keys, float Timeout)",
		"void ACTION_WaitForInterceptedActionKeysHeld(int Keys, float Timeout, int HeldKeys, float HoldTime, int Flags)",
		"bool ACTION_CheckForInterceptedActionKeys(int Keys)",
		"void ACTION_ClearInterceptedActionKeys()",
		"void ACTION_BlockActionKeys(int Keys)",
		"void ACTION_UnblockActionKeys(int Keys)",
		"void ACTION_BlockPSPButtons(int Buttons)",
		"void ACTION_UnblockPSPButtons(int Buttons)",
		"void ACTION_WaitForButtons(PlayerController PC, float Timeout, optional float MinTime)",
		"void ACTION_WaitForEvent(name EventName)",
		"void ACTION_WaitForVoiceOver()",
		"void ACTION_WaitForAnimEnd(AnimPawn P, int Channel)",
		"void WaitForAbsoluteTime(float Time)",
		"void ACTION_MoveToward(Pawn P, Actor Goal, optional int Unused, optional Actor Focus)",
		"void ACTION_WaitForPawnMoveTo(Pawn P, vector Destination, optional Actor Focus)",
		"void ACTION_WaitForPawnRotateToward(Pawn P)",
		"void ACTION_WaitForUnitMoveTo(Unit U)",
		"bool PawnIsAtDestination(Pawn P, Actor Destination)",
		"void ACTION_BlockNavPoints(name NavTag)",
		"NavigationPoint GetNavigationPoint(name NavTag)",
		"NavigationPoint GetNavigationPointMatchesTag(name NavTag)",
		"void ACTION_WaitForTankMoveTo(Pawn Tank, Actor Destination)",
		"void ACTION_WaitForTankRotateToward(Pawn Tank)",
		"bool VehicleIsAtDestination(Pawn Vehicle)",
		"void ACTION_VehicleFollowPath(Pawn MyVehicle, array<name> VehiclePathTags)",
	};
}

bool AddJexScriptedScript(UObject* Package)
{
	UClass* Class = FindObject<UClass>(Package, "TriggeredScript");
	if (!Class)
		return false;
	// The first declaration that fails ends the run and is named in the log; those before it stay
	// declared on the class.
	for (const TCHAR* Text : TriggeredScriptNatives)
		if (!DeclareGameNative(Class, Text))
		{
			GlobalWarn->Logf("The scripted package's native TriggeredScript.%s does not declare", Text);
			return false;
		}
	// The messages the triggered scripts send and the sample mission's
	// "Killed" message, then the sample mission's own script class and the
	// tank map's two (its tank's path and its mission, over the sample
	// mission's).
	return AddMessageScript() && AddSampleKilledMessage(Package) && AddSampleMissionScript(Package) && AddSampleCrossingScript(Package) &&
		AddSampleCrossingMission(Package);
}

// Class itself is searched before its parents, so its own version wins over an inherited one.
UFunction* FindBlockNavPoints(UClass* Class)
{
	UFunction* Block = FindObject<UFunction>(Class, "ACTION_BlockNavPoints");
	return Block ? Block : FindParentFunction(Class, "ACTION_BlockNavPoints");
}

// Block is written into the call as it is, so the caller first has to rule out the null that
// FindBlockNavPoints can return.
void EmitBlockNavPoints(FScriptAssembler& Code, UFunction* Block, const char* NavTag)
{
	Code.FinalCall(Block).NameConst(NavTag).EndParms();
}

UFunction* AddUnblockNavPoints(UClass* Class)
{
	UClass* Point = ANavigationPoint::GetClassObject();
	UProperty* Level = FindScriptMember(Class, "Level");
	// The record's members are reached through the array's element type, and a null at one step is
	// carried on to the next.
	auto* Records = Cast<UArrayProperty>(FindScriptMember(ALevelInfo::GetClassObject(), "BlockedNavPoints"));
	auto* Record = Records ? Cast<UStructProperty>(Records->ElementProperty) : nullptr;
	UProperty* RecordPoint = Record ? FindScriptMember(Record->StructType, "Point") : nullptr;
	UProperty* RecordFlags = Record ? FindScriptMember(Record->StructType, "BlockFlags") : nullptr;
	UProperty* Tag = FindScriptMember(AActor::GetClassObject(), "Tag");
	UProperty* Blocked = FindScriptMember(Point, "bBlocked");
	// Records and Record need no test of their own: without either, RecordPoint is null. Returning
	// here, before MakeFunction, leaves Class untouched on failure.
	if (!Level || !RecordPoint || !RecordFlags || !Tag || !Blocked)
		return nullptr;
	UFunction* F = MakeFunction(Class, "UnblockNavPoints", 0);
	UProperty* NavTag = AddGameParm(F, NameKind(), "NavTag");
	UProperty* i = AddGameLocal(F, IntKind(), "i");
	UProperty* N = AddGameLocal(F, ObjectKind(), "N", Point);
	LinkFunction(F);
	FScriptAssembler Code;
	auto OwnLevel = [&] { Code.Instance(Level); };
	// Level.BlockedNavPoints[i]
	auto EmitRecord = [&] {
		// The index is written before the array it applies to. This is used both to read a record
		// and as the target of an assignment.
		Code.Token(Tok::DynArrayElement).Local(i);
		EmitMemberOf(Code, OwnLevel, Records);
	};
	Code.Token(Tok::Let).Local(i).Token(Tok::IntZero);
	// The loop's test starts here and the jump at the end returns to it, so the array's length is
	// read afresh on each pass.
	const INT Top = Code.Here();
	const INT Done = Code.JumpIfNotForward();
	Code.Native(GameNative::LessIntInt).Local(i);
	Code.Token(Tok::Context).Instance(Level);
	const INT Length = Code.BeginMember((BYTE)sizeof(INT));
	Code.Token(Tok::DynArrayLength).Instance(Records);
	Code.EndMember(Length);
	Code.EndParms();
	// A record whose point is empty or no navigation point casts to None and is passed over.
	Code.Token(Tok::Let).Local(N).Token(Tok::DynamicCast).Object(Point).Token(Tok::StructMember).Object(RecordPoint);
	EmitRecord();
	// None is ruled out before the tag is compared, since the comparison reads N.Tag.
	const INT NoPoint = IfLocalSet(Code, N);
	const INT OtherTag = Code.JumpIfNotForward();
	Code.Native(GameNative::EqualEqualNameName);
	EmitLocalMember(Code, N, Tag);
	Code.Local(NavTag).EndParms();
	Code.Token(Tok::LetBool);
	EmitLocalMember(Code, N, Blocked);
	Code.Token(Tok::False);
	// The record is cleared but stays in the array, so the indices hold during the walk. With
	// records tagged A, B, A, unblocking A clears 0 and 2, and the length remains 3.
	Code.Token(Tok::Let).Token(Tok::StructMember).Object(RecordFlags);
	EmitRecord();
	Code.Token(Tok::IntZero);
	// Both failed tests land on the increment, not past the loop, so a record that does not match
	// only ends its own pass.
	Code.PatchHere(OtherTag);
	Code.PatchHere(NoPoint);
	Code.Native(GameNative::PostIncrementInt).Local(i).EndParms();
	Code.Jump(Top);
	Code.PatchHere(Done);
	FinishGameScript(Code, F);
	return F;
}
