/*
 * Groups a model's node polygons into sections that share a material, masked surface flags and a
 * light map texture, and finds the leaves a box reaches. Building first drops the old sections,
 * then appends each node's vertices to a matching section and records in the node where they
 * start. Texture sizes are read from SectionMaterialLink during the build, so the link has to be
 * installed beforehand. The leaf search walks only the node tree and needs no sections.
 */
#include "core/math/Coords.h"
#include "engine/level/Model.h"

#include <cmath>

// Render sections and the leaves a box touches.

namespace
{
	constexpr INT MAX_SECTION_VERTICES = 0xFFFF;

	FLOAT DivideOrZero(FLOAT Value, INT Size) { return Size != 0 ? Value / (FLOAT)Size : 0.f; }

	FVector Project(const FMatrix& M, const FVector& P)
	{
		return FVector(P.X * M.M[0][0] + P.Y * M.M[1][0] + P.Z * M.M[2][0] + M.M[3][0],
			P.X * M.M[0][1] + P.Y * M.M[1][1] + P.Z * M.M[2][1] + M.M[3][1], 0.f);
	}
}

void UModel::FreeRenderData(FRenderResourceFlush* Device)
{
	if (SectionList.Num == 0)
		return;
	// The flush reads each section's cache id, so it comes before the list is emptied.
	if (Device)
		for (FModelSection& Section : SectionList)
			Device->FlushResource(Section.Stream.CacheId);
	for (FModelNode& Node : NodeList)
	{
		Node.SectionIndex = INDEX_NONE;
		Node.SectionFirstVertex = INDEX_NONE;
	}
	SectionList.Empty();
}

void UModel::BuildRenderData()
{
	FreeRenderData(nullptr);
	for (INT i = 0; i < NodeList.Num; i++)
	{
		FModelNode& Node = NodeList[i];
		// Skipping empty nodes also keeps the averages below from dividing by zero.
		if (Node.VertexCount == 0)
			continue;
		const FModelSurface& Surface = SurfaceList[Node.SurfaceIndex];
		// Resolved before the search, so surfaces without a material share sections with those
		// that name the default.
		UObject* Material = Surface.Material ? Surface.Material : SectionMaterialLink->DefaultMaterial();
		const DWORD Flags = Surface.SurfaceFlags & SF_SectionMask;
		const FModelLightMap* LightMap =
			Node.LightMapIndex >= 0 && Node.LightMapIndex < LightMapList.Num ? &LightMapList[Node.LightMapIndex] : nullptr;
		const INT Texture = LightMap ? LightMap->TextureIndex : INDEX_NONE;

		// First fit: 65530 vertices plus 4 make 65534 and fit, plus 5 make 65535 and the search
		// moves on.
		INT SectionIndex = 0;
		for (; SectionIndex < SectionList.Num; SectionIndex++)
		{
			const FModelSection& S = SectionList[SectionIndex];
			if (S.Material == Material && S.SurfaceFlags == Flags && S.LightMapTextureIndex == Texture &&
				S.Stream.Vertices.Num + Node.VertexCount < MAX_SECTION_VERTICES)
				break;
		}
		if (SectionIndex == SectionList.Num)
		{
			FModelSection* Section = new (SectionList.AddNew()) FModelSection();
			Section->Material = Material;
			Section->SurfaceFlags = Flags;
			Section->LightMapTextureIndex = Texture;
		}
		FModelSection& Section = SectionList[SectionIndex];
		TArray<FModelSectionVertex>& Vertices = Section.Stream.Vertices;
		Node.SectionIndex = SectionIndex;
		Node.SectionFirstVertex = Vertices.Num;
		const INT First = Vertices.Add(Node.VertexCount);

		const FCoords Frame(PointList[Surface.BasePoint], DirectionList[Surface.TextureUIndex], DirectionList[Surface.TextureVIndex],
			DirectionList[Surface.NormalIndex]);
		const FMatrix Texture3 = Frame.ToMatrix();
		const INT USize = SectionMaterialLink->MaterialUSize(Material);
		const INT VSize = SectionMaterialLink->MaterialVSize(Material);
		FLOAT SumU = 0.f, SumV = 0.f;
		for (INT k = 0; k < Node.VertexCount; k++)
		{
			FModelSectionVertex* V = new (&Vertices[First + k]) FModelSectionVertex();
			const FVector P = PointList[VertexRefs[Node.FirstVertexRef + k].PointIndex];
			V->Position = P;
			const FVector UV = Project(Texture3, P);
			V->U = DivideOrZero(UV.X, USize);
			V->V = DivideOrZero(UV.Y, VSize);
			if (LightMap)
			{
				const FVector Texel = Project(LightMap->WorldToTexel, P);
				V->LightU = ((FLOAT)LightMap->OffsetX + Texel.X) * 0.00390625f;
				V->LightV = ((FLOAT)LightMap->OffsetY + Texel.Y) * 0.00390625f;
			}
			V->Normal = Node.Plane;
			SumU += V->U;
			SumV += V->V;
		}
		// Moves the polygon by whole texture repeats to bring its coordinates near 0: an average U
		// of 7.3 gives floor(7.8) = 7, taken from all its vertices alike so the mapping isn't
		// stretched.
		const FLOAT ShiftU = (FLOAT)(INT)floorf(SumU / Node.VertexCount + 0.5f);
		const FLOAT ShiftV = (FLOAT)(INT)floorf(SumV / Node.VertexCount + 0.5f);
		for (INT k = 0; k < Node.VertexCount; k++)
		{
			Vertices[First + k].U -= ShiftU;
			Vertices[First + k].V -= ShiftV;
		}
		Section.NodeCount++;
		Section.Stream.Revision++;
	}
}

void UModel::GetBoxLeaves(const FBox& Box, TArray<INT>& OutLeaves) const
{
	if (NodeList.Num == 0)
		return;
	const FVector E = (Box.Max - Box.Min) * 0.5f;
	const FVector C = Box.Min + E;
	const FLOAT Largest = fmaxf(E.X, fmaxf(E.Y, E.Z));
	const FLOAT Smallest = fminf(E.X, fminf(E.Y, E.Z));
	// A nearly cubic box is tested as its enclosing sphere, which can also report leaves just
	// outside the box. Half sizes 10, 10, 10 use radius 17.3 for every plane; 10, 10, 4 fail 10 <
	// 8 and get a radius per plane.
	const bool Sphere = Largest < 2.f * Smallest;
	const FLOAT SphereRadius = E.Size();
	// The walk's own stack: a tree's walk never holds more than its nodes.
	TArray<INT> Stack;
	Stack.Reserve(NodeList.Num + 8);
	Stack.AddItem(0);
	while (Stack.Num > 0)
	{
		const INT n = Stack.Last();
		Stack.Remove(Stack.Num - 1);
		const FModelNode& Node = NodeList[n];
		const FLOAT R = Sphere ? SphereRadius : fabsf(Node.Plane.X * E.X) + fabsf(Node.Plane.Y * E.Y) + fabsf(Node.Plane.Z * E.Z);
		// Signed distance of the centre from the plane. With R = 5, D = 3 visits both sides and D
		// = 8 only the front.
		const FLOAT D = (C | Node.Plane) - Node.Plane.W;
		if (R > D)
		{
			if (Node.BackChild != INDEX_NONE)
				Stack.AddItem(Node.BackChild);
			else if (Node.SideLeaf[0] != INDEX_NONE)
				OutLeaves.AddItem(Node.SideLeaf[0]);
		}
		if (R > -D)
		{
			if (Node.FrontChild != INDEX_NONE)
				Stack.AddItem(Node.FrontChild);
			else if (Node.SideLeaf[1] != INDEX_NONE)
				OutLeaves.AddItem(Node.SideLeaf[1]);
		}
	}
}
