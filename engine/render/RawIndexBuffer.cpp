/*
 * Keeps 16-bit indices for the render device and reads or writes them as a count followed by raw
 * bytes.
 */
#include "engine/render/RawIndexBuffer.h"

#include <cstring>

namespace
{
	// The licensee version from which the trailing word is gone.
	constexpr INT RAW_INDEX_TRAILER_DROPPED = 9;
}

FRawIndexBuffer::FRawIndexBuffer()
	: CacheId(MakeRenderResourceCacheId(RRK_IndexBuffer))
{}

void FRawIndexBuffer::GetContents(void* Dest)
{
	if (Dest && Indices.Num)
		memcpy(Dest, Indices.GetData(), (size_t)Indices.Num * 2);
}

void FRawIndexBuffer::GetRawIndexData(void** Dest)
{
	*Dest = Indices.GetData();
}

FArchive& operator<<(FArchive& Ar, FRawIndexBuffer& Buffer)
{
	INT Count = Buffer.Indices.Num;
	Ar << AR_INDEX(Count);
	if (Ar.IsLoading)
	{
		Buffer.Indices.Empty();
		// The count is checked before any storage is made for it, so a damaged one cannot cause a
		// huge allocation.
		if (Ar.IsError || Count < 0 || Ar.RejectCount(Count, 2))
		{
			Ar.IsError = 1;
			return Ar;
		}
		Buffer.Indices.Add(Count);
	}
	if (Count)
		Ar.Serialize(Buffer.Indices.GetData(), Count * 2);
	if (Ar.LicenseeVer < RAW_INDEX_TRAILER_DROPPED)
	{
		INT Trailer = 0;
		Ar << Trailer;
	}
	// A read that failed midway leaves no partly filled indices behind.
	if (Ar.IsLoading && Ar.IsError)
		Buffer.Indices.Empty();
	return Ar;
}
