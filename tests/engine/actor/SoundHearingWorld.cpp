/*
 * Builds a level in which sounds that reach a script class are written down instead of played.
 * RecordingEvent generates an event whose script hands its parameters to one of three recorder
 * natives, and those append to the fixture's static lists for a test to read. SetUp binds the
 * sound natives and the recorders by number and installs the audio and client links, so it has to
 * run before a listener is made or a script is run. The links point into the fixture itself, and
 * TearDown takes them back. The kind letters given to ClassWithEvent and the reads in the matching
 * recorder describe the same parameter list and must change together.
 */
#include "tests/engine/actor/SoundHearingWorld.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/SoundSequences.h"
#include "engine/audio/Cue.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/game_engine/EngineNames.h"
#include "engine/level/NetDriverLink.h"
#include "tests/engine/ScriptRun.h"

#include <algorithm>
#include <cstdio>

// Static because the recorder natives are free functions with no fixture to reach; the lists
// therefore outlive a test and are emptied in both SetUp and TearDown.
std::vector<FClientHeard> SoundHearingWorld::ClientHeard;
std::vector<std::string> SoundHearingWorld::AIHeard;
std::vector<std::string> SoundHearingWorld::DemoHeard;

namespace
{
	// Recorder numbers share one table with the natives SetUp binds, so they stay clear of the
	// header's, whose highest is 3917.
	constexpr INT NATIVE_RecordClientHeard = 3920;
	constexpr INT NATIVE_RecordAIHeard = 3921;
	constexpr INT NATIVE_RecordDemo = 3922;

	std::string Text(FLOAT V)
	{
		// Six significant digits without trailing zeros: 1.0 becomes "1", 0.5 becomes "0.5" and
		// 1234567 becomes "1.23457e+06". Expected strings in tests have to use this form.
		char Buffer[32];
		snprintf(Buffer, sizeof(Buffer), "%g", V);
		return Buffer;
	}
	std::string Text(const FVector& V) { return "(" + Text(V.X) + "," + Text(V.Y) + "," + Text(V.Z) + ")"; }
	std::string Text(UObject* Object) { return Object ? Object->GetName() : "None"; }

	DWORD execRecordClientHeard(UObject* Self, FFrame& Stack, void*)
	{
		FClientHeard H{};
		// The cast is unchecked; it holds because Listener puts this recorder only on a subclass
		// of APlayerController.
		H.Hearer = (APlayerController*)Self;
		// Each read consumes the next parameter from the script, so the order here is that of the
		// letters "abisvvzzi".
		H.Maker = (AActor*)Stack.ReadObjectParm();
		H.Slot = Stack.ReadByteParm();
		H.Id = Stack.ReadIntParm();
		H.Sound = Stack.ReadObjectParm();
		H.SoundLocation = ReadVectorParm(Stack);
		H.Parameters = ReadVectorParm(Stack);
		H.bAttenuate = Stack.ReadBoolParm() != 0;
		H.bLipSync = Stack.ReadBoolParm() != 0;
		H.Sequence = Stack.ReadIntParm();
		Stack.SkipEndOfParms();
		SoundHearingWorld::ClientHeard.push_back(H);
		return NR_NoValue;
	}

	DWORD execRecordAIHeard(UObject*, FFrame& Stack, void*)
	{
		// One read per statement keeps the parameters in script order; within a single +
		// expression the compiler could evaluate the reads in another order. The order follows
		// "aisvvz".
		std::string Line = Text(Stack.ReadObjectParm());
		Line += " " + std::to_string(Stack.ReadIntParm());
		Line += " " + Text(Stack.ReadObjectParm());
		Line += " " + Text(ReadVectorParm(Stack));
		Line += " " + Text(ReadVectorParm(Stack));
		Line += " " + std::to_string(Stack.ReadBoolParm() != 0);
		Stack.SkipEndOfParms();
		SoundHearingWorld::AIHeard.push_back(Line);
		return NR_NoValue;
	}

	DWORD execRecordDemo(UObject*, FFrame& Stack, void*)
	{
		// Reads follow "sbfzffzzi", and bools are written as 0 or 1.
		std::string Line = Text(Stack.ReadObjectParm());
		Line += " " + std::to_string(Stack.ReadByteParm());
		Line += " " + Text(Stack.ReadFloatParm());
		Line += " " + std::to_string(Stack.ReadBoolParm() != 0);
		Line += " " + Text(Stack.ReadFloatParm());
		Line += " " + Text(Stack.ReadFloatParm());
		Line += " " + std::to_string(Stack.ReadBoolParm() != 0);
		Line += " " + std::to_string(Stack.ReadBoolParm() != 0);
		Line += " " + std::to_string(Stack.ReadIntParm());
		Stack.SkipEndOfParms();
		SoundHearingWorld::DemoHeard.push_back(Line);
		return NR_NoValue;
	}

	// An event of Class whose parameters (by kind: 'a' actor, 's' sound,
	// 'b' byte, 'i' int, 'f' float, 'v' vector, 'z' bool) all go to the
	// native Recorder.
	void RecordingEvent(UClass* Class, const TCHAR* Name, const char* Kinds, INT Recorder)
	{
		// Vector parameters need the script struct, which is looked up in the package that holds
		// the actor class.
		UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
		ASSERT_NE(Vector, nullptr);
		UFunction* F = MakeFunction(Class, Name, FF_Event);
		std::vector<UProperty*> Parms;
		for (INT i = 0; Kinds[i]; i++)
		{
			const std::string ParmName = "P" + std::to_string(i);
			UProperty* P = nullptr;
			switch (Kinds[i])
			{
			case 'a':
			case 's':
			{
				// Actors and sounds are both object parameters and differ only in the class they
				// accept.
				UObjectProperty* O = AddParm<UObjectProperty>(F, ParmName.c_str());
				O->ObjectClass = Kinds[i] == 'a' ? AActor::GetClassObject() : USound::GetClassObject();
				P = O;
				break;
			}
			case 'b': P = AddParm<UByteProperty>(F, ParmName.c_str()); break;
			case 'i': P = AddParm<UIntProperty>(F, ParmName.c_str()); break;
			case 'f': P = AddParm<UFloatProperty>(F, ParmName.c_str()); break;
			case 'z': P = AddParm<UBoolProperty>(F, ParmName.c_str()); break;
			// Takes 'v', but also any letter not listed above, so a mistyped kind silently becomes
			// a vector.
			default: P = AddStructProperty(F, ParmName.c_str(), Vector, PF_Parm); break;
			}
			Parms.push_back(P);
		}
		LinkFunction(F);
		FScriptAssembler Code;
		// For "aisvvz" the body is the recorder's number, the locals P0 to P5 and the end mark,
		// which the recorder steps over with SkipEndOfParms.
		Code.Native(Recorder);
		for (UProperty* P : Parms)
			Code.Local(P);
		Code.EndParms();
		Code.ReturnNothing();
		Code.Byte(0x53);
		Code.InstallInto(F);
	}

	UClass* ClassWithEvent(UObject* Map, const TCHAR* Name, UClass* Super, const TCHAR* Event, const char* Kinds, INT Recorder)
	{
		// The name alone decides reuse: a second listener in the same map shares the first one's
		// class, and the event, kinds and recorder passed with it are ignored.
		if (UClass* Found = FindObject<UClass>(Map, Name))
			return Found;
		UClass* Class = MakeScriptClass(Map, Name, Super);
		RecordingEvent(Class, Event, Kinds, Recorder);
		FinishScriptClass(Class);
		return Class;
	}
}

AActor* FSoundClient::GetViewportActor(UObject* Viewport)
{
	// Viewports and Actors run in parallel, so the index found in one selects from the other; an
	// unknown viewport gives null.
	for (size_t i = 0; i < Viewports.size(); i++)
		if (Viewports[i] == Viewport)
			return Actors[i];
	return nullptr;
}

bool FSoundClient::IsViewport(UObject* Player) { return Player && std::find(Viewports.begin(), Viewports.end(), Player) != Viewports.end(); }

void SoundHearingWorld::SetUp()
{
	ControllerWorld::SetUp();
	// The engine's start registers the event names the hearers get.
	RegisterEngineNames();
	const struct
	{
		INT Number;
		const TCHAR* Name;
	} Natives[] = {
		{NATIVE_PlaySound, "intAActorexecPlaySound"},
		{NATIVE_StopAllSoundsActor, "intAActorexecStopAllSoundsActor"},
		{NATIVE_FadeSound, "intAActorexecFadeSound"},
		{NATIVE_SaveCurrentFadeValue, "intAActorexecSaveCurrentFadeValue"},
		{NATIVE_ReturnSavedFadeValue, "intAActorexecReturnSavedFadeValue"},
		{NATIVE_PlayOwnedSound, "intAActorexecPlayOwnedSound"},
		{NATIVE_PlaySoundCue, "intAActorexecPlaySoundCue"},
		{NATIVE_PlayOwnedSoundCue, "intAActorexecPlayOwnedSoundCue"},
		{NATIVE_DemoPlaySound, "intAActorexecDemoPlaySound"},
		{NATIVE_GetSoundDuration, "intAActorexecGetSoundDuration"},
		{NATIVE_GetSoundPitch, "intAActorexecGetSoundPitch"},
		{NATIVE_AdjustSoundPitch, "intAActorexecAdjustSoundPitch"},
		{NATIVE_StopAllSounds, "intAActorexecStopAllSounds"},
		{NATIVE_StopSound, "intAActorexecStopSound"},
		{NATIVE_StopAllMusic, "intAActorexecStopAllMusic"},
		{NATIVE_StopMusic, "intAActorexecStopMusic"},
		{NATIVE_PlayMusic, "intAActorexecPlayMusic"},
		{NATIVE_SetScriptedAudioEffect, "intAActorexecSetScriptedAudioEffect"},
		{NATIVE_ClearScriptedAudioEffect, "intAActorexecClearScriptedAudioEffect"},
		{NATIVE_SetSoundGainDuringCinematic, "intAActorexecSetSoundGainDuringCinematic"},
		{NATIVE_SetCinematicFadeOutTime, "intAActorexecSetCinematicFadeOutTime"},
		{NATIVE_SetCinematicFadeInTime, "intAActorexecSetCinematicFadeInTime"},
		{NATIVE_ClientHearSound, "intAPlayerControllerexecClientHearSound"},
	};
	// A failed assertion here ends SetUp; the test body is then skipped, but TearDown still runs.
	for (const auto& N : Natives)
		ASSERT_TRUE(BindEngineNative(N.Number, N.Name)) << N.Name;
	// The player controller's native event, bound as the executables bind
	// the script package's natives when it loads.
	AddNativeLookup(&FindEngineNative);
	UFunction* Heard = FindObject<UFunction>(APlayerController::GetClassObject(), "ClientHearSound");
	ASSERT_NE(Heard, nullptr) << "the engine's script declares it";
	// Bind resolves the native through the registered lookups, so the lookup has to be added
	// first.
	Heard->Bind();
	ASSERT_NE(Heard->NativeEntry, nullptr);
	RegisterNative(NATIVE_RecordClientHeard, &execRecordClientHeard);
	RegisterNative(NATIVE_RecordAIHeard, &execRecordAIHeard);
	RegisterNative(NATIVE_RecordDemo, &execRecordDemo);
	ClientHeard.clear();
	AIHeard.clear();
	DemoHeard.clear();
	Sound = (USound*)UObject::ConstructObject(USound::GetClassObject(), Map, FName("ScriptSound"), 0);
	Sound->SetFileType(USound::EventType());
	// The level belongs to an engine whose audio subsystem records.
	Level->Engine = Map;
	// The recorded calls are static too and would otherwise carry over from the previous test.
	URecordingAudio::Calls.clear();
	Audio.Audio = NewRecordingAudio();
	SetEngineAudioLink(&Audio);
	SetClientLink(&Client);
	GSoundSequences = FSoundSequences();
}

void SoundHearingWorld::TearDown()
{
	// The audio and client links are members of this fixture, which is destroyed after TearDown,
	// so the globals must let go of them. The net driver link is not set in SetUp; clearing it
	// covers a test that installed one.
	SetEngineAudioLink(nullptr);
	SetClientLink(nullptr);
	SetNetDriverLink(nullptr);
	GSoundSequences = FSoundSequences();
	// The client records hold bare object pointers, so they are dropped before the base class
	// takes the world down.
	ClientHeard = {};
	AIHeard = {};
	DemoHeard = {};
	ControllerWorld::TearDown();
}

APlayerController* SoundHearingWorld::Listener(const TCHAR* Name, const FVector& Location)
{
	UClass* Class = ClassWithEvent(Map, "HearingPlayer", APlayerController::GetClassObject(), "ClientHearSound", "abisvvzzi", NATIVE_RecordClientHeard);
	auto* P = (APlayerController*)SpawnOf(Class, Name);
	P->Location = Location;
	P->ControllerFlags |= AController::bCountsAsPlayer;
	// Pushes onto the head of the chain: after listeners A and B, a walk meets B first, then A.
	P->NextControllerLink = Info->FirstController;
	Info->FirstController = P;
	return P;
}

void SoundHearingWorld::MakeLocal(APlayerController* Player)
{
	// A plain package is enough for a viewport, since the client only compares its address.
	UObject* Viewport = UObject::CreatePackage(Map, (std::string(Player->GetName()) + "Viewport").c_str());
	Player->Player = Viewport;
	Client.Viewports.push_back(Viewport);
	Client.Actors.push_back(Player);
}

AController* SoundHearingWorld::AIListener(const TCHAR* Name)
{
	// Unlike Listener, this neither sets the player flag nor touches the controller chain.
	UClass* Class = ClassWithEvent(Map, "HearingMind", AAIController::GetClassObject(), "AIHearSound", "aisvvz", NATIVE_RecordAIHeard);
	return (AController*)SpawnOf(Class, Name);
}

UClass* SoundHearingWorld::DemoRecordingClass()
{
	return ClassWithEvent(Map, "DemoActor", AActor::GetClassObject(), "DemoPlaySound", "sbfzffzzi", NATIVE_RecordDemo);
}

UCue* SoundHearingWorld::MakeCue(const TCHAR* Name, USound* Only)
{
	UCue* Cue = (UCue*)UObject::ConstructObject(UCue::GetClassObject(), Map, FName(Name, FNAME_Add), 0);
	// With a single entry, the random mode has only this sound to pick, which keeps the result
	// predictable.
	FCueEntry Entry;
	Entry.Sound = Only;
	Cue->Sounds.AddItem(Entry);
	Cue->Mode = UCue::MODE_Random;
	Cue->Pitch = 1.f;
	Cue->Volume = 1.f;
	return Cue;
}

INT SoundHearingWorld::RunForInt(UObject* Self, FScriptAssembler& Code)
{
	// The zero is what the caller gets if the run writes no result.
	INT Result = 0;
	RunScriptStatements(Self, Map, Code, 1, &Result, sizeof(Result));
	return Result;
}

FLOAT SoundHearingWorld::RunForFloat(UObject* Self, FScriptAssembler& Code)
{
	FLOAT Result = 0.f;
	RunScriptStatements(Self, Map, Code, 1, &Result, sizeof(Result));
	return Result;
}
