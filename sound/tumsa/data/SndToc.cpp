/*
 * Keeps one table of file names in 256 hashed buckets and answers whether a name is listed and
 * whether it is stored once per language. Enabling comes first, since loading does nothing while
 * disabled; loading drops the previous table, checks the whole image, then copies it bucket by
 * bucket into allocated arrays. A lookup hashes the name and scans just that bucket. The state
 * lives in one global table, and entry pointers handed out die with the next effective load, free
 * or disable.
 */
#include "sound/tumsa/data/SndToc.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/data/SndText.h"

#include <cstdio>
#include <cstring>

namespace
{
	// Changing a byte here moves names to other buckets than those the project file stored them
	// in, so lookups would miss them.
	const BYTE PermutationTable[256] = {
		0x00, 0x3D, 0xA6, 0x13, 0x47, 0x5E, 0x42, 0xFC, 0x54, 0xEE, 0x2D, 0xDB, 0x09, 0x03, 0xA1, 0x7F, //
		0x49, 0xCD, 0x19, 0x76, 0xA7, 0xF8, 0xAB, 0xCA, 0x90, 0x0C, 0xE1, 0x14, 0x4F, 0xFB, 0x16, 0x06, //
		0x08, 0x93, 0x86, 0xA9, 0xBA, 0x66, 0x64, 0x0A, 0xE6, 0x39, 0xDC, 0x8D, 0xF5, 0xA0, 0x62, 0xF1, //
		0x3E, 0x85, 0x3C, 0xE3, 0x63, 0x6D, 0xBF, 0x5C, 0x65, 0x37, 0x18, 0x99, 0xB1, 0x73, 0xD2, 0x0D, //
		0xAD, 0x44, 0xC1, 0xD8, 0x2E, 0xC3, 0x72, 0x6B, 0x27, 0x87, 0x7B, 0x81, 0x1C, 0xD6, 0xE2, 0x91, //
		0x84, 0x1E, 0x5B, 0xBB, 0x02, 0x25, 0x1D, 0xE5, 0x20, 0x55, 0xA5, 0xAE, 0x82, 0x5D, 0xCE, 0x71, //
		0x07, 0x3B, 0xD9, 0x6A, 0xC2, 0x61, 0xF4, 0xBC, 0x7E, 0xCB, 0x68, 0xC0, 0x79, 0xB5, 0x35, 0x5A, //
		0x22, 0xC8, 0x01, 0x98, 0xD1, 0x9D, 0x88, 0x31, 0x8F, 0x23, 0x7A, 0xCF, 0x75, 0xEB, 0xD5, 0xFD, //
		0xFF, 0x05, 0x56, 0xE8, 0xD3, 0x4B, 0x0F, 0xFE, 0x28, 0xA4, 0x15, 0x4C, 0x6F, 0x74, 0xF0, 0xE7, //
		0xCC, 0x70, 0xB6, 0x10, 0x46, 0x7D, 0x51, 0x83, 0x4E, 0x11, 0x92, 0x67, 0x94, 0x57, 0x3A, 0xE9, //
		0x43, 0xE0, 0xDE, 0xDD, 0x21, 0xB8, 0x45, 0xA8, 0x1A, 0x59, 0xEF, 0xF9, 0x9F, 0x6E, 0x33, 0x0B, //
		0x34, 0xAF, 0x29, 0x9C, 0x4A, 0x8E, 0x89, 0x60, 0xC9, 0x32, 0xC5, 0xD0, 0xF7, 0x30, 0xEC, 0xB9, //
		0x48, 0xB0, 0xF3, 0xBD, 0x8C, 0x17, 0xC7, 0x80, 0x1F, 0xD4, 0x8A, 0x9E, 0xEA, 0x2F, 0xA2, 0x12, //
		0x9A, 0xA3, 0xBE, 0x96, 0xDF, 0xAC, 0x40, 0xE4, 0x2C, 0x50, 0x36, 0x4D, 0x5F, 0xFA, 0x52, 0x95, //
		0x3F, 0xF2, 0x53, 0xD7, 0x58, 0xB7, 0x41, 0xB3, 0xB2, 0x97, 0x2A, 0xDA, 0x78, 0x69, 0x6C, 0xAA, //
		0x1B, 0x26, 0x77, 0x38, 0x8B, 0x04, 0xC6, 0x9B, 0x7C, 0xED, 0xF6, 0xC4, 0x2B, 0x24, 0x0E, 0xB4, //
	};

	struct FBucket
	{
		INT Count;
		SndTocEntry* Entries;
	};

	struct FToc
	{
		bool Enabled;
		bool Loaded;
		FBucket Buckets[SND_TOC_BUCKETS];
	};
	FToc GToc = {};

	INT ReadInt(const BYTE* P)
	{
		// Built from single bytes, lowest first, so the image needs no alignment.
		return (INT)((DWORD)P[0] | (DWORD)P[1] << 8 | (DWORD)P[2] << 16 | (DWORD)P[3] << 24);
	}

	// Every bucket's count fits the image: the counts are not negative and
	// the entries they announce lie inside it.
	bool ImageFits(const SndTocImage& Toc)
	{
		if (!Toc.Image)
			return false;
		// 64-bit, because a count near 2^31 times 60 bytes would wrap in 32 bits and pass the size
		// check.
		uint64_t At = 0;
		for (INT b = 0; b < SND_TOC_BUCKETS; b++)
		{
			if (At + 4 > Toc.Size)
				return false;
			const INT Count = ReadInt(Toc.Image + At);
			if (Count < 0)
				return false;
			// A count of 2 takes 4 + 2 * 60 = 124 bytes; 256 empty buckets take 1024.
			At += 4 + (uint64_t)Count * SND_TOC_ENTRY_SIZE;
			if (At > Toc.Size)
				return false;
		}
		return true;
	}
}

INT SND_fn_lGetTocBucket(const char* Name)
{
	if (!Name)
		return -1;
	char Hashed[SND_TOC_HASHED_CHARACTERS + 1];
	SND_fn_vCopyString(Hashed, Name, sizeof(Hashed));
	SND_fn_pToLower(Hashed);
	for (const char* C = Hashed; *C; C++)
		if ((BYTE)*C >= 0x80)
		{
			char Text[SND_TOC_HASHED_CHARACTERS + 80];
			snprintf(Text, sizeof(Text), "Filename %s contains an invalid character for SNDTOC.", Hashed);
			SndReportError(SND_ERR_FILE_NOT_FOUND, Text, SND_SEVERITY_ERROR);
			return -1;
		}
	// The first character seeds the hash without the table: "a" gives 0x61 + 1 = 98. For "ab" the
	// next step is 0x62 ^ 0x62 = 0, and table entry 0 is 0, so the bucket is 0. An empty name
	// gives bucket 1.
	DWORD Hash = (DWORD)(BYTE)Hashed[0] + 1;
	if (Hashed[0])
		for (const char* C = Hashed + 1; *C; C++)
			Hash = PermutationTable[(Hash ^ (BYTE)*C) & 0xFF];
	return (INT)(Hash & 0xFF);
}

INT SND_fn_eGetTocFileKind(const char* Name)
{
	if (!GToc.Enabled || !GToc.Loaded)
		return SND_TOC_NO_ANSWER;
	const INT Bucket = SND_fn_lGetTocBucket(Name);
	if (Bucket < 0)
		return SND_TOC_NO_ANSWER;
	const FBucket& B = GToc.Buckets[Bucket];
	// Different names can share a bucket, so the hash alone proves nothing; the name compare
	// decides.
	for (INT i = 0; i < B.Count; i++)
		if (!SND_fn_lCompareNoCase(B.Entries[i].Name, Name))
			return B.Entries[i].Localised ? SND_TOC_LOCALISED : SND_TOC_COMMON;
	return SND_TOC_NOT_LISTED;
}

void SND_fn_vEnableToc()
{
	if (GToc.Enabled)
		return;
	// Cleared without freeing: no load can fill a bucket while disabled, and disabling has freed
	// the earlier ones.
	for (FBucket& B : GToc.Buckets)
		B = {};
	GToc.Enabled = true;
	GToc.Loaded = false;
}

void SND_fn_vFreeToc()
{
	for (FBucket& B : GToc.Buckets)
	{
		SndFree(B.Entries);
		B = {};
	}
	GToc.Loaded = false;
}

void SND_fn_vDisableToc()
{
	SND_fn_vFreeToc();
	GToc.Enabled = false;
}

void SND_fn_vLoadToc(const SndTocImage& Toc)
{
	if (!GToc.Enabled)
		return;
	// Freed before the check, so a bad image also costs the table loaded before it.
	SND_fn_vFreeToc();
	if (!ImageFits(Toc))
	{
		SndReportError(SND_ERR_FILE_READ, "ERROR: Error reading, project file is corrupted.", SND_SEVERITY_ERROR);
		return;
	}
	// ImageFits has walked the same counts, so the copy needs no bounds checks of its own.
	const BYTE* At = Toc.Image;
	for (INT b = 0; b < SND_TOC_BUCKETS; b++)
	{
		const INT Count = ReadInt(At);
		At += 4;
		if (!Count)
			continue;
		auto* Entries = (SndTocEntry*)SndMalloc((size_t)Count * sizeof(SndTocEntry));
		// Loaded stays false, so lookups give no answer; the next load, free or disable releases
		// the buckets filled so far.
		if (!Entries)
			return;
		for (INT i = 0; i < Count; i++, At += SND_TOC_ENTRY_SIZE)
		{
			memcpy(Entries[i].Name, At, SND_TOC_NAME_SIZE);
			// A name that fills its field is cut to stay a text.
			Entries[i].Name[SND_TOC_NAME_SIZE - 1] = 0;
			Entries[i].Localised = (DWORD)ReadInt(At + SND_TOC_NAME_SIZE);
		}
		GToc.Buckets[b] = {Count, Entries};
	}
	GToc.Loaded = true;
}

bool SND_fn_bTocImageFits(const SndTocImage& Toc)
{
	return ImageFits(Toc);
}

bool SND_fn_bIsTocEnabled()
{
	return GToc.Enabled;
}

bool SND_fn_bIsTocLoaded()
{
	return GToc.Loaded;
}

INT SND_fn_lGetTocBucketCount(INT Bucket)
{
	return Bucket >= 0 && Bucket < SND_TOC_BUCKETS ? GToc.Buckets[Bucket].Count : 0;
}

const SndTocEntry* SND_fn_pGetTocEntry(INT Bucket, INT Index)
{
	// An empty bucket has count 0 and so rejects every index.
	if (Bucket < 0 || Bucket >= SND_TOC_BUCKETS || Index < 0 || Index >= GToc.Buckets[Bucket].Count)
		return nullptr;
	return &GToc.Buckets[Bucket].Entries[Index];
}
