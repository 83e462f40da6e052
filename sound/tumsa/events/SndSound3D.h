#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

// The sound engine's public interface: start and shutdown, sound object
// types and volume groups, the microphone, events sent to objects, stops,
// pauses, volumes and the per-frame step. Every operation takes the main
// lock for its whole body unless it says otherwise. Floats at this
// interface are seconds, decibels or factors; a sound object is an opaque
// word (-1 none), a sub-object index a point on it (-1 the object itself).

struct SndEvent;

struct SndFloatVector
{
	FLOAT x, y, z;
};

struct SndRollOff;

// What the engine asks the game of one kind of sound-emitting object (a
// sound object type). Each question has a default answer here; the game
// derives its own and answers those it knows.
class SndObjectTypeSource
{
public:
	virtual ~SndObjectTypeSource() = default;
	// Where the object is and how it moves (default: at rest at the origin).
	virtual void Position(INT Object, SndFloatVector* Out);
	virtual void Velocity(INT Object, SndFloatVector* Out);
	// Inputs of the Extra events; the slot of an Extra that is off is null
	// (default: 1.0 each).
	virtual void ExtraInputs(INT Object, const SndEvent* Event, FLOAT* Pitch, FLOAT* Pan, FLOAT* Volume);
	// A switch parameter (default 0).
	virtual INT Parameter(INT Object, INT Id);
	// Kind 0 the value, 1 on-off; -1 is invalid (default 0).
	virtual INT MultiLayerParameter(INT Object, INT Id, INT Kind);
	// Fills the 26 environment words; 0 when the object has none (the default).
	virtual INT Environment(INT Object, INT* Block);
	// Whether the microphone hears the object (default 1).
	virtual INT MicrophoneEnable(INT Object, INT Microphone);
	// The object's axes (default the unit axes).
	virtual void FirstAxis(INT Object, SndFloatVector* Out);
	virtual void SecondAxis(INT Object, SndFloatVector* Out);
	virtual void ThirdAxis(INT Object, SndFloatVector* Out);
	// A point on the object (default at rest at the origin).
	virtual void SubObjectPosition(INT Object, INT SubObject, SndFloatVector* Out);
	virtual void SubObjectVelocity(INT Object, INT SubObject, SndFloatVector* Out);
	// The object's name for reports (default an empty text).
	virtual void Name(INT Object, char* Out, INT Capacity);
	// The object's own roll-off: 1 when it filled the record (default 0:
	// the default roll-off holds).
	virtual INT RollOff(INT Object, SndRollOff* Out);
};

// What the engine asks the game of the microphone: position, velocity,
// front and right axes (default at rest at the origin, facing Z with X to
// the right).
class SndMicrophoneSource
{
public:
	virtual ~SndMicrophoneSource() = default;
	virtual void Position(INT Microphone, SndFloatVector* Out);
	virtual void Velocity(INT Microphone, SndFloatVector* Out);
	virtual void Front(INT Microphone, SndFloatVector* Out);
	virtual void Right(INT Microphone, SndFloatVector* Out);
};

// A roll-off as the game gives it: world units, -1 disabled.
struct SndRollOff
{
	FLOAT DistSatur;
	FLOAT BackGround;
	FLOAT TransitLinear;
	FLOAT DistInaudible;
};

struct SndVolumeGroup;

// --- Life. The init record goes to the tool manager's start.
INT SND_fn_bInitSound3D(const void* InitRecord);
void SND_fn_vDesInitSound3D();
bool SND_fn_bIsSound3DInitialised();
// No lock.
void SND_fn_vGetVersion(INT* Major, INT* Minor, INT* Build);

// --- The per-frame step.
void SND_fn_vSynchroSound();

// --- Microphones (one at most).
// Null puts the default answers back. The source stays the caller's.
void SND_fn_vSetMicroCallbacks(SndMicrophoneSource* Source);
INT SND_fn_lCreateMicro();
void SND_fn_vDeleteAllMicros();

// --- Types and volume groups.
// Source null: the default answers. Sources stay the caller's.
INT SND_fn_lCreateSoundObjectType(SndObjectTypeSource* Source, SndVolumeGroup* Group);
// Who answers a type's names and roll-offs (null: none). No lock.
void SND_fn_vSetRetNameSoundObjectType(INT Type, SndObjectTypeSource* Source);
void SND_fn_vSetRetRollOffSoundObjectType(INT Type, SndObjectTypeSource* Source);
SndVolumeGroup* SND_fn_pCreateVolumeGroup();
void SND_fn_vSetVolumeGroupVolume(SndVolumeGroup* Group, FLOAT Db);
INT SND_fn_lGetSoundObjectTypeCount();

// --- Roll-off (no lock).
void SND_fn_vSetDefaultSoundRollOff(const SndRollOff* RollOff);

// --- Events.
INT SND_fn_lSendSoundEvent(INT SubObject, INT Object, INT Type, SndEvent* Event, INT Unused, INT FadeInCurve, INT JumpIndex,
	FLOAT FadeInSeconds);
void SND_fn_vStopSoundEvent(INT PlayingId);
void SND_fn_vStopSoundEventWithFade(INT PlayingId, INT Curve, FLOAT Seconds);
void SND_fn_vStopSoundObjectType(INT Type);
void SND_fn_vStopSoundObjectTypeWithFade(INT Type, INT Curve, FLOAT Seconds);
void SND_fn_vStopAllSoundEvents();
void SND_fn_vStopAllSoundEventsWithFade(INT Curve, FLOAT Seconds);
void SND_fn_vStopAllSoundEventsExceptType(INT Type);
void SND_fn_vStopAllSoundEventsExceptTypeWithFade(INT Type, INT Curve, FLOAT Seconds);
void SND_fn_vInvalidateSoundObject(INT SubObject, INT Object, INT Type);
// The object is going away while sounds of it play on (music): every
// record of it, and every child of one, takes no object (-1), so none asks
// the object for its place again.
void SND_fn_vForgetSoundObject(INT Object);
// Called by the bank unloader for each event it unloads; then runs the
// per-frame step.
void SND_fn_vStopEventBeingUnloaded(SndEvent* Event);

void SND_fn_vPauseAllSoundEvents();
void SND_fn_vResumeAllSoundEvents();
void SND_fn_vPauseSoundObjectType(INT Type);
void SND_fn_vResumeSoundObjectType(INT Type);

// --- Volumes (dB).
void SND_fn_vSetSoundObjectTypeVolume(INT Type, FLOAT Db);
FLOAT SND_fn_xGetSoundObjectTypeVolume(INT Type);
void SND_fn_vSetAllSoundObjectTypesVolume(FLOAT Db);
void SND_fn_vSetAllSoundObjectTypesVolumeExcept(INT Type, FLOAT Db);

// --- Queries.
INT SND_fn_bIsSoundEventPlaying(INT PlayingId);
FLOAT SND_fn_xGetSoundEventPosition(INT PlayingId);
FLOAT SND_fn_xGetSoundEventDuration(const SndEvent* Event);

// --- Effect (no lock): null clears it.
void SND_fn_vSetSoundEffect(const void* Effect);
