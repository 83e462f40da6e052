/*
 * Builds the sample chime's class over the engine's actor and assembles the two events that make
 * it sound: BeginPlay starts a timer, and Timer plays the sound. The sound has to be made first,
 * since its pointer is written into Timer's code.
 */
#include "devkit/script/SampleChimeScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "devkit/level/SampleAmbience.h"
#include "core/object/ObjectFlags.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/audio/Sound.h"

const char SampleChimeSoundName[] = "ScriptChime";
const char SampleChimeClassName[] = "SampleChime";

namespace
{

	void Install(UClass* Class, const TCHAR* Name, FScriptAssembler& Code)
	{
		UFunction* F = MakeFunction(Class, Name, FF_Event);
		LinkFunction(F);
		Code.ReturnNothing();
		Code.Byte(EndOfScript);
		Code.InstallInto(F);
	}
}

USound* MakeSampleChimeSound(UObject* Package)
{
	return MakeSampleEventSound(Package, SampleChimeSoundName);
}

UClass* AddSampleChimeClass(UObject* Package, USound* Chime)
{
	if (!Package || !Chime)
		return nullptr;
	// A second call returns the class already in the package, with the sound it was built with;
	// the Chime passed then is not used.
	if (UClass* Found = FindObject<UClass>(Package, SampleChimeClassName))
		return Found;
	UClass* Class = MakeScriptClass(Package, SampleChimeClassName, AActor::GetClassObject());
	{
		FScriptAssembler Code;
		Code.Native(NATIVE_SetTimer).FloatConst(SampleChimeDelaySeconds).Token(Tok::False).EndParms();
		Install(Class, "BeginPlay", Code);
	}
	{
		FScriptAssembler Code;
		Code.Native(NATIVE_PlaySound).ObjectConst(Chime).EndParms();
		Install(Class, "Timer", Code);
	}
	FinishScriptClass(Class);
	return Class;
}
