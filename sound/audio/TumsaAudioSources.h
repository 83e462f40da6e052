#pragma once
#include "sound/tumsa/events/SndSound3D.h"

class AActor;

// A sound object as the audio subsystem hands it to the sound engine: the
// 32-bit address of the actor that plays it (actors live in engine memory,
// below 4 GiB); -1 is no object.
INT TumsaSoundObject(AActor* Actor);
AActor* TumsaSoundActor(INT Object);

// What the sound engine asks of the objects of every sound category: their
// position and velocity in the engine's units (engine units x (0.01,
// -0.01, 0.01)), a pawn's speed as the multilayer parameter, the name for
// reports and the roll-off of an object with sound properties of its own.
// Object -1 leaves the position and velocity as they are.
class FTumsaCategorySource : public SndObjectTypeSource
{
public:
	void Position(INT Object, SndFloatVector* Out) override;
	void Velocity(INT Object, SndFloatVector* Out) override;
	void ExtraInputs(INT Object, const SndEvent* Event, FLOAT* Pitch, FLOAT* Pan, FLOAT* Volume) override;
	INT Parameter(INT Object, INT Id) override;
	INT MultiLayerParameter(INT Object, INT Id, INT Kind) override;
	INT MicrophoneEnable(INT Object, INT Microphone) override;
	void Name(INT Object, char* Out, INT Capacity) override;
	INT RollOff(INT Object, SndRollOff* Out) override;
};

// The one description record that every category type shares.
extern FTumsaCategorySource TumsaCategorySource;

// A listener's callbacks: the microphone handle picks the viewport (the
// first microphone the first viewport, the second the second); any other
// handle, or a subsystem that has not started, gives the defaults.
class FTumsaMicrophoneSource : public SndMicrophoneSource
{
public:
	void Position(INT Microphone, SndFloatVector* Out) override;
	void Velocity(INT Microphone, SndFloatVector* Out) override;
	void Front(INT Microphone, SndFloatVector* Out) override;
	void Right(INT Microphone, SndFloatVector* Out) override;
};
