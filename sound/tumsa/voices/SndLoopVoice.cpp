/*
 * Plays an intro once and then its loop part over and over, feeding one resource source into a
 * part player. Create cuts a sample's location at the loop start and registers the voice as the
 * player's part owner. OnNearEnd has the source prepare the loop part and OnPartEnd switches to
 * it, both with the same LoopLocation, so a part's end leads back to the loop. InLoop and
 * IntroLength convert between voice time and source time.
 */
#include "sound/tumsa/voices/SndLoopVoice.h"

#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/voices/SndResource.h"

#include <cstdio>

CLoopVoice::CLoopVoice()
{
	Params = SndDefault2DParams();
	Params.Flags = SND_PARAMS_2D;
}

CLoopVoice::~CLoopVoice()
{
	DestroyResourceSource(&Source);
	TPartPlayer::Destroy(&Player);
}

INT CLoopVoice::Create(CLoopVoice** Out, const SndFormat& Format, SndResource* Resource, const Snd3DParams& Params)
{
	if (!Resource)
		return -1;
	CLoopVoice* Voice = new CLoopVoice;
	if (!Voice)
		return -1;
	if (!Voice->SetFormat(Format))
	{
		Destroy(&Voice);
		return -1;
	}
	Voice->Resource = Resource;
	if (Resource->Type == SND_RESOURCE_SAMPLE)
	{
		const SndSampleResource& S = Resource->Sample;
		const DWORD LoopBytes = (DWORD)S.LoopStartBytes;
		Voice->IntroLocation = S.Location;
		// Word 17 is split between the two parts, and the loop's start word moves on by the
		// intro's share: a value of 100000 with the loop at 30000 gives an intro of 30000 and a
		// loop of 70000.
		Voice->IntroLocation.Words[17] = LoopBytes;
		Voice->LoopLocation = S.Location;
		Voice->LoopLocation.Words[17] = S.Location.Words[17] - LoopBytes;
		if (S.Location.Streamed())
			Voice->LoopLocation.Words[15] += LoopBytes;
		else
			Voice->LoopLocation.Words[1] += LoopBytes;
		Voice->IntroLength = S.Rate > 0 ? SND_fn_xDivFloat(S.LoopStartFrames, S.Rate) : 0;
	}
	else if (Resource->Type == SND_RESOURCE_MULTITRACK)
		// A MultiTrack loops whole.
		Voice->LoopLocation = Resource->MultiTrack.Location;
	if (TPartPlayer::Create(&Voice->Player, Format) != 0)
	{
		Destroy(&Voice);
		return -1;
	}
	Voice->Player->SetPartOwner(Voice);

	const SndDataLocation& First = Voice->IntroLocation.Length() != 0 ? Voice->IntroLocation : Voice->LoopLocation;
	if (CreateResourceSource(&Voice->Source, First, Format, Resource, Voice->Params) != 0)
	{
		Destroy(&Voice);
		return -1;
	}
	Voice->InputId = Voice->Player->AttachInput(Voice->Source->GetOutput());
	if (Voice->InputId != 0)
	{
		Destroy(&Voice);
		return -1;
	}
	Voice->Player->SetNoLatency(1);
	// Has to wait until Resource and Source are set: SetParams reads the resource's type and hands
	// the result to the source, which was created with the constructor's 2D defaults.
	Voice->SetParams(Params);
	*Out = Voice;
	return 0;
}

void CLoopVoice::Destroy(CLoopVoice** Voice)
{
	if (!Voice || !*Voice)
		return;
	delete *Voice;
	*Voice = nullptr;
}

void CLoopVoice::OnNearEnd()
{
	CLoopVoice* Voice = this;
	if (Voice->Source)
		Voice->Source->PrepareNext(Voice->LoopLocation, Voice->Resource);
}

void CLoopVoice::OnPartEnd()
{
	CLoopVoice* Voice = this;
	if (Voice->Source)
	{
		// The input comes off before the source switches, and the output is asked for again
		// afterwards, so the player is attached to whatever tool the source offers then.
		Voice->Player->DetachInput(Voice->InputId);
		Voice->Source->SwitchToNext(Voice->LoopLocation, Voice->Resource);
		Voice->Player->Reset();
		TTool* Output = Voice->Source->GetOutput();
		Voice->InputId = Output ? Voice->Player->AttachInput(Output) : -1;
	}
	Voice->InLoop = 1;
}

void CLoopVoice::Pause()
{
	if (Player)
		Player->TTool::Pause();
	if (Source)
		Source->Pause();
}

void CLoopVoice::Resume()
{
	if (Source)
		Source->Resume();
	if (Player)
		Player->TTool::Resume();
}

void CLoopVoice::SetPos(SndFixed Time)
{
	// Once looping, the source counts from the loop start: with a 2 s intro, voice time 5 s
	// becomes 3 s.
	if (Source)
		Source->SetPos(InLoop ? Time - IntroLength : Time);
}

SndFixed CLoopVoice::GetPos()
{
	if (!Source)
		return SND_NO_TIME;
	const SndFixed Position = Source->GetPos();
	// The two marker times pass unshifted, since -1.0 plus a 2 s intro would look like a real
	// position of 1 s.
	if (!InLoop || Position == SND_NO_TIME || Position == SND_FINISHED_TIME)
		return Position;
	return Position + IntroLength;
}

void CLoopVoice::GetGains(SndFixed* OutLeft, SndFixed* OutRight)
{
	if (Source)
		Source->GetGains(OutLeft, OutRight);
}

INT CLoopVoice::IsFinished()
{
	return Player ? Player->IsFinished() : 0;
}

void CLoopVoice::SetParams(const Snd3DParams& In)
{
	Params = In;
	Params.Flags |= SND_PARAMS_NO_DOPPLER;
	const bool Streamed = Resource->Type == SND_RESOURCE_SAMPLE ? Resource->Sample.Streamed != 0
		: Resource->Type == SND_RESOURCE_MULTITRACK             ? Resource->MultiTrack.Streamed != 0
																: false;
	if (Streamed && Params.Pitch > SND_FIXED_ONE)
	{
		char Message[1024];
		snprintf(Message, sizeof(Message),
			"Pitch factor cannot be greater than 1.0 for streamed resources 0x%x.\nPitch ratio will be clamp to 1.0)", Resource->Id);
		SndReportError(SND_ERR_OUT_OF_RANGE, Message, SND_SEVERITY_ERROR);
		Params.Pitch = SND_FIXED_ONE;
	}
	if (Source)
		Source->SetParams(Params);
}

void CLoopVoice::SetTrackVolume(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel)
{
	if (Source && Resource->Type == SND_RESOURCE_MULTITRACK)
		Source->SetTrackVolume(TargetDb, Duration, Curve, Track, Channel);
}

void CLoopVoice::SetTrackParam(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel)
{
	if (Source && Resource->Type == SND_RESOURCE_MULTITRACK)
		Source->SetTrackParam(TargetDb, Duration, Curve, Track, Channel);
}
