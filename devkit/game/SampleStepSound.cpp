/*
 * Builds a small script class in bytecode and hangs one instance of it on the sample walk's notify
 * list. The class comes first because the list is then searched for a notify of that class, and
 * finding one ends the run, so a second call adds no double steps. A missing animation set counts
 * as success, a missing tone or walk sequence as failure.
 */
#include "devkit/game/SampleStepSound.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/level/SampleAmbience.h"
#include "devkit/level/SampleSoldier.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/audio/Sound.h"
#include "engine/mesh/MeshAnimation.h"
#include "game/props/VoiceType.h"

#include <algorithm>

namespace
{
	// class SampleStepSound extends AnimNotify_PlayerStepSound;
	// event Notify(Actor Owner) { if (Owner != None) Owner.PlaySound(StepTone); }
	UClass* AddStepSoundClass(UObject* Package, USound* Step)
	{
		if (UClass* Found = FindObject<UClass>(Package, "SampleStepSound"))
			return Found;
		UClass* Class = MakeScriptClass(Package, "SampleStepSound", UAnimNotify_PlayerStepSound::GetClassObject());
		UFunction* F = MakeFunction(Class, "Notify", FF_Event);
		UProperty* Owner = AddGameParm(F, UObjectProperty::GetClassObject(), "Owner", 0, AActor::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		// Leaves the jump for a None Owner open; PatchHere closes it after the call, so that case
		// skips the sound.
		const INT NoOwner = IfLocalSet(Code, Owner);
		Code.Token(Tok::Context).Local(Owner);
		const INT Call = Code.BeginMember(0);
		Code.Native(GameNative::PlaySound).ObjectConst(Step).EndParms();
		Code.EndMember(Call);
		Code.PatchHere(NoOwner);
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		return Class;
	}
}

bool AddSampleStepSound()
{
	UObject* Package = UObject::CreatePackage(nullptr, SampleSoldierPackageName);
	auto* Anims = FindObject<UMeshAnimation>(Package, SampleSoldierAnimsName);
	// Without the sample soldier (a build of the packages alone) there is
	// no walk to step in.
	if (!Anims)
		return true;
	USound* Step = MakeSampleEventSound(Package, "StepTone");
	if (!Step || !UAnimNotify_PlayerStepSound::PrivateStaticClass)
		return false;
	FAnimSequenceRecord* Walk = nullptr;
	for (FAnimSequenceRecord& Seq : Anims->SequenceRecords)
		if (Seq.Name == FName("WalkForward"))
			Walk = &Seq;
	UClass* Class = AddStepSoundClass(Package, Step);
	if (!Walk || !Class)
		return false;
	for (INT i = 0; i < Walk->Notifys.Num; i++)
		if (Walk->Notifys[i].Notify && Walk->Notifys[i].Notify->IsA(Class))
			return true;
	// One notify object serves both entries, which differ only in their Time.
	auto* Notify = (UAnimNotify*)UObject::ConstructObject(Class, Package, FName("SampleStep", FNAME_Add), OF_Importable);
	for (float Time : SampleStepTimes)
	{
		FAnimNotifyEntry* Entry = new (Walk->Notifys.AddNew()) FAnimNotifyEntry();
		Entry->Time = Time;
		Entry->Notify = Notify;
	}
	// The new entries were appended, so time order is restored here: existing notifies at 0.1 and
	// 0.6 give 0.1, 0.25, 0.6, 0.75. Being stable, the sort keeps notifies of equal time in their
	// former order.
	std::stable_sort(Walk->Notifys.GetData(), Walk->Notifys.GetData() + Walk->Notifys.Num,
		[](const FAnimNotifyEntry& A, const FAnimNotifyEntry& B) { return A.Time < B.Time; });
	return true;
}
