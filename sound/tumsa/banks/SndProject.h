#pragma once
#include "core/base/Types.h"

// The sound project: one file ("<name>.SP4" in the master directory) that
// carries the engine-wide settings, the table of contents of every data
// file, the bank sets and the resource reference table, and the load mode
// that says where events and resources come from (bank mode: banks loaded
// by name, SndBankLayer.h; map mode: the maps file, SndMaps.h). Its lookups
// dispatch on that mode. One project at a time.

struct SndEvent;
struct SndResource;

constexpr DWORD SND_PROJECT_VERSION = (18u << 16) + 12u;
constexpr INT SND_PROJECT_HEADER_SIZE = 204;
// The longest project, bank and map name of the format.
constexpr INT SND_PROJECT_NAME_LENGTH = 48;
// The longest name given to the project load.
constexpr INT SND_PROJECT_NAME_CHARACTERS = 52;

// Record sizes of the project's tables.
constexpr DWORD SND_REVERB_RECORD_SIZE = 28;
constexpr DWORD SND_KEPT_RECORD_SIZE = 20;
constexpr DWORD SND_NAMED_LIST_RECORD_SIZE = 260;
constexpr DWORD SND_RESOURCE_REFERENCE_SIZE = 20;
constexpr DWORD SND_BANK_SET_RECORD_SIZE = 64;
constexpr DWORD SND_BANK_SET_ENTRY_SIZE = 60;

enum : INT
{
	SND_LOAD_MODE_NONE = -1,
	SND_LOAD_MODE_BANK = 0,
	SND_LOAD_MODE_MAP = 1,
};

// A table of the header: offset from the data block (then its 32-bit
// engine address once relocated) and record count.
struct SndProjectTable
{
	DWORD Offset;
	DWORD Count;
};

// The 204-byte header, read field by field (little-endian).
struct SndProjectHeader
{
	DWORD Version;
	DWORD NameLength;
	char Tag[4];
	DWORD Unread;
	DWORD Localised;
	DWORD Setting20;
	DWORD MaxStreams;
	FLOAT Setting28;
	DWORD Settings32[6];
	DWORD DataOffset;
	DWORD DataSize;
	INT PrefetchLength;
	SndProjectTable Reverbs;
	SndProjectTable Kept;
	SndProjectTable NamedLists;
	SndProjectTable References;
	SndProjectTable BankSets;
	DWORD TocSize;
	DWORD TocOffset;
	DWORD RendererCount;
	SndProjectTable Renderer[2];
	INT FadeDuration[6];
	DWORD FadeCurve[6];
	INT RollOff[4];
	DWORD EventNames;
};

// Under the main lock. 1 once the whole project is loaded; a failure
// (traced "ERROR: Cannot initialize project.") leaves no project and the
// table of contents empty, while the settings already handed over stay.
INT SND_fn_bLoadProject(const char* Name);
// 1 when every bank unloaded cleanly; 0 also when no project is loaded.
INT SND_fn_bUnloadProject();
// A loaded localised project's data again in the current language.
void SND_fn_vReloadLocalisedData();
// Name + ".SP4" in place (the buffer holds 53 characters at least): 0 for
// a name of more than 48 characters.
INT SND_fn_bMakeProjectFileName(char* Name);

bool SND_fn_bIsProjectLoaded();
INT SND_fn_lGetLoadMode();
// The header as read (its tables cleared once the engine took its copies).
const SndProjectHeader* SND_fn_pGetProjectHeader();
// The settings the engine keeps and does not use further (words 20, 28 and
// 32..52 of the header).
DWORD SND_fn_lGetProjectSetting20();
FLOAT SND_fn_fGetProjectSetting28();
DWORD SND_fn_lGetProjectSetting32(INT Index);

// The lookups, by load mode. The first three answer null outside a loaded
// project; a reference outside its table gives null.
SndResource* SND_fn_pGetBinaryResource(DWORD Reference);
SndEvent* SND_fn_pGetBinaryEvent(DWORD Reference);
SndEvent* SND_fn_pGetEventById(DWORD Id);
SndResource* SND_fn_pGetResourceById(DWORD Id);

// Turns an event's stored references into addresses once, as its bank is
// loaded (-1 gives none): 1 initialised; 0 for an unknown type, for a
// reference that resolves to nothing, or (type 11) for a data offset
// outside the DataSize bytes of the data area.
INT SND_fn_bInitBinaryEvent(SndEvent* Event, BYTE* DataArea, DWORD DataSize);

// The resource reference table: each record's slot gets the address of its
// resource (0 while it is not loaded); after every bank load and unload.
void SND_fn_vResolveResourceReferences();
INT SND_fn_lGetResourceReferenceCount();
// The slot of record Index (0 outside the table).
DWORD SND_fn_lGetResourceReferenceSlot(INT Index);
