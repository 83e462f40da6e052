/*
 * Keeps the listeners in a doubly linked list and turns sound positions into levels, pans, angles
 * and pitch ratios. A voice request is weighed against the whole list, while a playing voice takes
 * its output from the head alone, so creation order decides which microphone spatialises. The
 * list, its count and the reported flag are shared by the whole file, with no lock of their own.
 * Setting and deleting first look the pointer up in the list, so one that is not there is ignored
 * without being read.
 */
#include "sound/tumsa/voices/SndMicrophone.h"
#include "sound/tumsa/base/SndCounters.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndUtility.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/voices/SndRollOff.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

namespace
{
	SndMicrophone* GHead = nullptr;
	SndMicrophone* GTail = nullptr;
	INT GCount = 0;
	bool GFallbackReported = false;

	bool InList(const SndMicrophone* Microphone)
	{
		for (SndMicrophone* M = GHead; M; M = M->Next)
			if (M == Microphone)
				return true;
		return false;
	}

	// Whether the parameters name the microphone with an enabled entry.
	bool Hears(const Snd3DParams& Params, const SndMicrophone* Microphone)
	{
		if (Microphone->Inactive)
			return false;
		// At most entry 0 is read; with a count of 0 or less no entry is, and the sound is not
		// heard.
		const INT Entries = Params.MicrophoneCount < 1 ? Params.MicrophoneCount : 1;
		for (INT i = 0; i < Entries; i++)
			if (Params.Microphones[i].Handle == SndMicrophoneHandle(Microphone))
				return Params.Microphones[i].Enabled != 0;
		return false;
	}

	// Gives a level in dB. Params.RollOff is read only when the sound's flag asks for its own
	// curve.
	SndFixed RollOffAt(const Snd3DParams& Params, const SndMicrophone* Microphone)
	{
		const SndVector D = {Params.Position.x - Microphone->Position.x, Params.Position.y - Microphone->Position.y,
			Params.Position.z - Microphone->Position.z};
		const SndFixed Distance = SND_fn_xApproxLength3(D);
		return (Params.Flags & SND_PARAMS_OWN_ROLL_OFF) ? SND_fn_lGetDistanceAttenuation(Distance, Params.RollOff) : SND_fn_lGetDefaultDistanceAttenuation(Distance);
	}
}

INT SND_fn_bInitMicrophones()
{
	// Each delete moves GHead on to the next microphone, which is what ends the loop.
	while (GHead)
		SND_fn_vDeleteMicrophone(GHead);
	GHead = GTail = nullptr;
	GCount = 0;
	return 1;
}

SndMicrophone* SND_fn_pCreateMicrophone(const SndMicrophoneDescription* Description)
{
	SndMicrophone* M = (SndMicrophone*)SndMalloc(sizeof(SndMicrophone));
	if (!M)
		return nullptr;
	*M = {};
	// An inactive microphone still counts and can be the head; the head then hears nothing until
	// it is described.
	M->Inactive = 1;
	if (Description)
	{
		M->Position = Description->Position;
		M->Velocity = Description->Velocity;
		M->Front = Description->Front;
		M->Right = Description->Right;
		M->Inactive = 0;
	}
	M->Prev = GTail;
	if (GTail)
		GTail->Next = M;
	else
		GHead = M;
	GTail = M;
	GCount++;
	return M;
}

void SND_fn_vSetMicrophone(SndMicrophone* Microphone, const SndMicrophoneDescription& Description)
{
	if (!Microphone || !InList(Microphone))
		return;
	Microphone->Position = Description.Position;
	Microphone->Velocity = Description.Velocity;
	Microphone->Front = Description.Front;
	Microphone->Right = Description.Right;
	Microphone->Inactive = 0;
}

void SND_fn_vDeleteMicrophone(SndMicrophone* Microphone)
{
	if (!Microphone || !InList(Microphone))
		return;
	// Without a neighbour on one side, the head or tail moves instead, so deleting the only
	// microphone leaves both null. The links are read from the microphone, so this comes before it
	// is freed.
	if (Microphone->Prev)
		Microphone->Prev->Next = Microphone->Next;
	else
		GHead = Microphone->Next;
	if (Microphone->Next)
		Microphone->Next->Prev = Microphone->Prev;
	else
		GTail = Microphone->Prev;
	SndFree(Microphone);
	GCount--;
}

INT SndMicrophoneCount()
{
	return GCount;
}

SndMicrophone* SndFirstMicrophone()
{
	return GHead;
}

INT SndMicrophoneHandle(const SndMicrophone* Microphone)
{
	return (INT)PlatformAddr32(Microphone);
}

SndFixed SND_fn_lGetAudibility(const Snd3DParams& Params)
{
	if (Params.Flags & SND_PARAMS_2D)
		return 0;
	if (GCount == 0)
		return SND_DB_FLOOR;
	// Unheard microphones get the floor too and so never raise the result: levels of -96, -20 and
	// -35 dB give -20.
	SndFixed Loudest = SND_DB_FLOOR;
	for (SndMicrophone* M = GHead; M; M = M->Next)
	{
		const SndFixed Level = Hears(Params, M) ? RollOffAt(Params, M) : SND_DB_FLOOR;
		if (Level > Loudest)
			Loudest = Level;
	}
	return Loudest;
}

void SND_fn_vSpatialiseWithMicrophone(const Snd3DParams& Params, Snd3DOutput* Out)
{
	// These defaults stand when there is no head or it does not hear the sound, which then keeps
	// its own volume and pitch, centred, instead of going silent.
	INT Pan = 64, FrontBack = 0, Angle = 0;
	SndFixed Attenuation = 0, Doppler = SND_FIXED_ONE;
	const SndMicrophone* M = GHead;
	if (M && Hears(Params, M))
	{
		SndCount(GSndPlayCounters.Spatialised);
		Attenuation = RollOffAt(Params, M);
		if (Out->Mode == SND_OUTPUT_PAN || Out->Mode == SND_OUTPUT_PAN_FRONT_BACK)
			Pan = SND_fn_lGetPanFromDirection(Params.Position, M->Position, M->Front, M->Right);
		if (Out->Mode == SND_OUTPUT_PAN_FRONT_BACK)
			FrontBack = SND_fn_lGetMirroredPanFromDirection(Params.Position, M->Position, M->Front);
		if (Out->Mode == SND_OUTPUT_ANGLE)
			Angle = (INT)(SND_fn_xDirectionAroundMicro(Params.Position) * 360.0f);
		if (!(Params.Flags & SND_PARAMS_NO_DOPPLER))
			Doppler = SND_fn_lGetPlaneRatio(Params.Position, Params.Velocity, M->Position, M->Velocity);
	}
	Out->Pitch = SND_fn_xMul(Doppler, Params.Pitch);
	// Both terms are in dB and so add up: -60 and -50 make -110, which is raised to the -96 floor.
	const SndFixed Volume = Attenuation + Params.Volume;
	Out->Volume = Volume < SND_DB_FLOOR ? SND_DB_FLOOR : Volume;
	Out->Pan = Pan;
	Out->FrontBack = FrontBack;
	Out->Angle = Angle;
}

void SND_fn_vSpatialiseWithoutMicrophone(const Snd3DParams&, Snd3DOutput* Out)
{
	if (!GFallbackReported)
	{
		GFallbackReported = true;
		SndReportError(SND_ERR_FAILED, "You should define a microphone to play a 3D Sound", SND_SEVERITY_ERROR);
	}
	Out->Pitch = SND_FIXED_ONE;
	Out->Volume = 0;
	Out->Pan = 64;
	Out->FrontBack = 0;
	Out->Angle = 0;
}

FLOAT SND_fn_xDirectionAroundMicro(const SndVector& Position)
{
	const SndMicrophone* M = GHead;
	if (!M)
		return 0.0f;
	const float Dx = (Position.x - M->Position.x) / 65536.0f;
	const float Dy = (Position.y - M->Position.y) / 65536.0f;
	const float Dz = (Position.z - M->Position.z) / 65536.0f;
	// E is the offset along the front axis and S the one along the right axis. The axes are
	// fixed-point, hence the division of each product.
	const float E = Dx * M->Front.x / 65536.0f + Dy * M->Front.y / 65536.0f + Dz * M->Front.z / 65536.0f;
	const float S = Dx * M->Right.x / 65536.0f + Dy * M->Right.y / 65536.0f + Dz * M->Right.z / 65536.0f;
	if (E != 0.0f && S != 0.0f)
	{
		// The slope is the same for opposite directions, so the sign of S picks the half. Where a
		// slope of 1 is 0.125 of a turn, front right gives 0.125, back right -0.125 + 0.5 = 0.375,
		// back left 0.625 and front left 0.875.
		const float T = SlopeToTurn(S / E);
		if (T < 0.0f)
			return S < 0.0f ? T + 1.0f : T + 0.5f;
		return S > 0.0f ? T : T + 0.5f;
	}
	// With E or S at 0 the quotient is useless or undefined, so the four axis directions are
	// answered directly.
	if (E != 0.0f)
		return E > 0.0f ? 0.0f : 0.5f;
	if (S > 0.0f)
		return 0.25f;
	return S < 0.0f ? 0.75f : 0.0f;
}
