#pragma once
// The checks the terrain fuzz target runs on one input; the corpus replay
// test runs the same ones. An input is a map package file holding terrains
// with their heightmaps and sectors. It loads into a fresh object system
// with the engine classes; every terrain it leaves is either refused (no
// geometry: its checks hit nothing) or well formed (sizes, sectors and
// indices inside its heightmap), and then answers zero-extent and swept
// line checks and point checks over its whole area. A file the loader
// cannot read at all (an empty one) ends in an orderly fatal stop, which
// the caller catches.
#include "core/object/ObjectLoading.h"
#include "engine/level/CheckResult.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "tests/fuzz/MeshFuzzCheck.h"
#include "tests/support/PackageFixture.h"

#include <cmath>
#include <cstdint>
#include <string>

// Whether an accepted terrain's derived data stays inside its heightmap.
inline bool TerrainIsWellFormed(ATerrainInfo* T)
{
	const INT Vertices = T->HeightmapWidth * T->HeightmapHeight;
	if (T->VertexStreams.Num != 1 || !T->VertexStreams[0] || T->VertexStreams[0]->Vertices.Num != Vertices)
		return false;
	for (INT s = 0; s < T->Sectors.Num; s++)
	{
		UTerrainSector* S = T->Sectors[s];
		if (!S || S->IndexCount != S->Indices.Num)
			return false;
		for (INT i = 0; i < S->Indices.Num; i++)
			if (S->Indices[i] >= Vertices)
				return false;
	}
	return true;
}

// Accepted, when given, counts the terrains that were built with geometry.
inline const char* RunTerrainFuzzInput(const uint8_t* Bytes, size_t Size, INT* Accepted = nullptr)
{
	if (Accepted)
		*Accepted = 0;
	if (Size > (1u << 20))
		return nullptr;
	LoadFuzzMapOverEngine("FuzzTerrain.jexmap", Bytes, Size);
	const char* Fault = nullptr;
	for (FObjectIterator It(ATerrainInfo::GetClassObject()); It && !Fault; ++It)
	{
		ATerrainInfo* T = (ATerrainInfo*)*It;
		const bool Built = !T->bRefused && T->HeightmapTexture && (T->UpdateFlags & TERRAIN_Built);
		if (Built && !TerrainIsWellFormed(T))
		{
			Fault = "an accepted terrain was left with geometry outside its heightmap";
			break;
		}
		if (Built && Accepted)
			(*Accepted)++;
		// Traces over the whole area and past it, plain and swept.
		const FVector Centre = T->Location;
		const FLOAT Reach = 64.f * (FLOAT)(T->HeightmapWidth > 0 ? T->HeightmapWidth : 8) + 256.f;
		for (INT i = 0; i < 24; i++)
		{
			const FLOAT A = (FLOAT)i * 0.9f, B = (FLOAT)i * 2.3f;
			const FVector Start = Centre + FVector(cosf(A) * Reach, sinf(A) * Reach, 5000.f);
			const FVector End = Centre + FVector(cosf(B) * Reach * 0.3f, -sinf(B) * Reach * 0.3f, -5000.f);
			FCheckResult Hit;
			const UBOOL Clear = T->LineCheck(Hit, End, Start, FVector(), 0x1000, 0);
			if (!Clear && (T->bRefused || !T->HeightmapTexture))
			{
				Fault = "a refused terrain reported a hit";
				break;
			}
			FCheckResult Swept;
			T->LineCheck(Swept, End, Start, FVector(20.f, 20.f, 30.f), 0, 0);
			FCheckResult Point;
			T->PointCheck(Point, (Start + End) * 0.5f, FVector(16.f, 16.f, 16.f), 0);
		}
	}
	UObject::CollectGarbage(OF_Native);
	StopPackageSystem();
	return Fault;
}
