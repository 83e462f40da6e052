/*
 * Starts, updates, pauses, stops and frees the records of playing sound events. StartEvent either
 * acts at once (stop, volume, effect) or builds a record: a resource record owns a player, while a
 * switch or StopNGo record owns at most one child, which may itself have a child. Top-level
 * records alone enter the global playing list, after they have started; children hang from their
 * parent with no owner list. Update returns false when it has freed the record, so the caller must
 * drop its pointer. Freeing a record corrects list walks in progress through registered cursors.
 */
#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/data/SndSource.h"
#include "sound/tumsa/events/SndEventState.h"
#include "sound/tumsa/voices/SndResource.h"

#include <cstdio>
#include <cstring>

namespace
{
	// Compared with the listed records, so children do not count towards it.
	constexpr INT SND_MAX_TOP_LEVEL = 64;
	// -1.0 in fixed point: a duration with this value stands for the project's default fade,
	// looked up when the fade is used.
	constexpr SndFixed SND_DEFAULT_TIME = -0x10000;

	constexpr INT SND_MAX_CURSORS = 8;
	// Addresses of the Next pointers of walks in progress. SndFreeRecord moves those that point at
	// the record it frees, so a walk survives even when stopping one record frees others.
	SndPlayingEvent** GCursors[SND_MAX_CURSORS];
	INT GCursorCount = 0;

	// NoRecord is a success that leaves nothing to track, such as a stop event; SndPlayEvent still
	// hands out an id for it, while Failure gives -1.
	enum class EStart
	{
		Failure,
		Record,
		NoRecord,
	};

	void ReportNotLoaded(const SndEvent* Event)
	{
		char Text[96];
		snprintf(Text, sizeof(Text), "Sound3D cannot play event 0x%x; event is not loaded.", Event->Id());
		SndBreak(SND_ERR_FAILED, Text);
	}

	bool SameSource(const SndPlayingEvent* R, INT Object, INT Type)
	{
		return R->Object == Object && R->Type == Type;
	}

	// The new record belongs to the caller and is in no list. Its zero Owner tells SndFreeRecord
	// to skip the unlinking, so a failed start can free it the same way as a playing one.
	SndPlayingEvent* CreateRecord(INT Kind, INT SubObject, INT Object, INT Type, SndEvent* Event)
	{
		if (GSnd.Playing.Count > SND_MAX_TOP_LEVEL)
		{
			SndReportError(SND_ERR_EVENT_PLAY, "", SND_SEVERITY_ERROR);
			return nullptr;
		}
		SndPlayingEvent* R = (SndPlayingEvent*)SndMalloc(sizeof(SndPlayingEvent));
		if (!R)
			return nullptr;
		memset(R, 0, sizeof(*R));
		R->Alive = 1;
		R->Event = Event;
		R->SubObject = SubObject;
		R->Object = Object;
		R->Type = Type;
		R->PlayingId = SndTakePlayingId();
		R->Kind = Kind;
		// Handles whose zero could be a real value get their "none" markers by hand.
		R->Link = -1;
		R->Player = -1;
		R->FadeInTimer = SND_NO_TIMER;
		R->StopTimer = SND_NO_TIMER;
		R->SwitchValue = -2;
		R->FirstUpdate = 1;
		return R;
	}

	// Places the record right after the first one of the same object and type, else at the tail,
	// which keeps a source's records together. With A1, B1 listed, adding A2 gives A1, A2, B1, and
	// adding A3 then gives A1, A3, A2, B1.
	void Insert(SndPlayingEvent* New)
	{
		SndPlayingList& L = GSnd.Playing;
		SndPlayingEvent* After = nullptr;
		for (SndPlayingEvent* R = L.Head; R; R = R->Next)
			if (SameSource(R, New->Object, New->Type))
			{
				After = R;
				break;
			}
		if (!After)
			After = L.Tail;
		New->Owner = &L;
		New->Prev = After;
		New->Next = After ? After->Next : L.Head;
		if (New->Next)
			New->Next->Prev = New;
		else
			L.Tail = New;
		if (After)
			After->Next = New;
		else
			L.Head = New;
		L.Count++;
	}

	// Linkable sounds of one object and type share a link number; a new source gets the largest
	// number in use plus one, so with 1 and 3 taken it gets 4, and the first gets 1. -1 means not
	// linkable.
	INT LinkNumber(INT Object, INT Type, const SndEvent* Event)
	{
		if (!Event->Get(SND_EVT_LINKABLE))
			return -1;
		INT Largest = 0;
		for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = R->Next)
		{
			// Looks at the record and its direct child, as a switch or StopNGo holds its sound one
			// step down.
			SndPlayingEvent* Look[2] = {R, R->Kind != PLAYING_RESOURCE ? R->Child : nullptr};
			for (SndPlayingEvent* C : Look)
			{
				if (!C || C->Kind != PLAYING_RESOURCE)
					continue;
				if (SameSource(C, Object, Type) && C->Event->Get(SND_EVT_LINKABLE))
					return C->Link;
				if (C->Link > Largest)
					Largest = C->Link;
			}
		}
		return Largest + 1;
	}

	// The fade-in words of a resource event.
	void FadeInWords(INT Type, INT* Duration, INT* Curve)
	{
		switch (Type)
		{
		case EVT_PLAY:
			*Duration = 44, *Curve = 48;
			return;
		case EVT_EXTRA_ALL:
			*Duration = 40, *Curve = 44;
			return;
		default:
			*Duration = 52, *Curve = 56;
			return;
		}
	}

	// Declared ahead because switches and StopNGos start their children through it, and it starts
	// them.
	EStart StartEvent(INT SubObject, INT Object, INT Type, SndEvent* Event, const Snd3DParams* Pre, INT FadeInCurve,
		INT JumpIndex, FLOAT FadeInSeconds, SndPlayingEvent** Out);

	EStart StartResource(INT SubObject, INT Object, INT Type, SndEvent* Event, const Snd3DParams* Pre, INT FadeInCurve,
		INT JumpIndex, FLOAT FadeInSeconds, SndPlayingEvent** Out)
	{
		SndResource* Resource = SndEventResource(Event);
		if (!Resource)
			return EStart::Failure;
		SndPlayingEvent* R = CreateRecord(PLAYING_RESOURCE, SubObject, Object, Type, Event);
		if (!R)
			return EStart::Failure;
		R->Link = LinkNumber(Object, Type, Event);
		R->Pitch = SndInitialPitch(Event);
		R->Resource = Resource;
		SndFixed FadeIn = 0;
		INT Curve = 0;
		// A positive fade-in from the caller overrides the event's own duration and curve
		// together.
		if (FadeInSeconds > 0)
		{
			FadeIn = SndFloatToFixed(FadeInSeconds);
			Curve = FadeInCurve;
		}
		else
		{
			INT DurationWord, CurveWord;
			FadeInWords(Event->Type(), &DurationWord, &CurveWord);
			FadeIn = Event->Get(DurationWord);
			if (FadeIn != 0)
				Curve = Event->Get(CurveWord);
		}
		Snd3DParams Block;
		// A child started during an update reuses the frame's block; a fresh play has none and
		// computes it from the object.
		if (Pre)
			Block = *Pre;
		else
			SndComputeObjectParams(SubObject, Object, Type, &Block);
		SndApplyEventParams(R, &Block);
		if (FadeIn > 0 || FadeIn == SND_DEFAULT_TIME)
		{
			R->FadeInTimer = SND_fn_hCreateTimer();
			R->FadeInDuration = FadeIn;
			R->FadeInCurve = Curve;
			// Starts silent, since the fade is first applied in UpdateResource; otherwise the
			// sound would open at full level.
			Block.Volume = SND_DB_FLOOR;
		}
		Block.ThemeJump = JumpIndex;
		R->Player = SND_fn_vPlaySnd(Resource, R->Link, &Block, Event->Get(SND_EVT_PRIORITY), Event->Get(SND_EVT_QUIET_DROP),
			&GSndLayerValues);
		if (R->Player == -1)
		{
			// Also deletes the fade-in timer made above; the player is already -1, so no handle is
			// stopped.
			SndFreeRecord(R);
			return EStart::Failure;
		}
		// A value of 0 means the player has not begun. The timer is held so the fade does not run
		// out before there is sound; UpdateResource lets it go.
		if (R->FadeInTimer != SND_NO_TIMER && SND_fn_lGetHandleValue(R->Player) == 0)
		{
			SND_fn_vPauseTimer(R->FadeInTimer);
			R->WaitingForPlayer = 1;
		}
		*Out = R;
		return EStart::Record;
	}

	// The answer comes from the resource at the end of the child chain; a record with nothing
	// under it yet can be stopped.
	bool Stoppable(const SndPlayingEvent* R)
	{
		if (R->Kind == PLAYING_RESOURCE)
			return R->Event->Get(SND_EVT_STOPPABLE) != 0;
		return R->Child ? Stoppable(R->Child) : true;
	}

	// A stop request on every top-level record that Match accepts.
	template<class F>
	void StopRequest(F Match, SndFixed Duration, INT Curve)
	{
		// Stopping a StopNGo can free other listed records too, so a plain saved next pointer
		// could dangle; the registered walk is moved on instead.
		FSndPlayingWalk Walk;
		for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = Walk.Next)
		{
			Walk.Next = R->Next;
			if (!Match(R))
				continue;
			// A paused record is freed at once, without a fade.
			if (R->PauseCount > 0)
				SndFreeRecord(R);
			else if (Stoppable(R))
				SndStopRecordWithFade(R, Duration, Curve);
			else
			{
				// An event marked as not stoppable plays on, and pause and resume skip its record
				// from now on.
				R->IgnoredByPause = 1;
				R->Alive = 0;
			}
		}
	}

	// The event a switch takes for a value (null: none).
	SndEvent* SwitchTarget(const SndEvent* Switch, INT Value)
	{
		const INT Count = Switch->Get(24);
		const DWORD Table = Switch->Words[5];
		// The count is limited before the multiplication, so the size checked is at most 4096 * 8
		// = 32768 bytes.
		if (Count > 0 && Count <= SND_SWITCH_MAX_ENTRIES && SndIsEngineMemory(Table, (DWORD)Count * sizeof(SndSwitchEntry)))
		{
			const SndSwitchEntry* Entries = (const SndSwitchEntry*)PlatformPtr(Table);
			for (INT i = 0; i < Count; i++)
			{
				// The first entry with the value decides. If its event is missing or not loaded,
				// nothing is chosen and the default is not tried.
				if (Entries[i].Value != Value)
					continue;
				SndEvent* E = SND_fn_pGetEventById(Entries[i].EventId);
				if (E && E->Get(SND_EVT_LOADED))
					return E;
				char Text[128];
				snprintf(Text, sizeof(Text), "SwitchEvent 0x%x trying to play an unloaded sound event 0x%x.", Switch->Id(),
					Entries[i].EventId);
				SndReportError(SND_ERR_FAILED, Text, SND_SEVERITY_ERROR);
				return nullptr;
			}
		}
		// Without a matching entry or a usable table, the event at word 4 is the default; it may
		// be null.
		return SndEventAt(Switch->Words[4]);
	}

	EStart StartSwitch(INT SubObject, INT Object, INT Type, SndEvent* Event, const Snd3DParams* Pre, INT FadeInCurve,
		INT JumpIndex, FLOAT FadeInSeconds, SndPlayingEvent** Out)
	{
		SndObjectType* T = SndTypeOf(Type);
		const INT Value = T ? T->Source->Parameter(Object, Event->Get(12)) : 0;
		SndEvent* Target = SwitchTarget(Event, Value);
		// No event for this value is not an error, so the play call still returns an id.
		if (!Target)
			return EStart::NoRecord;
		SndPlayingEvent* R = CreateRecord(PLAYING_SWITCH, SubObject, Object, Type, Event);
		if (!R)
			return EStart::Failure;
		R->SwitchValue = Value;
		const EStart Child =
			StartEvent(SubObject, Object, Type, Target, Pre, FadeInCurve, JumpIndex, FadeInSeconds, &R->Child);
		// A child that only acts, such as a stop event, leaves nothing for the switch to hold, so
		// its record goes and the child's result is passed up.
		if (Child != EStart::Record)
		{
			SndFreeRecord(R);
			return Child;
		}
		*Out = R;
		return EStart::Record;
	}

	EStart StartStopNGo(INT SubObject, INT Object, INT Type, SndEvent* Event, const Snd3DParams* Pre, INT FadeInCurve,
		INT JumpIndex, FLOAT FadeInSeconds, SndPlayingEvent** Out)
	{
		SndPlayingEvent* R = CreateRecord(PLAYING_STOPNGO, SubObject, Object, Type, Event);
		if (!R)
			return EStart::Failure;
		SndEvent* StopEvent = SndEventAt(Event->Words[2]);
		SndEvent* GoEvent = SndEventAt(Event->Words[3]);
		const SndFixed EventFade = Event->Get(16);
		const bool StopEvery = Event->Get(28) != 0;
		// Decides whether the go event must wait for the stopped sounds to end. The default fade
		// waits when the project's stop fade is not zero; an explicit one waits if it is not zero,
		// word 24 is zero, and the stop covers the whole source or names a stoppable event.
		bool Wait;
		if (EventFade == SND_DEFAULT_TIME)
			Wait = SND_fn_xGetDefaultFadeDuration(SND_FADE_STOP) != 0;
		else
			Wait = EventFade != 0 && Event->Get(24) == 0 &&
				(StopEvery || (StopEvent && StopEvent->Get(SND_EVT_STOPPABLE)));
		SndFixed Fade = EventFade;
		INT Curve = Event->Get(20);
		// For a StopNGo the caller's fade time replaces the fade of the stopped sounds; the go
		// event itself is started without an override.
		if (FadeInSeconds > 0)
		{
			Fade = SndFloatToFixed(FadeInSeconds);
			Curve = FadeInCurve;
		}
		// The new StopNGo record is not listed yet, so it cannot match and stop itself.
		auto Match = [&](const SndPlayingEvent* P) {
			return SameSource(P, Object, Type) && (StopEvery || P->Event == StopEvent);
		};
		if (Wait)
		{
			// The ids are gathered before the stop request, because that request may free matching
			// records at once. Ids are kept instead of pointers, so a freed record is simply no
			// longer found.
			for (SndPlayingEvent* P = GSnd.Playing.Head; P; P = P->Next)
			{
				if (!Match(P))
					continue;
				SndAwaitedId* Node = (SndAwaitedId*)SndMalloc(sizeof(SndAwaitedId));
				if (!Node)
				{
					// With the list dropped the count is 0, so the code falls through and starts
					// the go event without waiting.
					for (SndAwaitedId *A = R->AwaitedHead, *Next; A; A = Next)
					{
						Next = A->Next;
						SndFree(A);
					}
					R->AwaitedHead = R->AwaitedTail = nullptr;
					R->AwaitedCount = 0;
					SndReportError(SND_ERR_MEMORY, "Cannot launch StopNGo event correctly, out of memory.", SND_SEVERITY_ERROR);
					break;
				}
				Node->Id = P->PlayingId;
				Node->Next = nullptr;
				Node->Prev = R->AwaitedTail;
				if (R->AwaitedTail)
					R->AwaitedTail->Next = Node;
				else
					R->AwaitedHead = Node;
				R->AwaitedTail = Node;
				R->AwaitedCount++;
			}
			if (R->AwaitedCount > 0)
			{
				// The record is returned without a child; UpdateStopNGo starts the go event later.
				StopRequest(Match, Fade, Curve);
				*Out = R;
				return EStart::Record;
			}
		}
		StopRequest(Match, Fade, Curve);
		if (!GoEvent)
		{
			SndFreeRecord(R);
			return EStart::NoRecord;
		}
		const EStart Child = StartEvent(SubObject, Object, Type, GoEvent, Pre, 0, JumpIndex, 0.0f, &R->Child);
		if (Child != EStart::Record)
		{
			SndFreeRecord(R);
			return Child;
		}
		*Out = R;
		return EStart::Record;
	}

	EStart StartEvent(INT SubObject, INT Object, INT Type, SndEvent* Event, const Snd3DParams* Pre, INT FadeInCurve,
		INT JumpIndex, FLOAT FadeInSeconds, SndPlayingEvent** Out)
	{
		*Out = nullptr;
		const INT Kind = Event->Type();
		if (Kind < EVT_PLAY || Kind > EVT_SWITCH)
		{
			SndReportError(SND_ERR_RESOURCE_PLAY, "", SND_SEVERITY_ERROR);
			return EStart::Failure;
		}
		if (!Event->Get(SND_EVT_LOADED))
		{
			ReportNotLoaded(Event);
			return EStart::Failure;
		}
		switch (Kind)
		{
		case EVT_PLAY:
		case EVT_EXTRA_PITCH:
		case EVT_EXTRA_VOLUME:
		case EVT_EXTRA_PAN:
		case EVT_EXTRA_ALL:
			return StartResource(SubObject, Object, Type, Event, Pre, FadeInCurve, JumpIndex, FadeInSeconds, Out);
		case EVT_STOP:
		{
			const SndEvent* Target = SndEventAt(Event->Words[2]);
			// Events are matched by address, so this stops sounds whose top-level event is the
			// target, not those playing it as a child.
			StopRequest([&](const SndPlayingEvent* P) { return SameSource(P, Object, Type) && P->Event == Target; },
				Event->Get(12), Event->Get(16));
			return EStart::NoRecord;
		}
		case EVT_STOP_OBJECT:
			StopRequest([&](const SndPlayingEvent* P) { return SameSource(P, Object, Type); }, Event->Get(8), Event->Get(12));
			return EStart::NoRecord;
		case EVT_STOPNGO:
			return StartStopNGo(SubObject, Object, Type, Event, Pre, FadeInCurve, JumpIndex, FadeInSeconds, Out);
		case EVT_EFFECT:
		{
			// The effect's key as the data stores it (nothing resolves it);
			// -1 is none.
			const DWORD Key = Event->Words[2];
			SndSetEffect(Key == 0xFFFFFFFFu ? 0 : Key);
			return EStart::NoRecord;
		}
		case EVT_VOLUME:
		{
			SndFixed Duration = Event->Get(16);
			INT Curve = Event->Get(20);
			// Resolved here because the volume functions take the duration literally; -1.0 would
			// count as a fade already over.
			if (Duration == SND_DEFAULT_TIME)
			{
				Duration = SND_fn_xGetDefaultFadeDuration(SND_FADE_VOLUME);
				Curve = SND_fn_lGetDefaultFadeCurve(SND_FADE_VOLUME);
			}
			const SndFixed Target = Event->Get(12);
			// The scope is chosen in this order: a track when word 24 is not -1, the whole type
			// when word 8 is set, else the single object.
			if (Event->Get(24) != -1)
				SndTrackVolume(Target, Duration, Curve, Event->Get(24), Event->Get(28));
			else if (Event->Get(8))
			{
				if (SndObjectType* T = SndTypeOf(Type))
					SndTypeVolumeFade(T, Target, Curve, Duration);
			}
			else
				ChangeVolumeForObjectWithFade(Object, Type, Target, Curve, Duration);
			return EStart::NoRecord;
		}
		// The range check above leaves only the switch type for this case.
		default:
			return StartSwitch(SubObject, Object, Type, Event, Pre, FadeInCurve, JumpIndex, FadeInSeconds, Out);
		}
	}

	// The players under a record.
	void PausePlayers(SndPlayingEvent* R)
	{
		if (R->Kind == PLAYING_RESOURCE)
			SND_fn_vPauseHandle(R->Player);
		else if (R->Child)
			PausePlayers(R->Child);
	}

	void ResumePlayers(SndPlayingEvent* R)
	{
		if (R->Kind == PLAYING_RESOURCE)
			SND_fn_vResumeHandle(R->Player);
		else if (R->Child)
			ResumePlayers(R->Child);
	}

	bool Update(SndPlayingEvent* R, const Snd3DParams& Frame);

	// A switch's or StopNGo's child update: false when the parent went.
	bool UpdateChild(SndPlayingEvent* R, const Snd3DParams& Frame)
	{
		if (!R->Child)
			return true;
		if (!Update(R->Child, Frame))
		{
			// The child has already been freed, so the pointer must be cleared first;
			// SndFreeRecord would otherwise free it again.
			R->Child = nullptr;
			SndFreeRecord(R);
			return false;
		}
		// Resumed after the update, so the player continues with current parameters.
		if (R->ResumePending)
		{
			ResumePlayers(R->Child);
			R->ResumePending = 0;
		}
		return true;
	}

	bool UpdateResource(SndPlayingEvent* R, const Snd3DParams& Frame)
	{
		Snd3DParams P = Frame;
		SndApplyEventParams(R, &P);
		// Cleared after the parameters are applied, so the first update still reads the
		// first-update switch mask.
		R->FirstUpdate = 0;
		if (R->StopTimer != SND_NO_TIMER)
		{
			SndFixed D = R->StopDuration;
			INT Curve = R->StopCurve;
			// The default is looked up on each update, so a changed project setting reaches fades
			// already running.
			if (D == SND_DEFAULT_TIME)
			{
				D = SND_fn_xGetDefaultFadeDuration(SND_FADE_STOP);
				Curve = SND_fn_lGetDefaultFadeCurve(SND_FADE_STOP);
			}
			const SndFixed T = SND_fn_xGetTimerElapsed(R->StopTimer);
			// Also catches a duration of 0 before the division below.
			if (T >= D)
			{
				SndFreeRecord(R);
				return false;
			}
			// The curve gets the share still left: with 0.5 of 2.0 elapsed that is 0.75, falling
			// to 0 at the end.
			P.Volume = SndAddDb(P.Volume, SND_fn_xCurve(SND_fn_xDiv(D - T, D), Curve));
		}
		if (R->FadeInTimer != SND_NO_TIMER)
		{
			if (R->WaitingForPlayer)
			{
				const SndFixed Position = SND_fn_lGetHandleValue(R->Player);
				// The player has begun, or reports -1.0, so the held fade-in may run.
				if (Position == -SND_FIXED_ONE || Position > 0)
				{
					SND_fn_vResumeTimer(R->FadeInTimer);
					R->WaitingForPlayer = 0;
				}
			}
			SndFixed D = R->FadeInDuration;
			INT Curve = R->FadeInCurve;
			if (D == SND_DEFAULT_TIME)
			{
				D = SND_fn_xGetDefaultFadeDuration(SND_FADE_IN);
				Curve = SND_fn_lGetDefaultFadeCurve(SND_FADE_IN);
			}
			const SndFixed T = SND_fn_xGetTimerElapsed(R->FadeInTimer) + R->FadeInOffset;
			if (T < D)
				P.Volume = SndAddDb(P.Volume, SND_fn_xCurve(SND_fn_xDivFloat(T, D), Curve));
			else
			{
				SND_fn_vDeleteTimer(R->FadeInTimer);
				R->FadeInTimer = SND_NO_TIMER;
			}
		}
		// Placed after the fades, so a stop fade that runs out frees the record even while it is
		// paused.
		if (R->PauseCount > 0)
			return true;
		if (!SND_fn_lUpdateHandle(R->Player, &P, &GSndLayerValues))
		{
			// The player has ended by itself; -1 keeps SndFreeRecord from stopping the handle
			// again.
			R->Player = -1;
			SndFreeRecord(R);
			return false;
		}
		if (R->ResumePending)
		{
			SND_fn_vResumeHandle(R->Player);
			R->ResumePending = 0;
		}
		return true;
	}

	bool UpdateSwitch(SndPlayingEvent* R, const Snd3DParams& Frame)
	{
		SndEvent* E = R->Event;
		// Word 8 tells whether the switch follows its parameter while playing; without it the
		// choice made at the start stays.
		if (E->Get(8))
		{
			SndObjectType* T = SndTypeOf(R->Type);
			const INT Value = T ? T->Source->Parameter(R->Object, E->Get(12)) : 0;
			if (Value != R->SwitchValue)
			{
				if (R->Child)
				{
					SndFreeRecord(R->Child);
					R->Child = nullptr;
				}
				// SwitchValue is left as it was, so an update after the pause compares again and
				// can start the new choice.
				if (R->PauseCount > 0)
					return true;
				SndEvent* Target = SwitchTarget(E, Value);
				// The child starts from this frame's block, and its fade-in comes from its own
				// event. When nothing results, the switch record ends as well.
				if (Target &&
					StartEvent(R->SubObject, R->Object, R->Type, Target, &Frame, 0, 0, 0.0f, &R->Child) == EStart::Record)
				{
					R->SwitchValue = Value;
					return true;
				}
				R->Child = nullptr;
				SndFreeRecord(R);
				return false;
			}
		}
		return UpdateChild(R, Frame);
	}

	bool StillInList(INT Id)
	{
		return SndFindPlaying(Id) != nullptr;
	}

	void FreeAwaited(SndPlayingEvent* R)
	{
		for (SndAwaitedId *A = R->AwaitedHead, *Next; A; A = Next)
		{
			Next = A->Next;
			SndFree(A);
		}
		R->AwaitedHead = R->AwaitedTail = nullptr;
		R->AwaitedCount = 0;
	}

	bool UpdateStopNGo(SndPlayingEvent* R, const Snd3DParams& Frame)
	{
		if (!R->Child)
		{
			if (R->PauseCount > 0)
				return true;
			// One awaited sound that has left the list is enough to start the go event, even if
			// others are still fading.
			bool Gone = R->AwaitedCount == 0;
			for (SndAwaitedId* A = R->AwaitedHead; A && !Gone; A = A->Next)
				Gone = !StillInList(A->Id);
			if (!Gone)
				return true;
			// Dropped before the go event starts, so freeing the StopNGo later no longer stops the
			// sounds it waited for.
			FreeAwaited(R);
			SndEvent* GoEvent = SndEventAt(R->Event->Words[3]);
			if (!GoEvent || StartEvent(R->SubObject, R->Object, R->Type, GoEvent, &Frame, 0, 0, 0.0f, &R->Child) != EStart::Record)
			{
				R->Child = nullptr;
				SndFreeRecord(R);
				return false;
			}
			return true;
		}
		return UpdateChild(R, Frame);
	}

	bool Update(SndPlayingEvent* R, const Snd3DParams& Frame)
	{
		switch (R->Kind)
		{
		case PLAYING_RESOURCE:
			return UpdateResource(R, Frame);
		case PLAYING_SWITCH:
			return UpdateSwitch(R, Frame);
		default:
			return UpdateStopNGo(R, Frame);
		}
	}

	bool PlaysEvent(const SndPlayingEvent* R, const SndEvent* Event)
	{
		// Follows the chain down from the record; a resource is its last link.
		for (; R; R = R->Kind == PLAYING_RESOURCE ? nullptr : R->Child)
			if (R->Event == Event)
				return true;
		return false;
	}
}

FSndPlayingWalk::FSndPlayingWalk()
{
	// Walks must end in the reverse order of their creation, as local variables do, because the
	// destructor just lowers the count.
	if (GCursorCount < SND_MAX_CURSORS)
	{
		GCursors[GCursorCount++] = &Next;
		Registered = true;
	}
}

FSndPlayingWalk::~FSndPlayingWalk()
{
	if (Registered)
		GCursorCount--;
}

INT SndPlayEvent(INT SubObject, INT Object, INT Type, SndEvent* Event, INT FadeInCurve, INT JumpIndex, FLOAT FadeInSeconds)
{
	if (!GSnd.Initialised || !Event)
		return -1;
	// The object plays again, so its earlier records must not take its volume entry with them when
	// they end.
	for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = R->Next)
		if (SameSource(R, Object, Type))
			R->DropObjectVolume = 0;
	if (!Event->Get(SND_EVT_LOADED))
	{
		ReportNotLoaded(Event);
		return -1;
	}
	SndPlayingEvent* Record = nullptr;
	const EStart Start = StartEvent(SubObject, Object, Type, Event, nullptr, FadeInCurve, JumpIndex, FadeInSeconds, &Record);
	INT Result = -1;
	if (Start == EStart::Record)
	{
		// Inserted after the start, so the event's own stop requests and link search do not meet
		// its record.
		Insert(Record);
		Result = Record->PlayingId;
	}
	else if (Start == EStart::NoRecord)
		Result = SndTakePlayingId();
	// Remembered whenever the start was attempted, even if it failed.
	if (SndObjectType* T = SndTypeOf(Type))
		T->LastEvent = Event;
	return Result;
}

void SndStopRecordWithFade(SndPlayingEvent* R, SndFixed Duration, INT Curve)
{
	if (Duration == 0)
	{
		SndFreeRecord(R);
		return;
	}
	switch (R->Kind)
	{
	case PLAYING_RESOURCE:
	{
		if (R->StopTimer == SND_NO_TIMER)
		{
			R->StopTimer = SND_fn_hCreateTimer();
			if (R->StopTimer == SND_NO_TIMER)
			{
				// No stopwatch for the fade: the record stops at once.
				SndFreeRecord(R);
				return;
			}
			R->StopDuration = Duration;
			R->StopOffset = 0;
		}
		else
		{
			// A second stop can shorten a running fade but not lengthen it. With 1 of 4 seconds
			// gone, a stop of 2 seconds beats the 3 left, so the total becomes 2 + 1 = 3; a stop
			// of 5 seconds changes only the curve.
			const SndFixed Effective =
				R->StopDuration == SND_DEFAULT_TIME ? SND_fn_xGetDefaultFadeDuration(SND_FADE_STOP) : R->StopDuration;
			const SndFixed Wanted = Duration == SND_DEFAULT_TIME ? SND_fn_xGetDefaultFadeDuration(SND_FADE_STOP) : Duration;
			const SndFixed Elapsed = SND_fn_xGetTimerElapsed(R->StopTimer);
			if (Wanted < Effective - Elapsed)
				R->StopDuration = Wanted + Elapsed;
		}
		R->StopCurve = Curve;
		return;
	}
	case PLAYING_SWITCH:
		if (R->Child)
			SndStopRecordWithFade(R->Child, Duration, Curve);
		return;
	default:
		if (R->Child)
			SndStopRecordWithFade(R->Child, Duration, Curve);
		else
			SndFreeRecord(R);
		return;
	}
}

void SndPauseRecord(SndPlayingEvent* R)
{
	if (R->IgnoredByPause)
		return;
	// Pauses are counted: the first one reaches the players, and as many resumes are needed to
	// undo them.
	if (R->PauseCount++ == 0)
		PausePlayers(R);
}

void SndResumeRecord(SndPlayingEvent* R)
{
	if (R->IgnoredByPause || R->PauseCount == 0)
		return;
	if (--R->PauseCount > 0)
		return;
	// Left to the next update, so the player gets fresh parameters before it is heard again.
	if (SndRecordUpdated(R))
		R->ResumePending = 1;
	else
		// Records that get no updates resume at once.
		ResumePlayers(R);
}

FLOAT SndRecordPosition(SndPlayingEvent* R)
{
	switch (R->Kind)
	{
	case PLAYING_RESOURCE:
	{
		const SndFixed V = SND_fn_lGetHandleValue(R->Player);
		if (V == -0x20000)
			return -2.0f;
		if (V == -0x10000)
			return -1.0f;
		// 0x18000 gives 1.5; the negative values above are passed on as markers, not positions.
		return (FLOAT)V / 65536.0f;
	}
	case PLAYING_SWITCH:
		return R->Child ? SndRecordPosition(R->Child) : -1.0f;
	default:
		// A StopNGo still waiting reports 0.0, as if at its beginning, while a switch without a
		// child reports -1.0.
		return R->Child ? SndRecordPosition(R->Child) : 0.0f;
	}
}

bool SndRecordStoppable(const SndPlayingEvent* R)
{
	return Stoppable(R);
}

// The resource at the end of the chain decides; a record without a child needs updates so that it
// can start one.
bool SndRecordUpdated(const SndPlayingEvent* R)
{
	if (R->Kind == PLAYING_RESOURCE)
		return R->Event->Get(SND_EVT_UPDATED) != 0;
	return R->Child ? SndRecordUpdated(R->Child) : true;
}

void SndUpdateRecord(SndPlayingEvent* R, const Snd3DParams& Frame)
{
	Update(R, Frame);
}

bool SndRecordStillPlays(SndPlayingEvent* R)
{
	if (R->Kind == PLAYING_RESOURCE)
	{
		if (R->Player == -1)
			return false;
		if (SND_fn_lContinueHandle(R->Player))
			return true;
		// Forgotten once it has ended, so a later free does not stop the handle.
		R->Player = -1;
		return false;
	}
	if (R->Child)
		return SndRecordStillPlays(R->Child);
	// A record without a child, such as a waiting StopNGo, goes by its own flag.
	return R->Alive != 0;
}

void SndFreeRecord(SndPlayingEvent* R)
{
	// Done before anything is freed. If the record moved to is freed further down, its own call
	// moves the cursors on again.
	for (INT i = 0; i < GCursorCount; i++)
		if (*GCursors[i] == R)
			*GCursors[i] = R->Next;
	switch (R->Kind)
	{
	case PLAYING_RESOURCE:
		if (R->Player != -1)
			SND_fn_vStopHandle(R->Player);
		R->Player = -1;
		SND_fn_vDeleteTimer(R->FadeInTimer);
		SND_fn_vDeleteTimer(R->StopTimer);
		R->FadeInTimer = R->StopTimer = SND_NO_TIMER;
		break;
	case PLAYING_SWITCH:
		if (R->Child)
			SndFreeRecord(R->Child);
		break;
	default:
		// The awaited sounds end together with the StopNGo. They are freed before the unlinking
		// below, because removing them can change this record's neighbours.
		for (SndAwaitedId* A = R->AwaitedHead; A; A = A->Next)
			if (SndPlayingEvent* P = SndFindPlaying(A->Id); P && P != R)
				SndFreeRecord(P);
		FreeAwaited(R);
		if (R->Child)
			SndFreeRecord(R->Child);
		break;
	}
	R->Child = nullptr;
	// Children and records that never finished starting have no owner and skip this.
	if (R->Owner)
	{
		SndPlayingList* L = R->Owner;
		if (R->Prev)
			R->Prev->Next = R->Next;
		else
			L->Head = R->Next;
		if (R->Next)
			R->Next->Prev = R->Prev;
		else
			L->Tail = R->Prev;
		L->Count--;
	}
	if (R->DropObjectVolume)
		if (SndObjectType* T = SndTypeOf(R->Type))
		{
			bool Other = false;
			// The volume entry is shared by the whole source, so it goes only when no other listed
			// record has the same object and type.
			for (SndPlayingEvent* P = GSnd.Playing.Head; P && !Other; P = P->Next)
				Other = P != R && SameSource(P, R->Object, R->Type);
			if (!Other)
				SndRemoveObjectVolume(T, R->Object);
		}
	SndFree(R);
}

SndPlayingEvent* SndFindPlaying(INT PlayingId)
{
	for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = R->Next)
		if (R->PlayingId == PlayingId)
			return R;
	return nullptr;
}

// Frees the records that play the event, directly or through a child, so that none keeps a pointer
// to data being unloaded.
void SndUnloadEventRecords(SndEvent* Event)
{
	FSndPlayingWalk Walk;
	for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = Walk.Next)
	{
		Walk.Next = R->Next;
		// A switch or StopNGo whose child plays the event goes with it.
		if (!PlaysEvent(R, Event))
			continue;
		char Text[192];
		snprintf(Text, sizeof(Text),
			"WARNING: Event 0x%x needed to be stopped because it is beign unloaded. The gamedata should be modified so that "
			"never happens again.",
			Event->Id());
		SndBreak(SND_ERR_FAILED, Text);
		SndFreeRecord(R);
	}
	// The types remember their last event by address, which must not outlive it.
	for (INT i = 0; i < GSnd.TypeCount; i++)
		if (GSnd.Types[i].LastEvent == Event)
			GSnd.Types[i].LastEvent = nullptr;
}
