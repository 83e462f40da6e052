/*
 * Loads and saves packed skinned vertices and describes their layout to the renderer. The
 * FMeshVertexData operator checks a loaded block, so the size and component queries can rely on
 * its counts and offsets. The plain stream depends on the linear-load state, while the extended
 * one is serialized whatever that state is.
 */
#include "engine/mesh/SkinVertexStreams.h"
#include "core/base/CoreGlobals.h"
#include "core/files/LinearLoad.h"

#include <cstring>
#include <initializer_list>

void FMeshVertexData::Reset()
{
	NumVertices = 0;
	Stride = 0;
	PositionOffset = NormalOffset = ColorOffset = WeightOffset = BoneOffset = -1;
	for (INT& O : UVOffsets)
		O = -1;
	Data.Empty();
}

FArchive& operator<<(FArchive& Ar, FMeshVertexData& V)
{
	Ar << V.NumVertices << V.Stride << V.PositionOffset << V.NormalOffset;
	if (Ar.LicenseeVer >= 22)
		Ar << V.ColorOffset;
	else if (Ar.IsLoading)
		V.ColorOffset = -1;
	Ar << V.WeightOffset << V.BoneOffset;
	for (INT& O : V.UVOffsets)
		Ar << O;
	Ar << V.Data;
	if (!Ar.IsLoading)
		return Ar;
	// The product is taken in 64 bits: 65536 vertices of stride 65536 would wrap to 0 in 32 bits
	// and pass for an empty block.
	bool Bad = Ar.IsError || V.NumVertices < 0 || V.Stride < 0 || (SQWORD)V.NumVertices * V.Stride != V.Data.Num;
	for (INT O : {V.PositionOffset, V.NormalOffset, V.ColorOffset, V.WeightOffset, V.BoneOffset, V.UVOffsets[0], V.UVOffsets[1],
			 V.UVOffsets[2], V.UVOffsets[3]})
		Bad = Bad || (O != -1 && (O < 0 || O >= V.Stride));
	if (Bad)
	{
		Ar.IsError = 1;
		V.Reset();
	}
	return Ar;
}

// Reads Data with the linear-load recorder told to leave the bytes out.
static void SerializeUnrecorded(FArchive& Ar, FMeshVertexData& Data)
{
	// The previous value is put back, so a caller that had already suppressed recording keeps it
	// suppressed.
	const UBOOL Was = LinearLoadRecordSuppressed;
	LinearLoadRecordSuppressed = 1;
	Ar << Data;
	LinearLoadRecordSuppressed = Was;
}

FArchive& operator<<(FArchive& Ar, FSkinVertexStream& S)
{
	if (!LinearLoadReplay)
		SerializeUnrecorded(Ar, S.Data);
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FSkinVertexStreamEx& S)
{
	Ar << S.Data;
	if (Ar.LicenseeVer >= 17)
		for (DWORD& W : S.ScaleWords)
			Ar << W;
	else if (Ar.IsLoading)
		for (DWORD& W : S.ScaleWords)
			W = SKIN_DEFAULT_SCALE_WORD;
	return Ar;
}

INT FSkinVertexStreamBase::GetComponents(FVertexComponent* Out)
{
	const FMeshVertexData& V = VertexData();
	INT Normal = 0, Blend = 0, UV = 0;
	ComponentTypes(Normal, Blend, UV);
	// The order of this table is the order of the components handed out. Out needs room for nine
	// entries, and absent components leave no gap.
	const struct
	{
		INT Offset, Kind, Use;
	} All[9] = {
		{V.PositionOffset, 4, 1},
		{V.NormalOffset, Normal, 2},
		{V.ColorOffset, 1, 3},
		{V.WeightOffset, Blend, SCU_BlendWeights},
		{V.BoneOffset, Blend, SCU_BlendIndices},
		{V.UVOffsets[0], UV, 5},
		{V.UVOffsets[1], UV, 6},
		{V.UVOffsets[2], UV, 7},
		{V.UVOffsets[3], UV, 8},
	};
	INT Count = 0;
	for (const auto& C : All)
		if (C.Offset != -1)
			Out[Count++] = FVertexComponent{C.Kind, C.Use};
	return Count;
}

void FSkinVertexStreamBase::GetStreamData(void* Dest)
{
	// A block that was reset has zero count and stride, so nothing is copied.
	const INT Size = GetSize();
	if (Size > 0)
		std::memcpy(Dest, VertexData().Data.GetData(), Size);
}

INT FSkinLegacyStream::GetComponents(FVertexComponent* Out)
{
	Out[0] = FVertexComponent{4, 1};
	Out[1] = FVertexComponent{4, 2};
	Out[2] = FVertexComponent{3, 5};
	return 3;
}
