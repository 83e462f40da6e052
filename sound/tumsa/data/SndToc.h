#pragma once
#include "core/base/Types.h"

// The table of contents of every data file of the sound project: 256
// buckets of entries, each a file name and whether the file exists once per
// language. The project file stores it bucket by bucket; a name's bucket is
// the hash below, so the engine finds a name only in the bucket this hash
// gives. One table for the engine.

constexpr INT SND_TOC_BUCKETS = 256;
constexpr INT SND_TOC_NAME_SIZE = 56;
constexpr INT SND_TOC_ENTRY_SIZE = 60;
// Characters of a name the hash reads.
constexpr INT SND_TOC_HASHED_CHARACTERS = 52;

struct SndTocEntry
{
	char Name[SND_TOC_NAME_SIZE];
	DWORD Localised;
};
static_assert(sizeof(SndTocEntry) == SND_TOC_ENTRY_SIZE, "an entry is stored as the project file holds it");

// The project's descriptor of the table's image: its size in bytes and
// where it lies in the project's data block.
struct SndTocImage
{
	DWORD Size;
	const BYTE* Image;
};

enum : INT
{
	SND_TOC_NO_ANSWER = 0,
	SND_TOC_LOCALISED = 1,
	SND_TOC_COMMON = 2,
	SND_TOC_NOT_LISTED = 3,
};

// The bucket of a name (its first 52 characters, A-Z lowered), or -1 for a
// null name or one holding a byte of 0x80 or above (reported, code 12).
INT SND_fn_lGetTocBucket(const char* Name);
// 0 while the table is not enabled and loaded (or the name has no bucket);
// else the kind of the first entry of its bucket whose whole name equals
// the given one (case-blind), or 3.
INT SND_fn_eGetTocFileKind(const char* Name);

// Enabling empties the buckets (nothing when already enabled); disabling
// frees them.
void SND_fn_vEnableToc();
void SND_fn_vDisableToc();
void SND_fn_vFreeToc();
// Nothing while disabled. Copies the image's 256 buckets ({signed count,
// count entries} each); an image whose bucket counts are negative or run
// past its size leaves the table empty and not loaded (reported, code 13).
// An allocation failure keeps the buckets copied so far, not loaded.
void SND_fn_vLoadToc(const SndTocImage& Toc);
// Whether the image's 256 bucket counts are counts and its entries lie
// inside it.
bool SND_fn_bTocImageFits(const SndTocImage& Toc);

bool SND_fn_bIsTocEnabled();
bool SND_fn_bIsTocLoaded();
INT SND_fn_lGetTocBucketCount(INT Bucket);
const SndTocEntry* SND_fn_pGetTocEntry(INT Bucket, INT Index);
