#pragma once
// The checks the model fuzz target runs on one input; the corpus replay
// test runs the same ones. An input is one byte choosing the archive's
// versions, then a model's stored form. The model loads it; a refused model
// must be empty, an accepted one well formed and without the light maps it
// read, and every check, region and leaf query and the render sections
// must then run on it.
#include "core/serialize/MemoryArchive.h"
#include "engine/level/Model.h"

#include <cstdint>

// The package and licensee versions the first byte chooses (modulo 6).
inline void ModelFuzzVersions(uint8_t Choice, INT& Ver, INT& LicVer)
{
	static const INT LicVers[6] = {24, 26, 27, 8, 4, 33};
	LicVer = LicVers[Choice % 6];
	Ver = (Choice & 0x80) ? 129 : 138;
}

// Null when every rule holds, else what broke. Model is reused from input
// to input (a load replaces what it held).
inline const char* RunModelFuzzInput(UModel& Model, const uint8_t* Bytes, size_t Size)
{
	if (Size < 1)
		return nullptr;
	Model.EmptyModel(1, 0);
	FBufferReader Reader(Bytes + 1, (INT)(Size - 1));
	ModelFuzzVersions(Bytes[0], Reader.Ver, Reader.LicenseeVer);
	Model.Serialize(Reader);
	if (Reader.IsError)
		return Model.NodeList.Num == 0 ? nullptr : "a refused model kept its nodes";
	if (!Model.IsWellFormed())
		return "an accepted model is not well formed";
	if (Model.LightMapList.Num || Model.LightMapTextureList.Num)
		return "a loaded model kept its light maps";

	// Lines and points between the model's own points and around them.
	FVector Points[4] = {FVector(0.f, 0.f, 0.f), FVector(100.f, 50.f, 25.f), FVector(-64.f, 300.f, 9.f), FVector(1.f, 1.f, 1000.f)};
	for (INT i = 0; i < Model.PointList.Num && i < 2; i++)
		Points[i] = Model.PointList[i];
	const FVector Extent(16.f, 16.f, 16.f), Zero(0.f, 0.f, 0.f);
	for (INT a = 0; a < 4; a++)
		for (INT b = 0; b < 4; b++)
		{
			FCheckResult Hit;
			Model.LineCheck(Hit, nullptr, Points[b], Points[a], Zero, 0, MTF_FindMaterial | (a & 1 ? (DWORD)MTF_IgnoreStartSolid : 0u));
			Model.LineCheck(Hit, nullptr, Points[b], Points[a], Extent, 0, 0);
			Model.IsLineClear(Points[a], Points[b]);
		}
	for (const FVector& P : Points)
	{
		FCheckResult Hit;
		Model.PointCheck(Hit, nullptr, P, Zero, 0);
		Model.PointCheck(Hit, nullptr, P, Extent, 0);
		FModelRegion Region;
		Model.PointRegion(Region, nullptr, P);
		if (Region.Leaf < -1 || Region.Leaf >= Model.LeafList.Num)
			return "a region's leaf outside the leaves";
		TArray<INT> Leaves;
		Model.GetBoxLeaves(FBox(P - Extent * 4.f, P + Extent * 4.f), Leaves);
		for (INT Leaf : Leaves)
			if (Leaf < 0 || Leaf >= Model.LeafList.Num)
				return "a box leaf outside the leaves";
	}
	Model.BuildRenderData();
	for (const FModelNode& Node : Model.NodeList)
		if (Node.VertexCount > 0 && (Node.SectionIndex < 0 || Node.SectionIndex >= Model.SectionList.Num))
			return "a drawn node without its section";
	Model.FreeRenderData(nullptr);
	return nullptr;
}
