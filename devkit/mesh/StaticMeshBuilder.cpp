/*
 * Collects triangles and turns them into a static mesh with drawn streams and a collision tree.
 * AddBox and AddWedge feed AddTriangle; Build then writes one section per material slot and passes
 * the same triangles to FMeshTreeBuild, which writes straight into the mesh's collision arrays.
 * There the nodes are made first and their boxes second, since a box needs the finished subtree.
 * Cutting triangles can add positions, so the streams are evened out after the tree is done.
 * CheckStaticMeshTree tests a finished tree without changing it.
 */
#include "devkit/mesh/StaticMeshBuilder.h"
#include "core/object/ObjectFlags.h"
#include "engine/mesh/StaticMesh.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <tuple>

namespace
{
	// Vertices closer to a plane than this lie in it.
	constexpr FLOAT PlaneSlack = 0.01f;

	// Signed distance from the plane for a unit normal: positive in front, negative behind.
	FLOAT PlaneDot(const FPlane& P, const FVector& V) { return (P.X * V.X + P.Y * V.Y + P.Z * V.Z) - P.W; }

	struct FBuildTriangle
	{
		FVector V[3]; // counter-clockwise seen from the front
		INT Material;
		// Pieces cut from a triangle keep this plane rather than working out their own, so
		// rounding in the cut points does not tilt them.
		FPlane Plane;
	};

	FBuildTriangle MakeTriangle(const FVector& A, const FVector& B, const FVector& C, INT Material)
	{
		FBuildTriangle T{{A, B, C}, Material, FPlane::FromPoints(A, B, C)};
		return T;
	}

	// The cross product's length is twice the area, so this rejects triangles of an area below
	// 0.0005.
	bool IsDegenerate(const FVector& A, const FVector& B, const FVector& C) { return ((B - A) ^ (C - A)).SizeSquared() < 1e-6f; }

	// The BSP over the triangles and the records it emits.
	struct FMeshTreeBuild
	{
		// Build fills this struct by position, so the order of the fields matters. The list grows
		// while the tree is built, which makes references into it short-lived.
		std::vector<FBuildTriangle> Triangles;
		TArray<FMeshCollisionTriangle>& OutTriangles;
		TArray<FMeshCollisionNode>& OutNodes;
		TArray<FVector>& Positions;
		// Keyed by the exact coordinates, with no tolerance: points that differ in the last bit
		// get two entries.
		std::map<std::tuple<FLOAT, FLOAT, FLOAT>, INT> PositionIndex;

		// Returns the index of P, adding it when it is new. Indices are 16 bits wide, which limits
		// how many positions the mesh can hold.
		_WORD PositionOf(const FVector& P)
		{
			const auto Key = std::make_tuple(P.X, P.Y, P.Z);
			auto Found = PositionIndex.find(Key);
			if (Found != PositionIndex.end())
				return (_WORD)Found->second;
			const INT Index = Positions.AddItem(P);
			PositionIndex[Key] = Index;
			return (_WORD)Index;
		}

		// The stored triangle: its vertices clockwise seen from the front,
		// as the checks build the plane (third, second, first vertex).
		_WORD Emit(const FBuildTriangle& T)
		{
			FMeshCollisionTriangle Out;
			const FVector Stored[3] = {T.V[2], T.V[1], T.V[0]};
			Out.Planes[0] = T.Plane;
			const FVector N(T.Plane.X, T.Plane.Y, T.Plane.Z);
			for (INT i = 0; i < 3; i++)
			{
				// The plane through one edge, at right angles to the triangle. As the stored order
				// is clockwise, it faces outwards: for (0,0,0), (1,0,0), (0,1,0) facing +Z, the
				// slanted edge gets a normal along (1,1,0), and points inside lie behind it.
				const FVector C = (N ^ (Stored[(i + 1) % 3] - Stored[i])).NormalOrZero();
				Out.Planes[i + 1] = FPlane(C, C | Stored[i]);
				Out.Vertices[i] = PositionOf(Stored[i]);
			}
			Out.MaterialIndex = (_WORD)T.Material;
			return (_WORD)OutTriangles.AddItem(Out);
		}

		// The splitter: the candidate (of up to 24 spread over the list)
		// with the fewest splits, then the best balance.
		size_t PickSplitter(const std::vector<INT>& List)
		{
			size_t Best = 0;
			INT BestScore = 0x7fffffff;
			// Lists below 48 triangles try every one; 100 triangles give a step of 4 and 25
			// candidates.
			const size_t Step = std::max<size_t>(1, List.size() / 24);
			for (size_t c = 0; c < List.size(); c += Step)
			{
				const FPlane& P = Triangles[List[c]].Plane;
				INT Front = 0, Back = 0, Splits = 0;
				for (INT t : List)
				{
					INT F = 0, B = 0;
					for (const FVector& V : Triangles[t].V)
					{
						const FLOAT D = PlaneDot(P, V);
						F += D > PlaneSlack;
						B += D < -PlaneSlack;
					}
					// F and B count vertices, so having both means the plane cuts the triangle.
					// Coplanar ones add to none of the three sums.
					Splits += F && B;
					Front += F && !B;
					Back += B && !F;
				}
				// One split weighs as much as an imbalance of eight: 1 split with 3 in front and 5
				// behind scores 10 and loses to no split with a difference of 9. On a tie the
				// earlier candidate stays.
				const INT Score = Splits * 8 + std::abs(Front - Back);
				if (Score < BestScore)
				{
					BestScore = Score;
					Best = c;
				}
			}
			return Best;
		}

		// The pieces of T on the front and the back of P.
		void Split(const FBuildTriangle& T, const FPlane& P, std::vector<INT>& Front, std::vector<INT>& Back)
		{
			std::vector<FVector> F, B;
			for (INT i = 0; i < 3; i++)
			{
				const FVector& A = T.V[i];
				const FVector& C = T.V[(i + 1) % 3];
				const FLOAT DA = PlaneDot(P, A), DC = PlaneDot(P, C);
				// A vertex within the slack goes to both sides, so neither piece loses a corner
				// that lies on the plane.
				if (DA >= -PlaneSlack)
					F.push_back(A);
				if (DA <= PlaneSlack)
					B.push_back(A);
				// Cuts only edges whose ends are clearly on opposite sides. DA and DC then differ
				// by more than 0.02, which keeps the division below sound.
				if ((DA > PlaneSlack && DC < -PlaneSlack) || (DA < -PlaneSlack && DC > PlaneSlack))
				{
					// With DA = 3 and DC = -1 the cut lies 3/4 of the way from A to C. Both sides
					// get the same point, so the pieces meet exactly.
					const FVector M = A + (C - A) * (DA / (DA - DC));
					F.push_back(M);
					B.push_back(M);
				}
			}
			// Fans a polygon out from its first corner: four corners give 0, 1, 2 and 0, 2, 3.
			// Slivers are dropped.
			auto Fan = [&](const std::vector<FVector>& Poly, std::vector<INT>& To) {
				for (size_t i = 2; i < Poly.size(); i++)
					if (!IsDegenerate(Poly[0], Poly[i - 1], Poly[i]))
					{
						FBuildTriangle Piece = T;
						Piece.V[0] = Poly[0];
						Piece.V[1] = Poly[i - 1];
						Piece.V[2] = Poly[i];
						To.push_back((INT)Triangles.size());
						Triangles.push_back(Piece);
					}
			};
			Fan(F, Front);
			Fan(B, Back);
		}

		// Makes the node for one splitter, chains the coplanar triangles to it and recurses on the
		// rest. Returns the node's index, or MESH_INDEX_NONE for an empty list.
		_WORD Build(std::vector<INT> List)
		{
			if (List.empty())
				return MESH_INDEX_NONE;
			const size_t S = PickSplitter(List);
			const INT SplitterIndex = List[S];
			// A copy, because Split appends to Triangles and may move the elements.
			const FPlane P = Triangles[SplitterIndex].Plane;
			// Nodes are addressed by index throughout, as the recursion below grows the array. The
			// node is added before its children, so the root is node 0.
			const INT Node = OutNodes.AddZeroed();
			new (&OutNodes[Node]) FMeshCollisionNode();
			OutNodes[Node].Triangle = Emit(Triangles[SplitterIndex]);
			std::vector<INT> Front, Back;
			INT ChainTail = Node;
			for (size_t i = 0; i < List.size(); i++)
			{
				if (i == S)
					continue;
				const FBuildTriangle T = Triangles[List[i]];
				INT F = 0, B = 0;
				for (const FVector& V : T.V)
				{
					const FLOAT D = PlaneDot(P, V);
					F += D > PlaneSlack;
					B += D < -PlaneSlack;
				}
				// No vertex is clearly off the plane, so the triangle joins the end of the node's
				// chain, whichever way it faces.
				if (!F && !B)
				{
					const INT Chained = OutNodes.AddZeroed();
					new (&OutNodes[Chained]) FMeshCollisionNode();
					OutNodes[Chained].Triangle = Emit(T);
					OutNodes[ChainTail].Coplanar = (_WORD)Chained;
					ChainTail = Chained;
				}
				else if (!B)
					Front.push_back(List[i]);
				else if (!F)
					Back.push_back(List[i]);
				else
					Split(T, P, Front, Back);
			}
			// Both results go into locals first: the calls grow OutNodes, and a reference to this
			// node taken before them could dangle.
			const _WORD BackNode = Build(std::move(Back));
			const _WORD FrontNode = Build(std::move(Front));
			OutNodes[Node].Back = BackNode;
			OutNodes[Node].Front = FrontNode;
			return (_WORD)Node;
		}

		// Each node's box: its triangle, its chain and its children.
		FBox Bound(_WORD N)
		{
			if (N == MESH_INDEX_NONE)
				return FBox();
			FBox Box;
			for (_WORD V : OutTriangles[OutNodes[N].Triangle].Vertices)
				Box += Positions[V];
			for (_WORD Link : {OutNodes[N].Coplanar, OutNodes[N].Back, OutNodes[N].Front})
				if (Link != MESH_INDEX_NONE)
					Box += Bound(Link);
			// Stored last, once the chain and both children have added their boxes, so a node's
			// box contains those of all it links to.
			OutNodes[N].Box = Box;
			return Box;
		}
	};

	// The triangles of a subtree (its chains included).
	void Gather(const UStaticMesh& Mesh, _WORD N, std::vector<_WORD>& Out)
	{
		// Ends each branch. The triangle's own node comes first, then its chain, the back and the
		// front.
		if (N == MESH_INDEX_NONE)
			return;
		const FMeshCollisionNode& Node = Mesh.CollisionNodes[N];
		Out.push_back(Node.Triangle);
		Gather(Mesh, Node.Coplanar, Out);
		Gather(Mesh, Node.Back, Out);
		Gather(Mesh, Node.Front, Out);
	}

	bool Inside(const FBox& Box, const FVector& P, FLOAT Slack)
	{
		return P.X >= Box.Min.X - Slack && P.X <= Box.Max.X + Slack && P.Y >= Box.Min.Y - Slack && P.Y <= Box.Max.Y + Slack &&
			P.Z >= Box.Min.Z - Slack && P.Z <= Box.Max.Z + Slack;
	}
}

// Drops degenerate triangles silently. AxisRepeat and AxisOffset are stored with the triangle as
// they are now, so they must be set before the triangles they are meant for.
void FStaticMeshBuilder::AddTriangle(const FVector& A, const FVector& B, const FVector& C, INT Material)
{
	if (!IsDegenerate(A, B, C))
		Triangles.push_back({{A, B, C}, Material, AxisRepeat, AxisOffset});
}

// Min must lie below Max on each axis for the faces to point outwards. A box flat on one axis
// loses its four zero-area faces in AddTriangle.
void FStaticMeshBuilder::AddBox(const FVector& Min, const FVector& Max, INT Material)
{
	// Bit 0 picks X, bit 1 Y and bit 2 Z: corner 5 is (Max.X, Min.Y, Max.Z).
	auto Corner = [&](INT i) { return FVector(i & 1 ? Max.X : Min.X, i & 2 ? Max.Y : Min.Y, i & 4 ? Max.Z : Min.Z); };
	// Each face's corners counter-clockwise seen from outside.
	const INT Faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
	for (const auto& F : Faces)
	{
		AddTriangle(Corner(F[0]), Corner(F[1]), Corner(F[2]), Material);
		AddTriangle(Corner(F[0]), Corner(F[2]), Corner(F[3]), Material);
	}
}

void FStaticMeshBuilder::AddWedge(const FVector& Min, const FVector& Max, INT Material)
{
	// A to D are the floor; E and F, the top edge, stand over B and C, so the slope climbs from
	// Min.X to Max.X.
	const FVector A(Min.X, Min.Y, Min.Z), B(Max.X, Min.Y, Min.Z), C(Max.X, Max.Y, Min.Z), D(Min.X, Max.Y, Min.Z);
	const FVector E(Max.X, Min.Y, Max.Z), F(Max.X, Max.Y, Max.Z);
	// Floor (down), back (+X), slope, and the two sides.
	AddTriangle(A, D, C, Material);
	AddTriangle(A, C, B, Material);
	AddTriangle(B, C, F, Material);
	AddTriangle(B, F, E, Material);
	AddTriangle(A, E, F, Material);
	AddTriangle(A, F, D, Material);
	AddTriangle(A, B, E, Material);
	AddTriangle(D, F, C, Material);
}

// Leaves the collected triangles untouched, so one builder can make several meshes.
// SeparateCollision decides whether the tree has positions of its own or shares the drawn ones.
UStaticMesh* FStaticMeshBuilder::Build(UObject* Outer, const TCHAR* Name, const std::vector<UMaterial*>& Materials, bool SeparateCollision) const
{
	auto* Mesh = (UStaticMesh*)UObject::ConstructObject(UStaticMesh::GetClassObject(), Outer, FName(Name, FNAME_Add), OF_Importable);
	// Enough sections for every material and every slot in use: 2 materials and a triangle of slot
	// 4 give 5 sections. Unused slots keep an empty section, so that section and slot numbers
	// agree.
	INT SectionCount = (INT)Materials.size();
	for (const FInputTriangle& T : Triangles)
		SectionCount = std::max(SectionCount, T.Material + 1);
	for (INT m = 0; m < (INT)Materials.size(); m++)
	{
		FStaticMeshMaterial Entry;
		Entry.Material = Materials[m];
		Entry.EnableCollision = 1;
		Mesh->Materials.AddItem(Entry);
	}
	FMeshUVStream* UVs = new (Mesh->UVStreams.AddNew()) FMeshUVStream();
	for (INT s = 0; s < SectionCount; s++)
	{
		FMeshSection Section;
		Section.FirstIndex = (_WORD)Mesh->IndexBuffer.Indices.Num;
		for (const FInputTriangle& T : Triangles)
		{
			if (T.Material != s)
				continue;
			const FVector N = ((T.V[1] - T.V[0]) ^ (T.V[2] - T.V[0])).NormalOrZero();
			FMeshSourceTriangle Source;
			for (INT c = 0; c < 3; c++)
			{
				// Each corner becomes a vertex of its own, which keeps the position, normal,
				// colour and UV streams in step.
				Mesh->IndexBuffer.Indices.AddItem((_WORD)Mesh->PositionStream.Elements.AddItem(T.V[c]));
				Mesh->NormalStream.Elements.AddItem(N);
				Mesh->ColorStream.Elements.AddItem(FColor(255, 255, 255, 255));
				FMeshUV UV;
				if (T.AxisRepeat > 0.f)
				{
					const FVector P = T.V[c] + T.AxisOffset;
					const FLOAT AX = fabsf(N.X), AY = fabsf(N.Y), AZ = fabsf(N.Z);
					// Projects along the axis the normal leans to most, Z winning ties, then X. On
					// a wall facing X with a repeat of 128, the point (0, 64, 32) gives U = 0.5
					// and V = -0.25.
					const FLOAT A = AZ >= AX && AZ >= AY ? P.X : (AX >= AY ? P.Y : P.X);
					const FLOAT B = AZ >= AX && AZ >= AY ? P.Y : -P.Z;
					UV.U = A / T.AxisRepeat;
					UV.V = B / T.AxisRepeat;
				}
				else
				{
					// Without a repeat, Z goes into both coordinates: (128, 0, 64) gives U = 0.75
					// and V = 0.25.
					UV.U = (T.V[c].X + T.V[c].Z) / 256.f;
					UV.V = (T.V[c].Y + T.V[c].Z) / 256.f;
				}
				UVs->Elements.AddItem(UV);
				Source.Corners[c] = T.V[c];
				Source.UVs[c][0] = UV;
				Source.Colors[c] = FColor(255, 255, 255, 255);
			}
			Source.UVCount = 1;
			Source.MaterialIndex = T.Material;
			Mesh->SourceTriangles.AddItem(Source);
			Section.PrimitiveCount++;
			Section.TriangleCount++;
		}
		Mesh->Sections.AddItem(Section);
	}
	Mesh->AlphaStream.Elements.AddItem(FColor(0, 0, 0, 255));
	// Taken before the tree adds cut points; those lie on existing edges, so the bounds still
	// hold.
	Mesh->BoundingBox = FBox::FromPoints(Mesh->PositionStream.Elements.GetData(), Mesh->PositionStream.Elements.Num);
	Mesh->BoundingSphere = FSphere::FromPoints(Mesh->PositionStream.Elements.GetData(), Mesh->PositionStream.Elements.Num);

	Mesh->UseCollisionPositions = SeparateCollision ? 1 : 0;
	TArray<FVector>& Positions = SeparateCollision ? Mesh->CollisionPositionStream.Elements : Mesh->PositionStream.Elements;
	FMeshTreeBuild Tree{{}, Mesh->CollisionTriangles, Mesh->CollisionNodes, Positions, {}};
	// When the positions are shared, the drawn ones are entered first so that the tree reuses
	// them. emplace keeps the first index of a repeated position.
	for (INT i = 0; !SeparateCollision && i < Positions.Num; i++)
		Tree.PositionIndex.emplace(std::make_tuple(Positions[i].X, Positions[i].Y, Positions[i].Z), i);
	std::vector<INT> All;
	for (const FInputTriangle& T : Triangles)
	{
		All.push_back((INT)Tree.Triangles.size());
		Tree.Triangles.push_back(MakeTriangle(T.V[0], T.V[1], T.V[2], T.Material));
	}
	Tree.Build(std::move(All));
	// Node 0 is the root, and from there every node gets its box.
	Tree.Bound(0);
	// Vertices that splitting added to the drawn positions get a normal
	// and a colour too.
	while (Mesh->NormalStream.Elements.Num < Mesh->PositionStream.Elements.Num)
		Mesh->NormalStream.Elements.AddItem(FVector(0.f, 0.f, 1.f));
	while (Mesh->ColorStream.Elements.Num < Mesh->PositionStream.Elements.Num)
		Mesh->ColorStream.Elements.AddItem(FColor(255, 255, 255, 255));
	Mesh->InternalVersion = UStaticMesh::CURRENT_INTERNAL_VERSION;
	return Mesh;
}

// Returns null for a sound tree, else a message for the first rule broken. Build sorts vertices
// with a slack of 0.01, so a smaller Slack can reject a tree it made.
const char* CheckStaticMeshTree(const UStaticMesh& Mesh, FLOAT Slack)
{
	const TArray<FVector>& Positions = Mesh.GetCollisionPositions();
	for (INT n = 0; n < Mesh.CollisionNodes.Num; n++)
	{
		const FMeshCollisionNode& Node = Mesh.CollisionNodes[n];
		const FPlane& P = Mesh.CollisionTriangles[Node.Triangle].Planes[0];
		std::vector<_WORD> Own;
		// Takes in the node's chain and both children, all of which its box must hold.
		Gather(Mesh, (_WORD)n, Own);
		for (_WORD t : Own)
			for (_WORD v : Mesh.CollisionTriangles[t].Vertices)
				if (!Inside(Node.Box, Positions[v], Slack))
					return "a node box leaves out a vertex of its subtree";
		// Gathered apart from the chain: coplanar triangles belong to neither side, so the plane
		// tests leave them out.
		std::vector<_WORD> Back, Front;
		Gather(Mesh, Node.Back, Back);
		Gather(Mesh, Node.Front, Front);
		for (_WORD t : Back)
			for (_WORD v : Mesh.CollisionTriangles[t].Vertices)
				if (PlaneDot(P, Positions[v]) > Slack)
					return "a back subtree reaches in front of its node's plane";
		for (_WORD t : Front)
			for (_WORD v : Mesh.CollisionTriangles[t].Vertices)
				if (PlaneDot(P, Positions[v]) < -Slack)
					return "a front subtree reaches behind its node's plane";
	}
	return nullptr;
}
