#pragma once
#include "core/containers/Array.h"
#include "core/math/Geometry.h"
#include "engine/render/RenderResource.h"

class UObject;

// One vertex of a render section's stream (48 bytes on the console).
struct FModelSectionVertex
{
	FVector Position;
	FPlane Normal; // the node's plane
	FLOAT U = 0.f, V = 0.f;
	FLOAT LightU = 0.f, LightV = 0.f;

	friend FArchive& operator<<(FArchive& Ar, FModelSectionVertex& V);
};

// The vertex stream of one render section, cached by the render device
// under its id; the revision rises whenever a node is added.
class FModelSectionStream
{
public:
	static constexpr INT STRIDE = 48;
	static constexpr BYTE TYPE_CODE = 225;

	void* CachedData = nullptr; // owned, may be null
	TArray<FModelSectionVertex> Vertices;
	QWORD CacheId;
	INT Revision = 1;

	FModelSectionStream();
	FModelSectionStream(const FModelSectionStream& Other);
	FModelSectionStream& operator=(const FModelSectionStream& Other) = delete;
	virtual ~FModelSectionStream();

	virtual QWORD GetCacheId() { return CacheId; }
	virtual INT GetRevision() { return Revision; }
	virtual INT GetStride() { return STRIDE; }
	virtual INT GetSize() { return Vertices.Num * STRIDE; }
	virtual INT GetPartCount() { return 0; }
	// Four components: position, normal, texture and light-map coordinates.
	virtual INT GetComponents(FVertexComponent* Components);
	// Copies the vertices, 48 bytes each, to Dest.
	virtual void GetStreamData(void* Dest);
	virtual void* GetRawStreamData() { return Vertices.GetData(); }
	virtual FModelSectionVertex* GetVertex(void* Out, INT Index);
	virtual void ReleaseCachedData();
};

// The node polygons that share a material, the section flags and a light
// map texture, drawn from one stream.
struct FModelSection
{
	FModelSectionStream Stream;
	INT NodeCount = 0;
	UObject* Material = nullptr;
	DWORD SurfaceFlags = 0;
	INT LightMapTextureIndex = INDEX_NONE;

	// Stored with the model (its versions decide the bytes).
	friend FArchive& operator<<(FArchive& Ar, FModelSection& Section);
};

// What the model's sections ask of the materials: the engine's default
// material and a material's texture size. The render subsystem installs
// its link; the base knows no default and no sizes (coordinates then
// stay 0).
class FSectionMaterialLink
{
public:
	virtual ~FSectionMaterialLink() = default;
	virtual UObject* DefaultMaterial() { return nullptr; }
	virtual INT MaterialUSize(UObject* Material)
	{
		(void)Material;
		return 0;
	}
	virtual INT MaterialVSize(UObject* Material)
	{
		(void)Material;
		return 0;
	}
};
// Never null; null given to the setter puts the base back.
extern FSectionMaterialLink* SectionMaterialLink;
void SetSectionMaterialLink(FSectionMaterialLink* Link);
bool HasDefaultSectionMaterialLink();
