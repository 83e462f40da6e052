#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/events/SndResourceLookup.h"
#include "sound/tumsa/base/SndFixed.h"

#include <cstddef>

// Multilayer resources (type 7): up to 16 layers, each another resource,
// played together; each layer is switched by one of the object's on-off
// parameters and shaped by curves over its multilayer parameters. The
// records are the loaded sound data's, with their references resolved in
// place as 32-bit engine addresses.

struct SndResource;
struct Snd3DParams;
struct SndMultiLayerValues;

constexpr INT SND_MULTILAYER_MAX_LAYERS = 16;

enum : INT
{
	SND_CURVE_TARGET_VOLUME = 0,
	SND_CURVE_TARGET_PITCH = 1,
	SND_CURVE_TARGET_PAN = 2,
};

struct SndLayerPoint
{
	INT X;
	INT Y;
};
static_assert(sizeof(SndLayerPoint) == 8);

struct SndLayerCurve
{
	INT Target;
	INT Parameter;
	INT PointCountStored;
	DWORD PointOffset;
	DWORD Points;
	INT PointCount;
};
static_assert(sizeof(SndLayerCurve) == 24);

struct SndLayer
{
	// The resource id, the resource's address once loaded.
	DWORD Resource;
	INT CurveCountStored;
	DWORD CurveOffset;
	INT OnOffIndex;
	INT Inverted;
	DWORD Curves;
	INT CurveCount;
};
static_assert(sizeof(SndLayer) == 28);

// The stored multilayer record's words (bytes from its start).
enum : INT
{
	SND_ML_LAYER_OFFSET = 12,
	SND_ML_VOLUME = 20,
	SND_ML_LAYER_COUNT = 24,
	SND_ML_STORED_SIZE = 28,
};

// Loads a multilayer in place: the record at RecordOffset of the data
// block [Base, Base + Size); its layer, curve and point arrays must lie in
// the block at offsets aligned for them, and each layer's resource is
// looked up by id in Resources. 1 when loaded,
// 0 (nothing changed in the runtime record) when a count or offset does
// not fit.
INT SndLoadMultiLayer(BYTE* Base, DWORD Size, DWORD RecordOffset, SndResource* Runtime, const SndResourceLookup& Resources);

// A playing multilayer (its 32-bit engine address), or -1.
INT SndMultiLayerStart(SndResource* Resource, INT Link, const Snd3DParams* Params, INT Priority, INT QuietDrop,
	const SndMultiLayerValues* Values);
void SndMultiLayerPause(INT Instance);
void SndMultiLayerResume(INT Instance);
// 1 while a layer plays; 0 frees the playing multilayer.
INT SndMultiLayerUpdate(INT Instance, const Snd3DParams* Params, const SndMultiLayerValues* Values);
void SndMultiLayerStop(INT Instance);
SndFixed SndMultiLayerPosition(INT Instance);
INT SndMultiLayerIsPlaying(INT Instance);
// The single layer's duration, -1.0 for any other count.
SndFixed SndMultiLayerDuration(const SndResource* Resource);

// Applies the layer's curves to the block: 1, or 0 when a curve is bad or
// no values are given.
INT fn_bModifyMultiLayerParams(const SndLayer* Layer, Snd3DParams* Params, const SndMultiLayerValues* Values);
