/*
 * Loads multilayer resources and plays one as a group of sounds, one per layer. Loading checks the
 * stored arrays and turns their offsets and ids into addresses; starting then allocates an
 * instance that holds one sound handle per layer. At the start and on each update, every layer
 * gets its own copy of the caller's parameters, shaped by its on-off condition and its curves. An
 * instance lives until it is stopped, or until an update or an is-playing query finds no layer
 * left and frees it, so its value must not be used after either returns 0 for that reason. The
 * resource has to outlive its instances, which read their layers and handle count from it.
 */
#include "sound/tumsa/events/SndMultiLayer.h"
#include "sound/tumsa/base/SndCounters.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/data/SndSource.h"
#include "sound/tumsa/events/SndPlayback.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

#include <cstring>

namespace
{
	struct SndPlayingMultiLayer
	{
		// Entry i belongs to layer i; -1 marks a layer that did not start or has ended. The array
		// has LayerCount entries but is walked by the resource's HandleCount, so the two must stay
		// equal, as loading sets them.
		INT* Handles;
		SndResource* Resource;
		INT Passed;
	};

	SndPlayingMultiLayer* PlayingOf(INT Instance)
	{
		if (Instance == -1 || Instance == 0)
			return nullptr;
		// The address may have its top bit set and so be negative as an INT; going through DWORD
		// keeps it from being sign-extended. Only 0 and -1 mean no instance.
		return (SndPlayingMultiLayer*)PlatformPtr((DWORD)Instance);
	}

	SndLayer* LayersOf(const SndResource* R)
	{
		return (SndLayer*)PlatformPtr(R->MultiLayer.Layers);
	}

	SndFixed AddDb(SndFixed A, SndFixed B)
	{
		// Summed in 64 bits so that two large values cannot overflow before the limits are
		// applied.
		const int64_t S = (int64_t)A + B;
		if (S < SND_DB_FLOOR)
			return SND_DB_FLOOR;
		return S > 0x7FFFFFFF ? 0x7FFFFFFF : (SndFixed)S;
	}

	// Whether the layer is to be heard. Index -1 or missing values mean always; an index outside 0
	// to 31 reads as an off bit. With OnOff 4 and index 2 the bit is set, so a plain layer is
	// heard and an inverted one is not.
	bool Condition(const SndLayer& L, const SndMultiLayerValues* Values)
	{
		if (L.OnOffIndex == -1 || !Values)
			return true;
		const bool Bit = L.OnOffIndex >= 0 && L.OnOffIndex < 32 && (Values->OnOff >> L.OnOffIndex) & 1;
		return L.Inverted ? !Bit : Bit;
	}

	void Release(SndPlayingMultiLayer* M)
	{
		SndFree(M->Handles);
		SndFree(M);
	}

	// Whether [Offset, Offset + Count x Size) lies in a block of Size bytes,
	// at an offset the items can be read in place from (the block itself
	// is allocated aligned).
	bool Fits(DWORD BlockSize, DWORD Offset, INT Count, DWORD ItemSize, DWORD Alignment = 1)
	{
		// The offset is checked against the block first, so the unsigned subtraction below cannot
		// wrap.
		if (Count < 0 || Offset > BlockSize || Offset % Alignment != 0)
			return false;
		// The product is 64-bit, so a huge count cannot wrap into a small one. In a block of 100
		// bytes at offset 40, two items of 28 fit (56 of 60) and three do not (84).
		return (uint64_t)Count * ItemSize <= BlockSize - Offset;
	}

	const char* const BELOW_RANGE =
		"MULTILAYER : The parameter value you try to send is lower than the minimum range value setted in the multilayer.\n"
		"The sound designer should lower the minimum range in sound editor or a programmer should fix the bug in the game.\n"
		"(Note : the current param value will be set to the minimum range value to prevent a crash)";
	const char* const ABOVE_RANGE =
		"MULTILAYER : The parameter value you try to send is higher than the maximum range value setted in the multilayer.\n"
		"The sound designer should higher the maximum range in sound editor or a programmer should fix the bug in the game.\n"
		"(Note : the current param value will be set to the maximum range value to prevent a crash)";
}

INT SndLoadMultiLayer(BYTE* Base, DWORD Size, DWORD RecordOffset, SndResource* Runtime, const SndResourceLookup& Resources)
{
	if (!Base || !Runtime || !Fits(Size, RecordOffset, 1, SND_ML_STORED_SIZE))
		return 0;
	const BYTE* Record = Base + RecordOffset;
	DWORD Words[7];
	// The record's own offset is not checked for alignment, so its words are copied out instead of
	// being read in place.
	memcpy(Words, Record, sizeof(Words));
	const DWORD LayerOffset = Words[SND_ML_LAYER_OFFSET / 4];
	const INT LayerCount = (INT)Words[SND_ML_LAYER_COUNT / 4];
	if (LayerCount > SND_MULTILAYER_MAX_LAYERS || !Fits(Size, LayerOffset, LayerCount, sizeof(SndLayer), alignof(SndLayer)))
		return 0;
	SndLayer* Layers = (SndLayer*)(Base + LayerOffset);
	// Every count and offset first; nothing changes unless all fit. The
	// layers and curves are rewritten in place, so a curve array may not
	// overlap the layers, nor another layer's curves unless it is the same
	// array: what was checked stays what is used.
	const uint64_t LayersEnd = (uint64_t)LayerOffset + (uint64_t)LayerCount * sizeof(SndLayer);
	for (INT i = 0; i < LayerCount; i++)
	{
		const SndLayer& L = Layers[i];
		if (!Fits(Size, L.CurveOffset, L.CurveCountStored, sizeof(SndLayerCurve), alignof(SndLayerCurve)))
			return 0;
		const uint64_t CurvesEnd = (uint64_t)L.CurveOffset + (uint64_t)L.CurveCountStored * sizeof(SndLayerCurve);
		// Two half-open ranges overlap when each starts before the other ends; empty curve arrays
		// are exempt.
		if (L.CurveCountStored > 0 && L.CurveOffset < LayersEnd && CurvesEnd > LayerOffset)
			return 0;
		for (INT j = 0; j < i; j++)
		{
			const SndLayer& Other = Layers[j];
			const uint64_t OtherEnd = (uint64_t)Other.CurveOffset + (uint64_t)Other.CurveCountStored * sizeof(SndLayerCurve);
			const bool Same = Other.CurveOffset == L.CurveOffset && Other.CurveCountStored == L.CurveCountStored;
			if (!Same && L.CurveCountStored > 0 && Other.CurveCountStored > 0 && L.CurveOffset < OtherEnd && CurvesEnd > Other.CurveOffset)
				return 0;
		}
		const SndLayerCurve* Curves = (const SndLayerCurve*)(Base + L.CurveOffset);
		for (INT c = 0; c < L.CurveCountStored; c++)
			if (!Fits(Size, Curves[c].PointOffset, Curves[c].PointCountStored, sizeof(SndLayerPoint), alignof(SndLayerPoint)))
				return 0;
	}
	for (INT i = 0; i < LayerCount; i++)
	{
		SndLayer& L = Layers[i];
		// The id is overwritten by the address, so a block may go through this only once: a second
		// pass would look up an address as an id.
		L.Resource = PlatformAddr32(Resources.ById(L.Resource));
		SndLayerCurve* Curves = (SndLayerCurve*)(Base + L.CurveOffset);
		L.Curves = PlatformAddr32(Curves);
		L.CurveCount = L.CurveCountStored;
		for (INT c = 0; c < L.CurveCount; c++)
		{
			// Only the stored offset and count are read here and they are left as they were, so
			// layers that share one curve array just write the same results again.
			Curves[c].Points = PlatformAddr32(Base + Curves[c].PointOffset);
			Curves[c].PointCount = Curves[c].PointCountStored;
		}
	}
	Runtime->Id = Words[0];
	Runtime->Type = SND_RESOURCE_MULTILAYER;
	Runtime->VolumeOffset = (SndFixed)Words[SND_ML_VOLUME / 4];
	Runtime->MultiLayer.Layers = PlatformAddr32(Layers);
	Runtime->MultiLayer.LayerCount = LayerCount;
	Runtime->MultiLayer.HandleCount = LayerCount;
	return 1;
}

// Curves are applied one after another to the caller's block, and a failure leaves the earlier
// ones applied; callers therefore pass a copy. A layer without curves succeeds even without
// values.
INT fn_bModifyMultiLayerParams(const SndLayer* Layer, Snd3DParams* P, const SndMultiLayerValues* Values)
{
	const SndLayerCurve* Curves = (const SndLayerCurve*)PlatformPtr(Layer->Curves);
	for (INT c = 0; c < Layer->CurveCount; c++)
	{
		const SndLayerCurve& C = Curves[c];
		if (!Values)
			return 0;
		if (C.Parameter > 31 || C.Parameter < 0)
		{
			SndBreak(SND_ERR_OUT_OF_RANGE, "fn_bModifyMultiLayerParams: Probleme with multilayer, Parameter id is to big");
			return 0;
		}
		if (C.PointCount < 2)
		{
			SndBreak(SND_ERR_INVALID_VALUE, "fn_bModifyMultiLayerParams: Number of coordinate should be 2 or greater");
			return 0;
		}
		if (C.Target < SND_CURVE_TARGET_VOLUME || C.Target > SND_CURVE_TARGET_PAN)
			return 0;
		const SndLayerPoint* Points = (const SndLayerPoint*)PlatformPtr(C.Points);
		INT V = Values->Values[C.Parameter];
		// The search below relies on points in ascending X. Clamping changes only the local value,
		// so the report repeats on each call while the parameter stays out of range.
		if (V < Points[0].X)
		{
			SndReportError(SND_ERR_OUT_OF_RANGE, BELOW_RANGE, SND_SEVERITY_ERROR);
			V = Points[0].X;
		}
		else if (V > Points[C.PointCount - 1].X)
		{
			SndReportError(SND_ERR_OUT_OF_RANGE, ABOVE_RANGE, SND_SEVERITY_ERROR);
			V = Points[C.PointCount - 1].X;
		}
		INT k = 0;
		// Stops at the first point at or beyond V, so V lies between points k - 1 and k. An exact
		// hit or a flat segment takes that point's Y with no arithmetic.
		while (k < C.PointCount - 1 && Points[k].X < V)
			k++;
		const SndLayerPoint& P1 = Points[k];
		INT Y = P1.Y;
		if (V != P1.X && k > 0 && Points[k - 1].Y != P1.Y)
		{
			// 32-bit arithmetic that wraps, as the console's does, for
			// curves whose points are far apart.
			const SndLayerPoint& P0 = Points[k - 1];
			const SndFixed X0 = (SndFixed)((DWORD)P0.X << 16), Xv = (SndFixed)((DWORD)V << 16);
			const SndFixed Dx = (SndFixed)(((DWORD)P1.X - (DWORD)P0.X) << 16);
			const DWORD Dy = (DWORD)P1.Y - (DWORD)P0.Y;
			if (C.Target != SND_CURVE_TARGET_PAN)
			{
				// Volume and pitch Y values are already 16.16, while X is whole and was shifted
				// up. From (10, 0.0) to (14, -8.0) the slope is -2.0; at V = 12 this gives 0 - 24
				// + 20 = -4.0.
				const SndFixed Slope = SND_fn_xDivFloat((SndFixed)Dy, Dx);
				Y = (SndFixed)((DWORD)P0.Y + (DWORD)SND_fn_xMul(Slope, Xv) - (DWORD)SND_fn_xMul(Slope, X0));
			}
			else
			{
				// Pan Y values are whole numbers, shifted up so the slope keeps its fraction and
				// back down at the end: from (0, 0) to (4, 10) the slope is 2.5, and V = 2 gives
				// 5.
				const SndFixed Slope = SND_fn_xDivFloat((SndFixed)(Dy << 16), Dx);
				Y = (SndFixed)(((DWORD)P0.Y << 16) + (DWORD)SND_fn_xMul(Slope, Xv) - (DWORD)SND_fn_xMul(Slope, X0)) >> 16;
			}
		}
		// Volume curves add up and pitch curves multiply, so several on one layer combine; a pan
		// curve replaces the pan, so the last one wins.
		switch (C.Target)
		{
		case SND_CURVE_TARGET_VOLUME:
			P->Volume = AddDb(P->Volume, Y);
			break;
		case SND_CURVE_TARGET_PITCH:
			P->Pitch = SND_fn_xMul(P->Pitch, Y);
			break;
		default:
			P->Pan = Y;
			P->Flags |= SND_PARAMS_2D;
			break;
		}
	}
	return 1;
}

INT SndMultiLayerStart(SndResource* R, INT, const Snd3DParams* Params, INT Priority, INT QuietDrop,
	const SndMultiLayerValues* Values)
{
	if (!R || !Params || R->Type != SND_RESOURCE_MULTILAYER || R->MultiLayer.LayerCount > SND_MULTILAYER_MAX_LAYERS)
		return -1;
	const INT Count = R->MultiLayer.LayerCount;
	if (Count <= 0)
	{
		SndReportError(SND_ERR_INVALID_VALUE, "\nMULTILAYER : Trying to play a MultiLayer with no layer.\n)", SND_SEVERITY_ERROR);
		return -1;
	}
	SndPlayingMultiLayer* M = (SndPlayingMultiLayer*)SndMalloc(sizeof(SndPlayingMultiLayer));
	INT* Handles = M ? (INT*)SndMalloc((size_t)Count * sizeof(INT)) : nullptr;
	if (!M || !Handles)
	{
		SndFree(M);
		SndReportError(SND_ERR_MEMORY, "\nMULTILAYER: Cannot allocate memory for multilayer.\n", SND_SEVERITY_ERROR);
		return -1;
	}
	// Set before any layer starts, so that the failure path stops just the layers that did start.
	for (INT i = 0; i < Count; i++)
		Handles[i] = -1;
	M->Handles = Handles;
	M->Resource = R;
	M->Passed = QuietDrop;
	const SndLayer* Layers = LayersOf(R);
	for (INT i = 0; i < Count; i++)
	{
		const SndLayer& L = Layers[i];
		SndResource* Layer = L.Resource ? (SndResource*)PlatformPtr(L.Resource) : nullptr;
		// A layer without a resource is skipped, not an error. If all are skipped, the instance is
		// still returned and the first update or is-playing query frees it.
		if (!Layer)
			continue;
		Snd3DParams Copy = *Params;
		Copy.Volume = AddDb(Copy.Volume, R->VolumeOffset);
		bool Ok = true;
		// A layer switched off is still started, at the floor, so a later update can make it
		// audible. The floor is set after the volume offset is added, so the offset cannot lift
		// it.
		if (!Condition(L, Values))
			Copy.Volume = SND_DB_FLOOR;
		else
			Ok = fn_bModifyMultiLayerParams(&L, &Copy, Values) != 0;
		if (Ok)
			Handles[i] = SND_fn_vPlaySnd(Layer, -1, &Copy, Priority, QuietDrop, Values);
		// One layer that fails takes the whole multilayer down: those already started are stopped
		// and nothing stays allocated.
		if (!Ok || Handles[i] == -1)
		{
			for (INT j = 0; j < Count; j++)
				if (Handles[j] != -1)
					SND_fn_vStopHandle(Handles[j]);
			Release(M);
			return -1;
		}
	}
	SndCount(GSndPlayCounters.MultiLayers);
	return (INT)PlatformAddr32(M);
}

void SndMultiLayerPause(INT Instance)
{
	if (SndPlayingMultiLayer* M = PlayingOf(Instance))
		for (INT i = 0; i < M->Resource->MultiLayer.HandleCount; i++)
			if (M->Handles[i] != -1)
				SND_fn_vPauseHandle(M->Handles[i]);
}

void SndMultiLayerResume(INT Instance)
{
	if (SndPlayingMultiLayer* M = PlayingOf(Instance))
		for (INT i = 0; i < M->Resource->MultiLayer.HandleCount; i++)
			if (M->Handles[i] != -1)
				SND_fn_vResumeHandle(M->Handles[i]);
}

INT SndMultiLayerUpdate(INT Instance, const Snd3DParams* Params, const SndMultiLayerValues* Values)
{
	SndPlayingMultiLayer* M = PlayingOf(Instance);
	if (!M || !Params)
		return 0;
	const SndLayer* Layers = LayersOf(M->Resource);
	bool Any = false;
	for (INT i = 0; i < M->Resource->MultiLayer.HandleCount; i++)
	{
		if (M->Handles[i] == -1)
			continue;
		Snd3DParams Copy = *Params;
		Copy.Volume = AddDb(Copy.Volume, M->Resource->VolumeOffset);
		// The condition is tested again on each update, so layers fade in or out of hearing by
		// volume alone and keep their handles.
		if (!Condition(Layers[i], Values))
			Copy.Volume = SND_DB_FLOOR;
		else if (!fn_bModifyMultiLayerParams(&Layers[i], &Copy, Values))
			Copy = *Params;
		// There is no early exit, as each live layer needs this update; an ended one loses its
		// handle and is not touched again.
		if (SND_fn_lUpdateHandle(M->Handles[i], &Copy, Values))
			Any = true;
		else
			M->Handles[i] = -1;
	}
	if (Any)
		return 1;
	// Every handle is -1 by now, so this only frees the instance.
	SndMultiLayerStop(Instance);
	return 0;
}

void SndMultiLayerStop(INT Instance)
{
	SndPlayingMultiLayer* M = PlayingOf(Instance);
	if (!M)
		return;
	for (INT i = 0; i < M->Resource->MultiLayer.HandleCount; i++)
		if (M->Handles[i] != -1)
			SND_fn_vStopHandle(M->Handles[i]);
	Release(M);
}

SndFixed SndMultiLayerPosition(INT Instance)
{
	SndPlayingMultiLayer* M = PlayingOf(Instance);
	// A position has a meaning only for a single layer; otherwise the answer is -1.0.
	if (!M || M->Resource->MultiLayer.HandleCount != 1)
		return -SND_FIXED_ONE;
	return M->Handles[0] == -1 ? -SND_FIXED_ONE : SND_fn_lGetHandleValue(M->Handles[0]);
}

INT SndMultiLayerIsPlaying(INT Instance)
{
	SndPlayingMultiLayer* M = PlayingOf(Instance);
	if (!M)
		return 0;
	for (INT i = 0; i < M->Resource->MultiLayer.HandleCount; i++)
	{
		if (M->Handles[i] == -1)
			continue;
		// The first layer still playing settles the answer; ended layers met before it are
		// forgotten on the way.
		if (SND_fn_lContinueHandle(M->Handles[i]))
			return 1;
		M->Handles[i] = -1;
	}
	// The query itself frees a finished instance, so the caller must drop its value after a 0 and
	// not stop it again.
	Release(M);
	return 0;
}

SndFixed SndMultiLayerDuration(const SndResource* R)
{
	if (!R || R->MultiLayer.LayerCount != 1)
		return -SND_FIXED_ONE;
	const SndLayer* Layers = LayersOf(R);
	const SndResource* Layer = Layers[0].Resource ? (const SndResource*)PlatformPtr(Layers[0].Resource) : nullptr;
	return Layer ? SND_fn_lGetResourceDuration(Layer) : -SND_FIXED_ONE;
}
