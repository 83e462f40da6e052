/*
 * Manages a section's vertex stream with its cache id and cached block, and the replaceable link
 * that answers for materials.
 */
#include "engine/level/ModelSection.h"
#include "core/base/Memory.h"

#include <cstring>

namespace
{
	FSectionMaterialLink NoSectionMaterials;
}

FSectionMaterialLink* SectionMaterialLink = &NoSectionMaterials;

void SetSectionMaterialLink(FSectionMaterialLink* Link)
{
	SectionMaterialLink = Link ? Link : &NoSectionMaterials;
}

bool HasDefaultSectionMaterialLink()
{
	return SectionMaterialLink == &NoSectionMaterials;
}

FModelSectionStream::FModelSectionStream() : CacheId(MakeRenderResourceCacheId(TYPE_CODE)) {}

// A copy is a new resource: its own id, no cached block.
FModelSectionStream::FModelSectionStream(const FModelSectionStream& Other) : Vertices(Other.Vertices),
																			 CacheId(MakeRenderResourceCacheId(TYPE_CODE)),
																			 Revision(Other.Revision) {}

FModelSectionStream::~FModelSectionStream()
{
	Vertices.Empty();
	// Inside a destructor this virtual call runs this class's version, not an override.
	ReleaseCachedData();
}

INT FModelSectionStream::GetComponents(FVertexComponent* Components)
{
	static const FVertexComponent Layout[4] = {{4, 1}, {4, 2}, {3, 5}, {3, 6}};
	for (INT i = 0; i < 4; i++)
		Components[i] = Layout[i];
	return 4;
}

void FModelSectionStream::GetStreamData(void* Dest)
{
	// The raw copy needs the struct to be exactly one stride. Dest must have room for GetSize()
	// bytes; an empty stream leaves it untouched.
	static_assert(sizeof(FModelSectionVertex) == STRIDE, "a section vertex is 48 bytes");
	if (Vertices.Num > 0)
		memcpy(Dest, Vertices.GetData(), (size_t)Vertices.Num * STRIDE);
}

FModelSectionVertex* FModelSectionStream::GetVertex(void* Out, INT Index)
{
	(void)Out;
	return &Vertices[Index];
}

void FModelSectionStream::ReleaseCachedData()
{
	if (CachedData)
	{
		GlobalAllocator->Free(CachedData);
		// Cleared so that a later release, the destructor's included, doesn't free the block
		// twice.
		CachedData = nullptr;
	}
}
