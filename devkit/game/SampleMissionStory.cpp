/*
 * Builds the course of the sample mission as script code on the mission's class: small helper
 * functions first, then a starting state that runs from the squad's walk to the won menu, and a
 * state for the player's death. The member lookups come first, because the emitted code holds
 * pointers to what they find. ShowObjective is the hub: it tells the HUD, writes the mission
 * record and keeps the objective last shown in two string slots, which the death state and the
 * killed-message handler read back. The handler counts the dead Germans, and the mission state
 * polls that count to decide the win.
 */
#include "devkit/game/SampleMissionStory.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/MissionScript.h"
#include "devkit/game/SampleBunkerBeacon.h"
#include "devkit/game/SampleMissionMessages.h"
#include "devkit/game/SampleMissionPanels.h"
#include "devkit/game/SampleMissionScript.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/framework/HUD.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"

#include <utility>


// The killed-message handler compares StringSlotA with this name before it completes the squad's
// objective, so the two have to stay the same.
const char SampleSquadObjectiveName[] = "TakeSquad";
const char SampleSquadObjectiveText[] = "Take out the German squad";
// The HUD's MissionHint runs this through ConvertToButtonizedMessage before it stores it.
const char SampleCommandHintText[] = "Press %actionCommandPressd to command your squad";
const char SampleGermanSquadTag[] = "GermanSquad";
// Both endings write this one record, the mission state with the won value and the death state
// with the lost one.
const char SampleMissionRecordName[] = "Mission";

namespace
{
	// The action keys' mask: Fire, and the squad's command.
	constexpr INT FireActionKeys = 0x80;
	constexpr INT CommandActionKeys = 0x40;
	// A completed objective's panel shows this long before the next one.
	constexpr float CompletedPanelSeconds = SampleObjectivePanelSeconds;
	// From the squad's end to the mission's.
	constexpr float WonAfterSeconds = 3.f;
	constexpr float SquadCountSeconds = 0.5f;

	// The members that the story's emitted code refers to beyond those in FMissionMembers. The
	// pointers are null until Find has answered true, and the emitters below use them unchecked.
	struct FStoryMembers
	{
		UProperty* FadeState = nullptr;
		UProperty* FadeStart = nullptr;
		UProperty* FadeDuration = nullptr;
		// ShowObjective writes both slots whatever the kind, so they name the objective last
		// shown, not necessarily an open one.
		UProperty* OpenName = nullptr;
		UProperty* OpenText = nullptr;
		UFunction* BlockKeys = nullptr;
		UFunction* UnblockKeys = nullptr;
		UFunction* ClearKeys = nullptr;
		UFunction* WaitForKeys = nullptr;
		UFunction* WaitForTime = nullptr;
		UFunction* GetUnit = nullptr;
		UFunction* GetAbsoluteTime = nullptr;
		UFunction* GetFirstActor = nullptr;
		UFunction* MoveToward = nullptr;
		UFunction* WaitForUnit = nullptr;
		UFunction* AtDestination = nullptr;
		UProperty* SoldierUnit = nullptr;
		UProperty* SoldierCover = nullptr;

		// The triggered script's functions are looked up in the superclass, but GetAbsoluteTime in
		// Class itself, where AddTimeLineAnswers builds it; that has to happen before this runs.
		bool Find(UClass* Class)
		{
			UClass* Info = ALevelInfo::GetClassObject();
			UClass* Base = Class->GetSuperClass();
			FadeState = FindScriptMember(Info, "ScreenFadeState");
			FadeStart = FindScriptMember(Info, "ScreenFadeStart");
			FadeDuration = FindScriptMember(Info, "ScreenFadeDuration");
			OpenName = FindScriptMember(Class, "StringSlotA");
			OpenText = FindScriptMember(Class, "StringSlotB");
			BlockKeys = FindObject<UFunction>(Base, "ACTION_BlockActionKeys");
			UnblockKeys = FindObject<UFunction>(Base, "ACTION_UnblockActionKeys");
			ClearKeys = FindObject<UFunction>(Base, "ACTION_ClearInterceptedActionKeys");
			WaitForKeys = FindObject<UFunction>(Base, "ACTION_WaitForInterceptedActionKeys");
			WaitForTime = FindObject<UFunction>(Base, "WaitForAbsoluteTime");
			GetUnit = FindObject<UFunction>(Base, "GetUnit");
			GetAbsoluteTime = FindObject<UFunction>(Class, "GetAbsoluteTime");
			GetFirstActor = FindObject<UFunction>(Base, "GetFirstActor");
			MoveToward = FindObject<UFunction>(Base, "ACTION_MoveToward");
			WaitForUnit = FindObject<UFunction>(Base, "ACTION_WaitForUnitMoveTo");
			AtDestination = FindObject<UFunction>(Base, "PawnIsAtDestination");
			SoldierUnit = FindScriptMember(AjexPawn::GetClassObject(), "Unit");
			SoldierCover = FindScriptMember(AjexPawn::GetClassObject(), "CoverPoint");
			// StartingMemberCount is checked but not kept: EmitSquadStanding, whose code reads it,
			// is not handed this struct.
			return GetFirstActor && MoveToward && WaitForUnit && AtDestination && SoldierCover && SoldierUnit &&
				FadeState && FadeStart && FadeDuration && OpenName && OpenText && BlockKeys && UnblockKeys && ClearKeys && WaitForKeys &&
				WaitForTime && GetUnit && GetAbsoluteTime && FindScriptMember(AUnit::GetClassObject(), "StartingMemberCount");
		}
	};

	// "foreach AllActors(class'HUD', H) Body", H a local: the player's HUD
	// is a wargame HUD, which answers the mission by name (devkit/game/
	// SampleMissionPanels.h).
	template<class FBody> void ForEachHUD(FScriptAssembler& Code, UProperty* HUD, FBody&& Body)
	{
		// Neither caller breaks out of the loop, so each HUD the iterator yields gets the call;
		// without a HUD the body is skipped.
		Code.ForEach([&] { Code.Native(GameNative::AllActors).ObjectConst(AHUD::GetClassObject()).Local(HUD).EndParms(); },
			std::forward<FBody>(Body));
	}

	// "H.Function(Parms...);", H a local.
	template<class FParms> void EmitHUDCall(FScriptAssembler& Code, UProperty* HUD, const TCHAR* Function, FParms&& Parms)
	{
		Code.Token(Tok::Context).Local(HUD);
		// 0 is the size of the call's result, as the HUD's two functions return nothing. A
		// function with a result needs its size here, as AddConsoleCommand gives that of FString.
		const INT Call = Code.BeginMember(0);
		// Called by name because the local is only typed as a HUD, while the function belongs to
		// the wargame HUD's class.
		Code.VirtualCall(Function);
		Parms();
		Code.EndParms();
		Code.EndMember(Call);
	}

	// function ShowObjective(string RecordName, string Text, byte Kind, float Duration)
	// {
	//     local HUD H;
	//     foreach AllActors(class'HUD', H) H.MissionObjective(Text, Kind, Duration);
	//     SetObjective(RecordName, Kind);
	//     StringSlotA = RecordName; StringSlotB = Text;
	// }
	UFunction* AddShowObjective(UClass* Class, const FMissionMembers& M, const FStoryMembers& S)
	{
		UFunction* F = MakeFunction(Class, "ShowObjective", 0);
		UProperty* RecordName = AddGameParm(F, UStrProperty::GetClassObject(), "RecordName");
		UProperty* Text = AddGameParm(F, UStrProperty::GetClassObject(), "Text");
		UProperty* Kind = AddGameParm(F, UByteProperty::GetClassObject(), "Kind");
		UProperty* Duration = AddGameParm(F, FloatKind(), "Duration");
		UProperty* HUD = AddGameLocal(F, ObjectKind(), "H", AHUD::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		ForEachHUD(Code, HUD, [&] { EmitHUDCall(Code, HUD, SampleMissionObjectiveFunction, [&] { Code.Local(Text).Local(Kind).Local(Duration); }); });
		// SetObjective takes an int, so the byte is cast. The kind itself becomes the record's
		// value: a completed bunker objective writes 2, which is SampleBunkerObjectiveValue.
		Code.FinalCall(M.SetObjective).Local(RecordName).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt).Local(Kind).EndParms();
		// The death state passes these same slots in as arguments, and then the two assignments
		// leave them as they were.
		Code.Token(Tok::Let).Instance(S.OpenName).Local(RecordName);
		Code.Token(Tok::Let).Instance(S.OpenText).Local(Text);
		FinishGameScript(Code, F);
		return F;
	}

	// function SetHint(string Text, float Duration)
	// {
	//     local HUD H;
	//     foreach AllActors(class'HUD', H) H.MissionHint(Text, Duration);
	// }
	UFunction* AddSetHint(UClass* Class)
	{
		UFunction* F = MakeFunction(Class, "SetHint", 0);
		UProperty* Text = AddGameParm(F, UStrProperty::GetClassObject(), "Text");
		UProperty* Duration = AddGameParm(F, FloatKind(), "Duration");
		UProperty* HUD = AddGameLocal(F, ObjectKind(), "H", AHUD::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		ForEachHUD(Code, HUD, [&] { EmitHUDCall(Code, HUD, SampleMissionHintFunction, [&] { Code.Local(Text).Local(Duration); }); });
		FinishGameScript(Code, F);
		return F;
	}

	// function OpenMissionMenu(int MenuCode)
	// {
	//     local PlayerController PC;
	//     PC = Level.GetLocalPlayerController();
	//     if (PC != None) PC.AOpenMenu(MenuCode);
	// }
	UFunction* AddOpenMissionMenu(UClass* Class, const FMissionMembers& M)
	{
		UFunction* F = MakeFunction(Class, "OpenMissionMenu", 0);
		UProperty* MenuCode = AddGameParm(F, IntKind(), "MenuCode");
		UProperty* PC = AddGameLocal(F, ObjectKind(), "PC", APlayerController::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		EmitLetLocalPlayerController(Code, M.Level, PC);
		// Without a local player the script jumps to the function's end and opens no menu.
		const INT NoPlayer = IfLocalSet(Code, PC);
		Code.Token(Tok::Context).Local(PC);
		const INT Call = Code.BeginMember(0);
		Code.FinalCall(M.OpenMenu).Local(MenuCode).EndParms();
		Code.EndMember(Call);
		Code.PatchHere(NoPlayer);
		FinishGameScript(Code, F);
		return F;
	}

	// "WaitForAbsoluteTime(GetAbsoluteTime() + Seconds);"
	void EmitWaitSeconds(FScriptAssembler& Code, const FStoryMembers& S, float Seconds)
	{
		// This overload hides the shared one from plain lookup; the four-argument call still finds
		// it through the global types of its arguments. The sum is emitted, not computed here, so
		// the wait counts from the moment the script reaches it.
		EmitWaitSeconds(Code, S.WaitForTime, S.GetAbsoluteTime, Seconds);
	}

	// "jexPawn(GetFirstActor(Soldier))"
	void EmitSoldier(FScriptAssembler& Code, const FStoryMembers& S, const char* Soldier)
	{
		// State code has no locals, so the soldier is looked up afresh at each use. The cast
		// yields None when the actor found is no jexPawn.
		Code.Token(Tok::DynamicCast).Object(AjexPawn::GetClassObject()).FinalCall(S.GetFirstActor).NameConst(Soldier).EndParms();
	}

	// "ACTION_MoveToward(jexPawn(GetFirstActor(Soldier)), GetFirstActor(Goal), 0, None);"
	void EmitSendSoldier(FScriptAssembler& Code, const FStoryMembers& S, const FSampleSquadWalk& Walk)
	{
		// Emits the order to walk only. Waiting for the arrival is emitted apart, and the mission
		// state leaves it out for the soldier who makes way.
		Code.FinalCall(S.MoveToward);
		EmitSoldier(Code, S, Walk.Soldier);
		Code.FinalCall(S.GetFirstActor).NameConst(Walk.Goal).EndParms();
		Code.Token(Tok::IntZero).Token(Tok::NoObject).EndParms();
	}

	// "ACTION_WaitForUnitMoveTo(jexPawn(GetFirstActor(Soldier)).Unit);"
	void EmitWaitForSoldiersUnit(FScriptAssembler& Code, const FStoryMembers& S, const char* Soldier)
	{
		Code.FinalCall(S.WaitForUnit);
		EmitMemberOf(
			Code, [&] { EmitSoldier(Code, S, Soldier); }, S.SoldierUnit);
		Code.EndParms();
	}

	// "jexPawn(GetFirstActor(Soldier)).CoverPoint = None;"
	void EmitNoCover(FScriptAssembler& Code, const FStoryMembers& S, const char* Soldier)
	{
		Code.Token(Tok::Let);
		EmitMemberOf(
			Code, [&] { EmitSoldier(Code, S, Soldier); }, S.SoldierCover);
		Code.Token(Tok::NoObject);
	}

	// Arrive:
	// if (!PawnIsAtDestination(jexPawn(GetFirstActor(Soldier)), GetFirstActor(Goal)) && GetAbsoluteTime() < Until)
	// {
	//     WaitForAbsoluteTime(GetAbsoluteTime() + 0.1);
	//     goto Arrive;
	// }
	void EmitWaitForArrival(FScriptAssembler& Code, const FStoryMembers& S, const FSampleSquadWalk& Walk, float Until)
	{
		const INT Arrive = Code.Here();
		// Each jump is emitted with an open target, and its condition follows it. Two in a row
		// make the "&&": the time is compared only while the soldier has not arrived, and either
		// jump leads past the loop.
		const INT There = Code.JumpIfNotForward();
		Code.Native(GameNative::NotBool).FinalCall(S.AtDestination);
		EmitSoldier(Code, S, Walk.Soldier);
		Code.FinalCall(S.GetFirstActor).NameConst(Walk.Goal).EndParms();
		Code.EndParms().EndParms();
		const INT Late = Code.JumpIfNotForward();
		// Until is a time on the level's clock, not a span: with 20, a loop entered at 15 gives up
		// after about 5 seconds.
		Code.Native(GameNative::LessFloatFloat).FinalCall(S.GetAbsoluteTime).EndParms().FloatConst(Until).EndParms();
		EmitWaitSeconds(Code, S, 0.1f);
		Code.Jump(Arrive);
		Code.PatchHere(There);
		Code.PatchHere(Late);
	}

	// Emits the whole mission as one run of state code, in the order in which the player meets it.
	// The calls that wait hold the script at their place, so moving a line changes when it happens
	// in play. The helper functions must exist by now, since their pointers go into the code.
	void AddMissionState(UClass* Class, const FMissionMembers& M, const FStoryMembers& S, const FMissionListener& L, UFunction* Show,
		UFunction* Hint, UFunction* Menu, UFunction* Block, UFunction* Unblock)
	{
		FScriptAssembler Code;
		// These points stay blocked until the bunker's event has come; the matching unblock
		// follows that wait and must name the same tag.
		EmitBlockNavPoints(Code, Block, SampleBunkerInsideTag);
		// Fire blocked and the command key listened for from the first
		// tick: a player who orders his squad while it walks has ordered it.
		Code.FinalCall(S.BlockKeys).IntConst(FireActionKeys).EndParms();
		// Cleared here and not again before the wait for the command key: another clear in between
		// would forget an order given during the walk.
		Code.FinalCall(S.ClearKeys).EndParms();
		EmitSendSoldier(Code, S, SampleSquadFirstWalk[0]);
		EmitSendSoldier(Code, S, SampleSquadFirstWalk[1]);
		EmitWaitForSoldiersUnit(Code, S, SampleSquadFirstWalk[0].Soldier);
		// The deadline keeps a soldier who never reaches his goal from holding this loop, and with
		// it the first objective, forever.
		EmitWaitForArrival(Code, S, SampleSquadFirstWalk[0], SampleSquadWalkSeconds);
		// A duration of 0 keeps the panel up until the completed one replaces it after the
		// bunker's event.
		EmitShowObjective(Code, Show, SampleBunkerObjectiveName, SampleBunkerObjectiveText, SampleObjectiveOpen, 0.f);
		EmitSendSoldier(Code, S, SampleSquadMakeWay);
		EmitNoCover(Code, S, SampleSquadMakeWay.Soldier);
		Code.FinalCall(Hint).StringConst(SampleCommandHintText).FloatConst(0.f).EndParms();
		Code.FinalCall(S.WaitForKeys).IntConst(CommandActionKeys).FloatConst(0.f).EndParms();
		// Fire comes back only after the command key, with the same mask that blocked it.
		Code.FinalCall(S.UnblockKeys).IntConst(FireActionKeys).EndParms();
		// The -1 hides the hint, which its duration of 0 would otherwise keep on screen.
		Code.FinalCall(Hint).StringConst("").FloatConst(-1.f).EndParms();
		// The checkpoint, once the squad is ordered: its save takes the pad
		// for its frames, which the player's first moves would lose.
		Code.Token(Tok::Let).Instance(M.SaveRequestTime).Native(GameNative::FMax);
		EmitLevelTime(Code, M);
		// A stamp of 0 or less asks for nothing, so at level time 0 the request is stamped with
		// the floor instead.
		Code.FloatConst(SampleRequestStampFloor).EndParms();
		// During this wait the script's Tag is the event's name, so Tick hands out no messages.
		// Germans killed on the way stay queued and are counted once Trigger has set the Tag back.
		Code.FinalCall(M.WaitForEvent).NameConst(SampleBunkerEventName).EndParms();
		Code.FinalCall(Unblock).NameConst(SampleBunkerInsideTag).EndParms();
		EmitShowObjective(Code, Show, SampleBunkerObjectiveName, SampleBunkerObjectiveText, SampleObjectiveCompleted, CompletedPanelSeconds);
		// As long as the panel just shown, so that it runs its time before the next objective
		// takes its place. StringSlotA still holds the bunker's name meanwhile, so the handler
		// counts kills but completes nothing.
		EmitWaitSeconds(Code, S, CompletedPanelSeconds);
		EmitShowObjective(Code, Show, SampleSquadObjectiveName, SampleSquadObjectiveText, SampleObjectiveOpen, 0.f);
		// The squad down before its objective opened: the handler left the
		// objective to this.
		const INT Standing = Code.JumpIfNotForward();
		// The jump is taken when its condition is false, so the negation skips the completed panel
		// while the squad stands. With a StartingMemberCount of 3, two kills give 2 < 3 and skip
		// it; three give 3 < 3, false, and show it.
		Code.Native(GameNative::NotBool);
		EmitSquadStanding(Code, L, S.GetUnit);
		Code.EndParms();
		EmitShowObjective(Code, Show, SampleSquadObjectiveName, SampleSquadObjectiveText, SampleObjectiveCompleted, CompletedPanelSeconds);
		Code.PatchHere(Standing);
		// Count: while the "Killed" messages have not counted the squad,
		// look again in half a second.
		const INT Count = Code.Here();
		const INT Done = Code.JumpIfNotForward();
		// Not negated here: the loop is left as soon as the count is no longer below the squad's
		// starting number.
		EmitSquadStanding(Code, L, S.GetUnit);
		EmitWaitSeconds(Code, S, SquadCountSeconds);
		Code.Jump(Count);
		Code.PatchHere(Done);
		// Added to the poll's own delay: the menu opens roughly 3 to 3.5 seconds after the last
		// kill is counted, if that happens during the loop.
		EmitWaitSeconds(Code, S, WonAfterSeconds);
		// The record is written before the menu is asked for, so it already reads as won when the
		// menu opens.
		Code.FinalCall(M.SetObjective).StringConst(SampleMissionRecordName).IntConst(SampleMissionWon).EndParms();
		Code.FinalCall(Menu).IntConst(MenuWon).EndParms();
		MakeStartingState(Class, "Mission", Code);
	}

	// Entering this state ends the mission state's code, and with it the waits that lead to the
	// win. BeginState marks the objective last shown as failed, starts the screen fade and sets a
	// timer; the timer's event then records the loss and opens the menu.
	void AddDeathState(UClass* Class, const FMissionMembers& M, const FStoryMembers& S, UFunction* Show, UFunction* Menu)
	{
		UState* State = MakeState(Class, "PlayerIsDead");
		{
			UFunction* F = MakeFunction(State, "BeginState", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.FinalCall(Show).Instance(S.OpenName).Instance(S.OpenText).ByteConst(SampleObjectiveFailed).FloatConst(0.f).EndParms();
			auto OwnLevel = [&] { Code.Instance(M.Level); };
			Code.Token(Tok::Let);
			EmitMemberOf(Code, OwnLevel, S.FadeState);
			Code.ByteConst(1);
			Code.Token(Tok::Let);
			EmitMemberOf(Code, OwnLevel, S.FadeStart);
			// The fade starts at the level's present time, read as the state begins.
			EmitLevelTime(Code, M);
			Code.Token(Tok::Let);
			EmitMemberOf(Code, OwnLevel, S.FadeDuration);
			Code.FloatConst(SampleDeathFadeSeconds);
			// The same length as the fade, so the menu waits for the fade to run its time. False
			// makes the timer fire once, so the loss is recorded and the menu opened a single
			// time.
			Code.Native(GameNative::SetTimer).FloatConst(SampleDeathFadeSeconds).Token(Tok::False).EndParms();
			FinishGameScript(Code, F);
		}
		{
			// Declared in the state, not in the class, so this body answers a timer only while the
			// script is in PlayerIsDead.
			UFunction* F = MakeFunction(State, "Timer", FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.FinalCall(M.SetObjective).StringConst(SampleMissionRecordName).IntConst(SampleMissionLost).EndParms();
			Code.FinalCall(Menu).IntConst(MenuLost).EndParms();
			FinishGameScript(Code, F);
		}
		FScriptAssembler Code;
		Code.Token(Tok::Stop);
		// Begin lies at offset 0, which is the Stop itself: the state's code halts at once and its
		// two events do the work.
		AddLabelTable(Code, State, {{"Begin", 0}});
		Code.InstallInto(State);
	}
}

// Needs M already found, its SetObjective built and the listener's members added, and has to run
// before the class is finished. A false from the first check comes before anything is added; later
// ones leave the functions built so far on Class, so the caller must give the class up.
bool AddSampleMissionStory(UClass* Class, const FMissionMembers& M, const FMissionListener& L)
{
	FStoryMembers S;
	if (!M.SetObjective || !S.Find(Class))
	{
		GlobalWarn->Logf("The sample mission's story lacks a member of the level's, the unit's or the triggered script's");
		return false;
	}
	UFunction* Show = AddShowObjective(Class, M, S);
	UFunction* Hint = AddSetHint(Class);
	UFunction* Menu = AddOpenMissionMenu(Class, M);
	// The handler calls ShowObjective, so that function has to be built first.
	if (!AddReceiveKilledMessages(Class, L, Show))
	{
		GlobalWarn->Logf("The sample mission's message handler lacks a member of the message's or the unit's");
		return false;
	}
	UFunction* Block = FindBlockNavPoints(Class);
	UFunction* Unblock = AddUnblockNavPoints(Class);
	if (!Block || !Unblock)
	{
		GlobalWarn->Logf("The sample mission's story lacks a member of the level's or the navigation point's");
		return false;
	}
	// The states come last because their code calls the functions made above.
	AddMissionState(Class, M, S, L, Show, Hint, Menu, Block, Unblock);
	AddDeathState(Class, M, S, Show, Menu);
	return true;
}
