#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/events/SndEvent.h"
#include "sound/tumsa/events/SndPlayback.h"
#include "sound/tumsa/events/SndSound3D.h"
#include "sound/tumsa/events/SndTimer.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

// Two decibel values added, kept within 32 bits and never below the floor.
inline SndFixed SndAddDb(SndFixed A, SndFixed B)
{
	const int64_t S = (int64_t)A + B;
	if (S < SND_DB_FLOOR)
		return SND_DB_FLOOR;
	return S > 0x7FFFFFFF ? 0x7FFFFFFF : (SndFixed)S;
}

// A float as 16.16, saturated at the 32-bit ends; not a number gives 0.
inline SndFixed SndFloatToFixed(FLOAT V)
{
	const double D = (double)V * 65536.0;
	if (!(D == D))
		return 0;
	if (D >= 2147483647.0)
		return 0x7FFFFFFF;
	if (D <= -2147483648.0)
		return (SndFixed)0x80000000u;
	return (SndFixed)D;
}

// The event layer's state and the steps its files share: the types with
// their volumes, the playing records, the parameter block and the event
// parameters. Everything here runs under the main lock.

struct SndVolumeGroup
{
	SndFixed Volume;
	SndVolumeGroup* Next;
	SndVolumeGroup* Prev;
};

// A volume and its fade (a type's, or an object's on one type).
struct SndVolumeFade
{
	SndFixed Start;
	SndFixed Target;
	// 0 none, 1 up, 2 down.
	INT Direction;
	SndTimerHandle Timer;
	SndFixed Duration;
	SndFixed Offset;
	INT Curve;
};

struct SndObjectVolumeList;

struct SndObjectVolume
{
	INT Object;
	SndVolumeFade Fade;
	SndObjectVolume* Next;
	SndObjectVolume* Prev;
	// The list the entry belongs to (its type's).
	SndObjectVolumeList* Owner;
};

struct SndObjectVolumeList
{
	SndObjectVolume* Head;
	SndObjectVolume* Tail;
	INT Count;
};

struct SndObjectType
{
	// Never null: the game's, or the default answers.
	SndObjectTypeSource* Source;
	SndVolumeGroup* Group;
	// Who answers names and roll-offs (null: none).
	SndObjectTypeSource* NameSource;
	SndObjectTypeSource* RollOffSource;
	SndEvent* LastEvent;
	SndVolumeFade Volume;
	SndObjectVolumeList Objects;
};

enum : INT
{
	PLAYING_RESOURCE = 1,
	PLAYING_SWITCH = 2,
	PLAYING_STOPNGO = 3,
};

struct SndAwaitedId
{
	INT Id;
	SndAwaitedId* Next;
	SndAwaitedId* Prev;
};

struct SndPlayingList;

struct SndPlayingEvent
{
	INT DropObjectVolume;
	INT Alive;
	INT IgnoredByPause;
	SndEvent* Event;
	INT SubObject;
	INT Object;
	INT Type;
	INT PlayingId;
	INT Kind;
	// Resource kind.
	INT Link;
	INT Player;
	SndFixed Pitch;
	SndResource* Resource;
	SndTimerHandle FadeInTimer;
	SndFixed FadeInDuration;
	SndFixed FadeInOffset;
	INT FadeInCurve;
	INT WaitingForPlayer;
	SndTimerHandle StopTimer;
	SndFixed StopDuration;
	SndFixed StopOffset;
	INT StopCurve;
	// Switch kind.
	INT SwitchValue;
	// Switch and StopNGo kinds.
	SndPlayingEvent* Child;
	// StopNGo kind.
	SndAwaitedId* AwaitedHead;
	SndAwaitedId* AwaitedTail;
	INT AwaitedCount;
	SndPlayingEvent* Next;
	SndPlayingEvent* Prev;
	SndPlayingList* Owner;
	INT FirstUpdate;
	INT PauseCount;
	INT ResumePending;
};

struct SndPlayingList
{
	SndPlayingEvent* Head;
	SndPlayingEvent* Tail;
	INT Count;
};

struct SndMicro
{
	INT Listener;
	SndMicro* Next;
	SndMicro* Prev;
};

struct SndEngineState
{
	bool Initialised;
	bool ToolsStarted;
	SndPlayingList Playing;
	SndMicro* MicroHead;
	SndMicro* MicroTail;
	INT MicroCount;
	SndMicrophoneSource* Microphone; // never null while initialised
	SndObjectType* Types;
	INT TypeCount;
	SndVolumeGroup* GroupHead;
	SndVolumeGroup* GroupTail;
	INT GroupCount;
	INT NextPlayingId;
	bool SynchroRunning;
};

extern SndEngineState GSnd;
// The engine-wide multilayer values.
extern SndMultiLayerValues GSndLayerValues;

// --- Types (SndSound3D.cpp).
SndObjectType* SndTypeOf(INT Type);
INT SndTakePlayingId();

// --- Volumes, parameters and roll-off (SndEventParams.cpp).
SndFixed SndTypeVolumeNow(SndObjectType* Type);
void SndTypeVolumeSet(SndObjectType* Type, SndFixed Db);
void SndTypeVolumeFade(SndObjectType* Type, SndFixed Target, INT Curve, SndFixed Duration);
SndFixed SndObjectVolumeNow(SndObjectType* Type, INT Object);
void ChangeVolumeForObject(INT Object, INT Type, SndFixed Db);
void ChangeVolumeForObjectWithFade(INT Object, INT Type, SndFixed Target, INT Curve, SndFixed Duration);
void SndRemoveObjectVolume(SndObjectType* Type, INT Object);
void SndFreeTypeVolumes(SndObjectType* Type);
// The object's parameter block of the frame.
void SndComputeObjectParams(INT SubObject, INT Object, INT Type, Snd3DParams* Out);
// The event's parameters on a record's copy of the block.
void SndApplyEventParams(SndPlayingEvent* Record, Snd3DParams* Params);
SndFixed SndInitialPitch(SndEvent* Event);
// 0 when the record is valid, else the rule's message.
const char* SndCheckRollOff(const SndRollOff& RollOff);

// --- Playing records (SndEventPlay.cpp).
// A walk of the playing list that may see records freed under it: a freed
// record moves the walk's next record on to its own next.
struct FSndPlayingWalk
{
	SndPlayingEvent* Next = nullptr;
	bool Registered = false;
	FSndPlayingWalk();
	~FSndPlayingWalk();
	FSndPlayingWalk(const FSndPlayingWalk&) = delete;
	FSndPlayingWalk& operator=(const FSndPlayingWalk&) = delete;
};

INT SndPlayEvent(INT SubObject, INT Object, INT Type, SndEvent* Event, INT FadeInCurve, INT JumpIndex, FLOAT FadeInSeconds);
void SndStopRecordWithFade(SndPlayingEvent* Record, SndFixed Duration, INT Curve);
void SndPauseRecord(SndPlayingEvent* Record);
void SndResumeRecord(SndPlayingEvent* Record);
FLOAT SndRecordPosition(SndPlayingEvent* Record);
bool SndRecordStoppable(const SndPlayingEvent* Record);
// Whether the record gets the per-frame update.
bool SndRecordUpdated(const SndPlayingEvent* Record);
// The per-frame update by kind (the record may be freed).
void SndUpdateRecord(SndPlayingEvent* Record, const Snd3DParams& Frame);
// Whether its players still play.
bool SndRecordStillPlays(SndPlayingEvent* Record);
void SndFreeRecord(SndPlayingEvent* Record);
SndPlayingEvent* SndFindPlaying(INT PlayingId);
void SndUnloadEventRecords(SndEvent* Event);
