/*
 * Builds three replicated events from one template, AddAdjust, which differ only in whether they
 * carry a velocity and a floor. AddClientAdjustScript gathers the properties, the replay function
 * and the replication condition in an FAdjust, links the controller, and hands the same FAdjust to
 * each build. The emitted code runs in a fixed order: drop stale corrections, free answered moves,
 * place the body, set the state, replay the rest. The replay must come last, because it starts
 * from the place and velocity just set.
 */
#include "devkit/script/PlayerAdjustScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/object/ObjectFlags.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ReplicationScript.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/actor/Mover.h"

#include <vector>

namespace
{
	constexpr INT NATIVE_AndIntInt = 156;
	constexpr INT NATIVE_LessEqualFloatFloat = 178;
	constexpr INT NATIVE_AddVectorVector = 215;
	constexpr INT NATIVE_SetLocation = 267;
	// The saved move's flags, as its "SetMoveFor" sets them.
	constexpr INT MoveRun = 1, MoveCrouch = 2, MoveJump = 4, MoveSecondary = 8;

	// What the three corrections have in common, their parameters and
	// locals, and the members they reach.
	struct FAdjust
	{
		// The classes and members are found once and shared by the three builds; AddAdjust uses
		// them without testing for null.
		UClass* PC = nullptr;
		UClass* SavedMove = nullptr;
		UStruct* Vector = nullptr;
		UProperty *Pawn = nullptr, *SentMoves = nullptr, *SpareMoves = nullptr, *HeldMove = nullptr, *CurrentTimeStamp = nullptr;
		UProperty *MoveTime = nullptr, *Duration = nullptr, *MoveFlags = nullptr, *TapMove = nullptr, *Acceleration = nullptr, *Next = nullptr;
		UProperty *Location = nullptr, *Velocity = nullptr, *Base = nullptr;
		UProperty *VectorX = nullptr, *VectorY = nullptr, *VectorZ = nullptr;
		UFunction* MoveAutonomous = nullptr;
		// The value AddReplicationCondition gave; AddAdjust stores it as each event's
		// ReplicationOffset.
		INT Condition = INDEX_NONE;
	};

	// Object.Member as an expression, Object being a local.
	void LocalMember(FScriptAssembler& Code, UProperty* Object, UProperty* Member)
	{
		Code.Token(Tok::Context).Local(Object);
		const INT Hole = Code.BeginMember((BYTE)Member->ElementBytes);
		// A bool is read through its own token before the variable, unlike the other kinds of
		// member.
		if (Member->IsA(UBoolProperty::GetClassObject()))
			Code.Token(Tok::BoolVariable);
		Code.Instance(Member);
		Code.EndMember(Hole);
	}

	// Object.Call(...) on a local object: Call emits the call with its
	// operands and end of parameters.
	template<class FCall> void LocalCall(FScriptAssembler& Code, UProperty* Object, FCall&& Call)
	{
		Code.Token(Tok::Context).Local(Object);
		// Zero stands where LocalMember gives the member's size, as these calls are made for their
		// effect and no value is taken.
		const INT Hole = Code.BeginMember(0);
		Call();
		Code.EndMember(Hole);
	}

	// Vector = vect(X, Y, Z) from three float locals.
	void SetVector(FScriptAssembler& Code, const FAdjust& A, UProperty* Vector, UProperty* X, UProperty* Y, UProperty* Z)
	{
		// There is no whole-vector constant to use, since the parts are known only at run time;
		// each component gets its own assignment through the struct member.
		Code.Token(Tok::Let).Token(Tok::StructMember).Object(A.VectorX).Local(Vector).Local(X);
		Code.Token(Tok::Let).Token(Tok::StructMember).Object(A.VectorY).Local(Vector).Local(Y);
		Code.Token(Tok::Let).Token(Tok::StructMember).Object(A.VectorZ).Local(Vector).Local(Z);
	}

	// MoveAutonomous(Move.Duration, run, crouch, jump, secondary, Move.TapMove, Move.Acceleration, rot(0,0,0)).
	void ReplayMove(FScriptAssembler& Code, const FAdjust& A, UProperty* Move)
	{
		// The operands must follow in MoveAutonomous's parameter order, up to the end mark after
		// the rotation.
		Code.FinalCall(A.MoveAutonomous);
		LocalMember(Code, Move, A.Duration);
		// Each bit becomes one bool operand. MoveFlags 6 gives 6 & 1 = 0, 6 & 2 = 2, 6 & 4 = 4 and
		// 6 & 8 = 0, so the replay crouches and jumps but neither runs nor uses the secondary
		// move.
		for (INT Flag : {MoveRun, MoveCrouch, MoveJump, MoveSecondary})
		{
			// The comparison is opened first with the bit test as its left operand, so the first
			// end mark closes the AND and the second the comparison.
			Code.Native(NATIVE_NotEqualIntInt).Native(NATIVE_AndIntInt);
			LocalMember(Code, Move, A.MoveFlags);
			Code.IntConst(Flag).EndParms().Token(Tok::IntZero).EndParms();
		}
		LocalMember(Code, Move, A.TapMove);
		LocalMember(Code, Move, A.Acceleration);
		Code.RotationConst(0, 0, 0).EndParms();
	}

	// One of the corrections: with the velocity (the short one stands
	// still), and with the floor (the long one, which also bases on it).
	bool AddAdjust(const FAdjust& A, const TCHAR* Name, bool bVelocity, bool bFloor)
	{
		UClass* Float = UFloatProperty::GetClassObject();
		UClass* Object = UObjectProperty::GetClassObject();
		// FF_Net marks the event as replicated; the condition stored after linking says when it is
		// sent.
		UFunction* F = MakeFunction(A.PC, Name, FF_Event | FF_Net);
		// Parameters are laid out in the order they are added, so the optional velocity stands
		// before NewBase and the floor after it. A sender must pass them in that same order.
		UProperty* TimeStamp = AddScriptProperty(F, Float, "TimeStamp", PF_Parm);
		UProperty* NewState = AddScriptProperty(F, UNameProperty::GetClassObject(), "NewState", PF_Parm);
		UProperty* NewPhysics = AddScriptProperty(F, UByteProperty::GetClassObject(), "NewPhysics", PF_Parm);
		UProperty* Loc[3] = {AddScriptProperty(F, Float, "NewLocX", PF_Parm), AddScriptProperty(F, Float, "NewLocY", PF_Parm),
			AddScriptProperty(F, Float, "NewLocZ", PF_Parm)};
		// Without bVelocity these stay null and nothing assigns the NewVelocity local, which
		// starts at zero; the later assignment then stops the body.
		UProperty* Vel[3] = {};
		if (bVelocity)
			for (INT i = 0; i < 3; i++)
				Vel[i] = AddScriptProperty(F, Float, i == 0 ? "NewVelX" : i == 1 ? "NewVelY"
																				 : "NewVelZ",
					PF_Parm);
		auto* NewBase = (UObjectProperty*)AddScriptProperty(F, Object, "NewBase", PF_Parm);
		NewBase->ObjectClass = AActor::GetClassObject();
		UProperty* Floor[3] = {};
		if (bFloor)
			for (INT i = 0; i < 3; i++)
				Floor[i] = AddScriptProperty(F, Float, i == 0 ? "NewFloorX" : i == 1 ? "NewFloorY"
																					 : "NewFloorZ",
					PF_Parm);
		// From here on the properties lack PF_Parm and are locals. They are added for all three
		// forms, even where one leaves NewFloor unused.
		auto* Move = (UObjectProperty*)AddScriptProperty(F, Object, "Move");
		Move->ObjectClass = A.SavedMove;
		auto* Body = (UObjectProperty*)AddScriptProperty(F, Object, "Body");
		Body->ObjectClass = AActor::GetClassObject();
		UProperty* NewLocation = AddStructProperty(F, "NewLocation", A.Vector);
		UProperty* NewVelocity = AddStructProperty(F, "NewVelocity", A.Vector);
		UProperty* NewFloor = AddStructProperty(F, "NewFloor", A.Vector);
		LinkFunction(F);
		F->ReplicationOffset = (_WORD)A.Condition;

		FScriptAssembler Code;
		// if (CurrentTimeStamp > TimeStamp) return; CurrentTimeStamp = TimeStamp;
		const INT Newer = Code.JumpIfNotForward();
		// Only a strictly older correction is dropped: with 5.0 taken, one stamped 4.8 returns
		// here, while 5.0 and 5.2 go on.
		Code.Native(NATIVE_GreaterFloatFloat).Instance(A.CurrentTimeStamp).Local(TimeStamp).EndParms();
		Code.ReturnNothing();
		Code.PatchHere(Newer);
		Code.Token(Tok::Let).Instance(A.CurrentTimeStamp).Local(TimeStamp);

		// The answered moves go back to the spare ones:
		// while (SentMoves != None && SentMoves.MoveTime <= TimeStamp)
		// { Move = SentMoves; SentMoves = Move.NextSavedMove; Move.NextSavedMove = SpareMoves; SpareMoves = Move; Move.Clear(); }
		const INT Release = Code.Here();
		// The loop stops at the first move newer than the correction, so it relies on SentMoves
		// being in order of time. Moves stamped 1.0, 1.1 and 1.2 with a correction of 1.1 free the
		// first two and keep the third.
		const INT Released = Code.JumpIfNotForward();
		Code.Native(NATIVE_AndAndBoolBool).Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Instance(A.SentMoves);
		// The second operand can be skipped: once SentMoves is None, its MoveTime must not be
		// read.
		Code.Token(TOKEN_Skip);
		const INT Second = Code.Hole();
		Code.Native(NATIVE_LessEqualFloatFloat).Token(Tok::Context).Instance(A.SentMoves);
		const INT Time = Code.BeginMember((BYTE)A.MoveTime->ElementBytes);
		Code.Instance(A.MoveTime);
		Code.EndMember(Time);
		Code.Local(TimeStamp).EndParms().EndParms();
		// The skip counts from just past the two-byte hole to past both end marks. A hole at 20
		// with the code now at 50 gives 50 - 22 = 28.
		Code.Patch(Second, Code.Here() - (Second + 2));
		Code.Token(Tok::Let).Local(Move).Instance(A.SentMoves);
		// SentMoves steps on before the move's next link is overwritten; the other way round the
		// rest of the list would be lost.
		Code.Token(Tok::Let).Instance(A.SentMoves);
		LocalMember(Code, Move, A.Next);
		Code.Token(Tok::Let);
		LocalMember(Code, Move, A.Next);
		Code.Instance(A.SpareMoves);
		Code.Token(Tok::Let).Instance(A.SpareMoves).Local(Move);
		LocalCall(Code, Move, [&] { Code.VirtualCall("Clear").EndParms(); });
		Code.Jump(Release);
		Code.PatchHere(Released);

		// Body = Pawn; if (Body == None) Body = self;
		Code.Token(Tok::Let).Local(Body).Instance(A.Pawn);
		// The jump skips the fallback when Body is set, so everything below can use Body without
		// another test.
		const INT HasBody = Code.JumpIfNotForward();
		Code.Native(NATIVE_EqualEqualObjectObject).Local(Body).Token(Tok::NoObject).EndParms();
		Code.Token(Tok::Let).Local(Body).Token(Tok::Self);
		Code.PatchHere(HasBody);

		// The server's place, on a mover relative to it.
		SetVector(Code, A, NewLocation, Loc[0], Loc[1], Loc[2]);
		const INT NoMover = Code.JumpIfNotForward();
		// The cast gives None for no base or one that is no mover, and the location stays as sent.
		// On a mover at (100, 0, 50) a sent (10, 0, 5) becomes (110, 0, 55).
		Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Token(Tok::DynamicCast).Object(AMover::GetClassObject()).Local(NewBase);
		Code.Token(Tok::Let).Local(NewLocation).Native(NATIVE_AddVectorVector).Local(NewLocation);
		LocalMember(Code, NewBase, A.Location);
		Code.EndParms();
		Code.PatchHere(NoMover);
		if (bVelocity)
			SetVector(Code, A, NewVelocity, Vel[0], Vel[1], Vel[2]);
		if (bFloor)
			SetVector(Code, A, NewFloor, Floor[0], Floor[1], Floor[2]);
		// if (Body.Base != NewBase) Body.SetBase(NewBase[, NewFloor]);
		const INT SameBase = Code.JumpIfNotForward();
		Code.Native(NATIVE_NotEqualObjectObject);
		LocalMember(Code, Body, A.Base);
		Code.Local(NewBase).EndParms();
		LocalCall(Code, Body, [&] {
			Code.Native(NATIVE_SetBase).Local(NewBase);
			if (bFloor)
				Code.Local(NewFloor);
			Code.EndParms();
		});
		Code.PatchHere(SameBase);
		// Body.SetLocation(NewLocation, true); Body.Velocity = NewVelocity; Body.SetPhysics(NewPhysics);
		LocalCall(Code, Body, [&] { Code.Native(NATIVE_SetLocation).Local(NewLocation).Token(Tok::True).EndParms(); });
		// The velocity is assigned in every form, from the sent parts or from the untouched zero
		// vector.
		Code.Token(Tok::Let);
		LocalMember(Code, Body, A.Velocity);
		Code.Local(NewVelocity);
		LocalCall(Code, Body, [&] { Code.Native(NATIVE_SetPhysics).Local(NewPhysics).EndParms(); });
		// if (GetStateName() != NewState) GotoState(NewState);
		const INT SameState = Code.JumpIfNotForward();
		// State names are compared on the controller, not on Body, and a controller already in the
		// state is not sent to it again.
		Code.Native(NATIVE_NotEqualNameName).Native(NATIVE_GetStateName).EndParms().Local(NewState).EndParms();
		Code.Native(NATIVE_GotoState).Local(NewState).EndParms();
		Code.PatchHere(SameState);

		// The moves the server has not answered yet, then the held one,
		// are played again from the server's place:
		// for (Move = SentMoves; Move != None; Move = Move.NextSavedMove) MoveAutonomous(...);
		Code.Token(Tok::Let).Local(Move).Instance(A.SentMoves);
		const INT Replay = Code.Here();
		const INT Replayed = Code.JumpIfNotForward();
		Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Local(Move);
		ReplayMove(Code, A, Move);
		Code.Token(Tok::Let).Local(Move);
		LocalMember(Code, Move, A.Next);
		Code.Jump(Replay);
		Code.PatchHere(Replayed);
		// if (HeldMove != None) { Move = HeldMove; MoveAutonomous(...); }
		const INT NoHeld = Code.JumpIfNotForward();
		Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Instance(A.HeldMove);
		// ReplayMove reads its move from a local, so the held one is copied into Move first; it is
		// played after the list.
		Code.Token(Tok::Let).Local(Move).Instance(A.HeldMove);
		ReplayMove(Code, A, Move);
		Code.PatchHere(NoHeld);
		Code.ReturnNothing();
		Code.Byte(EndOfScript);
		Code.InstallInto(F);
		return F->ParamsSize > 0;
	}
}

bool AddClientAdjustScript(UClass* PC, UClass* SavedMove, UObject* StructOuter)
{
	FAdjust A;
	A.PC = PC;
	A.SavedMove = SavedMove;
	A.Vector = FindObject<UStruct>(StructOuter, "Vector");
	UClass* Actor = AActor::GetClassObject();
	A.Pawn = FindScriptMember(PC, "Pawn");
	A.SentMoves = FindScriptMember(PC, "SentMoves");
	A.SpareMoves = FindScriptMember(PC, "SpareMoves");
	A.HeldMove = FindScriptMember(PC, "HeldMove");
	A.MoveTime = FindScriptMember(SavedMove, "MoveTime");
	A.Duration = FindScriptMember(SavedMove, "Duration");
	A.MoveFlags = FindScriptMember(SavedMove, "MoveFlags");
	A.TapMove = FindScriptMember(SavedMove, "TapMove");
	A.Acceleration = FindScriptMember(SavedMove, "Acceleration");
	A.Next = FindScriptMember(SavedMove, "NextSavedMove");
	A.Location = FindScriptMember(Actor, "Location");
	A.Velocity = FindScriptMember(Actor, "Velocity");
	A.Base = FindScriptMember(Actor, "Base");
	A.VectorX = A.Vector ? FindScriptMember(A.Vector, "X") : nullptr;
	A.VectorY = A.Vector ? FindScriptMember(A.Vector, "Y") : nullptr;
	A.VectorZ = A.Vector ? FindScriptMember(A.Vector, "Z") : nullptr;
	// The replay calls this very function object, so it must already exist on the controller class
	// before the corrections are added.
	A.MoveAutonomous = FindObject<UFunction>(PC, "MoveAutonomous");
	// The newest correction taken, among the controller's script-only
	// values.
	A.CurrentTimeStamp = FindScriptMember(PC, "CurrentTimeStamp");
	// The member is inserted only once; a later call finds it and keeps its place.
	if (!A.CurrentTimeStamp)
		A.CurrentTimeStamp = InsertScriptProperty(PC, "SceneHUDEffect", UFloatProperty::GetClassObject(), "CurrentTimeStamp", 0);
	// The corrections go from the authority to its client.
	A.Condition = AddReplicationCondition(PC, {"Authority"});
	// One test covers the lookups above, so AddAdjust is never reached with a null member.
	if (!A.Vector || !A.Pawn || !A.SentMoves || !A.SpareMoves || !A.HeldMove || !A.MoveTime || !A.Duration || !A.MoveFlags || !A.TapMove ||
		!A.Acceleration || !A.Next || !A.Location || !A.Velocity || !A.Base || !A.VectorX || !A.VectorY || !A.VectorZ || !A.MoveAutonomous ||
		!A.CurrentTimeStamp || A.Condition == INDEX_NONE)
		return false;
	// The class may have just gained a member, so it is linked before any code that refers to its
	// properties is built.
	FPlainTestArchive Plain;
	PC->Link(Plain, 1);
	if (Plain.IsError)
		return false;
	// The two flags are velocity and floor. The builds run in this order, and a failed one stops
	// those after it.
	return AddAdjust(A, "ClientAdjustPosition", true, false) && AddAdjust(A, "ShortClientAdjustPosition", false, false) &&
		AddAdjust(A, "LongClientAdjustPosition", true, true);
}
