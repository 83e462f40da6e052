/*
 * Works out one volume in each GetData call that reaches the pull, and hands it to the input just
 * before pulling. StartFade, SetFadeVolume and SetFadeState just write fields; a running fade
 * moves along in GetData. Target doubles as the resting volume, used whenever no fade is running.
 */
#include "sound/tumsa/tools/SndFader.h"
#include "sound/tumsa/base/SndVolume.h"

INT TFader::Create(TFader** Out, const SndFormat& Format)
{
	return SndFinishToolCreation(new TFader, Format, Out);
}

INT TFader::AttachInput(TTool* Tool)
{
	return AttachSingleInput(Input, Tool, false);
}

INT TFader::DetachInput(INT Id)
{
	return DetachSingleInput(Input, Id);
}

INT TFader::ReplaceInput(TTool* Tool, INT Id)
{
	return ReplaceSingleInput(Input, Tool, Id);
}

SndFixed TFader::GetPos()
{
	return Input ? Input->GetPos() : SND_NO_TIME;
}

void TFader::StartFade(SndFixed Length, INT CurveIndex, SndFixed TargetDb)
{
	if (Length == 0)
	{
		Fading = 0;
		Target = TargetDb;
		return;
	}
	Duration = Length;
	Curve = CurveIndex;
	// At rest the volume in use is Target, and Current may be left over from an earlier fade, so
	// it is refreshed before Start copies it.
	if (!Fading)
		Current = Target;
	Start = Current;
	FramesLeft = SND_fn_xMul(Length, OutputFormat.Rate);
	Target = TargetDb;
	Fading = 1;
}

void TFader::SetFadeVolume(SndFixed Db)
{
	Target = Db;
	Fading = 0;
}

void TFader::GetFadeState(SndFadeState* Out) const
{
	*Out = {{FramesLeft, Target, Fading, Current}};
}

void TFader::SetFadeState(const SndFadeState& In)
{
	FramesLeft = In.Words[0];
	Target = In.Words[1];
	Fading = In.Words[2];
	Current = In.Words[3];
}

INT TFader::GetData(SndRequest& Request, INT* OutFrames, TTool*)
{
	*OutFrames = 0;
	if (State == SND_TOOL_FINISHED)
		return C_FINISHED;
	if (State == SND_TOOL_PAUSED)
		return C_PAUSED;
	if (!Input)
		return C_FAILED;
	SndFixed Volume = Target;
	if (Fading)
	{
		// The 16.16 share still to run: a 1 s fade at 48000 Hz with 24000 frames left gives
		// 0x8000, so the curve is read halfway.
		const SndFixed Remaining = SND_fn_xDiv(FramesLeft, SND_fn_xMul(Duration, OutputFormat.Rate));
		Current = SND_fn_xFadeValue(0x10000 - Remaining, Curve, Start, Target);
		FramesLeft -= Request.Count;
		if (FramesLeft < 0)
			Fading = 0;
		Volume = Current;
	}
	// Volumes never go below the floor.
	Volume = (SndFixed)((uint32_t)Volume + (uint32_t)Offset);
	if (Volume < SND_DB_FLOOR)
		Volume = SND_DB_FLOOR;
	Input->SetVolume(Volume);
	const INT Result = Input->GetData(Request, OutFrames, this);
	if (Result == C_FINISHED || Result == C_END_OF_STREAM)
		State = SND_TOOL_FINISHED;
	return Result;
}
