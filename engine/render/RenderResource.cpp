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

	// The raw copy of a stream or an index buffer: its block is made and
	// filled by Fill (given the aligned start) on the first call only.
	template<class FResource, class FFill> void* HandOutRawCopy(FResource& Resource, FFill Fill)
	{
		if (!Resource.RawData)
		{
			const INT Size = Resource.GetSize();
			Resource.RawData = GlobalAllocator->Malloc((DWORD)(Size > 0 ? Size : 0) + 16, "RawData");
			if (Resource.RawData && Size > 0)
				Fill(AlignedStart(Resource.RawData));
		}
		return Resource.RawData ? AlignedStart(Resource.RawData) : nullptr;
	}

	void ReleaseRawCopy(void*& RawData)
	{
		if (RawData)
			GlobalAllocator->Free(RawData);
		RawData = nullptr;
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
	*Dest = HandOutRawCopy(*this, [this](void* To) { GetStreamData(To); });
}

void FVertexStream::ReleaseRawStreamData()
{
	ReleaseRawCopy(RawData);
}

// Index buffers.

FIndexBuffer::~FIndexBuffer()
{
	ReleaseRawIndexData();
}

void FIndexBuffer::GetRawIndexData(void** Dest)
{
	*Dest = HandOutRawCopy(*this, [this](void* To) { GetContents(To); });
}

void FIndexBuffer::ReleaseRawIndexData()
{
	ReleaseRawCopy(RawData);
}
