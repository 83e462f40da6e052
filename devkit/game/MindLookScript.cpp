/*
 * Builds two script functions as bytecode: a mind's search for enemies it can see, and a pawn's
 * event that reports a shooter to its mind. Both hand the pawn they found to the mind's SeePlayer.
 * The members they need are looked up before any code is written, and a missing one makes the
 * builder return false. Forward jumps are written as holes that PatchHere points at the current
 * end of the code, so a hole must be patched where its target begins and before FinishGameScript.
 */
#include "devkit/game/MindLookScript.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/JexPawn.h"

// The header's extern declaration gives this const array external linkage; without it the name
// would be private to this file, and the mind's timer, built elsewhere, could not look the
// function up by it.
const char SampleLookForEnemiesName[] = "SampleLookForEnemies";

namespace
{
	struct FMindLookMembers
	{
		UStruct* Vector = nullptr;
		UProperty* ControllerPawn = nullptr;
		UProperty* PawnController = nullptr;
		UFunction* GetNextEnemy = nullptr;
		UFunction* CanSeeOrSuppress = nullptr;
		UFunction* SeePlayer = nullptr;

		bool Find(UClass* Mind)
		{
			Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
			ControllerPawn = FindScriptMember(AController::GetClassObject(), "Pawn");
			PawnController = FindScriptMember(APawn::GetClassObject(), "Controller");
			GetNextEnemy = FindObject<UFunction>(AjexPawn::GetClassObject(), "GetNextEnemy");
			// The mind's own question (its shortcut first), not its parent's.
			CanSeeOrSuppress = FindObject<UFunction>(Mind, "CanSeeOrSuppress");
			// SeePlayer must already exist on the mind, which is why AddMindScript adds it before
			// it calls AddMindLookScript.
			SeePlayer = FindObject<UFunction>(Mind, "SeePlayer");
			for (UObject* Found : {(UObject*)Vector, (UObject*)ControllerPawn, (UObject*)PawnController, (UObject*)GetNextEnemy,
					 (UObject*)CanSeeOrSuppress, (UObject*)SeePlayer})
				if (!Found)
					return false;
			return true;
		}
	};

	// "i = P.GetNextEnemy(Start, Other);", Start written by EmitStart.
	template<class FEmit> void EmitNextEnemy(FScriptAssembler& Code, const FMindLookMembers& M, UProperty* P, UProperty* Other, UProperty* i, FEmit&& EmitStart)
	{
		Code.Token(Tok::Let).Local(i);
		EmitCallOn(
			Code, [&] { Code.Local(P); },
			[&] {
				Code.FinalCall(M.GetNextEnemy);
				EmitStart();
				Code.Local(Other);
			},
			(BYTE)sizeof(INT));
	}
}

bool AddMindLookScript(UClass* Mind)
{
	FMindLookMembers M;
	if (!Mind || !M.Find(Mind))
	{
		GlobalWarn->Logf("The minds' look for enemies lacks a member or function it needs");
		return false;
	}
	// A mind that already has the function is left as it is, so a repeated call adds no second
	// body.
	if (FindObject<UFunction>(Mind, SampleLookForEnemiesName))
		return true;
	// The base package's search is imported.
	M.GetNextEnemy->SetFlags(OF_Importable);
	UFunction* F = MakeFunction(Mind, SampleLookForEnemiesName, 0);
	UProperty* P = AddGameLocal(F, ObjectKind(), "P", AjexPawn::GetClassObject());
	UProperty* Other = AddGameLocal(F, ObjectKind(), "Other", APawn::GetClassObject());
	UProperty* i = AddGameLocal(F, IntKind(), "i");
	const FSightAnswerLocals Answer = AddSightAnswerLocals(F, M.Vector);
	LinkFunction(F);
	FScriptAssembler Code;
	Code.Token(Tok::Let).Local(P).Token(Tok::DynamicCast).Object(AjexPawn::GetClassObject()).Instance(M.ControllerPawn);
	const INT NoPawn = IfLocalSet(Code, P);
	EmitNextEnemy(Code, M, P, Other, i, [&] { Code.Token(Tok::IntZero); });
	// while (i >= 0)
	const INT Top = Code.Here();
	const INT Done = Code.JumpIfNotForward();
	Code.Native(GameNative::GreaterEqualIntInt).Local(i).Token(Tok::IntZero).EndParms();
	// A player's pawn: the engine's sight shows him.
	const INT Player = IfSet(Code, [&] {
		Code.Token(Tok::DynamicCast).Object(APlayerController::GetClassObject());
		EmitLocalMember(Code, Other, M.PawnController);
	});
	const INT Shown = Code.JumpForward();
	Code.PatchHere(Player);
	const INT Unseen = Code.JumpIfNotForward();
	EmitSightQuestion(Code, M.CanSeeOrSuppress, Answer, [&] { Code.Local(Other); });
	// if (bCanSee) goto Seen;
	const INT NoEyes = Code.JumpIfNotForward();
	// The "or" is made of two jumps: with bCanSee set, control goes straight to Seen; with it
	// clear, it goes on to the SeePoint test.
	Code.BoolLocal(Answer.bCanSee);
	const INT Seen = Code.JumpForward();
	Code.PatchHere(NoEyes);
	// The shortcut's line that ends on him leaves bCanSee clear.
	const INT OnlySuppressed = Code.JumpIfNotForward();
	// With bCanSee clear, a SeePoint of (120, 0, 0) leads to SeePlayer, while (0, 0, 0) skips to
	// the next enemy.
	Code.Native(GameNative::NotEqualVectorVector).Local(Answer.SeePoint).VectorConst(0.f, 0.f, 0.f).EndParms();
	Code.PatchHere(Seen);
	Code.FinalCall(M.SeePlayer).Local(Other).EndParms();
	for (INT Hole : {Shown, Unseen, OnlySuppressed})
		Code.PatchHere(Hole);
	EmitNextEnemy(Code, M, P, Other, i, [&] { Code.Local(i); });
	Code.Jump(Top);
	Code.PatchHere(Done);
	Code.PatchHere(NoPawn);
	FinishGameScript(Code, F);
	return true;
}

bool AddShotAtLearning(UClass* Pawn)
{
	UProperty* PawnController = FindScriptMember(APawn::GetClassObject(), "Controller");
	if (!Pawn || !PawnController)
		return false;
	if (FindObject<UFunction>(Pawn, "IShotAtYou"))
		return true;
	UFunction* F = MakeFunction(Pawn, "IShotAtYou", FF_Event);
	UProperty* Shooter = AddGameParm(F, ObjectKind(), "Shooter", 0, APawn::GetClassObject());
	// The body does not read bForcedMiss; it is declared so that the event's signature is
	// complete.
	AddGameParm(F, BoolKind(), "bForcedMiss");
	LinkFunction(F);
	FScriptAssembler Code;
	const INT NoController = IfSet(Code, [&] { Code.Instance(PawnController); });
	// The class by name: jexPawn lives in the base package, which the AI
	// package's Mind builds on, so a cast to Mind here would make the base
	// package import the AI one.
	const INT NoMind = Code.JumpIfNotForward();
	EmitCallOn(
		Code, [&] { Code.Instance(PawnController); }, [&] { Code.Native(GameNative::IsA).NameConst("Mind"); }, (BYTE)sizeof(UBOOL));
	// The call is virtual, by name, so the controller's own SeePlayer is found at run time without
	// a reference to the Mind class.
	EmitCallOn(
		Code, [&] { Code.Instance(PawnController); }, [&] { Code.VirtualCall("SeePlayer").Local(Shooter); });
	Code.PatchHere(NoMind);
	Code.PatchHere(NoController);
	FinishGameScript(Code, F);
	return true;
}
