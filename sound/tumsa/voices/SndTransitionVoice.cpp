/*
 * Plays a chain of resource parts through one player, so that a new part can follow the last on
 * the same voice. Near a part's end the voice prepares the next one and queues the advance
 * callback; at the end it moves the queue up and attaches the new part's source. AddPart feeds the
 * queue, and AdvanceQueued tells it whether preparation has already been due. The voice owns the
 * player and both sources, and detaches a source from the player before destroying it.
 */
#include "sound/tumsa/voices/SndTransitionVoice.h"
#include "sound/tumsa/base/SndCounters.h"

#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/voices/SndResource.h"

CTransitionVoice::CTransitionVoice()
{
	Params = {};
	Params.Pitch = SND_FIXED_ONE;
	Params.Pan = 64;
	Params.Flags = SND_PARAMS_2D;
}

CTransitionVoice::~CTransitionVoice()
{
	DestroyResourceSource(&Current);
	DestroyResourceSource(&NextSource);
	TPartPlayer::Destroy(&Player);
}

// A null part or another resource type gives an empty location.
SndDataLocation CTransitionVoice::LocationOf(const SndResource* Part)
{
	if (Part && Part->Type == SND_RESOURCE_SAMPLE)
		return Part->Sample.Location;
	if (Part && Part->Type == SND_RESOURCE_MULTITRACK)
		return Part->MultiTrack.Location;
	return {};
}

// First is required, Next may be null. The player must exist before AttachCurrent uses it, and a
// failure at any later step destroys the half-built voice and leaves Out unwritten.
INT CTransitionVoice::Create(CTransitionVoice** Out, const SndFormat& Format, SndResource* First, SndResource* Next,
	const Snd3DParams& Params)
{
	if (!First)
		return -1;
	CTransitionVoice* Voice = new CTransitionVoice;
	if (!Voice)
		return -1;
	Voice->CurrentPart = First;
	Voice->Resource = First;
	Voice->NextPart = Next;
	if (!Voice->SetFormat(Format) || TPartPlayer::Create(&Voice->Player, Format) != 0)
	{
		Destroy(&Voice);
		return -1;
	}
	Voice->Player->SetPartOwner(Voice);
	if (CreateResourceSource(&Voice->Current, LocationOf(First), Format, First, Params) != 0 || !Voice->AttachCurrent())
	{
		Destroy(&Voice);
		return -1;
	}
	Voice->SetParams(Params);
	*Out = Voice;
	SndCount(GSndPlayCounters.TransitionVoices);
	return 0;
}

void CTransitionVoice::Destroy(CTransitionVoice** Voice)
{
	if (!Voice || !*Voice)
		return;
	delete *Voice;
	*Voice = nullptr;
}

void CTransitionVoice::SetUserData(CTransitionVoice* Voice, void* User)
{
	if (Voice)
		Voice->User = User;
}

INT CTransitionVoice::AttachCurrent()
{
	TTool* Output = Current ? Current->GetOutput() : nullptr;
	InputId = Output ? Player->AttachInput(Output) : -1;
	return InputId != -1;
}

// InputId of -1 means nothing is attached, so a second call does nothing.
void CTransitionVoice::Detach()
{
	if (InputId != -1)
		Player->DetachInput(InputId);
	InputId = -1;
}

void CTransitionVoice::OnNearEnd()
{
	CTransitionVoice* Voice = this;
	if (Voice->NextPart && Voice->CurrentPart)
	{
		// A part of another type needs a source of its own, built ahead here; one of the same type
		// is prepared inside the current source.
		if (Voice->NextPart->Type != Voice->CurrentPart->Type)
		{
			if (!Voice->AdvanceQueued && !Voice->NextSource)
				CreateResourceSource(&Voice->NextSource, LocationOf(Voice->NextPart), Voice->Format, Voice->NextPart, Voice->Params);
		}
		else if (Voice->Current)
			Voice->Current->PrepareNext(LocationOf(Voice->NextPart), Voice->NextPart);
	}
	const SndDeferredFunction Advance = CSndManager::GetAdvanceCallback();
	if (Advance && !Voice->AdvanceQueued)
		CSndManager::QueueCallback(Advance, Voice->User);
	// Set even without a callback, since it limits the queueing to one per part and makes AddPart
	// prepare a late part at once.
	Voice->AdvanceQueued = 1;
}

void CTransitionVoice::OnPartEnd()
{
	CTransitionVoice* Voice = this;
	// With nothing queued the voice falls empty but stays usable: a null CurrentPart makes the
	// next AddPart start afresh.
	if (!Voice->NextPart)
	{
		Voice->CurrentPart = Voice->AfterNext = nullptr;
		Voice->Resource = nullptr;
		Voice->Detach();
		DestroyResourceSource(&Voice->Current);
		Voice->AdvanceQueued = 0;
		return;
	}
	Voice->Detach();
	if (Voice->NextSource)
	{
		// A running fade is carried over, so that the new source continues it instead of starting
		// at its own level.
		if (Voice->Fading && Voice->Current)
		{
			SndFadeState State = {};
			Voice->Current->GetFadeState(&State);
			Voice->NextSource->SetFadeState(State);
		}
		if (Voice->Current)
			Voice->NextSource->PanAngle = Voice->Current->PanAngle;
		DestroyResourceSource(&Voice->Current);
		Voice->Current = Voice->NextSource;
		Voice->NextSource = nullptr;
	}
	// The queue moves up by one: with A playing, B next and C after it, B becomes current, C next,
	// and the last place is empty.
	Voice->CurrentPart = Voice->NextPart;
	Voice->Resource = Voice->CurrentPart;
	Voice->NextPart = Voice->AfterNext;
	Voice->AfterNext = nullptr;
	if (Voice->Current)
	{
		Voice->Current->SwitchToNext(LocationOf(Voice->CurrentPart), Voice->CurrentPart);
		Voice->Player->Reset();
		Voice->AttachCurrent();
		// SetParams reaches only the current source, so a source built ahead may hold older values
		// until now.
		Voice->Current->SetParams(Voice->Params);
	}
	Voice->AdvanceQueued = 0;
}

void CTransitionVoice::OnHeard()
{
	CTransitionVoice* Voice = this;
	const SndDeferredFunction Started = CSndManager::GetPartStartedCallback();
	if (Started)
		CSndManager::QueueCallback(Started, Voice->User);
}

void CTransitionVoice::OnStopped()
{
	CTransitionVoice* Voice = this;
	Voice->Fading = 0;
	Voice->AdvanceQueued = 0;
	Voice->Detach();
	DestroyResourceSource(&Voice->Current);
	DestroyResourceSource(&Voice->NextSource);
	Voice->CurrentPart = Voice->NextPart = Voice->AfterNext = nullptr;
	Voice->Resource = nullptr;
	// Called last, when the voice has already let go of its sources and parts.
	if (Voice->Stop)
		Voice->Stop(Voice->StopArgument);
}

INT CTransitionVoice::AddPart(CTransitionVoice* Voice, SndResource* Part)
{
	if (!Voice || !Part)
		return 0;
	if (!Voice->AdvanceQueued)
	{
		if (!Voice->CurrentPart)
		{
			DestroyResourceSource(&Voice->Current);
			if (CreateResourceSource(&Voice->Current, LocationOf(Part), Voice->Format, Part, Voice->Params) != 0)
				return 0;
			if (!Voice->AttachCurrent())
			{
				DestroyResourceSource(&Voice->Current);
				return 0;
			}
			Voice->CurrentPart = Part;
			Voice->Resource = Part;
			return 1;
		}
		// Before the near end a further call replaces the waiting part; nothing has been prepared
		// for it yet.
		Voice->NextPart = Part;
		return 1;
	}
	if (Voice->NextPart)
	{
		Voice->AfterNext = Part;
		return 1;
	}
	// The near end has passed without a next part, so OnNearEnd will not prepare this one and it
	// is done here.
	Voice->NextPart = Part;
	if (Voice->CurrentPart && Voice->Current && Part->Type == Voice->CurrentPart->Type)
		Voice->Current->PrepareNext(LocationOf(Part), Part);
	else if (!Voice->NextSource)
		CreateResourceSource(&Voice->NextSource, LocationOf(Part), Voice->Format, Part, Voice->Params);
	return 1;
}

void CTransitionVoice::Pause()
{
	if (Current)
		Current->Pause();
	// The qualified name calls TTool's own version, without virtual dispatch.
	Player->TTool::Pause();
}

void CTransitionVoice::Resume()
{
	if (Current)
		Current->Resume();
	Player->TTool::Resume();
}

void CTransitionVoice::SetPos(SndFixed Time)
{
	if (Current)
		Current->SetPos(Time);
}

void CTransitionVoice::StartFade(SndFixed Duration, INT Curve, SndFixed TargetDb, SndFadeStopFunction StopFunction, void* Argument)
{
	Fading = 1;
	Stop = StopFunction;
	StopArgument = Argument;
	// The source gets no stop function, because the voice keeps it and calls it from OnStopped;
	// the player is told separately when to stop.
	if (Current)
		Current->StartFade(Duration, Curve, TargetDb, nullptr, nullptr);
	Player->StopAfter(Duration);
}

SndFixed CTransitionVoice::GetPos()
{
	return Player->GetPos();
}

void CTransitionVoice::GetGains(SndFixed* OutLeft, SndFixed* OutRight)
{
	if (Current)
		Current->GetGains(OutLeft, OutRight);
	else
	{
		*OutLeft = 0;
		*OutRight = 0;
	}
}

void CTransitionVoice::SetParams(const Snd3DParams& In)
{
	Params = In;
	if (Current)
		Current->SetParams(Params);
}

void CTransitionVoice::SetTrackVolume(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel)
{
	if (Current)
		Current->SetTrackVolume(TargetDb, Duration, Curve, Track, Channel);
	// A source built ahead gets the change too, or the next part would start with the old track
	// volume.
	if (NextSource)
		NextSource->SetTrackVolume(TargetDb, Duration, Curve, Track, Channel);
}

void CTransitionVoice::SetTrackParam(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel)
{
	if (Current)
		Current->SetTrackParam(TargetDb, Duration, Curve, Track, Channel);
	if (NextSource)
		NextSource->SetTrackParam(TargetDb, Duration, Curve, Track, Channel);
}
