/*
 * Answers the sound engine's questions about where sounds and listeners are and how they move. An
 * actor travels as a 32-bit number and is turned back into a pointer at each callback, so it must
 * stay alive while the sound engine holds that number. Listener questions lead from the microphone
 * handle to a viewport, its controller and mostly the controller's view target. Outputs are
 * written in the sound engine's units with Y reversed, and defaults stand where a listener is not
 * found.
 */
#include "sound/audio/TumsaAudioSources.h"
#include "core/containers/CString.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/Actor.h"
#include "engine/actor/GameClassBases.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "sound/audio/TumsaAudioSubsystem.h"

#include <cmath>
#include <cstdio>

FTumsaCategorySource TumsaCategorySource;

namespace
{
	// (250, 100, -50) becomes (2.5, -1, -0.5). The reversed Y mirrors the space, so directions
	// must reverse it as well, as Front and Right do.
	void ToSoundUnits(const FVector& V, SndFloatVector* Out)
	{
		Out->x = V.X * 0.01f;
		Out->y = V.Y * -0.01f;
		Out->z = V.Z * 0.01f;
	}

	void Set(SndFloatVector* Out, FLOAT X, FLOAT Y, FLOAT Z)
	{
		Out->x = X;
		Out->y = Y;
		Out->z = Z;
	}

	// The player controller of the viewport that the microphone follows,
	// or none.
	APlayerController* ListenerController(INT Microphone)
	{
		if (!TumsaAudioInitialised())
			return nullptr;
		UViewport* Viewport = nullptr;
		if (Microphone == TumsaMicrophoneHandle(0))
			Viewport = TumsaViewport(0);
		else if (Microphone == TumsaMicrophoneHandle(1))
			Viewport = TumsaViewport(1);
		return Viewport ? Viewport->Actor : nullptr;
	}

	AActor* ListenerViewTarget(INT Microphone)
	{
		APlayerController* Controller = ListenerController(Microphone);
		return Controller ? Controller->ViewTarget : nullptr;
	}
}

INT TumsaSoundObject(AActor* Actor)
{
	return Actor ? (INT)(DWORD)(size_t)Actor : -1;
}

AActor* TumsaSoundActor(INT Object)
{
	// The step through DWORD matters for addresses from 2 GiB up: 0x90000000 is negative as an INT
	// and would widen to a wrong 64-bit pointer. 0 counts as no object too, so callers have a
	// single null test.
	return Object == -1 || Object == 0 ? nullptr : (AActor*)(size_t)(DWORD)Object;
}

void FTumsaCategorySource::Position(INT Object, SndFloatVector* Out)
{
	if (AActor* Actor = TumsaSoundActor(Object))
		ToSoundUnits(Actor->Location, Out);
}

void FTumsaCategorySource::Velocity(INT Object, SndFloatVector* Out)
{
	if (AActor* Actor = TumsaSoundActor(Object))
		ToSoundUnits(Actor->Velocity, Out);
}

void FTumsaCategorySource::ExtraInputs(INT Object, const SndEvent* Event, FLOAT* Pitch, FLOAT* Pan, FLOAT* Volume)
{
	(void)Object, (void)Event, (void)Pitch, (void)Pan, (void)Volume;
}

INT FTumsaCategorySource::Parameter(INT Object, INT Id)
{
	(void)Object, (void)Id;
	return 0;
}

INT FTumsaCategorySource::MultiLayerParameter(INT Object, INT Id, INT Kind)
{
	(void)Id, (void)Kind;
	APawn* Pawn = Cast<APawn>((UObject*)TumsaSoundActor(Object));
	if (!Pawn)
		return 0;
	const FVector& V = Pawn->Velocity;
	// Speed is divided by 6, cut to a whole number and capped: a velocity of length 300 gives 50,
	// and 600 or more gives 100.
	const INT Speed = (INT)(std::sqrt(V.X * V.X + V.Y * V.Y + V.Z * V.Z) / 6.f);
	return Speed > 100 ? 100 : Speed;
}

INT FTumsaCategorySource::MicrophoneEnable(INT Object, INT Microphone)
{
	(void)Object, (void)Microphone;
	return 1;
}

void FTumsaCategorySource::Name(INT Object, char* Out, INT Capacity)
{
	if (!Out || Capacity <= 0)
		return;
	AActor* Actor = TumsaSoundActor(Object);
	// A name that does not fit is cut to Capacity - 1 characters and still terminated.
	snprintf(Out, (size_t)Capacity, "%s", Actor ? Actor->GetName() : "Fantome");
}

INT FTumsaCategorySource::RollOff(INT Object, SndRollOff* Out)
{
	AActor* Actor = TumsaSoundActor(Object);
	const USoundProps* Props = Actor ? Actor->SoundProps : nullptr;
	// A transition or saturation distance of 0 counts as not set. Returning 0 leaves Out
	// untouched, so the caller must not read it then.
	if (!Out || !Props || Props->TransitionDistance == 0.f || Props->SaturationDistance == 0.f)
		return 0;
	Out->DistSatur = Props->SaturationDistance * 0.01f;
	Out->BackGround = -1.f;
	Out->TransitLinear = Props->TransitionDistance * 0.01f;
	Out->DistInaudible = Props->InaudibleDistance * 0.01f;
	return 1;
}

void FTumsaMicrophoneSource::Position(INT Microphone, SndFloatVector* Out)
{
	// Written first because some paths below set nothing: no controller, or a pawn without a view
	// target when the camera is not used.
	Set(Out, 1.f, 0.f, 0.f);
	APlayerController* Controller = ListenerController(Microphone);
	if (!Controller)
		return;
	// The first viewport's level may ask for the camera as the listener,
	// and a menu map always listens at its camera.
	UViewport* First = TumsaViewport(0);
	const ALevelInfo* Info = First && First->Actor ? First->Actor->Level : nullptr;
	const bool AtCamera = (Info && (Info->LevelFlags & ALevelInfo::bListenAtCamera)) || TumsaMapNameHasMenu();
	if (AtCamera && Controller->CameraActor)
		ToSoundUnits(Controller->CameraActor->Location, Out);
	else if (Controller->Pawn && Controller->ViewTarget)
	{
		// The listener stands where the pawn is but at the height of the view target: a pawn at
		// (100, 200, 50) with a target at height 120 gives (1, -2, 1.2).
		const FVector At(Controller->Pawn->Location.X, Controller->Pawn->Location.Y, Controller->ViewTarget->Location.Z);
		ToSoundUnits(At, Out);
	}
	else if (!Controller->Pawn)
		ToSoundUnits(Controller->Location, Out);
}

void FTumsaMicrophoneSource::Velocity(INT Microphone, SndFloatVector* Out)
{
	Set(Out, 1.f, 0.f, 0.f);
	if (AActor* Target = ListenerViewTarget(Microphone))
		ToSoundUnits(Target->Velocity, Out);
}

void FTumsaMicrophoneSource::Front(INT Microphone, SndFloatVector* Out)
{
	Set(Out, 1.f, 0.f, 0.f);
	if (AActor* Target = ListenerViewTarget(Microphone))
	{
		// Dividing the unit axes by the rotation gives the target's own axes, X being forward. A
		// direction has to keep length 1, so only Y is reversed and the 0.01 scale is left out.
		const FVector X = (GlobalMath.UnitCoords / Target->Rotation).XAxis;
		Set(Out, X.X, -X.Y, X.Z);
	}
}

void FTumsaMicrophoneSource::Right(INT Microphone, SndFloatVector* Out)
{
	// The engine's unrotated right, (0, 1, 0), with Y reversed; it fits the default that Front
	// gives.
	Set(Out, 0.f, -1.f, 0.f);
	if (AActor* Target = ListenerViewTarget(Microphone))
	{
		// Must go through the same rotation and reversal as Front, or the two would no longer be
		// at right angles.
		const FVector Y = (GlobalMath.UnitCoords / Target->Rotation).YAxis;
		Set(Out, Y.X, -Y.Y, Y.Z);
	}
}
