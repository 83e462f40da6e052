/*
 * Declares the script side of the sight natives on the AI controller and the see-and-suppress
 * cache, and emits the script that creates a cache. AddSightScript adds the natives, links both
 * classes, applies the defaults and then has the look script added, which needs CanSeeOrSuppress
 * in place. The creating functions share EmitNewSightCache and differ in the member that receives
 * the cache. Their local comes from AddSightCacheLocal and has to be on the function before it is
 * linked.
 */
#include "devkit/game/SightScript.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SightLookScript.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/Actor.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/sight/JexAIController.h"
#include "game/ai/sight/SeeAndSuppressCache.h"

namespace
{
	// The four outputs of a see-or-suppress native, then its optional
	// posture and its answer.
	void AddSightOutputs(UFunction* F, UStruct* Vector)
	{
		// The order of these calls is the order of the parameters, so it has to agree with how the
		// natives read them. Both see-or-suppress natives use this helper, which keeps their
		// outputs alike; they differ only in what comes before.
		AddStructProperty(F, "SeePoint", Vector, PF_Parm | PF_OutParm);
		AddGameParm(F, BoolKind(), "bCanSee", PF_OutParm);
		AddStructProperty(F, "SuppressPoint", Vector, PF_Parm | PF_OutParm);
		AddStructProperty(F, "BlockedPoint", Vector, PF_Parm | PF_OutParm);
		AddGameParm(F, IntKind(), "Posture", PF_OptionalParm);
		AddGameReturn(F, BoolKind());
	}

	// The viewer, the target and the posture of a record native.
	void AddRecordKey(UFunction* F)
	{
		// Both record natives begin with these three, so a record is asked for with the same key
		// it was added under.
		AddGameParm(F, ObjectKind(), "Viewer", 0, APawn::GetClassObject());
		AddGameParm(F, ObjectKind(), "Target", 0, APawn::GetClassObject());
		AddGameParm(F, IntKind(), "Posture");
	}

	const FScriptDefault SightDefaults[] = {
		{"jexAIController", "CoverProximity", "200.0"},
	};
}

bool AddSightScript(UObject* Package)
{
	UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
	// The record struct is the type of a parameter below, so it must already be in the package
	// when this runs.
	UStruct* Record = FindObject<UStruct>(Package, "SeeAndSuppressRecord");
	if (!Vector || !Record)
	{
		GlobalWarn->Logf("The sight script lacks the vector or the record struct");
		return false;
	}
	UClass* Controller = AjexAIController::GetClassObject();
	UClass* Cache = USeeAndSuppressCache::GetClassObject();
	AddGameNative(Controller, "HasLineOfSightToNode", [](UFunction* F) {
		AddGameParm(F, ObjectKind(), "A", 0, AActor::GetClassObject());
		AddGameParm(F, ObjectKind(), "B", 0, AActor::GetClassObject());
		AddGameReturn(F, BoolKind());
	});
	AddGameNative(Controller, "CanSeeOrSuppressFromPoint", [&](UFunction* F) {
		AddGameParm(F, ObjectKind(), "Target", 0, APawn::GetClassObject());
		AddStructProperty(F, "FromPoint", Vector, PF_Parm);
		AddSightOutputs(F, Vector);
	});
	AddGameNative(Controller, "CanSeeOrSuppress", [&](UFunction* F) {
		AddGameParm(F, ObjectKind(), "Target", 0, APawn::GetClassObject());
		AddSightOutputs(F, Vector);
	});
	AddGameNative(Controller, "InitializeEvents", [](UFunction*) {});
	AddGameNative(Cache, "AddToCache", [&](UFunction* F) {
		AddRecordKey(F);
		AddStructProperty(F, "Record", Record, PF_Parm);
		AddGameParm(F, BoolKind(), "bReplace");
	});
	AddGameNative(Cache, "NeedNewRecord", [&](UFunction* F) {
		AddRecordKey(F);
		AddStructProperty(F, "Record", Record, PF_Parm | PF_OutParm);
		AddGameParm(F, BoolKind(), "bFound", PF_OutParm);
		AddGameReturn(F, BoolKind());
	});
	AddGameNative(Cache, "NativeInitialize", [](UFunction*) {});
	// Linked after all the natives are added, so that the linking takes in their new functions.
	FPlainTestArchive Plain;
	for (UClass* Class : {Controller, Cache})
		Class->Link(Plain, 1);
	// The order matters: nothing more is done after a link error, and the look script comes last
	// because it looks up a native added above. It links the controller class a second time, with
	// its events.
	return !Plain.IsError && ApplyScriptDefaults(Package, SightDefaults, (INT)(sizeof(SightDefaults) / sizeof(SightDefaults[0]))) &&
		AddSightLookScript();
}

UProperty* AddSightCacheLocal(UFunction* F)
{
	return AddGameLocal(F, ObjectKind(), "SightCache", USeeAndSuppressCache::GetClassObject());
}

namespace
{
	// C = new(self) class'SeeAndSuppressCache'; <Held> = C; C.NativeInitialize();
	// with EmitHeld emitting the member that holds it.
	template<class TEmitHeld> bool EmitNewSightCache(FScriptAssembler& Code, UProperty* Local, TEmitHeld EmitHeld)
	{
		// Called by name: the function belongs to another package.
		UFunction* Initialize = FindObject<UFunction>(USeeAndSuppressCache::GetClassObject(), "NativeInitialize");
		// Checked before any token is written, so a failure leaves the caller's script as it was.
		if (!Initialize || !Local)
			return false;
		// Self is the outer of the new object, so the cache is made inside the actor that runs the
		// script; the class comes as the last operand.
		Code.Token(Tok::Let).Local(Local).Token(Tok::New).Token(Tok::Self).StringConst("").Token(Tok::IntZero);
		Code.ObjectConst(USeeAndSuppressCache::GetClassObject());
		// A Let takes its target first and its value second, so EmitHeld must emit exactly one
		// assignable expression. The cache is stored before it is initialized, so the holder
		// already refers to it while NativeInitialize runs.
		Code.Token(Tok::Let);
		EmitHeld();
		Code.Local(Local);
		// The call goes through the local, not the holder, so this part is the same wherever the
		// cache is kept.
		Code.Token(Tok::Context).Local(Local);
		const INT Call = Code.BeginMember(0);
		Code.VirtualCall("NativeInitialize").EndParms();
		Code.EndMember(Call);
		return true;
	}
}

bool EmitMakeSightCache(FScriptAssembler& Code, UProperty* Local)
{
	UProperty* Held = FindScriptMember(AGameInfo::GetClassObject(), "SeeAndSuppressCache");
	// Here the script runs in the game info itself, so the member is reached directly on self.
	return Held && EmitNewSightCache(Code, Local, [&] { Code.Instance(Held); });
}

bool EmitMakeLevelSightCache(FScriptAssembler& Code, UProperty* Local)
{
	UProperty* Held = FindScriptMember(AGameInfo::GetClassObject(), "SeeAndSuppressCache");
	UProperty* Level = FindScriptMember(AActor::GetClassObject(), "Level");
	UProperty* Game = FindScriptMember(ALevelInfo::GetClassObject(), "Game");
	if (!Held || !Level || !Game)
		return false;
	// Emits Level.Game, which the last line wraps once more to reach the cache member of that game
	// info.
	const auto LevelGame = [&] {
		EmitMemberOf(
			Code, [&] { Code.Instance(Level); }, Game);
	};
	return EmitNewSightCache(Code, Local, [&] { EmitMemberOf(Code, LevelGame, Held); });
}
