/*
 * Starts and stops the sound engine and carries the game's calls on object types, volume groups,
 * the microphone and playing events into the shared state GSnd. SND_fn_bInitSound3D comes first,
 * as it creates the locks, the memory and type 0. Sent events are then reached as records on
 * GSnd.Playing, by playing id, type or object. SND_fn_vSynchroSound, the per-frame step, moves the
 * listener, updates live records and frees those that have ended. SND_fn_vDesInitSound3D empties
 * the lists before it deletes the locks and the memory. Public calls nest, so the main lock has to
 * let its holder take it again.
 */
#include "sound/tumsa/events/SndSound3D.h"
#include "sound/tumsa/base/SndCounters.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/base/SndUtility.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndToc.h"
#include "sound/tumsa/events/SndEventState.h"
#include "sound/tumsa/voices/SndMicrophone.h"

#include <cstring>

// Zero before the first start, so Initialised is false and SND_fn_lSendSoundEvent refuses events
// until SND_fn_bInitSound3D has run.
SndEngineState GSnd = {};
SndMultiLayerValues GSndLayerValues = {};

namespace
{
	const char SND_VERSION[] = "18.12.2";

	// Stand in wherever a caller passes a null source, so calls through a type's Source or
	// GSnd.Microphone need no null test.
	SndObjectTypeSource DefaultTypeSource;
	SndMicrophoneSource DefaultMicrophoneSource;

	// 1.5 becomes 98304 and -0.5 becomes -32768.
	SndFixed ToFixed(FLOAT V)
	{
		// Truncated toward zero; saturating, NaN 0.
		const double D = (double)V * 65536.0;
		// NaN is the one value unequal to itself. It would fail both range tests below and reach
		// the cast, which is undefined for it.
		if (!(D == D))
			return 0;
		// The range tests come before the cast because converting a double that does not fit the
		// integer type is undefined.
		if (D >= 2147483647.0)
			return 0x7FFFFFFF;
		if (D <= -2147483648.0)
			return (SndFixed)0x80000000u;
		return (SndFixed)D;
	}

	SndVector VectorOf(const SndFloatVector& V)
	{
		return {ToFixed(V.x), ToFixed(V.y), ToFixed(V.z)};
	}

	// Parses an optional "-" and decimal digits.
	INT ReadNumber(const char* Text)
	{
		bool Negative = false;
		if (*Text == '-')
		{
			Negative = true;
			Text++;
		}
		DWORD Value = 0;
		while (*Text >= '0' && *Text <= '9')
			Value = Value * 10 + (DWORD)(*Text++ - '0');
		// The sign is applied in unsigned arithmetic, where negation cannot overflow.
		return (INT)(Negative ? 0u - Value : Value);
	}

	// Marks all records of the type in a first pass, so each already has DropObjectVolume set when
	// the first of them is stopped.
	void StopTypeBody(INT Type, SndFixed Duration, INT Curve)
	{
		for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = R->Next)
			if (R->Type == Type)
				R->DropObjectVolume = 1;
		FSndPlayingWalk Walk;
		for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = Walk.Next)
		{
			// Taken before the stop, so the loop never reads R after SndStopRecordWithFade has had
			// it.
			Walk.Next = R->Next;
			if (R->Type == Type)
				SndStopRecordWithFade(R, Duration, Curve);
		}
	}
}

// Every return path after SND_LOCK needs its own SND_UNLOCK; the early returns below release by
// hand.
#define SND_LOCK() g_hMutexSnd.Acquire(__FILE__)
#define SND_UNLOCK() g_hMutexSnd.Release()

// Null for a number outside the array. The pointer goes stale when SND_fn_lCreateSoundObjectType
// grows the array, so it must not be kept across a creation.
SndObjectType* SndTypeOf(INT Type)
{
	return Type >= 0 && Type < GSnd.TypeCount ? &GSnd.Types[Type] : nullptr;
}

// After -2 the counter goes to 1, which skips -1 (the answer for no event) and 0.
INT SndTakePlayingId()
{
	const INT Id = GSnd.NextPlayingId;
	GSnd.NextPlayingId = Id == -2 ? 1 : Id + 1;
	return Id;
}

// Overwrites GSnd without freeing what it held, so a running engine has to be shut down first.
// When playback does not answer 1 the result is 0, yet Initialised is still set, and
// SND_fn_vDesInitSound3D remains the way to clean up.
INT SND_fn_bInitSound3D(const void* InitRecord)
{
	g_hMutexSnd.Create();
	g_hMutexTool.Create();
	g_hMutexTool.Release();
	if (!SndMemInit())
	{
		g_hMutexSnd.Delete();
		g_hMutexTool.Delete();
		return 0;
	}
	// The id counter outlives a restart, so an id kept from an earlier run does not at once name a
	// new event. On the very first start it is 0 and becomes 1.
	const INT NextId = GSnd.NextPlayingId ? GSnd.NextPlayingId : 1;
	GSnd = {};
	GSnd.NextPlayingId = NextId;
	GSnd.Initialised = false;
	// Becomes type 0, since TypeCount has just been zeroed. It needs the memory layer started
	// above and answers with the defaults.
	SND_fn_lCreateSoundObjectType(nullptr, nullptr);
	GSnd.Microphone = &DefaultMicrophoneSource;
	GSndLayerValues = {};
	SndResetPlayCounters();
	const INT Answer = SND_fn_lInitPlayback(InitRecord);
	SeedRandom();
	SND_fn_vInitProjectSettings();
	SND_fn_vClearDataDirectories();
	SND_fn_vEnableToc();
	// Remembered for the shutdown, which frees the project settings and playback only after a full
	// start.
	GSnd.ToolsStarted = Answer == 1;
	GSnd.Initialised = true;
	// Not taken above: a release of a lock that is not held is ignored.
	SND_UNLOCK();
	return Answer == 1 ? 1 : 0;
}

// A second call returns at once. Clearing Initialised first makes SND_fn_lSendSoundEvent refuse
// new events while the rest is taken down.
void SND_fn_vDesInitSound3D()
{
	if (!GSnd.Initialised)
		return;
	GSnd.Initialised = false;
	SND_fn_vDeleteAllMicros();
	SND_LOCK();
	// Has to run while the types still exist, because it stops records type by type up to
	// TypeCount.
	SND_fn_vStopAllSoundEvents();
	// Records that waited for a fade go now.
	while (GSnd.Playing.Head)
		SndFreeRecord(GSnd.Playing.Head);
	for (INT i = 0; i < GSnd.TypeCount; i++)
	{
		SND_fn_vDeleteTimer(GSnd.Types[i].Volume.Timer);
		SndFreeTypeVolumes(&GSnd.Types[i]);
	}
	SndFree(GSnd.Types);
	// Cleared together with the count, so SndTypeOf answers null for every number from here on.
	GSnd.Types = nullptr;
	GSnd.TypeCount = 0;
	for (SndVolumeGroup *G = GSnd.GroupHead, *Next; G; G = Next)
	{
		Next = G->Next;
		SndFree(G);
	}
	GSnd.GroupHead = GSnd.GroupTail = nullptr;
	GSnd.GroupCount = 0;
	SND_fn_bUnloadProject();
	SND_fn_vDisableToc();
	if (GSnd.ToolsStarted)
	{
		SND_fn_vFreeProjectSettings();
		SND_fn_vShutdownPlayback();
	}
	GSnd.ToolsStarted = false;
	// The locks and the memory layer go last, as the steps above still use them.
	g_hMutexSnd.Delete();
	g_hMutexTool.Delete();
	SndMemShutdown();
}

bool SND_fn_bIsSound3DInitialised()
{
	return GSnd.Initialised;
}

// Outputs are zeroed first, so a part the text lacks reads 0. "18.12.2" is cut at its dots into
// "18", "12" and "2". Any of the pointers may be null.
void SND_fn_vGetVersion(INT* Major, INT* Minor, INT* Build)
{
	INT* Out[3] = {Major, Minor, Build};
	for (INT* P : Out)
		if (P)
			*P = 0;
	char Text[16];
	strncpy(Text, SND_VERSION, sizeof(Text));
	// strncpy writes no terminator when the source fills the buffer, so the last byte is set by
	// hand.
	Text[15] = 0;
	char* First = strchr(Text, '.');
	if (!First)
		return;
	*First = 0;
	char* Second = strchr(First + 1, '.');
	if (Second)
		*Second = 0;
	if (Major)
		*Major = ReadNumber(Text);
	if (Minor)
		*Minor = ReadNumber(First + 1);
	if (Build && Second)
		*Build = ReadNumber(Second + 1);
}

void SND_fn_vSetMicroCallbacks(SndMicrophoneSource* Source)
{
	SND_LOCK();
	GSnd.Microphone = Source ? Source : &DefaultMicrophoneSource;
	SND_UNLOCK();
}

// The handle is the record's 32-bit address, the same value SND_fn_vSynchroSound passes to the
// microphone source. Answers -1 when a microphone already exists or memory runs out.
INT SND_fn_lCreateMicro()
{
	SND_LOCK();
	if (GSnd.MicroCount >= 1)
	{
		SndBreak(SND_ERR_FAILED, "Too many microphone");
		SND_UNLOCK();
		return -1;
	}
	SndMicro* M = (SndMicro*)SndMalloc(sizeof(SndMicro));
	if (!M)
	{
		SndReportError(SND_ERR_MEMORY, "", SND_SEVERITY_ERROR);
		SND_UNLOCK();
		return -1;
	}
	GSnd.MicroCount++;
	M->Next = nullptr;
	M->Prev = GSnd.MicroTail;
	if (GSnd.MicroTail)
		GSnd.MicroTail->Next = M;
	else
		GSnd.MicroHead = M;
	GSnd.MicroTail = M;
	M->Listener = SndListenerCreate(nullptr);
	SND_UNLOCK();
	return (INT)PlatformAddr32(M);
}

// Handles from SND_fn_lCreateMicro are dead after this, and the count of 0 lets a new microphone
// be created.
void SND_fn_vDeleteAllMicros()
{
	SND_LOCK();
	for (SndMicro *M = GSnd.MicroHead, *Next; M; M = Next)
	{
		Next = M->Next;
		SndListenerDelete(M->Listener);
		SndFree(M);
	}
	GSnd.MicroHead = GSnd.MicroTail = nullptr;
	GSnd.MicroCount = 0;
	SND_UNLOCK();
}

// The id is the type's index in the array, so the first type made after the start gets 1. Answers
// -1 when the array cannot grow.
INT SND_fn_lCreateSoundObjectType(SndObjectTypeSource* Source, SndVolumeGroup* Group)
{
	SND_LOCK();
	const INT Id = GSnd.TypeCount;
	// Held in Grown first, so a failure leaves GSnd.Types and TypeCount as they were.
	SndObjectType* Grown = (SndObjectType*)SndRealloc(GSnd.Types, (size_t)(Id + 1) * sizeof(SndObjectType));
	if (!Grown)
	{
		SndReportError(SND_ERR_MEMORY, "", SND_SEVERITY_ERROR);
		SND_UNLOCK();
		return -1;
	}
	GSnd.Types = Grown;
	// The entries point back at their list, which moved with the array.
	for (INT i = 0; i < Id; i++)
		for (SndObjectVolume* V = Grown[i].Objects.Head; V; V = V->Next)
			V->Owner = &Grown[i].Objects;
	SndObjectType& T = Grown[Id];
	// The zero fill leaves NameSource and RollOffSource at none and the lists empty. The timer
	// needs its own marker for none.
	memset(&T, 0, sizeof(T));
	T.Volume.Timer = SND_NO_TIMER;
	T.Group = Group;
	T.Source = Source ? Source : &DefaultTypeSource;
	GSnd.TypeCount++;
	SND_UNLOCK();
	return Id;
}

// Type 0, made by the start, is refused along with unknown numbers, here without a report.
void SND_fn_vSetRetNameSoundObjectType(INT Type, SndObjectTypeSource* Source)
{
	if (Type >= 1 && Type < GSnd.TypeCount)
		GSnd.Types[Type].NameSource = Source;
}

void SND_fn_vSetRetRollOffSoundObjectType(INT Type, SndObjectTypeSource* Source)
{
	if (Type >= 1 && Type < GSnd.TypeCount)
		GSnd.Types[Type].RollOffSource = Source;
	else
		SndBreak(SND_ERR_FAILED, "SND_fn_vSetRetRollOffSoundObjectType has been called with invalid type id.");
}

INT SND_fn_lGetSoundObjectTypeCount()
{
	return GSnd.TypeCount;
}

// The group starts at 0 dB and belongs to the engine: SND_fn_vDesInitSound3D frees it, and the
// pointer is dead from then on.
SndVolumeGroup* SND_fn_pCreateVolumeGroup()
{
	SND_LOCK();
	if (GSnd.GroupCount == 0)
		GSnd.GroupHead = GSnd.GroupTail = nullptr;
	SndVolumeGroup* G = (SndVolumeGroup*)SndMalloc(sizeof(SndVolumeGroup));
	if (!G)
	{
		SndReportError(SND_ERR_MEMORY, "", SND_SEVERITY_ERROR);
		SND_UNLOCK();
		return nullptr;
	}
	G->Volume = 0;
	G->Next = nullptr;
	G->Prev = GSnd.GroupTail;
	if (GSnd.GroupTail)
		GSnd.GroupTail->Next = G;
	else
		GSnd.GroupHead = G;
	GSnd.GroupTail = G;
	GSnd.GroupCount++;
	SND_UNLOCK();
	return G;
}

void SND_fn_vSetVolumeGroupVolume(SndVolumeGroup* Group, FLOAT Db)
{
	SND_LOCK();
	if (Group)
		Group->Volume = ToFixed(Db);
	SND_UNLOCK();
}

// Works in two passes under one lock: listeners from the microphone source, then the playing
// records. The source is called with the lock held. A nested call is reported through SndBreak.
void SND_fn_vSynchroSound()
{
	SND_LOCK();
	if (GSnd.SynchroRunning)
		SndBreak(SND_ERR_SYNCHRO, "in SynchroSound");
	GSnd.SynchroRunning = true;
	for (SndMicro* M = GSnd.MicroHead; M; M = M->Next)
	{
		const INT Handle = (INT)PlatformAddr32(M);
		// Zeroed so that an answer the source leaves unwritten counts as zero, which the axis
		// tests below replace.
		SndFloatVector P = {0, 0, 0}, V = {0, 0, 0}, F = {0, 0, 0}, R = {0, 0, 0};
		GSnd.Microphone->Position(Handle, &P);
		GSnd.Microphone->Velocity(Handle, &V);
		GSnd.Microphone->Front(Handle, &F);
		GSnd.Microphone->Right(Handle, &R);
		SndMicrophoneDescription D = {VectorOf(P), VectorOf(V), VectorOf(F), VectorOf(R)};
		// Tested after conversion to fixed point, so an axis whose components are all smaller than
		// 1/65536 counts as zero too: 0.00001 becomes 0.
		if (D.Front.x == 0 && D.Front.y == 0 && D.Front.z == 0)
			D.Front = {SND_FIXED_ONE, 0, 0};
		if (D.Right.x == 0 && D.Right.y == 0 && D.Right.z == 0)
			D.Right = {0, SND_FIXED_ONE, 0};
		SndListenerUpdate(M->Listener, D);
	}
	// Holds the parameters of the last object computed. Neighbouring records of one object share
	// them, while records in the order A, B, A compute three times.
	Snd3DParams Frame;
	// Needed because the Last values start at 0, which would otherwise match a first record with
	// object 0, sub-object 0 and type 0.
	bool HaveFrame = false;
	INT LastSub = 0, LastObject = 0, LastType = 0;
	FSndPlayingWalk Walk;
	for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = Walk.Next)
	{
		Walk.Next = R->Next;
		// A record marked by SND_fn_vInvalidateSoundObject has Alive at 0: it gets no more updates
		// and stays until SndRecordStillPlays says it has ended.
		if (R->Alive && SndRecordUpdated(R))
		{
			if (!HaveFrame || R->SubObject != LastSub || R->Object != LastObject || R->Type != LastType)
			{
				SndComputeObjectParams(R->SubObject, R->Object, R->Type, &Frame);
				HaveFrame = true;
				LastSub = R->SubObject;
				LastObject = R->Object;
				LastType = R->Type;
			}
			SndUpdateRecord(R, Frame);
		}
		else if (!SndRecordStillPlays(R))
			SndFreeRecord(R);
	}
	SndFrameEnd();
	GSnd.SynchroRunning = false;
	SND_UNLOCK();
}

INT SND_fn_lSendSoundEvent(INT SubObject, INT Object, INT Type, SndEvent* Event, INT, INT FadeInCurve, INT JumpIndex,
	FLOAT FadeInSeconds)
{
	// Tested before the lock is taken, because the lock exists only between start and shutdown.
	if (!GSnd.Initialised || !Event)
		return -1;
	SND_LOCK();
	const INT Result = SndPlayEvent(SubObject, Object, Type, Event, FadeInCurve, JumpIndex, FadeInSeconds);
	SND_UNLOCK();
	return Result;
}

void SND_fn_vStopSoundEvent(INT PlayingId)
{
	SND_fn_vStopSoundEventWithFade(PlayingId, 0, 0.0f);
}

// An unknown id is ignored, and SndRecordStoppable may refuse the stop. The stops by type do not
// ask it.
void SND_fn_vStopSoundEventWithFade(INT PlayingId, INT Curve, FLOAT Seconds)
{
	SND_LOCK();
	SndPlayingEvent* R = SndFindPlaying(PlayingId);
	if (R && SndRecordStoppable(R))
		SndStopRecordWithFade(R, ToFixed(Seconds), Curve);
	SND_UNLOCK();
}

void SND_fn_vStopSoundObjectType(INT Type)
{
	SND_fn_vStopSoundObjectTypeWithFade(Type, 0, 0.0f);
}

void SND_fn_vStopSoundObjectTypeWithFade(INT Type, INT Curve, FLOAT Seconds)
{
	SND_LOCK();
	StopTypeBody(Type, ToFixed(Seconds), Curve);
	SND_UNLOCK();
}

void SND_fn_vStopAllSoundEvents()
{
	SND_fn_vStopAllSoundEventsWithFade(0, 0.0f);
}

// Takes the lock again in each inner call. The outer hold keeps other threads from adding records
// between two types.
void SND_fn_vStopAllSoundEventsWithFade(INT Curve, FLOAT Seconds)
{
	SND_LOCK();
	for (INT i = 0; i < GSnd.TypeCount; i++)
		SND_fn_vStopSoundObjectTypeWithFade(i, Curve, Seconds);
	SND_UNLOCK();
}

void SND_fn_vStopAllSoundEventsExceptType(INT Type)
{
	SND_fn_vStopAllSoundEventsExceptTypeWithFade(Type, 0, 0.0f);
}

// Walks the records directly rather than type by type, so it leaves DropObjectVolume as it is.
void SND_fn_vStopAllSoundEventsExceptTypeWithFade(INT Type, INT Curve, FLOAT Seconds)
{
	SND_LOCK();
	FSndPlayingWalk Walk;
	for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = Walk.Next)
	{
		Walk.Next = R->Next;
		if (R->Type != Type)
			SndStopRecordWithFade(R, ToFixed(Seconds), Curve);
	}
	SND_UNLOCK();
}

// Marks the first record that matches all three values and no further ones. It stops nothing
// itself; a sub-object of -1 makes the call do nothing.
void SND_fn_vInvalidateSoundObject(INT SubObject, INT Object, INT Type)
{
	SND_LOCK();
	if (SubObject != -1)
		for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = R->Next)
			if (R->SubObject == SubObject && R->Object == Object && R->Type == Type)
			{
				R->Alive = 0;
				break;
			}
	SND_UNLOCK();
}

// The inner walk starts at the record itself and follows Child. Alive stays set, so the records go
// on being updated, now without an object.
void SND_fn_vForgetSoundObject(INT Object)
{
	SND_LOCK();
	if (GSnd.Initialised && Object != -1)
		for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = R->Next)
			for (SndPlayingEvent* E = R; E; E = E->Child)
				if (E->Object == Object)
				{
					E->Object = -1;
					E->SubObject = -1;
				}
	SND_UNLOCK();
}

void SND_fn_vStopEventBeingUnloaded(SndEvent* Event)
{
	SND_LOCK();
	SndUnloadEventRecords(Event);
	SND_UNLOCK();
	// The step takes the lock itself. It frees records that no longer play before the caller goes
	// on with the unload.
	SND_fn_vSynchroSound();
}

void SND_fn_vPauseAllSoundEvents()
{
	SND_LOCK();
	if (GSnd.Initialised)
		for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = R->Next)
			SndPauseRecord(R);
	SND_UNLOCK();
}

void SND_fn_vResumeAllSoundEvents()
{
	SND_LOCK();
	if (GSnd.Initialised)
		for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = R->Next)
			SndResumeRecord(R);
	SND_UNLOCK();
}

// Acts on records now on the list and stores nothing on the type.
void SND_fn_vPauseSoundObjectType(INT Type)
{
	SND_LOCK();
	if (GSnd.Initialised)
		for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = R->Next)
			if (R->Type == Type)
				SndPauseRecord(R);
	SND_UNLOCK();
}

void SND_fn_vResumeSoundObjectType(INT Type)
{
	SND_LOCK();
	if (GSnd.Initialised)
		for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = R->Next)
			if (R->Type == Type)
				SndResumeRecord(R);
	SND_UNLOCK();
}

void SND_fn_vSetSoundObjectTypeVolume(INT Type, FLOAT Db)
{
	SND_LOCK();
	if (SndObjectType* T = SndTypeOf(Type))
		SndTypeVolumeSet(T, ToFixed(Db));
	SND_UNLOCK();
}

// Reads Volume.Target: -393216 gives -6.0 dB. An unknown type gives 0.0, the same as a type set to
// 0 dB.
FLOAT SND_fn_xGetSoundObjectTypeVolume(INT Type)
{
	SND_LOCK();
	const SndObjectType* T = SndTypeOf(Type);
	const FLOAT Db = T ? (FLOAT)T->Volume.Target / 65536.0f : 0.0f;
	SND_UNLOCK();
	return Db;
}

void SND_fn_vSetAllSoundObjectTypesVolume(FLOAT Db)
{
	SND_LOCK();
	for (INT i = 0; i < GSnd.TypeCount; i++)
		SND_fn_vSetSoundObjectTypeVolume(i, Db);
	SND_UNLOCK();
}

void SND_fn_vSetAllSoundObjectTypesVolumeExcept(INT Type, FLOAT Db)
{
	SND_LOCK();
	for (INT i = 0; i < GSnd.TypeCount; i++)
		if (i != Type)
			SND_fn_vSetSoundObjectTypeVolume(i, Db);
	SND_UNLOCK();
}

INT SND_fn_bIsSoundEventPlaying(INT PlayingId)
{
	if (PlayingId == -1)
		return 0;
	SND_LOCK();
	const INT Playing = SndFindPlaying(PlayingId) ? 1 : 0;
	SND_UNLOCK();
	return Playing;
}

// Answers -1.0 for the id -1 and -2.0 when no record has the id, so callers must test for negative
// values before using it as a position.
FLOAT SND_fn_xGetSoundEventPosition(INT PlayingId)
{
	if (PlayingId == -1)
		return -1.0f;
	SND_LOCK();
	SndPlayingEvent* R = SndFindPlaying(PlayingId);
	const FLOAT Position = R ? SndRecordPosition(R) : -2.0f;
	SND_UNLOCK();
	return Position;
}

// The stored duration is 16.16 fixed point: 98304 gives 1.5 seconds. A null event, an invalid type
// or an event without a resource gives -1.0.
FLOAT SND_fn_xGetSoundEventDuration(const SndEvent* Event)
{
	if (!Event)
		return -1.0f;
	SND_LOCK();
	FLOAT Seconds = -1.0f;
	if (Event->Type() > EVT_SWITCH || Event->Type() < 0)
		SndReportError(SND_ERR_RESOURCE_PLAY, "Invalid sound event type.", SND_SEVERITY_ERROR);
	else if (const SndResource* Resource = SndEventResource(Event))
		Seconds = (FLOAT)SND_fn_lGetResourceDuration(Resource) / 65536.0f;
	SND_UNLOCK();
	return Seconds;
}

// Reads one 32-bit word during the call, so the pointer need not stay valid afterwards.
void SND_fn_vSetSoundEffect(const void* Effect)
{
	SndSetEffect(Effect ? *(const DWORD*)Effect : 0);
}

void SndObjectTypeSource::Position(INT, SndFloatVector* Out)
{
	*Out = {0, 0, 0};
}

void SndObjectTypeSource::Velocity(INT, SndFloatVector* Out)
{
	*Out = {0, 0, 0};
}

void SndObjectTypeSource::ExtraInputs(INT, const SndEvent*, FLOAT* Pitch, FLOAT* Pan, FLOAT* Volume)
{
	if (Pitch)
		*Pitch = 1.0f;
	if (Pan)
		*Pan = 1.0f;
	if (Volume)
		*Volume = 1.0f;
}

INT SndObjectTypeSource::Parameter(INT, INT)
{
	return 0;
}

INT SndObjectTypeSource::MultiLayerParameter(INT, INT, INT)
{
	return 0;
}

// Block stays unwritten, so a caller must not read it after a 0.
INT SndObjectTypeSource::Environment(INT, INT*)
{
	return 0;
}

INT SndObjectTypeSource::MicrophoneEnable(INT, INT)
{
	return 1;
}

void SndObjectTypeSource::FirstAxis(INT, SndFloatVector* Out)
{
	*Out = {1, 0, 0};
}

void SndObjectTypeSource::SecondAxis(INT, SndFloatVector* Out)
{
	*Out = {0, 1, 0};
}

void SndObjectTypeSource::ThirdAxis(INT, SndFloatVector* Out)
{
	*Out = {0, 0, 1};
}

void SndObjectTypeSource::SubObjectPosition(INT, INT, SndFloatVector* Out)
{
	*Out = {0, 0, 0};
}

void SndObjectTypeSource::SubObjectVelocity(INT, INT, SndFloatVector* Out)
{
	*Out = {0, 0, 0};
}

// Writes just the terminator, and nothing when there is no room for it.
void SndObjectTypeSource::Name(INT, char* Out, INT Capacity)
{
	if (Out && Capacity > 0)
		Out[0] = 0;
}

INT SndObjectTypeSource::RollOff(INT, SndRollOff*)
{
	return 0;
}

void SndMicrophoneSource::Position(INT, SndFloatVector* Out)
{
	*Out = {0, 0, 0};
}

void SndMicrophoneSource::Velocity(INT, SndFloatVector* Out)
{
	*Out = {0, 0, 0};
}

// Not zero, so with the default source the fallback axes in SND_fn_vSynchroSound are not used.
void SndMicrophoneSource::Front(INT, SndFloatVector* Out)
{
	*Out = {0, 0, 1};
}

void SndMicrophoneSource::Right(INT, SndFloatVector* Out)
{
	*Out = {1, 0, 0};
}
