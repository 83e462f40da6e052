#pragma once
// The checks the multilayer fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is four bytes seeding the
// multilayer values, then a data block whose first bytes are a stored
// multilayer record. The block is loaded in place: a load that answers 1
// must leave every layer, curve and point array inside the block, and each
// layer's curves must then apply (or refuse) without leaving a volume
// below the floor.
#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/events/SndMultiLayer.h"
#include "sound/tumsa/events/SndPlayback.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

#include <cstdint>
#include <cstring>

inline const char* RunMultiLayerFuzzInput(const uint8_t* Data, size_t Size)
{
	if (Size < 4 || Size > 65536)
		return nullptr;
	uint32_t Seed;
	memcpy(&Seed, Data, 4);
	const DWORD BlockSize = (DWORD)(Size - 4);
	BYTE* Block = (BYTE*)SndMalloc(BlockSize + 1);
	if (!Block)
		return nullptr;
	memcpy(Block, Data + 4, BlockSize);
	const uintptr_t Begin = (uintptr_t)Block, End = Begin + BlockSize;
	auto Inside = [&](DWORD Address, uint64_t Bytes) {
		return Bytes == 0 || (Address >= Begin && Address <= End && Bytes <= End - Address);
	};
	SndResource Runtime = {};
	const char* Fault = nullptr;
	if (SndLoadMultiLayer(Block, BlockSize, 0, &Runtime, SndResourceLookup()))
	{
		const INT Count = Runtime.MultiLayer.LayerCount;
		if (Count < 0 || Count > SND_MULTILAYER_MAX_LAYERS || !Inside(Runtime.MultiLayer.Layers, (uint64_t)Count * sizeof(SndLayer)))
			Fault = "the layers lie outside the block";
		const SndLayer* Layers = (const SndLayer*)PlatformPtr(Runtime.MultiLayer.Layers);
		for (INT i = 0; !Fault && i < Count; i++)
		{
			const SndLayer& L = Layers[i];
			if (L.CurveCount < 0 || !Inside(L.Curves, (uint64_t)L.CurveCount * sizeof(SndLayerCurve)))
				Fault = "a layer's curves lie outside the block";
			const SndLayerCurve* Curves = (const SndLayerCurve*)PlatformPtr(L.Curves);
			for (INT c = 0; !Fault && c < L.CurveCount; c++)
				if (Curves[c].PointCount < 0 || !Inside(Curves[c].Points, (uint64_t)Curves[c].PointCount * sizeof(SndLayerPoint)))
					Fault = "a curve's points lie outside the block";
			if (Fault)
				break;
			SndMultiLayerValues Values = {};
			for (INT v = 0; v < 32; v++)
			{
				Seed = Seed * 1103515245u + 12345u;
				Values.Values[v] = (INT)(Seed >> 8) - 0x800000;
			}
			Snd3DParams P = SndDefault2DParams();
			fn_bModifyMultiLayerParams(&L, &P, &Values);
			if (P.Volume < SND_DB_FLOOR)
				Fault = "a layer's volume fell below the floor";
		}
	}
	SndFree(Block);
	return Fault;
}
