/*
 * Carries the news of a German soldier's death from the game rules to the mission script, by way
 * of the level's message manager. One emitted function posts a message holding the dead pawn's
 * unit; the mission script joins the manager as a listener, asks it to distribute, and counts the
 * deaths that belong to its squad. When the count reaches the squad's starting size, the open
 * squad objective is shown as completed. The message class has to exist before either the posting
 * or the receiving function is added, since both look it up.
 */
#include "devkit/game/SampleMissionMessages.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleBunkerBeacon.h"
#include "devkit/game/SampleMissionScript.h"
#include "devkit/game/SampleMissionStory.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/JexPawn.h"
#include "game/scripts/Messages.h"
#include "game/squads/Unit.h"

const char SampleKilledMessageClassName[] = "SampleKilledMessage";
// Written into each message as its recipient and also compared with a script's own tag before
// distributing, so both uses depend on this one constant.
const char SampleMissionScriptTag[] = "MissionScript0";

namespace
{

	// Looks in jexScripted whatever package the class was made in, so AddSampleKilledMessage must
	// be given that package for the others to find it. Null until then.
	UClass* KilledMessageClass() { return FindObject<UClass>(UObject::CreatePackage(nullptr, "jexScripted"), SampleKilledMessageClassName); }

	// Adds an object reference and sets the class it may hold; the cast relies on ObjectKind
	// making a UObjectProperty.
	UProperty* AddObjectMember(UStruct* Owner, const TCHAR* Name, UClass* Of)
	{
		auto* P = (UObjectProperty*)AddScriptProperty(Owner, ObjectKind(), Name);
		P->ObjectClass = Of;
		return P;
	}

	// "foreach AllActors(class'jexMessageManager', Manager) break;", Manager
	// written by EmitManager as the variable.
	template<class FEmit> void EmitFindMessageManager(FScriptAssembler& Code, FEmit&& EmitManager)
	{
		// Breaking in the first pass leaves the variable on the first manager found. A level may
		// have none, which is why the callers test the variable before using it.
		Code.ForEach(
			[&] {
				Code.Native(GameNative::AllActors).ObjectConst(AjexMessageManager::GetClassObject());
				EmitManager();
				Code.EndParms();
			},
			[&] { Code.BreakForEach(); });
	}
}

bool AddSampleKilledMessage(UObject* Package)
{
	if (KilledMessageClass())
		return true;
	UClass* Class = MakeScriptClass(Package, SampleKilledMessageClassName, UjexMessage::GetClassObject());
	// The story rules' package fills it.
	AddObjectMember(Class, "KilledUnit", AUnit::GetClassObject())->Flags |= OF_Importable;
	FinishScriptClass(Class);
	Class->Flags |= OF_Importable;
	return true;
}

UFunction* AddPostKilledMessage(UClass* Game)
{
	UClass* Message = KilledMessageClass();
	// Without the message class the lookup is skipped, and the null member makes the test below
	// return null.
	UProperty* KilledUnit = Message ? FindScriptMember(Message, "KilledUnit") : nullptr;
	UProperty* Sender = FindScriptMember(UjexMessage::GetClassObject(), "Sender");
	UProperty* RecipientTag = FindScriptMember(UjexMessage::GetClassObject(), "RecipientTag");
	UProperty* Unit = FindScriptMember(AjexPawn::GetClassObject(), "Unit");
	if (!KilledUnit || !Sender || !RecipientTag || !Unit)
		return nullptr;
	if (UFunction* Found = FindObject<UFunction>(Game, "PostKilledMessage"))
		return Found;
	UFunction* F = MakeFunction(Game, "PostKilledMessage", 0);
	UProperty* KilledPawn = AddGameParm(F, ObjectKind(), "KilledPawn", 0, APawn::GetClassObject());
	UProperty* Manager = AddGameLocal(F, ObjectKind(), "M", AjexMessageManager::GetClassObject());
	UProperty* Msg = AddGameLocal(F, ObjectKind(), "Msg", Message);
	LinkFunction(F);
	FScriptAssembler Code;
	const INT NoPawn = IfLocalSet(Code, KilledPawn);
	// The jump's condition is the expression emitted right after it; its target stays open until
	// PatchHere.
	const INT NotGerman = Code.JumpIfNotForward();
	// IsA compares by class name, so the German infantry class need not be found while this is
	// assembled. The last argument is the size of the bool that the call gives back.
	EmitCallOn(
		Code, [&] { Code.Local(KilledPawn); }, [&] { Code.Native(GameNative::IsA).NameConst("InfantryGermany"); }, (BYTE)sizeof(UBOOL));
	EmitFindMessageManager(Code, [&] { Code.Local(Manager); });
	const INT NoManager = IfLocalSet(Code, Manager);
	// New reads its operands in a fixed order: outer, name, flags, then the class to make.
	Code.Token(Tok::Let).Local(Msg).Token(Tok::New).Token(Tok::NoObject).StringConst("").Token(Tok::IntZero).ObjectConst(Message);
	auto OfMsg = [&] { Code.Local(Msg); };
	Code.Token(Tok::Let);
	EmitMemberOf(Code, OfMsg, Sender);
	Code.Local(KilledPawn);
	Code.Token(Tok::Let);
	EmitMemberOf(Code, OfMsg, KilledUnit);
	// Unit belongs to AjexPawn while the parameter is a plain Pawn, so the pawn is cast before the
	// member is read.
	EmitMemberOf(
		Code, [&] { Code.Token(Tok::DynamicCast).Object(AjexPawn::GetClassObject()).Local(KilledPawn); }, Unit);
	Code.Token(Tok::Let);
	EmitMemberOf(Code, OfMsg, RecipientTag);
	Code.NameConst(SampleMissionScriptTag);
	// Called by name: the manager's natives belong to the engine's package.
	EmitCallOn(
		Code, [&] { Code.Local(Manager); }, [&] { Code.VirtualCall("PostMessage").Local(Msg); });
	Code.PatchHere(NoManager);
	Code.PatchHere(NotGerman);
	Code.PatchHere(NoPawn);
	FinishGameScript(Code, F);
	return F;
}

// Adds the two variables that the emitters below share through L. Run it before them, and before
// the class is finished, as they write these properties into bytecode.
bool AddMissionListenerMembers(UClass* Class, FMissionListener& L)
{
	L.Messages = AddObjectMember(Class, "Messages", AjexMessageManager::GetClassObject());
	L.GermansKilled = AddScriptProperty(Class, IntKind(), "GermansKilled");
	return L.Messages && L.GermansKilled;
}

void EmitJoinListeners(FScriptAssembler& Code, const FMissionListener& L)
{
	// The manager is kept in the instance, not in a local, so that later distribution can reach it
	// without another search.
	EmitFindMessageManager(Code, [&] { Code.Instance(L.Messages); });
	const INT None = IfSet(Code, [&] { Code.Instance(L.Messages); });
	EmitCallOn(
		Code, [&] { Code.Instance(L.Messages); }, [&] { Code.VirtualCall("AddListener").Token(Tok::Self); });
	Code.PatchHere(None);
}

void EmitDistributeMessages(FScriptAssembler& Code, const FMissionListener& L, UProperty* Tag)
{
	const INT None = IfSet(Code, [&] { Code.Instance(L.Messages); });
	const INT Waiting = Code.JumpIfNotForward();
	// Of the scripts that run this code, only one tagged MissionScript0 asks for distribution.
	Code.Native(GameNative::EqualEqualNameName).Instance(Tag).NameConst(SampleMissionScriptTag).EndParms();
	EmitCallOn(
		Code, [&] { Code.Instance(L.Messages); }, [&] { Code.VirtualCall("DistributeMessages"); });
	Code.PatchHere(Waiting);
	Code.PatchHere(None);
}

// Emits a bool expression, not a statement, so the caller must place it where a condition is
// expected. With a starting count of 3 it is true at 2 deaths and false at 3.
void EmitSquadStanding(FScriptAssembler& Code, const FMissionListener& L, UFunction* GetUnit)
{
	UProperty* Starting = FindScriptMember(AUnit::GetClassObject(), "StartingMemberCount");
	// StartingMemberCount is a byte, and the int comparison needs it widened.
	Code.Native(GameNative::LessIntInt).Instance(L.GermansKilled).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt);
	EmitMemberOf(
		Code, [&] { Code.FinalCall(GetUnit).NameConst(SampleGermanSquadTag).EndParms(); }, Starting);
	Code.EndParms();
}

bool AddReceiveKilledMessages(UClass* Class, const FMissionListener& L, UFunction* ShowObjective)
{
	UClass* Message = KilledMessageClass();
	UProperty* KilledUnit = Message ? FindScriptMember(Message, "KilledUnit") : nullptr;
	UProperty* Starting = FindScriptMember(AUnit::GetClassObject(), "StartingMemberCount");
	UProperty* OpenName = FindScriptMember(Class, "StringSlotA");
	// GetUnit is looked up in the direct superclass, because FindObject searches just the outer it
	// is given.
	UFunction* GetUnit = FindObject<UFunction>(Class->GetSuperClass(), "GetUnit");
	if (!KilledUnit || !Starting || !OpenName || !GetUnit || !ShowObjective)
		return false;
	UFunction* F = MakeFunction(Class, "ReceiveJEXMessage", FF_Event);
	UProperty* Msg = AddGameParm(F, ObjectKind(), "Msg", 0, UjexMessage::GetClassObject());
	// The body does not read this parameter, but it keeps the second place in the event's
	// parameter list.
	AddGameParm(F, IntKind(), "Unused");
	UProperty* Killed = AddGameLocal(F, ObjectKind(), "K", Message);
	UProperty* Squad = AddGameLocal(F, ObjectKind(), "U", AUnit::GetClassObject());
	LinkFunction(F);
	FScriptAssembler Code;
	// K = SampleKilledMessage(Msg); U = GetUnit('GermanSquad');
	Code.Token(Tok::Let).Local(Killed).Token(Tok::DynamicCast).Object(Message).Local(Msg);
	Code.Token(Tok::Let).Local(Squad).FinalCall(GetUnit).NameConst(SampleGermanSquadTag).EndParms();
	// if (K != None && U != None && K.KilledUnit == U)
	const INT NotKilled = IfLocalSet(Code, Killed);
	const INT NoSquad = IfLocalSet(Code, Squad);
	const INT Other = Code.JumpIfNotForward();
	// Deaths in other units leave here, before the counter is touched.
	Code.Native(GameNative::EqualEqualObjectObject);
	EmitMemberOf(
		Code, [&] { Code.Local(Killed); }, KilledUnit);
	Code.Local(Squad).EndParms();
	// Counting comes before the comparison, so in a squad of 3 the third death compares 3 with 3.
	// The test is for equality, so a further death, 4 against 3, would not show the panel again.
	Code.Native(GameNative::PostIncrementInt).Instance(L.GermansKilled).EndParms();
	// The third: the open squad objective is done.
	const INT NotLast = Code.JumpIfNotForward();
	Code.Native(NATIVE_EqualEqualIntInt).Instance(L.GermansKilled).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt);
	EmitMemberOf(
		Code, [&] { Code.Local(Squad); }, Starting);
	Code.EndParms();
	const INT NotOpen = Code.JumpIfNotForward();
	// If another objective is open the panel is left alone, but the death has already been
	// counted.
	Code.Native(NATIVE_EqualEqualStringString).Instance(OpenName).StringConst(SampleSquadObjectiveName).EndParms();
	Code.FinalCall(ShowObjective)
		.StringConst(SampleSquadObjectiveName)
		.StringConst(SampleSquadObjectiveText)
		.ByteConst(SampleObjectiveCompleted)
		.FloatConst(SampleObjectivePanelSeconds)
		.EndParms();
	// Every failed condition lands on this same spot, the end of the event.
	Code.PatchHere(NotOpen);
	Code.PatchHere(NotLast);
	Code.PatchHere(Other);
	Code.PatchHere(NoSquad);
	Code.PatchHere(NotKilled);
	FinishGameScript(Code, F);
	return true;
}
