#pragma once
#include "core/object/CoreClasses.h"
#include "engine/mesh/MeshStreams.h"

// A light's record on a static-mesh instance: stored and kept, read by
// nothing after loading.
struct FMeshInstanceLight
{
	UObject* Light = nullptr;
	TArray<BYTE> Values;
	INT Value = 0;
	// The light, the byte array (count and bytes) and the value.
	friend FArchive& operator<<(FArchive& Ar, FMeshInstanceLight& L);
};
template<> struct TStoredElementBytes<FMeshInstanceLight>
{
	static constexpr INT Value = 6;
};

// The per-actor object of a static-mesh actor: one colour per vertex of
// its mesh (baked lighting), (1, 3), and its light records.
class UStaticMeshInstance : public UObject
{
	DECLARE_CLASS(UStaticMeshInstance, UObject, UObject)
public:
	TArray<FMeshInstanceLight> Lights;
	FMeshColorStream ColorStream{MCT_Color, MCU_Diffuse};
	// The instance's recorded lists in the display-list cache (the cache
	// owns the record); none until recorded.
	void* CacheRecord = nullptr;
	static const FNativeMemberList MemberList;

	UStaticMeshInstance() {}
	~UStaticMeshInstance() override;
	// The colours (left out of a recorded load stream and absent on replay;
	// a pad word below licensee version 9), then the light records.
	void Serialize(FArchive& Ar) override;
};
