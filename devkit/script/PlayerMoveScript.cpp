/*
 * Assembles, as script bytecode, the path of a player's move: gathered into a saved move,
 * processed in the walking state and passed by the server calls to one native. Members are looked
 * up first, and their pointers are written into the code of the functions added after that.
 * Natives are declared ahead of the functions that call them, because a final call takes the
 * function itself. The replication condition likewise comes before the server calls that carry its
 * offset. The classes are linked at the end, once their new functions are in place.
 */
#include "devkit/script/PlayerMoveScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/containers/CString.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/PlayerAdjustScript.h"
#include "devkit/script/ReplicationScript.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Actor.h"

#include <memory>
#include <vector>

namespace
{
	constexpr INT NATIVE_OrIntInt = 158;
	constexpr INT NATIVE_AddFloatFloat = 174;
	constexpr BYTE CAST_ByteToBool = 59;

	// One parameter of a function. With Struct set it is a struct value and Kind is not read, so
	// such entries pass null for Kind; otherwise Kind is the property's class.
	struct FParm
	{
		const TCHAR* Name;
		UClass* Kind;
		UStruct* Struct = nullptr;
	};

	// A function with its parameters (and a return value of class Return
	// when given), linked and ready for its code.
	UFunction* Function(UStruct* Outer, const TCHAR* Name, DWORD Flags, const std::vector<FParm>& Parms, UClass* Return = nullptr)
	{
		UFunction* F = MakeFunction(Outer, Name, Flags);
		for (const FParm& P : Parms)
		{
			if (P.Struct)
				AddStructProperty(F, P.Name, P.Struct, PF_Parm);
			else
				AddScriptProperty(F, P.Kind, P.Name, PF_Parm);
		}
		if (Return)
			AddScriptProperty(F, Return, "ReturnValue", PF_Parm | PF_OutParm | PF_ReturnParm);
		// Linked after the last parameter. A caller that adds a property afterwards, as
		// GetFreeMove does with its local, has to link again.
		LinkFunction(F);
		return F;
	}

	// Object.Member as an expression.
	void MemberOf(FScriptAssembler& Code, UProperty* Object, bool bLocalObject, UProperty* M)
	{
		// The object's expression comes first, then the member's, between BeginMember and
		// EndMember. bLocalObject tells whether Object belongs to the function, as a parameter or
		// local, or to the instance the script runs on.
		Code.Token(Tok::Context);
		if (bLocalObject)
			Code.Local(Object);
		else
			Code.Instance(Object);
		// Takes the size of the value the member yields; a call without a result, such as DoJump
		// below, gives 0.
		const INT Hole = Code.BeginMember((BYTE)M->ElementBytes);
		if (M->IsA(UBoolProperty::GetClassObject()))
			Code.Token(Tok::BoolVariable);
		Code.Instance(M);
		Code.EndMember(Hole);
	}

	// MoveFlags = MoveFlags | Bit, when Condition (emitted by Test) holds.
	template<class FTest> void OrFlagIf(FScriptAssembler& Code, UProperty* Flags, INT Bit, FTest&& Test)
	{
		// The jump is written before its condition and its target stays open until PatchHere, so
		// Test must emit exactly one bool expression.
		const INT Skip = Code.JumpIfNotForward();
		Test();
		// Ors into the present value, so flags from earlier calls stay until Clear: run and jump
		// give 1 | 4 = 5, and a later call with crouch alone makes it 7.
		Code.Token(Tok::Let).Instance(Flags).Native(NATIVE_OrIntInt).Instance(Flags).IntConst(Bit).EndParms();
		Code.PatchHere(Skip);
	}
}

bool AddPlayerMoveScript(UClass* PC, UClass* SavedMove, UObject* StructOuter)
{
	UStruct* Vector = FindObject<UStruct>(StructOuter, "Vector");
	UStruct* Rotator = FindObject<UStruct>(StructOuter, "Rotator");
	UProperty* Duration = FindScriptMember(SavedMove, "Duration");
	UProperty* MoveTime = FindScriptMember(SavedMove, "MoveTime");
	UProperty* MoveFlags = FindScriptMember(SavedMove, "MoveFlags");
	UProperty* TapMove = FindScriptMember(SavedMove, "TapMove");
	UProperty* Accel = FindScriptMember(SavedMove, "Acceleration");
	UProperty* Next = FindScriptMember(SavedMove, "NextSavedMove");
	UProperty* Level = FindScriptMember(SavedMove, "Level");
	// When LevelInfo or the pawn's class is missing, the members sought in it stay null, so the
	// one test below covers the class too.
	UClass* LevelInfo = FindObject<UClass>(SavedMove->GetOuter(), "LevelInfo");
	UProperty* Time = LevelInfo ? FindScriptMember(LevelInfo, "TimeSeconds") : nullptr;
	UProperty* RunInput = FindScriptMember(PC, "bRunInput");
	UProperty* CrouchInput = FindScriptMember(PC, "bCrouchInput");
	UProperty* JumpPressed = FindScriptMember(PC, "bJumpPressed");
	UProperty* Secondary = FindScriptMember(PC, "bSecondaryMoveInput");
	UProperty* JumpStatus = FindScriptMember(PC, "bJumpStatus");
	UProperty* Spare = FindScriptMember(PC, "SpareMoves");
	UProperty* ControlledPawn = FindScriptMember(PC, "Pawn");
	UClass* PawnClass = FindObject<UClass>(PC->GetOuter(), "Pawn");
	UProperty* PawnPhysics = PawnClass ? FindScriptMember(PawnClass, "Physics") : nullptr;
	UProperty* PawnVelocity = PawnClass ? FindScriptMember(PawnClass, "Velocity") : nullptr;
	UProperty* JumpZ = PawnClass ? FindScriptMember(PawnClass, "JumpZ") : nullptr;
	UProperty* WantsToCrouch = PawnClass ? FindScriptMember(PawnClass, "bWantsToCrouch") : nullptr;
	UProperty* VectorZ = Vector ? FindScriptMember(Vector, "Z") : nullptr;
	// Tested before the first function is added, so a return here leaves the classes as they were.
	if (!Vector || !Rotator || !Duration || !MoveTime || !MoveFlags || !TapMove || !Accel || !Next || !Level || !RunInput || !CrouchInput ||
		!JumpPressed || !Secondary || !JumpStatus || !Spare || !Time || !ControlledPawn || !PawnPhysics || !PawnVelocity || !JumpZ ||
		!WantsToCrouch || !VectorZ)
		return false;
	UClass* Float = UFloatProperty::GetClassObject();
	UClass* Int = UIntProperty::GetClassObject();
	UClass* Byte = UByteProperty::GetClassObject();
	UClass* Bool = UBoolProperty::GetClassObject();
	UClass* Object = UObjectProperty::GetClassObject();

	// SavedMove.
	{
		UFunction* F = Function(SavedMove, "SetMoveFor", FF_Event,
			{{"PC", Object}, {"DeltaTime", Float}, {"NewAccel", nullptr, Vector}, {"NewTapMove", Byte}});
		UProperty* Player = FindScriptMember(F, "PC");
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(MoveTime);
		MemberOf(Code, Level, false, Time);
		// The duration adds up over calls while time, acceleration and tap move are overwritten:
		// calls with 0.02 and 0.03 leave 0.05 beside the other values of the second call.
		Code.Token(Tok::Let).Instance(Duration).Native(NATIVE_AddFloatFloat).Instance(Duration).Local(FindScriptMember(F, "DeltaTime")).EndParms();
		Code.Token(Tok::Let).Instance(Accel).Local(FindScriptMember(F, "NewAccel"));
		Code.Token(Tok::Let).Instance(TapMove).Local(FindScriptMember(F, "NewTapMove"));
		OrFlagIf(Code, MoveFlags, 1, [&] {
			// The run and crouch inputs are bytes and need a cast to serve as a condition; the
			// jump and secondary inputs below are bools and are read directly.
			Code.Token(Tok::PrimitiveCast).Byte(CAST_ByteToBool);
			MemberOf(Code, Player, true, RunInput);
		});
		OrFlagIf(Code, MoveFlags, 2, [&] {
			Code.Token(Tok::PrimitiveCast).Byte(CAST_ByteToBool);
			MemberOf(Code, Player, true, CrouchInput);
		});
		OrFlagIf(Code, MoveFlags, 4, [&] { MemberOf(Code, Player, true, JumpPressed); });
		OrFlagIf(Code, MoveFlags, 8, [&] { MemberOf(Code, Player, true, Secondary); });
		FinishFunction(Code, F);
	}
	{
		UFunction* F = Function(SavedMove, "Clear", FF_Event, {});
		FScriptAssembler Code;
		// Resets what SetMoveFor writes and leaves NextSavedMove alone; GetFreeMove unlinks a move
		// when it takes it from the spares.
		Code.Token(Tok::Let).Instance(Duration).FloatConst(0.f);
		Code.Token(Tok::Let).Instance(MoveTime).FloatConst(0.f);
		Code.Token(Tok::Let).Instance(Accel).VectorConst(0.f, 0.f, 0.f);
		Code.Token(Tok::Let).Instance(TapMove).ByteConst(0);
		Code.Token(Tok::Let).Instance(MoveFlags).IntConst(0);
		FinishFunction(Code, F);
	}
	{
		UFunction* F = Function(SavedMove, "PostUpdate", FF_Event, {{"PC", Object}});
		FScriptAssembler Code;
		FinishFunction(Code, F);
	}

	// PlayerController: the free move.
	{
		UFunction* F = Function(PC, "GetFreeMove", FF_Event, {}, Object);
		// Move is a local, not a parameter, and is added after Function has linked F, hence the
		// second LinkFunction.
		UProperty* Move = AddScriptProperty(F, Object, "Move");
		LinkFunction(F);
		FScriptAssembler Code;
		const INT HasSpare = Code.JumpIfNotForward();
		Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Instance(Spare);
		Code.Token(Tok::Let).Local(Move).Instance(Spare);
		// Takes the head off the list: with spares A and then B, B becomes the head, A's link is
		// set to None and A is returned. The link must be read before it is cleared, or the rest
		// of the list would be lost.
		Code.Token(Tok::Let).Instance(Spare);
		MemberOf(Code, Move, true, Next);
		Code.Token(Tok::Let);
		{
			// The same shape as MemberOf writes for a member that is not a bool, here as the
			// target of the assignment.
			Code.Token(Tok::Context).Local(Move);
			const INT Hole = Code.BeginMember((BYTE)Next->ElementBytes);
			Code.Instance(Next);
			Code.EndMember(Hole);
		}
		Code.Token(Tok::NoObject);
		Code.Return().Local(Move);
		Code.PatchHere(HasSpare);
		Code.Return().Native(NATIVE_Spawn).ObjectConst(SavedMove).Token(Tok::Self).EndParms();
		// Both paths have returned a value by now, so just the end marker is left to write.
		Code.Byte(EndOfScript);
		Code.InstallInto(F);
	}

	// The natives.
	const std::vector<FParm> MoveParms = {{"DeltaTime", Float}, {"NewAccel", nullptr, Vector}, {"NewTapMove", Byte}, {"DeltaRot", nullptr, Rotator}};
	// The order is a contract. ServerMove passes its parameters by walking this list, but the
	// short and rocket calls write their arguments out by position, so a change here must be made
	// in those two as well.
	const std::vector<FParm> ServerParms = {{"TimeStamp", Float}, {"InAccel", nullptr, Vector}, {"ClientLoc", nullptr, Vector}, {"NewbRun", Bool},
		{"NewbCrouch", Bool}, {"NewbJumpStatus", Bool}, {"NewbSecondary", Bool}, {"NewTapMove", Byte}, {"ClientRoll", Byte}, {"View", Int},
		{"OldTimeDelta", Byte}, {"OldAccel", Int}};
	Function(PC, "ReplicateMove", FF_Native, MoveParms);
	Function(PC, "MoveAutonomous", FF_Native,
		{{"DeltaTime", Float}, {"NewbRun", Bool}, {"NewbCrouch", Bool}, {"NewbPressedJump", Bool}, {"NewbSecondary", Bool}, {"NewTapMove", Byte},
			{"NewAccel", nullptr, Vector}, {"DeltaRot", nullptr, Rotator}});
	UFunction* NativeServerMove = Function(PC, "NativeServerMove", FF_Native, ServerParms, Int);
	UFunction* WalkingMove = Function(PC, "WalkingPlayerMove_PlayerController_CPP", FF_Native, {{"DeltaTime", Float}});
	UFunction* WalkingProcess = Function(PC, "WalkingProcessMove_PlayerController_CPP", FF_Native, MoveParms);
	Function(PC, "SetTickRate", FF_Native, {{"Rate", Int}, {"A", Byte}, {"B", Byte}, {"Owner", Object}});
	// An empty body; PlayerWalking below gets its own function of this name with the same
	// parameters.
	FinishFunction(*std::make_unique<FScriptAssembler>(), Function(PC, "ProcessMove", FF_Event, MoveParms));

	// The server calls, each handing the move to the native, go from the
	// client to the authority.
	const INT ToServer = AddReplicationCondition(PC, {"Remote"});
	if (ToServer == INDEX_NONE)
		return false;
	{
		UFunction* F = Function(PC, "ServerMove", FF_Event | FF_Net, ServerParms);
		// The offset is stored in 16 bits; AddReplicationCondition refuses to grow a script past
		// 0xFFFF bytes, so an offset it adds survives the cast.
		F->ReplicationOffset = (_WORD)ToServer;
		FScriptAssembler Code;
		Code.FinalCall(NativeServerMove);
		for (const FParm& P : ServerParms)
		{
			UProperty* Parm = FindScriptMember(F, P.Name);
			if (P.Kind == Bool)
				Code.Token(Tok::BoolVariable);
			Code.Local(Parm);
		}
		Code.EndParms();
		FinishFunction(Code, F);
	}
	{
		UFunction* F = Function(PC, "ShortServerMove", FF_Event | FF_Net,
			{{"TimeStamp", Float}, {"ClientLoc", nullptr, Vector}, {"NewbRun", Bool}, {"NewbCrouch", Bool}, {"NewbJumpStatus", Bool},
				{"ClientRoll", Byte}, {"View", Int}});
		F->ReplicationOffset = (_WORD)ToServer;
		FScriptAssembler Code;
		// What this call does not carry goes to the native as constants: no acceleration, no
		// secondary move, tap move 0, and 0 for both values of the old move.
		Code.FinalCall(NativeServerMove).Local(FindScriptMember(F, "TimeStamp")).VectorConst(0.f, 0.f, 0.f).Local(FindScriptMember(F, "ClientLoc"));
		Code.BoolLocal(FindScriptMember(F, "NewbRun")).BoolLocal(FindScriptMember(F, "NewbCrouch")).BoolLocal(FindScriptMember(F, "NewbJumpStatus")).Token(Tok::False);
		Code.ByteConst(0).Local(FindScriptMember(F, "ClientRoll")).Local(FindScriptMember(F, "View")).ByteConst(0).IntConst(0).EndParms();
		FinishFunction(Code, F);
	}
	{
		UFunction* F = Function(PC, "RocketServerMove", FF_Event | FF_Net,
			{{"TimeStamp", Float}, {"InAccel", nullptr, Vector}, {"ClientLoc", nullptr, Vector}, {"ClientRoll", Byte}, {"View", Int}});
		F->ReplicationOffset = (_WORD)ToServer;
		FScriptAssembler Code;
		Code.FinalCall(NativeServerMove).Local(FindScriptMember(F, "TimeStamp")).Local(FindScriptMember(F, "InAccel")).Local(FindScriptMember(F, "ClientLoc"));
		// Run, crouch and secondary go as false. The jump status is not a parameter here: it is
		// read from the controller on which the body runs.
		Code.Token(Tok::False).Token(Tok::False).BoolInstance(JumpStatus).Token(Tok::False);
		Code.ByteConst(0).Local(FindScriptMember(F, "ClientRoll")).Local(FindScriptMember(F, "View")).ByteConst(0).IntConst(0).EndParms();
		FinishFunction(Code, F);
	}
	// The client calls: the server's corrections.
	if (!AddClientAdjustScript(PC, SavedMove, StructOuter))
		return false;

	// The pawn's jump and crouch, and the player's jump command.
	{
		// function DoJump() { if (Physics == PHYS_Walking) { Velocity.Z = JumpZ; SetPhysics(PHYS_Falling); } }
		UFunction* F = Function(PawnClass, "DoJump", 0, {});
		FScriptAssembler Code;
		// A pawn that is not walking skips the whole body, so a jump in the air changes nothing.
		const INT NotWalking = Code.JumpIfNotForward();
		Code.Native(NATIVE_EqualEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt).Instance(PawnPhysics).IntConst(PM_Walking).EndParms();
		// StructMember names the field before the struct that holds it. X and Y keep their values:
		// a velocity of (300, 0, 0) with a JumpZ of 420 becomes (300, 0, 420).
		Code.Token(Tok::Let).Token(Tok::StructMember).Object(VectorZ).Instance(PawnVelocity).Instance(JumpZ);
		Code.Native(NATIVE_SetPhysics).ByteConst(PM_Falling).EndParms();
		Code.PatchHere(NotWalking);
		FinishFunction(Code, F);
	}
	{
		// event ShouldCrouch(bool Crouch) { bWantsToCrouch = Crouch; }
		UFunction* F = Function(PawnClass, "ShouldCrouch", FF_Event, {{"Crouch", Bool}});
		FScriptAssembler Code;
		// Bools are assigned with LetBool, where the other values take Let.
		Code.Token(Tok::LetBool).BoolInstance(WantsToCrouch).BoolLocal(FindScriptMember(F, "Crouch"));
		FinishFunction(Code, F);
	}
	{
		// exec function Jump(optional float F) { bJumpPressed = true; }
		UFunction* F = MakeFunction(PC, "Jump", FF_Exec);
		// Added by hand because Function marks its parameters with PF_Parm alone, and this one is
		// optional as well.
		AddScriptProperty(F, Float, "F", PF_Parm | PF_OptionalParm);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::LetBool).BoolInstance(JumpPressed).Token(Tok::True);
		FinishFunction(Code, F);
	}

	// The walking state.
	{
		UState* Walking = MakeState(PC, "PlayerWalking");
		UFunction* Move = Function(Walking, "PlayerMove", FF_Event, {{"DeltaTime", Float}});
		FScriptAssembler MoveCode;
		MoveCode.FinalCall(WalkingMove).Local(FindScriptMember(Move, "DeltaTime")).EndParms();
		FinishFunction(MoveCode, Move);
		UFunction* Process = Function(Walking, "ProcessMove", FF_Event, MoveParms);
		FScriptAssembler ProcessCode;
		// The native handles the move before the jump is tested, so the velocity and physics that
		// DoJump sets are not overwritten by this call.
		ProcessCode.FinalCall(WalkingProcess);
		for (const FParm& P : MoveParms)
			ProcessCode.Local(FindScriptMember(Process, P.Name));
		ProcessCode.EndParms();
		// if (bJumpPressed && Pawn != None) Pawn.DoJump();
		const INT NoJump = ProcessCode.JumpIfNotForward();
		ProcessCode.BoolInstance(JumpPressed);
		// Two nested jumps stand for the &&: the pawn is tested once the jump is known to be
		// pressed, and both jumps land past the call.
		const INT NoPawn = ProcessCode.JumpIfNotForward();
		ProcessCode.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Instance(ControlledPawn);
		ProcessCode.Token(Tok::Context).Instance(ControlledPawn);
		const INT Call = ProcessCode.BeginMember(0);
		// Called by name, so a pawn class with its own DoJump runs that one.
		ProcessCode.VirtualCall("DoJump").EndParms();
		ProcessCode.EndMember(Call);
		ProcessCode.PatchHere(NoPawn);
		ProcessCode.PatchHere(NoJump);
		FinishFunction(ProcessCode, Process);
		FPlainTestArchive StatePlain;
		// The state is linked after both its functions are in and before the controller that holds
		// it.
		Walking->Link(StatePlain, 1);
	}
	// A client's own controller, made by the server's replication, walks:
	// simulated event PostNetBeginPlay() { if (Role == ROLE_AutonomousProxy) GotoState('PlayerWalking'); }
	{
		UProperty* Role = FindScriptMember(PC, "Role");
		if (!Role)
			return false;
		UFunction* F = Function(PC, "PostNetBeginPlay", FF_Event | FF_Simulated, {});
		// The game's controllers call it as their parent's.
		F->SetFlags(OF_Importable);
		FScriptAssembler Code;
		const INT NotOwn = Code.JumpIfNotForward();
		Code.Native(NATIVE_EqualEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt).Instance(Role).IntConst(ROLE_AutonomousProxy).EndParms();
		// Must match the name given to MakeState above.
		Code.Native(NATIVE_GotoState).NameConst("PlayerWalking").EndParms();
		Code.PatchHere(NotOwn);
		FinishFunction(Code, F);
	}
	FPlainTestArchive Plain;
	// The pawn's class is linked too, since DoJump and ShouldCrouch were added to it; LevelInfo
	// was just read from and is left alone.
	PC->Link(Plain, 1);
	SavedMove->Link(Plain, 1);
	PawnClass->Link(Plain, 1);
	return !Plain.IsError;
}
