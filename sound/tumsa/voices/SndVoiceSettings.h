#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"
#include "sound/tumsa/voices/SndRollOff.h"

struct SndResource;

// The play parameters every resource player receives, built per source
// and per frame by the event layer.
enum : INT
{
	SND_PARAMS_2D = 1 << 0,
	SND_PARAMS_NO_DOPPLER = 1 << 1,
	SND_PARAMS_OWN_ROLL_OFF = 1 << 2,
};
constexpr INT SND_ENVIRONMENT_WORDS = 26;
constexpr INT SND_SWITCH_PARAMETERS = 7;
constexpr INT SND_NO_THEME_JUMP = 4095;

struct SndMicrophoneEntry
{
	INT Handle;
	INT Enabled;
};

struct Snd3DParams
{
	SndFixed Pitch;
	SndFixed Volume;
	INT Pan;
	SndVector Position;
	SndVector Velocity;
	INT Flags;
	INT MicrophoneCount;
	INT Environment[SND_ENVIRONMENT_WORDS];
	SndMicrophoneEntry Microphones[1];
	SndRollOffRecord RollOff;
	INT SwitchFetched;
	INT SwitchParameters[SND_SWITCH_PARAMETERS];
	INT ThemeJump;
};

// A 2D block at full level, centred, at pitch 1.0.
Snd3DParams SndDefault2DParams();

enum : INT
{
	SND_OUTPUT_PAN = 0,
	SND_OUTPUT_PAN_FRONT_BACK = 1,
	SND_OUTPUT_ANGLE = 2,
};

// A voice's 3D output: pitch (16.16), volume (16.16 dB), the output mode,
// then the pan byte (mode 0 and 1), the front-back byte (mode 1) or the
// angle in whole degrees (mode 2).
struct Snd3DOutput
{
	SndFixed Pitch;
	SndFixed Volume;
	INT Mode;
	INT Pan;
	INT FrontBack;
	INT Angle;
};

// Fills the output from the block: a 2D block as it stands, else from the
// first microphone, or the fallback when there is none.
void SND_fn_vFillVoiceSettings(const Snd3DParams& Params, Snd3DOutput* Out, INT Mode);
// The same for a resource: multichannel samples, and 2D blocks in angle
// mode, take the pan mode; a multichannel sample, MultiTrack or type 9
// whose word at +16 is 0 is centred.
void SND_fn_vFillVoiceSettingsForResource(const Snd3DParams& Params, Snd3DOutput* Out, INT Mode, const SndResource* Resource);
