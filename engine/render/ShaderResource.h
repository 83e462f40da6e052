#pragma once
#include "engine/render/RenderResource.h"

class UJexVertexShader;
class UJexPixelShader;

// The render resource of a shader object: its cache id and revision, by
// which the render device recognises it and uploads it again.
class FShaderResource : public FRenderResource
{
public:
	DWORD Reserved = 0;
	UJexVertexShader* VertexShader = nullptr;
	UJexPixelShader* PixelShader = nullptr;
	void* Extra = nullptr;
	INT Revision = 1;
	QWORD CacheId = 0;

	FShaderResource(UJexVertexShader* Owner, QWORD InCacheId, void* InExtra);
	FShaderResource(UJexPixelShader* Owner, QWORD InCacheId, void* InExtra);
	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return Revision; }
};

class FVertexShader : public FShaderResource
{
public:
	using FShaderResource::FShaderResource;
	// A new resource of Owner with a fresh id (kind 229), from the engine
	// allocator under the class's name.
	static FVertexShader* Create(UJexVertexShader* Owner);
};

class FPixelShader : public FShaderResource
{
public:
	using FShaderResource::FShaderResource;
	// As for vertex shaders, kind 230.
	static FPixelShader* Create(UJexPixelShader* Owner);
};

// Destroys a resource made by Create and gives its memory back.
void DeleteShaderResource(FShaderResource* Resource);
