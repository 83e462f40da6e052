/*
 * Builds the script that ends the skirmish and places the actors that fire it. A touched trigger
 * raises its Event, whose name equals the end actor's Tag; the end's Trigger then reads the firing
 * trigger's Tag, picks a menu code and calls ClientOpenMenu on the player controllers it finds.
 * That call goes by name, so AddSampleClientOpenMenu must have given the controllers' class the
 * function before a trigger fires. Both triggers share the one end actor and its bEnded, so the
 * first touch decides the result.
 */
#include "devkit/game/SampleSkirmishEnd.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ReplicationScript.h"
#include "devkit/script/TriggerScript.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Triggers.h"
#include "engine/pawn/Controllers.h"

const char SampleSkirmishEndClassName[] = "SampleSkirmishEnd";
const char SampleSkirmishEndTag[] = "SkirmishEnd";
const char SampleSkirmishWonTag[] = "SkirmishWon";
const char SampleSkirmishLostTag[] = "SkirmishLost";

namespace
{
	const TCHAR ClientOpenMenuName[] = "ClientOpenMenu";

	// class SampleSkirmishEnd extends Info;
	// var bool bEnded;
	// event Trigger(Actor Other, Pawn EventInstigator)
	// {
	//     local PlayerController P;
	//     local int MenuCode;
	//     if (!bEnded && int(Level.NetMode) != 3)
	//     {
	//         bEnded = true;
	//         if (Other.Tag == 'SkirmishLost') MenuCode = 1;
	//         foreach DynamicActors(class'PlayerController', P) P.ClientOpenMenu(MenuCode);
	//     }
	// }
	// A client's own pawn touches the map's triggers too: the host decides.
	UClass* AddSampleSkirmishEndClass(UObject* Package)
	{
		if (UClass* Found = FindObject<UClass>(Package, SampleSkirmishEndClassName))
			return Found;
		// The lookups come before MakeScriptClass, so a missing member returns null with no
		// half-built class left in the package for the search above to find next time.
		UProperty* Level = FindScriptMember(AActor::GetClassObject(), "Level");
		UProperty* Tag = FindScriptMember(AActor::GetClassObject(), "Tag");
		UProperty* NetMode = FindScriptMember(ALevelInfo::GetClassObject(), "NetMode");
		if (!Level || !Tag || !NetMode || !FindObject<UFunction>(AActor::GetClassObject(), "Trigger"))
			return nullptr;
		UClass* Class = MakeScriptClass(Package, SampleSkirmishEndClassName, AInfo::GetClassObject());
		UProperty* Ended = AddScriptProperty(Class, BoolKind(), "bEnded");
		UFunction* F = MakeFunction(Class, "Trigger", FF_Event);
		UProperty* Other = AddGameParm(F, ObjectKind(), "Other", 0, AActor::GetClassObject());
		AddGameParm(F, ObjectKind(), "EventInstigator", 0, APawn::GetClassObject());
		UProperty* P = AddGameLocal(F, ObjectKind(), "P", APlayerController::GetClassObject());
		UProperty* MenuCode = AddGameLocal(F, IntKind(), "MenuCode");
		LinkFunction(F);
		FScriptAssembler Code;
		// Each condition follows its jump in the bytecode, and the jump's target stays open until
		// PatchHere. Done and Client are both patched at the function's end, so a failed check
		// skips everything.
		const INT Done = Code.JumpIfNotForward();
		Code.Native(GameNative::NotBool).BoolInstance(Ended).EndParms();
		const INT Client = Code.JumpIfNotForward();
		Code.Native(NATIVE_NotEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt);
		EmitMemberOf(
			Code, [&] { Code.Instance(Level); }, NetMode);
		Code.IntConst(ALevelInfo::NM_Client).EndParms();
		// Set before the loop, so a trigger fired later, even the other one, finds bEnded true and
		// does nothing.
		Code.Token(Tok::LetBool).BoolInstance(Ended).Token(Tok::True);
		// A script local starts at zero, so MenuCode stays 0 for a win and changes just when
		// Other's tag is SkirmishLost.
		const INT Won = Code.JumpIfNotForward();
		Code.Native(GameNative::EqualEqualNameName);
		EmitLocalMember(Code, Other, Tag);
		Code.NameConst(SampleSkirmishLostTag).EndParms();
		Code.Token(Tok::Let).Local(MenuCode).IntConst(MenuLost);
		Code.PatchHere(Won);
		Code.ForEach([&] { Code.Native(GameNative::DynamicActors).ObjectConst(APlayerController::GetClassObject()).Local(P).EndParms(); },
			[&] {
				Code.Token(Tok::Context).Local(P);
				const INT Call = Code.BeginMember(0);
				Code.VirtualCall(ClientOpenMenuName).Local(MenuCode).EndParms();
				Code.EndMember(Call);
			});
		Code.PatchHere(Client);
		Code.PatchHere(Done);
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		Class->Flags |= OF_Importable;
		return Class;
	}

	// A trigger for players, tagged Tag, whose Event is the end's.
	void PlaceEndTrigger(UObject* Package, ULevel* Level, ALevelInfo* Info, const TCHAR* Name, const TCHAR* Tag, const FVector& At)
	{
		UProperty* Event = FindScriptMember(ATrigger::GetClassObject(), TriggerEventMemberName);
		if (!Event)
			return;
		auto* Trigger = (ATrigger*)PlaceMapActor(ATrigger::GetClassObject(), Package, Level, Info, Name, At);
		Trigger->TriggerType = ATrigger::TT_PlayerProximity;
		// With radius 16 around x 24 a trigger spans x 8 to 40. The two centres lie 204 apart in y
		// (300 and 96), far more than the 32 at which the cylinders would meet.
		Trigger->CollisionRadius = SampleSkirmishTriggerRadius;
		Trigger->CollisionHeight = SampleSkirmishTriggerHeight;
		// It blocks nothing; a pawn's move finds it through its swept check.
		Trigger->ActorFlags4 &= ~(AActor::bBlockActors | AActor::bBlockPlayers | AActor::bBlockRayTraces | AActor::bBlockExtentTraces);
		// The mask above also cleared bBlockExtentTraces; setting it after the clear is what lets
		// the swept check hit the trigger.
		Trigger->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockExtentTraces;
		Trigger->Tag = FName(Tag, FNAME_Add);
		*(FName*)((BYTE*)Trigger + Event->Offset) = FName(SampleSkirmishEndTag, FNAME_Add);
		Trigger->SetZone(0, 1);
	}
}

// reliable if (Role == ROLE_Authority) ClientOpenMenu;
// function ClientOpenMenu(int MenuCode) { AOpenMenu(MenuCode); }
bool AddSampleClientOpenMenu(UClass* Controller)
{
	if (FindObject<UFunction>(Controller, ClientOpenMenuName))
		return true;
	// A missing AOpenMenu skips AddReplicationCondition, so that failure leaves Controller
	// unchanged.
	UFunction* OpenMenu = FindObject<UFunction>(APlayerController::GetClassObject(), "AOpenMenu");
	const INT ToClient = OpenMenu ? AddReplicationCondition(Controller, {"Authority"}) : INDEX_NONE;
	if (ToClient == INDEX_NONE)
		return false;
	UFunction* F = MakeFunction(Controller, ClientOpenMenuName, FF_Net | FF_NetReliable);
	UProperty* MenuCode = AddGameParm(F, IntKind(), "MenuCode");
	LinkFunction(F);
	// Ties the function to the Authority condition; the value is cut to 16 bits, so ToClient has
	// to fit in them.
	F->ReplicationOffset = (_WORD)ToClient;
	FScriptAssembler Code;
	Code.FinalCall(OpenMenu).Local(MenuCode).EndParms();
	FinishGameScript(Code, F);
	return true;
}

void PlaceSampleSkirmishEnd(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	UClass* Class = AddSampleSkirmishEndClass(Package);
	// Without the class no trigger is placed either: the map stays without an end and the log gets
	// a warning.
	if (!Class)
	{
		GlobalWarn->Logf("The skirmish map's end lacks a member of the actor's or the level's");
		return;
	}
	AActor* End = PlaceMapActor(Class, Package, Level, Info, "SkirmishEnd0", FVector(64.f, 448.f, 64.f));
	End->Tag = FName(SampleSkirmishEndTag, FNAME_Add);
	End->SetZone(0, 1);
	PlaceEndTrigger(Package, Level, Info, "ObjectiveTrigger0", SampleSkirmishWonTag, SampleSkirmishObjectiveAt);
	PlaceEndTrigger(Package, Level, Info, "MinefieldTrigger0", SampleSkirmishLostTag, SampleSkirmishMinefieldAt);
}
