/*
 * Creates and frees the render resources of shader objects. Create builds the object in memory
 * from GlobalAllocator, so it must be released through DeleteShaderResource and not with a plain
 * delete.
 */
#include "engine/render/ShaderResource.h"
#include "core/base/Memory.h"

#include <new>

FShaderResource::FShaderResource(UJexVertexShader* Owner, QWORD InCacheId, void* InExtra) : VertexShader(Owner),
																							Extra(InExtra),
																							CacheId(InCacheId) {}

FShaderResource::FShaderResource(UJexPixelShader* Owner, QWORD InCacheId, void* InExtra) : PixelShader(Owner),
																						   Extra(InExtra),
																						   CacheId(InCacheId) {}

FVertexShader* FVertexShader::Create(UJexVertexShader* Owner)
{
	void* Memory = GlobalAllocator->Malloc(sizeof(FVertexShader), "FVertexShader");
	// A failed allocation gives null, which callers have to test; no cache id is made in that
	// case.
	return Memory ? new (Memory) FVertexShader(Owner, MakeRenderResourceCacheId(RRK_VertexShader), nullptr) : nullptr;
}

FPixelShader* FPixelShader::Create(UJexPixelShader* Owner)
{
	void* Memory = GlobalAllocator->Malloc(sizeof(FPixelShader), "FPixelShader");
	return Memory ? new (Memory) FPixelShader(Owner, MakeRenderResourceCacheId(RRK_PixelShader), nullptr) : nullptr;
}

void DeleteShaderResource(FShaderResource* Resource)
{
	if (!Resource)
		return;
	// Free only returns the memory, so the destructor has to be run by hand first.
	Resource->~FShaderResource();
	GlobalAllocator->Free(Resource);
}
