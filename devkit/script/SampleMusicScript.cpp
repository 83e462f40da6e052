/*
 * Builds a trigger class that plays music through script: BeginPlay starts a timer that runs once,
 * Timer plays the first theme and, if given, the next, and an optional Touch plays another when a
 * pawn enters. The sounds are written into the code, so a class found in the package is returned
 * with those it was built with.
 */
#include "devkit/script/SampleMusicScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/object/ObjectFlags.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Triggers.h"
#include "engine/audio/Sound.h"

const char SampleMusicClassName[] = "SampleMusic";

namespace
{
	constexpr INT NATIVE_IsA = 303;
	constexpr BYTE MusicCategory = 13;

	// PlaySound(Sound, 13, 1.0, false, 0.0, 1.0, false): heard by every
	// player whatever the distance.
	void PlayMusic(FScriptAssembler& Code, USound* Sound)
	{
		Code.Native(NATIVE_PlaySound).ObjectConst(Sound).ByteConst(MusicCategory).FloatConst(1.f).Token(Tok::False);
		Code.FloatConst(0.f).FloatConst(1.f).Token(Tok::False).EndParms();
	}

	// Links here rather than at creation, so that a parameter added in between, such as Touch's
	// Other, is included.
	void Finish(UFunction* F, FScriptAssembler& Code)
	{
		LinkFunction(F);
		Code.ReturnNothing();
		Code.Byte(EndOfScript);
		Code.InstallInto(F);
	}
}

UClass* AddSampleMusicClass(UObject* Package, USound* First, USound* Next, USound* Touched)
{
	if (!Package || !First)
		return nullptr;
	if (UClass* Found = FindObject<UClass>(Package, SampleMusicClassName))
		return Found;
	UClass* Class = MakeScriptClass(Package, SampleMusicClassName, ATrigger::GetClassObject());
	{
		FScriptAssembler Code;
		Code.Native(NATIVE_SetTimer).FloatConst(SampleMusicDelaySeconds).Token(Tok::False).EndParms();
		Finish(MakeFunction(Class, "BeginPlay", FF_Event), Code);
	}
	{
		FScriptAssembler Code;
		PlayMusic(Code, First);
		// Both calls stand in the same event, with no wait written between them.
		if (Next)
			PlayMusic(Code, Next);
		Finish(MakeFunction(Class, "Timer", FF_Event), Code);
	}
	if (Touched)
	{
		UFunction* F = MakeFunction(Class, "Touch", FF_Event);
		UObjectProperty* Other = AddParm<UObjectProperty>(F, "Other");
		Other->ObjectClass = AActor::GetClassObject();
		FScriptAssembler Code;
		// Anything but a pawn jumps past both the theme and the collision change, so it does not
		// use up the cue.
		const INT Skip = Code.JumpIfNotForward();
		Code.Token(Tok::Context).Local(Other);
		// IsA yields a bool, so the context is given the size of a UBOOL.
		const INT Call = Code.BeginMember((BYTE)sizeof(UBOOL));
		Code.Native(NATIVE_IsA).NameConst("Pawn").EndParms();
		Code.EndMember(Call);
		PlayMusic(Code, Touched);
		// Once: the cue stops colliding, so a pawn that moves about in it
		// does not start the theme again.
		Code.Native(NATIVE_SetCollision).Token(Tok::False).Token(Tok::False).Token(Tok::False).EndParms();
		Code.PatchHere(Skip);
		Finish(F, Code);
	}
	FinishScriptClass(Class);
	return Class;
}
