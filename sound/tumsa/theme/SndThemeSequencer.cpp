/*
 * Turns themes into playlists and feeds their parts to a transition voice. Starting a theme hands
 * the voice its first part; from then on the advance hook chooses and queues each following part,
 * and the part-started hook takes the finished one off. Pending mirrors the voice's queue, so
 * Current (the instance parts are queued from) can already be the new theme while Playing (the one
 * heard) is still the old. Replaced or ended instances wait in Retired, because callers still hold
 * their handles, and go when they are asked about after falling silent, or when their state is
 * stopped or destroyed.
 */
#include "sound/tumsa/theme/SndThemeSequencer.h"
#include "sound/tumsa/base/SndCounters.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/data/SndSource.h"
#include "sound/tumsa/events/SndPlayback.h"
#include "sound/tumsa/theme/SndThemeGlue.h"
#include "sound/tumsa/voices/SndResource.h"

#include <new>

namespace
{
	SndFixed Duration(const SndResource* R)
	{
		return R ? SND_fn_lGetResourceDuration(R) : 0;
	}

	SndFixed AddDb(SndFixed A, SndFixed B)
	{
		// Summed in 64 bits, since two large 32-bit values could overflow before the limits are
		// applied.
		const int64_t S = (int64_t)A + B;
		if (S < SND_DB_FLOOR)
			return SND_DB_FLOOR;
		return S > 0x7FFFFFFF ? 0x7FFFFFFF : (SndFixed)S;
	}

	// The parameters with the theme's volume, applied only when negative.
	Snd3DParams ThemeParams(const SndResource* Theme, const Snd3DParams* Params)
	{
		// Works on a copy, so the caller's parameters stay as they were. A volume of -3 dB with a
		// theme offset of -6 dB gives -9 dB; an offset of +6 dB changes nothing.
		Snd3DParams P = Params ? *Params : SndDefault2DParams();
		if (Theme && Theme->VolumeOffset < 0)
			P.Volume = AddDb(P.Volume, Theme->VolumeOffset);
		return P;
	}

	SndThemeInstance* InstanceOf(INT Handle)
	{
		// Both -1 (a failed start) and 0 mean no instance. Any other handle is only turned into a
		// pointer here: callers must let SndThemeStateOf find it in a state before they read
		// through it.
		if (Handle == -1 || Handle == 0)
			return nullptr;
		return (SndThemeInstance*)PlatformPtr((DWORD)Handle);
	}

	template<class T>
	T* New()
	{
		// The parentheses in T() matter: they zero the members of a new state or instance, and
		// SND_fn_lThemePlay relies on Current, Next and the fade flags starting out as null and 0.
		void* Memory = SndMalloc(sizeof(T));
		return Memory ? new (Memory) T() : nullptr;
	}

	template<class T>
	void Delete(T* Object)
	{
		if (!Object)
			return;
		Object->~T();
		SndFree(Object);
	}

	// The part after Cell in the instance's order: after the playlist's
	// last part an endless theme goes on at its loop start, another theme
	// with its ending part (or none); the ending part repeats.
	SndThemeCell* PartAfter(const SndThemeInstance* I, SndThemeCell* Cell)
	{
		if (!Cell)
			return I->Playlist.Head;
		if (Cell == I->Ending)
			return I->Ending;
		// A cell that belongs to another instance must not be followed through its Next, which
		// would lead along the other playlist; this instance then starts at its head.
		bool Listed = false;
		for (SndThemeCell* C = I->Playlist.Head; C; C = C->Next)
			if (C == Cell)
			{
				Listed = true;
				break;
			}
		if (!Listed)
			return I->Playlist.Head;
		if (Cell->Next)
			return Cell->Next;
		// A loop start outside the playlist falls back to the head, so an endless theme with any
		// part at all never runs out.
		if (I->Theme->Theme.PassCount == 0)
			return I->Playlist.At(I->Theme->Theme.LoopStart) ? I->Playlist.At(I->Theme->Theme.LoopStart) : I->Playlist.Head;
		return I->Ending;
	}

	// Index N of the playlist (N counts as 0 when not below its length),
	// with the durations of the parts passed over.
	SndThemeCell* WalkTo(const SndThemeInstance* I, DWORD N, SndFixed* Passed)
	{
		*Passed = 0;
		// With parts of 10, 20 and 30 s, N = 2 gives the third part and 30 s passed; N = 3 wraps
		// to the first part and 0 s.
		if (N >= (DWORD)I->Playlist.Count)
			N = 0;
		SndThemeCell* C = I->Playlist.Head;
		for (DWORD k = 0; k < N && C; k++)
		{
			*Passed += Duration(C->Element);
			C = C->Next;
		}
		if (!C)
		{
			*Passed = 0;
			return I->Playlist.Head;
		}
		return C;
	}

	bool IsRetired(const SndThemeState* S, const SndThemeInstance* I)
	{
		return S->Retired.Find(const_cast<SndThemeInstance*>(I)) != nullptr;
	}

	void Retire(SndThemeState* S, SndThemeInstance* I)
	{
		// An instance is listed once only, as DestroyState destroys every entry and a duplicate
		// would be freed twice.
		if (I && !IsRetired(S, I))
			S->Retired.PushBack(I);
	}

	// Destroys an instance the state holds, with every reference to it.
	void DropInstance(SndThemeState* S, SndThemeInstance* I)
	{
		if (!I)
			return;
		if (auto* Node = S->Retired.Find(I))
			S->Retired.Remove(Node);
		if (S->Current == I)
			S->Current = nullptr;
		if (S->Next == I)
			S->Next = nullptr;
		if (S->Playing == I)
			S->Playing = nullptr;
		// Pending cells can be nodes of this instance's playlist or its ending cell, so their
		// entries go before the instance does.
		for (auto* Node = S->Pending.Head; Node;)
		{
			auto* Following = Node->Next;
			if (Node->Element.Instance == I)
				S->Pending.Remove(Node);
			Node = Following;
		}
		SndThemeDestroyInstance(I);
	}

	bool IsEmpty(const SndThemeState* S)
	{
		// Retired instances count too: the state stays alive as long as somebody may still ask
		// about one of them.
		return !S->Current && !S->Next && S->Retired.Count == 0;
	}

	void DestroyState(SndThemeState* S)
	{
		// The voice was started with this state as its hook argument, so it is stopped before the
		// memory is given back.
		if (S->Voice != -1)
			SND_fn_vStopTransition(S->Voice);
		S->Voice = -1;
		while (S->Retired.Count > 0)
			SndThemeDestroyInstance(S->Retired.PopFront());
		if (S->Current)
			SndThemeDestroyInstance(S->Current);
		if (S->Next && S->Next != S->Current)
			SndThemeDestroyInstance(S->Next);
		S->Pending.Clear();
		Delete(S);
	}

	void RemoveEmptyStates(CSndThemeList* List)
	{
		for (auto* Node = List->States.Head; Node;)
		{
			// Read before the removal, which takes the node out of the list. Callers must not use
			// a state after this pass unless it still holds an instance.
			auto* Following = Node->Next;
			if (IsEmpty(Node->Element))
			{
				SndThemeState* S = Node->Element;
				List->States.Remove(Node);
				DestroyState(S);
			}
			Node = Following;
		}
	}

	// The part heard now: the oldest one handed to the voice.
	SndResource* HeardPart(const SndThemeState* S)
	{
		if (S->Pending.Head && S->Pending.Head->Element.Cell)
			return S->Pending.Head->Element.Cell->Element;
		return S->CurrentCell ? S->CurrentCell->Element : nullptr;
	}

	// The theme whose fades apply: the one whose parts are queued.
	const SndResource* FadingTheme(const SndThemeState* S)
	{
		// EndState clears Current while queued parts may still sound; the theme being heard then
		// stands in.
		if (S->Current)
			return S->Current->Theme;
		return S->Playing ? S->Playing->Theme : nullptr;
	}

	void FadeMaskedTracks(const SndResource* Theme, const SndResource* Part, SndFixed Over)
	{
		// The count is limited to the supported tracks, which also bounds the shift below. Bit t
		// of the mask stands for track t: a mask of 5 fades tracks 0 and 2.
		const INT Tracks = Part->MultiTrack.TrackCount > SND_MULTITRACK_MAX_TRACKS ? SND_MULTITRACK_MAX_TRACKS
																				   : Part->MultiTrack.TrackCount;
		for (INT t = 0; t < Tracks; t++)
			if (Theme->Theme.TrackMask & (1u << t))
				SndFadeTrack(SND_DB_FLOOR, Over, Theme->Theme.FadeOutCurve, t, Part->Length);
	}

	SndFixed Remaining(const SndThemeState* S, const SndResource* Part)
	{
		// Without a voice the whole part remains, and a negative position counts as its start. A
		// 30 s part heard for 12 s leaves 18 s.
		const SndFixed Position = S->Voice == -1 ? 0 : SND_fn_lGetTransitionValue(S->Voice);
		return Duration(Part) - (Position < 0 ? 0 : Position);
	}

	// The fade before a switch in mode 3: only over a MultiTrack part.
	void DecideFade(SndThemeState* S)
	{
		const SndResource* Part = HeardPart(S);
		const SndResource* Theme = FadingTheme(S);
		if (!Part || !Theme || Part->Type != SND_RESOURCE_MULTITRACK)
			return;
		// An immediate fade starts at once and takes its full duration, however much of the part
		// is left.
		if (Theme->Theme.ImmediateFade)
		{
			FadeMaskedTracks(Theme, Part, Theme->Theme.FadeOutDuration);
			S->TracksFaded = 1;
			return;
		}
		// With a 4 s fade and 10 s left, the fade is put off and SND_fn_vThemeUpdate starts it
		// near the end of the part. With only 3 s left and nothing queued behind, it is shortened
		// to 3 s and starts now.
		const SndFixed Left = Remaining(S, Part);
		if (Theme->Theme.FadeOutDuration < Left)
			S->FadePending = 1;
		else if (S->Pending.Count > 1)
		{
			// Parts already queued after the one heard: decided again at
			// the next part.
			S->FadePending = 1;
			// Makes the per-frame check skip this state until SND_fn_vThemeOnAdvance has queued
			// another part and clears the flag.
			S->FadeDone = 1;
		}
		else
		{
			FadeMaskedTracks(Theme, Part, Left);
			S->TracksFaded = 1;
		}
	}

	void RestoreTracks(SndThemeState* S, const SndResource* Theme)
	{
		const SndResource* Part = HeardPart(S);
		if (Part && Theme && Part->Type == SND_RESOURCE_MULTITRACK)
		{
			const INT Tracks = Part->MultiTrack.TrackCount > SND_MULTITRACK_MAX_TRACKS ? SND_MULTITRACK_MAX_TRACKS
																					   : Part->MultiTrack.TrackCount;
			for (INT t = 0; t < Tracks; t++)
			{
				// Only the tracks the mask had faded rise over time; the others are set to 0 dB
				// with no fade.
				const SndFixed Over = Theme->Theme.TrackMask & (1u << t) ? Theme->Theme.FadeInDuration : 0;
				SndFadeTrack(0, Over, Theme->Theme.FadeOutCurve, t, Part->Length);
			}
		}
		S->TracksFaded = 0;
	}

	// The next part and the status of the choice; null once ended.
	SndThemeCell* ChooseNext(SndThemeState* S, INT* Status)
	{
		*Status = S->Status;
		if (S->Status == SND_THEME_STATUS_ENDED)
			return nullptr;
		SndThemeInstance* Cur = S->Current;
		SndThemeInstance* Next = S->Next;
		SndFixed Passed = 0;
		if (Next && Cur)
		{
			// The switch mode of the theme being left decides, not that of the theme waiting.
			const bool Mode3 = Cur->Theme->Theme.SwitchMode == 3;
			// True until the ending part has been chosen. Once it is CurrentCell, the next call
			// goes on to the waiting theme instead of giving the ending again.
			const bool EndingFirst = Cur->Ending && Cur->Ending != S->CurrentCell;
			if (Next->JumpIndex == SND_THEME_NO_JUMP)
			{
				if (Mode3)
				{
					// The new theme enters one part further on than the old one has reached: from
					// index 2 it enters at index 3, or at 0 when it has only three parts.
					SndThemeCell* C = WalkTo(Next, Cur->CurrentIndex + 1, &Passed);
					// The parts jumped over still count as playing time, so the new theme's
					// position is measured from its own start. Calling this function twice for one
					// switch would count them twice.
					S->TimeOffset += Passed;
					*Status = SND_THEME_STATUS_SWITCHED;
					return C;
				}
				if (EndingFirst)
				{
					*Status = SND_THEME_STATUS_ENDING;
					return Cur->Ending;
				}
				*Status = SND_THEME_STATUS_LINKED;
				return Next->Playlist.Head;
			}
			if (!Mode3 && EndingFirst)
			{
				*Status = SND_THEME_STATUS_ENDING;
				return Cur->Ending;
			}
			SndThemeCell* C = WalkTo(Next, Next->JumpIndex, &Passed);
			S->TimeOffset += Passed;
			*Status = Mode3 ? SND_THEME_STATUS_SWITCHED : SND_THEME_STATUS_LINKED;
			return C;
		}
		*Status = SND_THEME_STATUS_NEXT;
		if (!Cur)
			return nullptr;
		return PartAfter(Cur, S->CurrentCell);
	}

	void EndState(SndThemeState* S)
	{
		// Retired rather than destroyed, since its last parts may still be queued and its handle
		// is still out. The voice is kept, so those parts play to their end.
		Retire(S, S->Current);
		S->Current = nullptr;
		S->Status = SND_THEME_STATUS_ENDED;
	}

	// Starts the state on its current instance: the voice or -1.
	INT StartState(SndThemeState* S, const Snd3DParams* Params, INT Priority, INT QuietDrop)
	{
		SndThemeInstance* Cur = S->Current;
		if (!Cur)
			return -1;
		SndThemeCell* Cell;
		if (Cur->JumpIndex == SND_THEME_NO_JUMP)
			Cell = Cur->Playlist.Head;
		else
		{
			SndFixed Passed = 0;
			Cell = WalkTo(Cur, Cur->JumpIndex, &Passed);
			S->TimeOffset += Passed;
			// Wraps just as WalkTo does, so the index and the chosen cell name the same part.
			Cur->CurrentIndex = Cur->JumpIndex < (DWORD)Cur->Playlist.Count ? Cur->JumpIndex : 0;
		}
		if (!Cell)
			return -1;
		INT Status;
		ChooseNext(S, &Status);
		S->Status = Status;
		if (Status == SND_THEME_STATUS_SWITCHED)
			DecideFade(S);
		const Snd3DParams P = ThemeParams(Cur->Theme, Params);
		// A state whose themes have ended can still hold its voice; the new theme is then queued
		// on it. When the parameter update gives 0 the voice is gone and the handle is forgotten.
		if (S->Voice == -1)
		{
			S->Voice = SND_fn_vPlayTransition(Cur->Theme, Cell->Element, nullptr, &P, Priority, QuietDrop, S);
			if (S->Voice == -1)
				return -1;
		}
		else
		{
			if (!SND_fn_lUpdateTransition(S->Voice, &P))
			{
				S->Voice = -1;
				return -1;
			}
			if (!SND_fn_lSetNextTransition(S->Voice, Cell->Element))
			{
				EndState(S);
				return -1;
			}
		}
		// Every part given to the voice needs its entry here, as the part-started hook removes one
		// entry per finished part.
		S->Pending.PushBack({Cell, Cur});
		S->Playing = Cur;
		Cur->Active = 1;
		S->CurrentCell = Cell;
		return S->Voice;
	}

	void AddPart(SndThemeInstance* I, const SndThemePart& Part, bool& Ok)
	{
		// A part with no resource, or one not loaded, is left out without failing the instance;
		// only a failed insertion clears Ok.
		SndResource* R = Part.Resource ? (SndResource*)PlatformPtr(Part.Resource) : nullptr;
		if (R && R->Loaded && !I->Playlist.PushBack(R))
			Ok = false;
	}
}

CSndThemeList* CSndThemeList::Create()
{
	return New<CSndThemeList>();
}

void CSndThemeList::Destroy(CSndThemeList* List)
{
	if (!List)
		return;
	while (List->States.Count > 0)
		DestroyState(List->States.PopFront());
	Delete(List);
}

// Lets the hooks check a bare state pointer by address alone, so one whose state has been
// destroyed is ignored without being read.
bool CSndThemeList::Owns(const SndThemeState* State) const
{
	return States.Find(const_cast<SndThemeState*>(State)) != nullptr;
}

SndThemeInstance* SndThemeCreateInstance(SndResource* Theme)
{
	if (!Theme || Theme->Type != SND_RESOURCE_THEME)
		return nullptr;
	SndThemeInstance* I = New<SndThemeInstance>();
	if (!I)
		return nullptr;
	I->Theme = Theme;
	I->Ending = nullptr;
	I->TimeOffset = 0;
	I->Active = 0;
	I->CurrentIndex = 0;
	I->JumpIndex = SND_THEME_NO_JUMP;
	const SndThemeResource& T = Theme->Theme;
	const INT Count = SndThemePartCount(Theme);
	const SndThemePart* Parts = Count ? (const SndThemePart*)PlatformPtr(T.Parts) : nullptr;
	// An endless theme (0 passes) is listed once and PartAfter does the looping. Three passes over
	// parts A B C with loop start 1 are written out as A B C B C B C.
	const INT Passes = T.PassCount > 0 ? T.PassCount : 1;
	bool Ok = true;
	for (INT Pass = 0; Pass < Passes && Ok; Pass++)
	{
		INT i = Pass == 0 ? 0 : T.LoopStart;
		if (i < 0)
			i = 0;
		while (i < Count && Ok)
		{
			const SndThemePart& P = Parts[i];
			if (!P.Group)
			{
				AddPart(I, P, Ok);
				i++;
				continue;
			}
			// A part that both opens and ends a group is a group of one, repeated by its own
			// count.
			if (P.GroupEnd)
			{
				for (INT r = 0; r < P.Repeat && Ok; r++)
					AddPart(I, P, Ok);
				i++;
				continue;
			}
			// A group runs to its end part; a repeat count of 0 or less
			// adds nothing and the walk goes on after the end part.
			INT End = i + 1;
			// A group without an end part runs to the last part. The first part's repeat count
			// holds for the whole group: A and B with a count of 2 give A B A B.
			while (End < Count - 1 && !Parts[End].GroupEnd)
				End++;
			if (End >= Count)
				End = Count - 1;
			for (INT r = 0; r < P.Repeat && Ok; r++)
				for (INT k = i; k <= End && Ok; k++)
					AddPart(I, Parts[k], Ok);
			i = End + 1;
		}
	}
	// EndingPart is the address of a word that in turn holds the resource's address, so the range
	// is checked before that word is read. A zero word means no ending.
	if (Ok && T.EndingPart && SndIsEngineMemory(T.EndingPart, sizeof(DWORD)))
	{
		const DWORD Ending = *(const DWORD*)PlatformPtr(T.EndingPart);
		if (Ending)
		{
			I->Ending = (SndThemeCell*)SndMalloc(sizeof(SndThemeCell));
			if (I->Ending)
				*I->Ending = {nullptr, nullptr, (SndResource*)PlatformPtr(Ending)};
			else
				Ok = false;
		}
	}
	// All or nothing: a half-built playlist is never handed out. Ending was set to null at the
	// start, so destroying is valid from any point of the build.
	if (!Ok)
	{
		SndThemeDestroyInstance(I);
		return nullptr;
	}
	return I;
}

void SndThemeDestroyInstance(SndThemeInstance* Instance)
{
	if (!Instance)
		return;
	// The ending cell is in no list and was allocated on its own, so it has to be freed
	// separately.
	SndFree(Instance->Ending);
	Instance->Ending = nullptr;
	Delete(Instance);
}

SndThemeState* SndThemeStateOf(CSndThemeList* List, const SndThemeInstance* Instance)
{
	if (!List || !Instance)
		return nullptr;
	for (auto* Node = List->States.Head; Node; Node = Node->Next)
	{
		SndThemeState* S = Node->Element;
		// Only addresses are compared, so a handle that no state holds gives null without its
		// memory being read.
		if (S->Current == Instance || S->Next == Instance || IsRetired(S, Instance))
			return S;
	}
	return nullptr;
}

SndThemeState* SND_fn_pFindThemeByLink(CSndThemeList* List, INT Link, INT HardwareStream, bool* Refused)
{
	if (Refused)
		*Refused = false;
	// Themes started with link -1 never chain: each gets a state and a voice of its own.
	if (!List || Link == -1)
		return nullptr;
	for (auto* Node = List->States.Head; Node; Node = Node->Next)
	{
		SndThemeState* S = Node->Element;
		if (S->Link != Link)
			continue;
		if (!HardwareStream && S->Software)
			return S;
		SndReportError(SND_ERR_OUT_OF_RANGE, "Hardware Stream Tool Themes are not linkable, new theme will not start",
			SND_SEVERITY_ERROR);
		if (Refused)
			*Refused = true;
		return nullptr;
	}
	return nullptr;
}

INT SND_fn_lThemePlay(CSndThemeList* List, INT Link, SndResource* Theme, const Snd3DParams* Params, INT Priority,
	INT QuietDrop)
{
	if (!List || !Theme)
		return -1;
	// This renderer plays no theme as a hardware stream.
	const INT Hardware = 0;
	bool Refused = false;
	SndThemeState* S = SND_fn_pFindThemeByLink(List, Link, Hardware, &Refused);
	if (Refused)
		return -1;
	if (!S)
	{
		S = New<SndThemeState>();
		if (!S)
			return -1;
		S->Status = SND_THEME_STATUS_NEW;
		S->Voice = -1;
		S->Link = Link;
		S->Software = Hardware ? 0 : 1;
		if (!List->States.PushBack(S))
		{
			Delete(S);
			return -1;
		}
	}
	SndThemeInstance* I = SndThemeCreateInstance(Theme);
	if (!I)
	{
		// The state may have been made just above and hold nothing yet; it must not stay in the
		// list.
		RemoveEmptyStates(List);
		return -1;
	}
	// Only the low 12 bits count: -1 becomes 0xFFF, no jump, while 5 stays 5. Missing parameters
	// also mean no jump.
	const DWORD Jump = Params ? (DWORD)Params->ThemeJump & SND_THEME_NO_JUMP : SND_THEME_NO_JUMP;
	if (S->Current)
	{
		// At most one theme waits per state: with A playing and B waiting, starting C retires B
		// and puts C in its place.
		if (S->Next)
			Retire(S, S->Next);
		S->Next = I;
		I->JumpIndex = Jump;
		if (S->Current->Theme->Theme.SwitchMode == 3)
			DecideFade(S);
	}
	else
	{
		S->Current = I;
		I->JumpIndex = Jump;
	}
	S->Priority = Priority;
	S->QuietDrop = QuietDrop;
	// On a state already playing nothing more is started; the advance hook picks up Next at the
	// switch point.
	if (S->Status == SND_THEME_STATUS_NEW || S->Status == SND_THEME_STATUS_ENDED)
		if (StartState(S, Params, Priority, QuietDrop) == -1)
		{
			// Nobody will ask about an instance that did not start.
			DropInstance(S, I);
			RemoveEmptyStates(List);
			return -1;
		}
	return (INT)PlatformAddr32(I);
}

INT SND_fn_bThemeSetParams(CSndThemeList* List, INT Instance, const Snd3DParams* Params)
{
	SndThemeInstance* I = InstanceOf(Instance);
	SndThemeState* S = SndThemeStateOf(List, I);
	if (!S)
		return 0;
	INT Result = 0;
	// Asking about an instance that has fallen silent is what frees it: this call gives 0 and the
	// handle is invalid afterwards. A waiting instance gives 1, but its parameters are not
	// applied.
	const bool Retired = IsRetired(S, I);
	if (Retired && I->TimeOffset == SND_THEME_NOT_HEARD)
		DropInstance(S, I);
	else if (I == S->Next)
		Result = 1;
	else
	{
		const Snd3DParams P = ThemeParams(I->Theme, Params);
		Result = S->Voice != -1 ? SND_fn_lUpdateTransition(S->Voice, &P) : 0;
		if (!Result)
		{
			S->Voice = -1;
			I->Active = 0;
			DropInstance(S, I);
			// A theme waiting for the one whose voice ended starts on its
			// own voice.
			S->Status = SND_THEME_STATUS_ENDED;
			if (!S->Current && S->Next)
			{
				// The pending entries belonged to the voice that has gone, so they are cleared
				// before the waiting theme gets a new one.
				S->Current = S->Next;
				S->Next = nullptr;
				S->Pending.Clear();
				S->CurrentCell = nullptr;
				if (StartState(S, Params, S->Priority, S->QuietDrop) == -1)
					EndState(S);
			}
		}
	}
	// This may destroy S, so nothing after it reads the state and the answer was kept in Result.
	RemoveEmptyStates(List);
	return Result;
}

INT SND_fn_bThemeIsPlaying(CSndThemeList* List, INT Instance)
{
	SndThemeInstance* I = InstanceOf(Instance);
	SndThemeState* S = SndThemeStateOf(List, I);
	if (!S)
		return 0;
	INT Result = 1;
	// Not just a query: the first call after the instance fell silent destroys it and gives 0, and
	// later calls no longer find it.
	if (IsRetired(S, I) && I->TimeOffset == SND_THEME_NOT_HEARD)
	{
		DropInstance(S, I);
		Result = 0;
	}
	RemoveEmptyStates(List);
	return Result;
}

void SND_fn_vThemeStop(CSndThemeList* List, INT Instance)
{
	SndThemeInstance* I = InstanceOf(Instance);
	SndThemeState* S = SndThemeStateOf(List, I);
	if (!S)
		return;
	// Stops everything on the link, whichever of its instances was named, since they share one
	// voice.
	if (S->Voice != -1)
		SND_fn_vStopTransition(S->Voice);
	S->Voice = -1;
	S->Playing = nullptr;
	// Both are retired before the loop so that it marks them as well. Instances other than the one
	// named stay until their own handles are asked about.
	Retire(S, S->Current);
	Retire(S, S->Next);
	S->Current = S->Next = nullptr;
	// Nothing of the state is heard once its voice is stopped.
	for (auto* Node = S->Retired.Head; Node; Node = Node->Next)
	{
		Node->Element->Active = 0;
		Node->Element->TimeOffset = SND_THEME_NOT_HEARD;
	}
	if (IsRetired(S, I))
		DropInstance(S, I);
	S->Pending.Clear();
	S->CurrentCell = nullptr;
	S->Status = SND_THEME_STATUS_ENDED;
	if (IsEmpty(S))
	{
		List->States.Remove(List->States.Find(S));
		DestroyState(S);
	}
}

void SND_fn_vThemePause(CSndThemeList* List, INT Instance)
{
	SndThemeState* S = SndThemeStateOf(List, InstanceOf(Instance));
	// The voice is shared, so naming a waiting theme pauses the one being heard.
	if (S && S->Voice != -1)
		SND_fn_vPauseTransition(S->Voice);
}

void SND_fn_vThemeResume(CSndThemeList* List, INT Instance)
{
	SndThemeState* S = SndThemeStateOf(List, InstanceOf(Instance));
	if (S && S->Voice != -1)
		SND_fn_vResumeTransition(S->Voice);
}

SndFixed SND_fn_lThemeGetPos(CSndThemeList* List, INT Instance)
{
	SndThemeInstance* I = InstanceOf(Instance);
	SndThemeState* S = SndThemeStateOf(List, I);
	if (!S)
		return -SND_FIXED_ONE;
	// An instance not being heard gives its stored offset: 0 while it waits after a plain start,
	// -2.0 once it is no longer heard.
	if (I != S->Playing)
		return I->TimeOffset;
	if (S->Voice == -1)
		return -SND_FIXED_ONE;
	// The voice's value counts within the part and the offset is where that part starts: after
	// parts of 10 and 20 s, 5 s into the third gives 35 s.
	return SND_fn_lGetTransitionValue(S->Voice) + I->TimeOffset;
}

void SND_fn_vThemeUpdate(CSndThemeList* List)
{
	if (!List)
		return;
	for (auto* Node = List->States.Head; Node; Node = Node->Next)
	{
		SndThemeState* S = Node->Element;
		if (!S->FadePending || S->FadeDone)
			continue;
		const SndResource* Part = HeardPart(S);
		const SndResource* Theme = FadingTheme(S);
		if (!Part || !Theme || Part->Type != SND_RESOURCE_MULTITRACK)
			continue;
		const SndFixed Left = Remaining(S, Part);
		// Fades over what is left rather than the full duration, so the tracks reach the floor as
		// the part ends. A 4 s fade first seen with 3.9 s left takes 3.9 s.
		if (!(Theme->Theme.FadeOutDuration < Left))
		{
			FadeMaskedTracks(Theme, Part, Left);
			S->TracksFaded = 1;
			S->FadePending = 0;
		}
	}
}

void SND_fn_vThemeOnAdvance(void* Argument)
{
	CSndThemeList* List = SndThemeGlue().GetList();
	SndThemeState* S = (SndThemeState*)Argument;
	if (!List || !S || !List->Owns(S))
		return;
	INT Status;
	SndThemeCell* Cell = ChooseNext(S, &Status);
	if (!Cell)
	{
		EndState(S);
		return;
	}
	S->Status = Status;
	if (Status == SND_THEME_STATUS_LINKED || Status == SND_THEME_STATUS_SWITCHED)
	{
		SndThemeInstance* Next = S->Next;
		// Repeats the choice made in ChooseNext, with the same wrap, and must come before Current
		// is replaced because it reads the old theme's index.
		DWORD Index = Next->JumpIndex != SND_THEME_NO_JUMP ? Next->JumpIndex
			: Status == SND_THEME_STATUS_SWITCHED          ? S->Current->CurrentIndex + 1
														   : 0;
		if (Index >= (DWORD)Next->Playlist.Count)
			Index = 0;
		Next->CurrentIndex = Index;
		S->CurrentCell = Cell;
		// The old instance usually is still being heard at this point; only the queue has moved
		// on. Playing changes later, in SND_fn_vThemeOnPartStarted.
		Retire(S, S->Current);
		S->Current = Next;
		S->Next = nullptr;
		SndCount(GSndPlayCounters.ThemeSwitches);
	}
	else
		S->CurrentCell = Cell;
	// The part is recorded only after the voice has accepted it, so Pending never lists one the
	// voice refused.
	if (S->Voice == -1 || !SND_fn_lSetNextTransition(S->Voice, Cell->Element) || !S->Pending.PushBack({Cell, S->Current}))
	{
		EndState(S);
		return;
	}
	S->FadeDone = 0;
}

void SND_fn_vThemeOnPartStarted(void* Argument)
{
	CSndThemeList* List = SndThemeGlue().GetList();
	SndThemeState* S = (SndThemeState*)Argument;
	if (!List || !S || !List->Owns(S) || !S->Pending.Head)
		return;
	// The head is the part that has just finished, the one behind it the part now starting. It is
	// copied because its node is removed below.
	const SndThemePending Done = S->Pending.Head->Element;
	SndThemeInstance* I = Done.Instance;
	if (Done.Cell == I->Ending)
		I->TimeOffset = SND_THEME_NOT_HEARD;
	else
	{
		const SndThemeResource& T = I->Theme->Theme;
		const SndFixed Length = Duration(Done.Cell->Element);
		I->CurrentIndex++;
		if (I->CurrentIndex >= (DWORD)I->Playlist.Count)
			I->CurrentIndex = 0;
		// After the last part an endless theme goes back to its loop start: with parts of 10, 20
		// and 30 s and loop start 1 the offset becomes 10 s, not 60. A theme with an ending part
		// counts on into it; one without is no longer heard.
		if (Done.Cell == I->Playlist.Tail)
		{
			if (T.PassCount == 0)
			{
				SndFixed Intro = 0;
				WalkTo(I, (DWORD)T.LoopStart, &Intro);
				I->CurrentIndex = (DWORD)T.LoopStart < (DWORD)I->Playlist.Count ? (DWORD)T.LoopStart : 0;
				I->TimeOffset = I->CurrentIndex ? Intro : 0;
			}
			else if (I->Ending)
				I->TimeOffset += Length;
			else
				I->TimeOffset = SND_THEME_NOT_HEARD;
		}
		else
			I->TimeOffset += Length;
	}
	if (S->Pending.Head->Next)
	{
		// The next entry belonging to another instance marks the moment when the linked theme
		// becomes audible.
		SndThemeInstance* Taking = S->Pending.Head->Next->Element.Instance;
		if (Taking != I)
		{
			// Restored once the new instance's part is the one heard.
			S->Pending.Remove(S->Pending.Head);
			// Has to follow the removal, so that HeardPart gives the new theme's part. The fade
			// settings are those of the theme that faded the tracks.
			if (S->TracksFaded)
				RestoreTracks(S, I->Theme);
			I->Active = 0;
			I->TimeOffset = SND_THEME_NOT_HEARD;
			S->Playing = Taking;
			Taking->Active = 1;
			if (S->TimeOffset != 0)
			{
				// Hands over the time skipped by a jump, such as 30 s when three 10 s parts were
				// passed over, and clears it so that a later switch does not inherit it.
				Taking->TimeOffset = S->TimeOffset;
				S->TimeOffset = 0;
			}
			// The finished entry is already removed; going on would also remove the part that has
			// just started.
			return;
		}
	}
	S->Pending.Remove(S->Pending.Head);
}
