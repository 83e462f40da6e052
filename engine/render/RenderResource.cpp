#include "engine/render/RenderResource.h"
#include "core/base/Memory.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA QWORD RenderResourceCacheCounter = 0;

QWORD MakeRenderResourceCacheId(BYTE Kind)
{
	return RenderResourceCacheCounter++ * 256 + Kind;
}

QWORD RenderResourceCacheCounterValue()
{
	return RenderResourceCacheCounter;
}

namespace
{
	// The first multiple of 16 inside Block.
	void* AlignedStart(void* Block)
	{
		return (void*)(((uintptr_t)Block + 15) & ~(uintptr_t)15);
	}

	DWORD RawBlockSize(INT Size)
	{
		return (DWORD)(Size > 0 ? Size : 0) + 16;
	}
}

// Vertex streams.

FVertexStream::~FVertexStream()
{
	ReleaseRawStreamData();
}

void FVertexStream::GetRawStreamData(void** Dest, INT FirstVertex)
{
	(void)FirstVertex;
	if (!RawData)
	{
		const INT Size = GetSize();
		RawData = GlobalAllocator->Malloc(RawBlockSize(Size), "");
		if (RawData && Size > 0)
			GetStreamData(AlignedStart(RawData));
	}
	*Dest = RawData ? AlignedStart(RawData) : nullptr;
}

void FVertexStream::ReleaseRawStreamData()
{
	if (RawData)
	{
		GlobalAllocator->Free(RawData);
		RawData = nullptr;
	}
}

// Index buffers.

FIndexBuffer::~FIndexBuffer()
{
	ReleaseRawIndexData();
}

void FIndexBuffer::GetRawIndexData(void** Dest)
{
	if (!RawData)
	{
		const INT Size = GetSize();
		RawData = EngineNewBlock(RawBlockSize(Size));
		if (RawData && Size > 0)
			GetContents(AlignedStart(RawData));
	}
	*Dest = RawData ? AlignedStart(RawData) : nullptr;
}

void FIndexBuffer::ReleaseRawIndexData()
{
	if (RawData)
	{
		EngineDeleteBlock(RawData);
		RawData = nullptr;
	}
}
