/*
 * Works out the pitch, volume, pan, position, roll-off and game values with which a sound event
 * plays. A block starts from the object's side in SndComputeObjectParams, then SndApplyEventParams
 * lays the event's own settings over it, so the two run in that order. Type and object volumes are
 * kept as fade records that nothing ticks: reading one computes its value from its timer and
 * closes a finished fade. Volumes are decibel offsets with 0 as no change, and fixed values carry
 * 16 fraction bits.
 */
#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/base/SndUtility.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/events/SndEventState.h"
#include "sound/tumsa/voices/SndRollOff.h"

#include <cstring>

namespace
{
	// A fade's current value: the target without a fade; when it ends,
	// start = target.
	SndFixed FadeNow(SndVolumeFade& F)
	{
		// A fade whose timer could not be created has a direction but no timer, and it holds its
		// start value.
		if (F.Timer == SND_NO_TIMER)
			return F.Direction ? F.Start : F.Target;
		// With a duration of 2.0 and 0.5 elapsed, the curve gets 0x8000 / 0x20000 = 0x4000, a
		// quarter of the way.
		const SndFixed T = SND_fn_xGetTimerElapsed(F.Timer) + F.Offset;
		if (T < F.Duration)
			return SND_fn_xFadeValue(SND_fn_xDiv(T, F.Duration), F.Curve, F.Start, F.Target);
		SND_fn_vDeleteTimer(F.Timer);
		F.Timer = SND_NO_TIMER;
		F.Start = F.Target;
		F.Direction = 0;
		return F.Target;
	}

	SndObjectVolume* FindObject(SndObjectType* T, INT Object)
	{
		for (SndObjectVolume* V = T->Objects.Head; V; V = V->Next)
			if (V->Object == Object)
				return V;
		return nullptr;
	}

	// Returns the object's entry, appending a zeroed one at the tail when there is none; null
	// means the allocation failed.
	SndObjectVolume* FindOrCreate(SndObjectType* T, INT Object)
	{
		if (SndObjectVolume* V = FindObject(T, Object))
			return V;
		SndObjectVolume* V = (SndObjectVolume*)SndMalloc(sizeof(SndObjectVolume));
		if (!V)
			return nullptr;
		memset(V, 0, sizeof(*V));
		V->Object = Object;
		// Set by hand so that FadeNow sees no running fade, whatever value the zeroing left.
		V->Fade.Timer = SND_NO_TIMER;
		V->Owner = &T->Objects;
		V->Prev = T->Objects.Tail;
		if (T->Objects.Tail)
			T->Objects.Tail->Next = V;
		else
			T->Objects.Head = V;
		T->Objects.Tail = V;
		T->Objects.Count++;
		return V;
	}

	// Takes the entry out of its type's list, deletes its timer and frees it, so the caller's
	// pointer is dead afterwards.
	void Unlink(SndObjectVolume* V)
	{
		SndObjectVolumeList* L = V->Owner;
		if (V->Prev)
			V->Prev->Next = V->Next;
		else
			L->Head = V->Next;
		if (V->Next)
			V->Next->Prev = V->Prev;
		else
			L->Tail = V->Prev;
		L->Count--;
		SND_fn_vDeleteTimer(V->Fade.Timer);
		SndFree(V);
	}

	SndVector FixedOf(const SndFloatVector& V)
	{
		return {SndFloatToFixed(V.x), SndFloatToFixed(V.y), SndFloatToFixed(V.z)};
	}

	// Where an event keeps its roll-off words.
	INT RollOffOffset(INT Type)
	{
		switch (Type)
		{
		case EVT_PLAY:
			// Four words from 52 to 64, ending just before the priority at 68.
			return 52;
		case EVT_EXTRA_PITCH:
		case EVT_EXTRA_VOLUME:
		case EVT_EXTRA_PAN:
			// Words 36 to 48; the fade-in words of these types follow at 52 and 56.
			return 36;
		case EVT_EXTRA_ALL:
			// Words 24 to 36, behind the packed coefficient words at 12, 16 and 20.
			return 24;
		default:
			return -1;
		}
	}
}

SndFixed SndTypeVolumeNow(SndObjectType* Type)
{
	return FadeNow(Type->Volume);
}

// Ends a running fade and puts start and target on the same value, so that FadeNow returns Db from
// then on.
void SndTypeVolumeSet(SndObjectType* Type, SndFixed Db)
{
	SndVolumeFade& F = Type->Volume;
	SND_fn_vDeleteTimer(F.Timer);
	F.Timer = SND_NO_TIMER;
	F.Direction = 0;
	F.Start = Db;
	F.Target = Db;
}

void SndTypeVolumeFade(SndObjectType* Type, SndFixed Target, INT Curve, SndFixed Duration)
{
	if (Duration == 0)
	{
		SndTypeVolumeSet(Type, Target);
		return;
	}
	SndVolumeFade& F = Type->Volume;
	if (F.Timer != SND_NO_TIMER)
	{
		// The new fade takes over at the level the old one has reached: interrupted at -5 dB on
		// the way to -20 dB, it starts at -5 dB, without a jump.
		F.Start = FadeNow(F);
		SND_fn_vDeleteTimer(F.Timer);
	}
	else
		F.Start = F.Target;
	F.Target = Target;
	F.Duration = Duration;
	// Equal levels count as falling, so the direction is nonzero for every timed fade.
	F.Direction = F.Start < Target ? 1 : 2;
	F.Curve = Curve;
	F.Offset = 0;
	F.Timer = SND_fn_hCreateTimer();
}

// Reading can free the entry, so a pointer from FindObject must not be kept across this call.
SndFixed SndObjectVolumeNow(SndObjectType* Type, INT Object)
{
	SndObjectVolume* V = FindObject(Type, Object);
	if (!V)
		return 0;
	const bool Fading = V->Fade.Timer != SND_NO_TIMER;
	const SndFixed Now = FadeNow(V->Fade);
	// A fade that has just ended at 0 dB leaves nothing to remember, because a missing entry also
	// reads as 0.
	if (Fading && V->Fade.Timer == SND_NO_TIMER && V->Fade.Target == 0)
	{
		Unlink(V);
		return 0;
	}
	return Now;
}

void ChangeVolumeForObject(INT Object, INT Type, SndFixed Db)
{
	SndObjectType* T = SndTypeOf(Type);
	if (!T)
		return;
	// Setting 0 dB cancels a running fade too, as its timer goes with the entry.
	if (Db == 0)
	{
		if (SndObjectVolume* V = FindObject(T, Object))
			Unlink(V);
		return;
	}
	SndObjectVolume* V = FindOrCreate(T, Object);
	if (!V)
	{
		SndReportError(SND_ERR_MEMORY, "Cannot change volume for object, out of memory.", SND_SEVERITY_ERROR);
		return;
	}
	SND_fn_vDeleteTimer(V->Fade.Timer);
	V->Fade.Timer = SND_NO_TIMER;
	V->Fade.Start = V->Fade.Target = Db;
	V->Fade.Direction = 0;
}

void ChangeVolumeForObjectWithFade(INT Object, INT Type, SndFixed Target, INT Curve, SndFixed Duration)
{
	SndObjectType* T = SndTypeOf(Type);
	if (!T)
		return;
	if (Duration == 0)
	{
		ChangeVolumeForObject(Object, Type, Target);
		return;
	}
	// Read before the entry is looked up, since the read may free it. An object without an entry
	// gives 0, and its new entry fades from there.
	const SndFixed Current = SndObjectVolumeNow(T, Object);
	SndObjectVolume* V = FindObject(T, Object);
	// Asking again for the level the entry already holds or is fading to ends the fade there at
	// once.
	if (V && V->Fade.Target == Target)
	{
		ChangeVolumeForObject(Object, Type, Target);
		return;
	}
	V = FindOrCreate(T, Object);
	if (!V)
	{
		SndReportError(SND_ERR_MEMORY, "ChangeVolumeForObjectWithFade> Cannot change volume for object, out of memory.",
			SND_SEVERITY_ERROR);
		return;
	}
	SND_fn_vDeleteTimer(V->Fade.Timer);
	V->Fade.Target = Target;
	V->Fade.Start = Current;
	V->Fade.Direction = Current < Target ? 1 : 2;
	V->Fade.Curve = Curve;
	V->Fade.Duration = Duration;
	V->Fade.Offset = 0;
	V->Fade.Timer = SND_fn_hCreateTimer();
}

void SndRemoveObjectVolume(SndObjectType* Type, INT Object)
{
	if (SndObjectVolume* V = FindObject(Type, Object))
		Unlink(V);
}

void SndFreeTypeVolumes(SndObjectType* Type)
{
	while (Type->Objects.Head)
		Unlink(Type->Objects.Head);
}

const char* SndCheckRollOff(const SndRollOff& R)
{
	const bool Transit = R.TransitLinear != -1.0f, Inaudible = R.DistInaudible != -1.0f;
	if (Transit && Inaudible && R.DistInaudible < R.TransitLinear)
		return "RollOff's DistInaudible must be greater than TransitLinear.";
	if (R.DistSatur == -1.0f)
		return "RollOff's DistSatur cannot be disabled.";
	if (R.DistSatur <= 0.0f)
		return "RollOff's DistSatur must be greater than 0.0";
	if (R.BackGround != -1.0f && R.BackGround < R.DistSatur)
		return "RollOff's BackGround must be greater than Saturation";
	if (Transit != Inaudible)
		return "RollOff's Transition and inaudible distances are not in phase.";
	if (!Transit)
		return nullptr;
	if (R.DistInaudible > R.TransitLinear && R.TransitLinear >= R.DistSatur)
		return nullptr;
	return "RollOff's distances must respect: Saturation Distance < TransitToLinear Distance < Inaudible distance.";
}

void SND_fn_vSetDefaultSoundRollOff(const SndRollOff* RollOff)
{
	if (!RollOff)
	{
		SndBreak(SND_ERR_FAILED, "SND_fn_vSetDefaultSoundRollOff received NULL");
		return;
	}
	if (const char* Message = SndCheckRollOff(*RollOff))
	{
		SndBreak(SND_ERR_FAILED, Message);
		return;
	}
	// A disabled distance becomes the raw integer -1, not -1.0 in fixed point, which would be
	// -65536.
	auto Convert = [](FLOAT V) { return V == -1.0f ? -1 : SndFloatToFixed(V); };
	const SndRollOffRecord Record = {Convert(RollOff->DistSatur), Convert(RollOff->BackGround),
		Convert(RollOff->TransitLinear), Convert(RollOff->DistInaudible)};
	SND_fn_vSetDistanceSaturation(Record);
}

void SndComputeObjectParams(INT SubObject, INT Object, INT TypeId, Snd3DParams* Out)
{
	memset(Out, 0, sizeof(*Out));
	Out->Pitch = SND_FIXED_ONE;
	Out->Volume = 0;
	Out->Pan = 64;
	Out->ThemeJump = SND_NO_THEME_JUMP;
	SndObjectType* T = SndTypeOf(TypeId);
	// An unknown type falls back to type 0, whose source then answers for position, roll-off and
	// microphone.
	if (!T)
		T = SndTypeOf(0);
	// Without an object there is no position to ask for, so the sound is flat and has no Doppler.
	if (SubObject == -1 && Object == -1)
		Out->Flags |= SND_PARAMS_2D | SND_PARAMS_NO_DOPPLER;
	else if (T && SubObject == -1)
	{
		SndFloatVector P = {0, 0, 0}, V = {0, 0, 0};
		T->Source->Position(Object, &P);
		T->Source->Velocity(Object, &V);
		Out->Position = FixedOf(P);
		Out->Velocity = FixedOf(V);
	}
	else if (T)
	{
		SndFloatVector P = {0, 0, 0}, V = {0, 0, 0};
		T->Source->SubObjectPosition(Object, SubObject, &P);
		T->Source->SubObjectVelocity(Object, SubObject, &V);
		Out->Position = FixedOf(P);
		Out->Velocity = FixedOf(V);
	}
	// The roll-off: the type's own where it gives one, else the default's.
	SndRollOffRecord Default;
	SND_fn_vGetDistanceSaturation(&Default);
	// A type that gives its own roll-off overwrites these markers; those still standing are
	// replaced by the project default below.
	SndRollOffRecord R = {SND_DISTANCE_DEFAULT, SND_DISTANCE_DEFAULT, SND_DISTANCE_DEFAULT, SND_DISTANCE_DEFAULT};
	SndRollOff Given = {-1, -1, -1, -1};
	if (Object != -1 && T && T->RollOffSource && T->RollOffSource->RollOff(Object, &Given))
	{
		// A broken rule is reported but does not end the call. A transition of 20 with an
		// inaudible distance of 10, for example, is reported and then both are turned off below.
		if (const char* Message = SndCheckRollOff(Given))
			SndReportError(SND_ERR_FAILED, Message, SND_SEVERITY_ERROR);
		R.Saturation = Given.DistSatur == -1.0f ? 0 : SndFloatToFixed(Given.DistSatur);
		R.Clamp = Given.BackGround == -1.0f ? -1 : SndFloatToFixed(Given.BackGround);
		if (Given.TransitLinear != -1.0f && Given.DistInaudible != -1.0f && Given.TransitLinear < Given.DistInaudible &&
			Given.TransitLinear > Given.DistSatur)
		{
			R.Transition = SndFloatToFixed(Given.TransitLinear);
			R.Inaudible = SndFloatToFixed(Given.DistInaudible);
		}
		else
			R.Transition = R.Inaudible = -1;
		Out->Flags |= SND_PARAMS_OWN_ROLL_OFF;
	}
	if (R.Saturation == SND_DISTANCE_DEFAULT)
		R.Saturation = Default.Saturation;
	if (R.Clamp == SND_DISTANCE_DEFAULT)
		R.Clamp = Default.Clamp;
	if (R.Transition == SND_DISTANCE_DEFAULT)
		R.Transition = Default.Transition;
	if (R.Inaudible == SND_DISTANCE_DEFAULT)
		R.Inaudible = Default.Inaudible;
	// The players take a disabled distance as -1.0.
	Out->RollOff = {SndRollOffDistance(R.Saturation), SndRollOffDistance(R.Clamp), SndRollOffDistance(R.Transition),
		SndRollOffDistance(R.Inaudible)};
	Out->MicrophoneCount = GSnd.MicroCount;
	INT i = 0;
	// Just the first microphone in the list is filled in. It is on when there is no object or type
	// to ask, else the source decides.
	for (SndMicro* M = GSnd.MicroHead; M && i < 1; M = M->Next, i++)
	{
		Out->Microphones[i].Handle = M->Listener;
		Out->Microphones[i].Enabled = Object == -1 || !T ? 1 : T->Source->MicrophoneEnable(Object, (INT)PlatformAddr32(M));
	}
	Out->SwitchFetched = 0;
}

// Picks the pitch a resource record keeps while it lives. A play event multiplies its base at 16
// by a random factor taken between the words at 20 and 24: base 1.0, low 0.5 and a random part of
// 0.25 give 0.75.
SndFixed SndInitialPitch(SndEvent* E)
{
	const INT Type = E->Type();
	if (Type == EVT_EXTRA_ALL)
		return SND_FIXED_ONE;
	// Zero means unset and is written back into the event itself as 1.0, so later plays read 1.0
	// as well.
	if (Type == EVT_PLAY && E->Get(16) == 0)
		E->Set(16, SND_FIXED_ONE);
	if (E->Get(20) == 0)
		E->Set(20, SND_FIXED_ONE);
	if (E->Get(24) == 0)
		E->Set(24, SND_FIXED_ONE);
	const SndFixed Base = Type == EVT_PLAY ? E->Get(16) : E->Get(20);
	const SndFixed L = E->Get(20), H = E->Get(24);
	const SndFixed R = RandomFixed(H - L);
	// Done in float because 1.0 * 1.0 in fixed point is 2^32 and overflows 32 bits; each division
	// removes the 65536 scale of one operand.
	return SndFloatToFixed((FLOAT)Base * (FLOAT)(R + L) / 65536.0f / 65536.0f);
}

// Runs when a resource starts and again on its updates, each time on a fresh copy of the object's
// block. Volumes are added into the block, so applying an event twice to the same one would count
// them twice.
void SndApplyEventParams(SndPlayingEvent* Record, Snd3DParams* P)
{
	SndEvent* E = Record->Event;
	const INT Kind = E->Type();
	SndObjectType* T = SndTypeOf(Record->Type);
	// 1. The event's roll-off.
	const INT RollOff = RollOffOffset(Kind);
	if (RollOff >= 0)
	{
		SndFixed W[4];
		bool Any = false;
		for (INT i = 0; i < 4; i++)
		{
			W[i] = E->Get(RollOff + 4 * i);
			Any = Any || W[i] != SND_DISTANCE_DEFAULT;
		}
		// One set word is enough for the event to replace the roll-off the type gave; its unset
		// words come from the project default, not from the type.
		if (Any)
		{
			SndRollOffRecord Default;
			SND_fn_vGetDistanceSaturation(&Default);
			const SndFixed D[4] = {Default.Saturation, Default.Clamp, Default.Transition, Default.Inaudible};
			for (INT i = 0; i < 4; i++)
				if (W[i] == SND_DISTANCE_DEFAULT)
					W[i] = D[i];
			P->RollOff = {SndRollOffDistance(W[0]), SndRollOffDistance(W[1]), SndRollOffDistance(W[2]),
				SndRollOffDistance(W[3])};
			P->Flags |= SND_PARAMS_OWN_ROLL_OFF;
		}
	}
	// 2. Flags.
	if (E->Get(SND_EVT_DOPPLER) == 0)
		P->Flags |= SND_PARAMS_NO_DOPPLER;
	if (E->Get(SND_EVT_3D) == 0)
		P->Flags |= SND_PARAMS_2D;
	// 3, 4. Group, type and object volumes.
	if (T)
	{
		if (T->Group)
			P->Volume = SndAddDb(P->Volume, T->Group->Volume);
		P->Volume = SndAddDb(P->Volume, SndTypeVolumeNow(T));
		P->Volume = SndAddDb(P->Volume, SndObjectVolumeNow(T, Record->Object));
	}
	// 5. Pitch.
	P->Pitch = Record->Pitch;
	// Both 0 and 1.0 mean no extra factor; multiplying by an unset 0 would silence the pitch to
	// nothing.
	if (Kind == EVT_PLAY && E->Get(40) != SND_FIXED_ONE && E->Get(40) != 0)
		P->Pitch = SND_fn_xMul(P->Pitch, E->Get(40));
	// 6. Extras.
	SndFixed PitchA = 0, PitchB = 0, VolumeA = 0, VolumeB = 0, PanA = 0, PanB = 0;
	bool PitchOn = false, VolumeOn = false, PanOn = false;
	if (Kind >= EVT_EXTRA_PITCH && Kind <= EVT_EXTRA_PAN)
	{
		// The pair is picked by position, which relies on the pitch, volume and pan types being
		// consecutive (5, 6, 7): type 6 gives index 1, the volume pair.
		SndFixed* A[3] = {&PitchA, &VolumeA, &PanA};
		SndFixed* B[3] = {&PitchB, &VolumeB, &PanB};
		*A[Kind - EVT_EXTRA_PITCH] = E->Get(12);
		*B[Kind - EVT_EXTRA_PITCH] = E->Get(16);
		PitchOn = Kind == EVT_EXTRA_PITCH;
		VolumeOn = Kind == EVT_EXTRA_VOLUME;
		PanOn = Kind == EVT_EXTRA_PAN;
	}
	else if (Kind == EVT_EXTRA_ALL)
	{
		// A packed word of 0 switches that extra off instead of applying zero coefficients.
		PitchOn = E->Words[3] != 0;
		VolumeOn = E->Words[4] != 0;
		PanOn = E->Words[5] != 0;
		SND_fn_vUnpackCoefficients(E->Words[3], &PitchA, &PitchB);
		SND_fn_vUnpackCoefficients(E->Words[4], &VolumeA, &VolumeB);
		SND_fn_vUnpackCoefficients(E->Words[5], &PanA, &PanB);
	}
	if (T && (PitchOn || VolumeOn || PanOn))
	{
		FLOAT PitchIn = 0, PanIn = 0, VolumeIn = 0;
		T->Source->ExtraInputs(Record->Object, E, PitchOn ? &PitchIn : nullptr, PanOn ? &PanIn : nullptr,
			VolumeOn ? &VolumeIn : nullptr);
		if (PitchOn)
		{
			// The factor is A * input + B: A 0.5, input 2.0 and B 0.25 give 1.25.
			const SndFixed R = SND_fn_xMul(PitchA, SndFloatToFixed(PitchIn)) + PitchB;
			P->Pitch = SND_fn_xMul(R, P->Pitch);
			if (P->Pitch <= 0)
			{
				SndReportError(SND_ERR_FAILED,
					"The resulting pitch of the Extra_Pitch event callback was below 0. Verify Coefficient A and B of the Extra "
					"Pitch (or Extra All) event",
					SND_SEVERITY_ERROR);
				// The fallback of 1.0 replaces the whole product, so the record's own pitch is
				// dropped too.
				P->Pitch = SND_FIXED_ONE;
			}
		}
		if (VolumeOn)
		{
			// Below the floor the total goes straight to the floor; from there up to 0 dB the
			// value is added, and a positive one is ignored, so this extra cannot raise the level.
			const SndFixed L = SND_fn_xMul(VolumeA, SndFloatToFixed(VolumeIn)) + VolumeB;
			if (L < SND_DB_FLOOR)
				P->Volume = SND_DB_FLOOR;
			else if (L <= 0)
				P->Volume = SndAddDb(P->Volume, L);
		}
		if (PanOn)
		{
			const SndFixed L = SND_fn_xMul(PanA, SndFloatToFixed(PanIn)) + PanB;
			// Whole steps from 0 to 128, with the default 64 in the middle: 64.5 is 0x408000 and
			// gives 64, while 129.0 or more is held at 128.
			P->Pan = L < 0 ? 0 : (L > 0x80FFFF ? 128 : L >> 16);
			P->Flags |= SND_PARAMS_2D;
		}
	}
	// 7. Switch parameters.
	if (T && E->Get(SND_EVT_FETCH_SWITCH) && !P->SwitchFetched)
	{
		// FirstUpdate is still set at the start and during the first update, so both use the first
		// mask; later updates use the other.
		const INT Mask = (Record->FirstUpdate ? E->Get(SND_EVT_SWITCH_FIRST_MASK) : E->Get(SND_EVT_SWITCH_LATER_MASK)) & 0x7F;
		for (INT i = 0; i < SND_SWITCH_PARAMETERS; i++)
			if (Mask & (1 << i))
				P->SwitchParameters[i] = T->Source->Parameter(Record->Object, i);
		P->SwitchFetched = 1;
	}
	// 8. Multilayer values.
	const DWORD ValueMask = E->Words[SND_EVT_LAYER_VALUE_MASK >> 2], OnOffMask = E->Words[SND_EVT_LAYER_ONOFF_MASK >> 2];
	// The layer values sit in one shared global that the next event with a layer mask overwrites,
	// so the play or update call that reads them must come straight after this function.
	if (T && (ValueMask || OnOffMask))
	{
		auto Read = [&](INT i, INT Kind) {
			const INT V = T->Source->MultiLayerParameter(Record->Object, i, Kind);
			if (V != -1)
				return V;
			SndReportError(SND_ERR_OUT_OF_RANGE,
				"The parameter returned for this MultiLayer resource is invalid (default value was returned).",
				SND_SEVERITY_ERROR);
			return 0;
		};
		for (INT i = 0; i < 32; i++)
			GSndLayerValues.Values[i] = ValueMask & (1u << i) ? Read(i, 0) : 0;
		GSndLayerValues.OnOff = 0;
		for (INT i = 0; i < 32; i++)
			if ((OnOffMask & (1u << i)) && Read(i, 1) != 0)
				GSndLayerValues.OnOff |= 1u << i;
	}
	// 9. Environment.
	if (T && !T->Source->Environment(Record->Object, P->Environment))
	{
		// When the source gives no environment, the first and last words are cleared, whatever it
		// may have written there.
		P->Environment[0] = 0;
		P->Environment[SND_ENVIRONMENT_WORDS - 1] = 0;
	}
}
