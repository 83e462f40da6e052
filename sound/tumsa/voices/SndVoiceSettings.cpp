/*
 * Makes the default 2D parameters and turns a parameter block into a voice's output. The resource
 * variant picks the mode, runs the general fill, then may correct the pan. 2D blocks are copied;
 * others go through the microphone code.
 */
#include "sound/tumsa/voices/SndVoiceSettings.h"

#include "sound/tumsa/voices/SndMicrophone.h"
#include "sound/tumsa/voices/SndResource.h"

Snd3DParams SndDefault2DParams()
{
	Snd3DParams Params = {};
	Params.Pitch = SND_FIXED_ONE;
	Params.Volume = 0;
	Params.Pan = 64;
	Params.Flags = SND_PARAMS_2D | SND_PARAMS_NO_DOPPLER;
	Params.RollOff = {SND_DISTANCE_NONE, SND_DISTANCE_NONE, SND_DISTANCE_NONE, SND_DISTANCE_NONE};
	Params.ThemeJump = SND_NO_THEME_JUMP;
	return Params;
}

void SND_fn_vFillVoiceSettings(const Snd3DParams& Params, Snd3DOutput* Out, INT Mode)
{
	if (!Out)
		return;
	// A mode outside the range keeps the one already in Out, so the caller must have set that.
	if (Mode >= SND_OUTPUT_PAN && Mode <= SND_OUTPUT_ANGLE)
		Out->Mode = Mode;
	if (Params.Flags & SND_PARAMS_2D)
	{
		Out->Pitch = Params.Pitch;
		Out->Volume = Params.Volume;
		if (Out->Mode == SND_OUTPUT_PAN)
			Out->Pan = Params.Pan;
		else if (Out->Mode == SND_OUTPUT_PAN_FRONT_BACK)
		{
			Out->Pan = Params.Pan;
			Out->FrontBack = 0;
		}
		else if (Out->Mode == SND_OUTPUT_ANGLE)
			Out->Angle = 0;
		return;
	}
	if (SndMicrophoneCount() != 0)
		SND_fn_vSpatialiseWithMicrophone(Params, Out);
	else
		SND_fn_vSpatialiseWithoutMicrophone(Params, Out);
}

void SND_fn_vFillVoiceSettingsForResource(const Snd3DParams& Params, Snd3DOutput* Out, INT Mode, const SndResource* Resource)
{
	const INT Channels = SND_fn_lGetResourceChannelCount(Resource);
	if (Resource && Resource->Type == SND_RESOURCE_SAMPLE && Channels > 1)
		Mode = SND_OUTPUT_PAN;
	// In angle mode the fill would set a 2D block's angle to 0 and ignore its pan.
	if (Mode == SND_OUTPUT_ANGLE && (Params.Flags & SND_PARAMS_2D))
		Mode = SND_OUTPUT_PAN;
	SND_fn_vFillVoiceSettings(Params, Out, Mode);
	// This comes after the fill, which would otherwise overwrite the pan.
	if (Out && Resource && Channels > 1 && Resource->Length == 0 && (Resource->Type == SND_RESOURCE_SAMPLE || Resource->Type == SND_RESOURCE_MULTITRACK || Resource->Type == SND_RESOURCE_FORMAT_BLOCK))
		Out->Pan = 64;
}
