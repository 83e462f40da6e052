#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

#include <cstddef>

// A sound event as the loaded sound data holds it: 32 words (128 bytes).
// References to other events, resources, tables and effect records are
// 32-bit engine addresses that the loader resolved in place.

enum : INT
{
	EVT_NONE = 0,
	EVT_PLAY = 1,
	EVT_STOP = 2,
	EVT_STOP_OBJECT = 3,
	EVT_STOPNGO = 4,
	EVT_EXTRA_PITCH = 5,
	EVT_EXTRA_VOLUME = 6,
	EVT_EXTRA_PAN = 7,
	EVT_EFFECT = 8,
	EVT_EXTRA_ALL = 9,
	EVT_VOLUME = 10,
	EVT_SWITCH = 11,
};

// Word offsets (in bytes) shared by every type.
enum : INT
{
	SND_EVT_ID = 0,
	SND_EVT_TYPE = 4,
	SND_EVT_PRIORITY = 68,
	SND_EVT_STOPPABLE = 72,
	SND_EVT_UPDATED = 76,
	SND_EVT_FETCH_SWITCH = 80,
	SND_EVT_LINKABLE = 84,
	SND_EVT_DOPPLER = 88,
	SND_EVT_LOADED = 92,
	SND_EVT_3D = 96,
	SND_EVT_QUIET_DROP = 108,
	SND_EVT_LAYER_VALUE_MASK = 112,
	SND_EVT_LAYER_ONOFF_MASK = 116,
	SND_EVT_SWITCH_FIRST_MASK = 120,
	SND_EVT_SWITCH_LATER_MASK = 124,
};

struct SndEvent
{
	DWORD Words[32];

	// The word at a byte offset (a multiple of 4 below 128).
	INT Get(INT Offset) const { return (INT)Words[Offset >> 2]; }
	void Set(INT Offset, INT Value) { Words[Offset >> 2] = (DWORD)Value; }
	DWORD Id() const { return Words[0]; }
	INT Type() const { return (INT)Words[1]; }
};
static_assert(sizeof(SndEvent) == 128);

// One entry of a switch event's table.
struct SndSwitchEntry
{
	DWORD EventId;
	INT Value;
};
static_assert(sizeof(SndSwitchEntry) == 8);

// The most entries a switch table is taken to have.
constexpr INT SND_SWITCH_MAX_ENTRIES = 4096;


struct SndResource;
// The resource a resource event plays (types 1, 5, 6, 7, 9), or null
// (outside engine memory too).
SndResource* SndEventResource(const SndEvent* Event);
// The event at a 32-bit address (null for 0 or an address outside engine
// memory).
SndEvent* SndEventAt(DWORD Address);
