#pragma once
#include "core/containers/Array.h"
#include "engine/render/RenderResource.h"

// 16-bit indices as mesh packages store them, or as emitters fill them
// at run time; the render device reads them in place.
class FRawIndexBuffer : public FIndexBuffer
{
public:
	FRawIndexBuffer();

	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return Revision; }
	INT GetSize() override { return Indices.Num * 2; }
	void GetContents(void* Dest) override;
	INT GetIndexSize() override { return 2; }
	// The indices themselves, not a copy.
	void GetRawIndexData(void** Dest) override;

	// A compact-index count and the indices as raw bytes; before licensee
	// version 9 one more 4-byte word follows (written as 0, read and
	// dropped). A count the archive cannot hold sets its error and leaves
	// the buffer empty.
	friend FArchive& operator<<(FArchive& Ar, FRawIndexBuffer& Buffer);

	TArray<_WORD> Indices;
	QWORD CacheId;
	INT Revision = 1;
};
