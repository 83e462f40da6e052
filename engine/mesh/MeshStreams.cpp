/*
 * Holds the out-of-line parts of the mesh streams: raw element copies, the component lists that
 * describe each vertex's layout, and the packing of vectors into 32 bits. PackFrom turns a whole
 * array of vectors into packed words through MeshPackNormal. One shared scratch object sits in
 * static storage, built by ResetMeshScratch or by GetMeshScratch at first use.
 */
#include "engine/mesh/MeshStreams.h"
#include "core/base/MemCopy.h"
#include "platform/ImageSection.h"

#include <new>

#include <cmath>

template<class T> void TMeshStream<T>::CopyElements(void* Dest, INT Bytes)
{
	if (Dest && Bytes > 0 && Elements.Num)
		MemCopy(Dest, Elements.GetData(), Bytes);
}
// The body of CopyElements is not in the header, so a stream of a new element type needs its own
// instantiation here to link.
template class TMeshStream<FVector>;
template class TMeshStream<FColor>;
template class TMeshStream<FMeshUV>;
template class TMeshStream<DWORD>;
template class TMeshStream<FMeshVectorPair>;
template class TMeshStream<FMeshLegacyVertex>;

INT FMeshUVStream::GetComponents(FVertexComponent* Out)
{
	Out[0].Kind = MCT_Float2;
	Out[0].Use = MCU_TexCoord0 + CoordinateIndex;
	return 1;
}

FArchive& operator<<(FArchive& Ar, FMeshUVStream& Stream)
{
	Ar << Stream.Elements << Stream.CoordinateIndex;
	if (Ar.LicenseeVer < 9)
	{
		INT Pad = 0;
		Ar << Pad;
	}
	return Ar;
}

INT FMeshVectorPairStream::GetComponents(FVertexComponent* Out)
{
	Out[0].Kind = Out[1].Kind = MCT_Float3;
	Out[0].Use = MCU_OldVectorA;
	Out[1].Use = MCU_OldVectorB;
	return 2;
}

INT FMeshLegacyVertexStream::GetComponents(FVertexComponent* Out)
{
	Out[0].Kind = Out[1].Kind = MCT_Float3;
	Out[0].Use = MCU_Position;
	Out[1].Use = MCU_Normal;
	return 2;
}

namespace
{
	// A scaled component truncated and clamped to ±Limit, in Bits bits.
	DWORD PackComponent(FLOAT Value, INT Limit, INT Bits)
	{
		FLOAT Scaled = Value * (FLOAT)Limit;
		// A component that is not finite gives 0; a NaN has no defined conversion to an integer.
		INT I = std::isfinite(Scaled) ? (INT)std::fmax(std::fmin(Scaled, (FLOAT)Limit), (FLOAT)-Limit) : 0;
		// The mask keeps the low bits of the two's complement: -1 with limit 1023 in 11 bits
		// becomes -1023, stored as 1025.
		return (DWORD)I & ((1u << Bits) - 1u);
	}
}

DWORD MeshPackNormal(const FVector& V)
{
	const FVector N = V.NormalOrZero();
	return PackComponent(N.X, 1023, 11) | (PackComponent(N.Y, 1023, 11) << 11) | (PackComponent(N.Z, 511, 10) << 22);
}

void FMeshPackedStream::PackFrom(const TArray<FVector>& Source)
{
	Revision++;
	Elements.Empty(Source.Num);
	Elements.Add(Source.Num);
	for (INT i = 0; i < Source.Num; i++)
		Elements[i] = MeshPackNormal(Source[i]);
}

namespace
{
	// The scratch objects live in the imaged state: their arrays are engine
	// memory.
	struct FMeshScratchState
	{
		alignas(16) BYTE Storage[sizeof(FMeshScratch)];
		FMeshScratch* Scratch;
	};
	ENGINE_IMAGE_DATA FMeshScratchState MeshScratchState = {};
}

void ResetMeshScratch()
{
	// Built over the old object without destroying it, so its arrays are not freed. The address
	// stays the same, and references already handed out see the new object.
	MeshScratchState.Scratch = new (MeshScratchState.Storage) FMeshScratch();
}

FMeshScratch& GetMeshScratch()
{
	if (!MeshScratchState.Scratch)
		ResetMeshScratch();
	return *MeshScratchState.Scratch;
}
