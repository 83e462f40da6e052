/*
 * Gives the player controller its per-frame input and its start in play. AddPlayerInputScript
 * writes new code into the existing PlayerTick, which hands each frame to the input object's
 * native and then calls PlayerMove. AddPlayerStartScript adds the configured class name that
 * InitInputSystem turns into that input object, and Possess, which joins controller and pawn. Both
 * work on functions and properties that must already be there, and both relink the controller at
 * the end, returning false if that fails.
 */
#include "devkit/script/PlayerInputScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/object/ObjectFlags.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Actor.h"

namespace
{
	constexpr INT NATIVE_AddController = 529;
	constexpr INT NATIVE_SetOwner = 272;

	// The properties the input bindings and the end of each frame reach.
	const TCHAR* const PlayerInputProperties[] = {"TurnAxisInput", "ForwardAxisInput", "ForwardInput", "TurnInput", "StrafeInput", "LookUpInput",
		"bCrouchInput"};

	// if (Object != None), with the test's jump hole answered.
	INT IfSet(FScriptAssembler& Code, UProperty* Object, bool bLocal)
	{
		// As the jump is written before its test, the caller emits the body next and patches the
		// hole after it.
		const INT Hole = Code.JumpIfNotForward();
		Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool);
		if (bLocal)
			Code.Local(Object);
		else
			Code.Instance(Object);
		// The jump is taken when the object is None.
		return Hole;
	}
}

bool AddPlayerInputScript(UClass* PC, UClass* InputClass)
{
	UProperty* PlayerInput = FindField<UProperty>(PC, "PlayerInput");
	UFunction* Tick = FindField<UFunction>(PC, "PlayerTick");
	// PlayerTick is not made here but given new code, so it must exist with its DeltaTime
	// parameter, which that code reads.
	if (!PlayerInput || !Tick || !FindField<UProperty>(Tick, "DeltaTime"))
		return false;
	for (const TCHAR* Name : PlayerInputProperties)
	{
		UProperty* P = FindField<UProperty>(PC, Name);
		if (!P)
			return false;
		// The flag marks the property as one that input bindings may write.
		P->PropFlags |= PF_Input;
	}
	UClass* Float = UFloatProperty::GetClassObject();

	// native function PlayerInput(PlayerController PC, float DeltaTime);
	UFunction* Process = MakeFunction(InputClass, "PlayerInput", FF_Native);
	AddScriptProperty(Process, UObjectProperty::GetClassObject(), "PC", PF_Parm);
	AddScriptProperty(Process, Float, "DeltaTime", PF_Parm);
	// The native gets no bytecode; it is linked so that PlayerTick can call it with its parameters
	// laid out.
	LinkFunction(Process);

	// function PlayerMove(float DeltaTime); the moving states have their own.
	UFunction* Move = MakeFunction(PC, "PlayerMove");
	AddScriptProperty(Move, Float, "DeltaTime", PF_Parm);
	LinkFunction(Move);
	FScriptAssembler MoveCode;
	FinishFunction(MoveCode, Move);

	// event PlayerTick(float DeltaTime)
	// {
	//     if (PlayerInput(PlayerInput) != None) PlayerInput(PlayerInput).PlayerInput(self, DeltaTime);
	//     PlayerMove(DeltaTime);
	// }
	UProperty* Delta = FindField<UProperty>(Tick, "DeltaTime");
	FScriptAssembler Code;
	const INT NoInput = Code.JumpIfNotForward();
	// The cast both tests and converts: with no input object, or one of another class, the result
	// is None and the frame goes straight to PlayerMove.
	Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Token(Tok::DynamicCast).Object(InputClass).Instance(PlayerInput);
	Code.Token(Tok::Context).Token(Tok::DynamicCast).Object(InputClass).Instance(PlayerInput);
	const INT Call = Code.BeginMember(0);
	// This is bound to the function just made, whereas PlayerMove below is called by name so that
	// the current state's version is found. The input goes first, so the move uses this frame's
	// values.
	Code.FinalCall(Process).Token(Tok::Self).Local(Delta).EndParms();
	Code.EndMember(Call);
	Code.PatchHere(NoInput);
	Code.VirtualCall("PlayerMove").Local(Delta).EndParms();
	FinishFunction(Code, Tick);

	// Both classes gained functions, and the one archive collects an error from either link.
	FPlainTestArchive Plain;
	InputClass->Link(Plain, 1);
	PC->Link(Plain, 1);
	return !Plain.IsError;
}

bool AddPlayerStartScript(UClass* PC, UClass* InputClass, UFunction* DynamicLoad)
{
	UFunction* Init = FindField<UFunction>(PC, "InitInputSystem");
	UProperty* PlayerInput = FindField<UProperty>(PC, "PlayerInput");
	UProperty* ControlledPawn = FindField<UProperty>(PC, "Pawn");
	UClass* PawnClass = FindObject<UClass>(PC->GetOuter(), "Pawn");
	UProperty* PawnController = PawnClass ? FindField<UProperty>(PawnClass, "Controller") : nullptr;
	UProperty* RemoteRole = FindField<UProperty>(PC, "RemoteRole");
	// These are checked before anything is inserted, so a missing member leaves the controller
	// unchanged.
	if (!DynamicLoad || !Init || !PlayerInput || !ControlledPawn || !PawnController || !RemoteRole)
		return false;
	UClass* Object = UObjectProperty::GetClassObject();

	// var config string InputClass, among the controller's script-only
	// values.
	UProperty* InputClassName = InsertScriptProperty(PC, "SceneHUDEffect", UStrProperty::GetClassObject(), "InputClass", PF_Config);
	if (!InputClassName)
		return false;
	// The new text needs its place in the class before a default can be written to it.
	FPlainTestArchive Plain;
	PC->Link(Plain, 1);
	if (Plain.IsError)
		return false;
	// A player's controller plays for a player: it hears the sounds actors
	// play.
	const FScriptDefault Default[] = {{"PlayerController", "InputClass", "Engine.PlayerInput"}, {"PlayerController", "bCountsAsPlayer", "True"}};
	// The count must match the entries of Default: the input class and the player mark.
	if (!ApplyScriptDefaults(PC->GetOuter(), Default, 2))
		return false;

	// event PreBeginPlay() { AddController(); }: the controller joins the
	// level's controller chain, through which played sounds reach it.
	if (!FindObject<UFunction>(PC, "PreBeginPlay"))
	{
		UFunction* Join = MakeFunction(PC, "PreBeginPlay", FF_Event);
		LinkFunction(Join);
		FScriptAssembler Code;
		Code.Native(NATIVE_AddController).EndParms();
		FinishFunction(Code, Join);
	}

	// event InitInputSystem()
	// {
	//     local class<PlayerInput> MadeClass;
	//     MadeClass = class<PlayerInput>(DynamicLoadObject(InputClass, class'Class', true));
	//     if (MadeClass == None) MadeClass = class'PlayerInput';
	//     PlayerInput = new(self) MadeClass;
	// }
	{
		// InitInputSystem already exists and gains a local, so it is linked again before its code
		// is written.
		UProperty* MadeClass = AddScriptProperty(Init, Object, "MadeClass");
		((UObjectProperty*)MadeClass)->ObjectClass = UClass::GetClassObject();
		LinkFunction(Init);
		FScriptAssembler Code;
		// The cast turns a loaded class that is not an InputClass into None, so the fallback below
		// covers a wrong class as well as a missing one.
		Code.Token(Tok::Let).Local(MadeClass).Token(Tok::MetaCast).Object(InputClass);
		Code.FinalCall(DynamicLoad).Instance(InputClassName).ObjectConst(UClass::GetClassObject()).Token(Tok::True).EndParms();
		// Two jumps make an if-else: with MadeClass None the first goes to the fallback, otherwise
		// the code falls into the second, which passes over it.
		const INT Loaded = IfSet(Code, MadeClass, true);
		const INT Made = Code.JumpForward();
		Code.PatchHere(Loaded);
		Code.Token(Tok::Let).Local(MadeClass).ObjectConst(InputClass);
		Code.PatchHere(Made);
		// Self is the new object's outer, so the input object belongs to its controller.
		Code.Token(Tok::Let).Instance(PlayerInput).Token(Tok::New).Token(Tok::Self).StringConst("").Token(Tok::IntZero).Local(MadeClass);
		FinishFunction(Code, Init);
	}

	// function Possess(Pawn NewPawn)
	// {
	//     Pawn = NewPawn;
	//     NewPawn.Controller = self;
	//     NewPawn.SetOwner(self);
	//     if (RemoteRole == ROLE_AutonomousProxy) NewPawn.RemoteRole = ROLE_AutonomousProxy;
	//     NewPawn.SetPhysics(PHYS_Falling);
	//     GotoState('PlayerWalking');
	// }
	// A network player's pawn belongs to its controller and is its
	// client's to move.
	{
		UFunction* F = MakeFunction(PC, "Possess");
		UProperty* NewPawn = AddScriptProperty(F, Object, "NewPawn", PF_Parm);
		((UObjectProperty*)NewPawn)->ObjectClass = PawnClass;
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(ControlledPawn).Local(NewPawn);
		// The assignment's target is written first, the pawn's Controller, and its value, Self,
		// only after EndMember. NewPawn is reached without a test, so callers must pass a pawn.
		Code.Token(Tok::Let).Token(Tok::Context).Local(NewPawn);
		INT Member = Code.BeginMember((BYTE)PawnController->ElementBytes);
		Code.Instance(PawnController);
		Code.EndMember(Member);
		Code.Token(Tok::Self);
		Code.Token(Tok::Context).Local(NewPawn);
		Member = Code.BeginMember(0);
		Code.Native(NATIVE_SetOwner).Token(Tok::Self).EndParms();
		Code.EndMember(Member);
		const INT NotRemote = Code.JumpIfNotForward();
		// RemoteRole is a byte and the comparison takes ints, so it is widened first. The pawn's
		// role changes only when the controller's is ROLE_AutonomousProxy; otherwise it keeps its
		// own.
		Code.Native(NATIVE_EqualEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt).Instance(RemoteRole).IntConst(ROLE_AutonomousProxy).EndParms();
		Code.Token(Tok::Let).Token(Tok::Context).Local(NewPawn);
		Member = Code.BeginMember((BYTE)RemoteRole->ElementBytes);
		Code.Instance(RemoteRole);
		Code.EndMember(Member);
		Code.ByteConst(ROLE_AutonomousProxy);
		Code.PatchHere(NotRemote);
		Code.Token(Tok::Context).Local(NewPawn);
		Member = Code.BeginMember(0);
		Code.Native(NATIVE_SetPhysics).ByteConst(PM_Falling).EndParms();
		Code.EndMember(Member);
		// The state comes last, when pawn, owner and physics are already set for it.
		Code.Native(NATIVE_GotoState).NameConst("PlayerWalking").EndParms();
		FinishFunction(Code, F);
	}
	// Functions were added since the first link, so the class is linked once more; Plain holds no
	// earlier error, as that would have returned above.
	PC->Link(Plain, 1);
	return !Plain.IsError;
}
