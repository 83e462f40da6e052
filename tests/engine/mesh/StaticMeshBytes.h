#pragma once
// A static mesh's stored form laid out by hand, field by field in the
// stored order, with the version tests of the format written out here
// again: fixtures of older forms that do not come from the mesh's own
// writer, so that a version test the engine gets wrong the same way in
// reading and writing shows. Names and objects go through the index
// tables that FIndexedReader reads them from.
//
// The mesh is tiny: a 64 x 64 square in the plane z = 0 of two list
// triangles (4 vertices, one section, one material entry, one UV set), one
// collision triangle under a one-node collision tree, a one-node box tree,
// one source triangle and one level of detail. Every value differs from
// what a constructed mesh holds, and words that are read and ignored are
// not 0, so that a reader that skips or misplaces anything reads wrong
// values or ends in the wrong place.
#include "devkit/serialize/IndexedArchive.h"

#include <cmath>
#include <cstring>

namespace TinyMesh
{
	struct FXYZ
	{
		FLOAT X, Y, Z;
	};

	// The box inside the primitive's part (it must not survive) and the
	// copy after the sections (the one a mesh keeps).
	constexpr FXYZ FirstBoxMin{-500.f, -400.f, -300.f}, FirstBoxMax{500.f, 400.f, 300.f};
	constexpr FXYZ BoxMin{0.f, 0.f, -1.f}, BoxMax{64.f, 64.f, 1.f};
	constexpr FLOAT Sphere[4] = {32.f, 32.f, 0.f, 45.5f};

	constexpr FXYZ Positions[4] = {{0.f, 0.f, 0.f}, {64.f, 0.f, 0.f}, {64.f, 64.f, 0.f}, {0.f, 64.f, 0.f}};
	// Unlike each other and the positions, so that a swapped or shifted
	// read shows.
	constexpr FXYZ Normals[4] = {{0.f, 0.f, 1.f}, {0.f, 0.6f, 0.8f}, {0.6f, 0.f, 0.8f}, {0.f, -0.6f, 0.8f}};
	constexpr BYTE Colors[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
	constexpr FLOAT UVs[4][2] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
	constexpr _WORD Indices[6] = {0, 1, 2, 0, 2, 3};
	// The second index buffer (read into the shared scratch buffer).
	constexpr _WORD ScratchIndices[3] = {2, 1, 0};

	// The collision triangle over vertices 0, 1, 2: its plane faces +Z and
	// each side plane points away from it.
	constexpr FLOAT Root2 = 0.70710678f;
	constexpr FLOAT CollisionPlanes[4][4] = {{0.f, 0.f, 1.f, 0.f}, {0.f, -1.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 64.f}, {-Root2, Root2, 0.f, 0.f}};
	constexpr _WORD CollisionVertices[3] = {0, 1, 2};
	// From package version 137 on, with UseCollisionPositions 1, the
	// triangle indexes these.
	constexpr FXYZ CollisionPositions[3] = {{0.f, 0.f, 0.f}, {64.f, 0.f, 0.f}, {64.f, 64.f, 0.f}};
	constexpr _WORD CollisionIndices[3] = {0, 1, 2};

	// The box tree the mesh keeps (when it keeps one), and the second one
	// that licensee version 37 adds and every reader drops.
	constexpr FXYZ BoxNodeMin{1.f, 2.f, 3.f}, BoxNodeMax{4.f, 5.f, 6.f};
	constexpr DWORD BoxNodeWord = 7;
	constexpr _WORD BoxNodeChildren[2] = {8, 9};
	constexpr _WORD BoxQuad[4] = {10, 11, 12, 13};
	constexpr FXYZ DroppedNodeMin{-1.f, -2.f, -3.f}, DroppedNodeMax{-4.f, -5.f, -6.f};

	constexpr INT CollisionFlagsChanged = 1;
	constexpr INT InternalVersion = 9;
	constexpr INT ReservedValue = 0x1234;
	constexpr FLOAT LodDistance = 2000.f;
	// The two source triangles: corners 0, 1, 2 and 0, 2, 3, one UV set
	// each.
	constexpr INT SourceCorners[2][3] = {{0, 1, 2}, {0, 2, 3}};
	constexpr INT SourceMaterial = 0;
	constexpr DWORD SourceSmoothing[2] = {5, 6};

	// What a fixture chooses besides the versions.
	struct FForm
	{
		INT Ver = 138;
		INT LicVer = 24;
		// The bytes a replayed load stream holds: what the stream leaves
		// out is not written.
		bool Replayed = false;
		// The tagged switches, each written as a tag of its own.
		bool OnlyForCollision = false;
		bool SimpleLine = true, SimpleBox = true, SimpleKarma = true;
		bool UseSoftClipper = false;
		// The material entry's SoftClipper.
		bool MaterialSoftClipper = false;
		INT KeepBoxTree = 0;
		INT UseCollisionPositions = 1;
		// The level of detail's mesh (object number through the tables).
		UObject* LodMesh = nullptr;
	};

	// Little-endian bytes, compact indices and table numbers.
	class FBytes
	{
	public:
		FBytes(FIndexTables& InTables, INT InLicVer) : Tables(InTables),
													   LicVer(InLicVer) {}
		TArray<BYTE> Out;

		void Raw(const void* Data, INT Length)
		{
			for (INT i = 0; i < Length; i++)
				Out.AddItem(((const BYTE*)Data)[i]);
		}
		void Byte(BYTE V) { Out.AddItem(V); }
		void Word(_WORD V) { Raw(&V, 2); }
		void Int(INT V) { Raw(&V, 4); }
		void Dword(DWORD V) { Raw(&V, 4); }
		void Float(FLOAT V) { Raw(&V, 4); }
		void Vector(const FXYZ& V)
		{
			Float(V.X);
			Float(V.Y);
			Float(V.Z);
		}
		// A word written as 0 by the engine and ignored by readers; not 0
		// here.
		void Pad() { Dword(0x44415050u); }
		void PadBelow9()
		{
			if (LicVer < 9)
				Pad();
		}
		// A compact index: below licensee version 33 a sign bit (0x80), a
		// continuation bit (0x40) and 6 bits, then bytes of a continuation
		// bit (0x80) and 7 bits; from 33 on, 4 plain bytes.
		void Index(INT V)
		{
			if (LicVer >= 33)
			{
				Int(V);
				return;
			}
			DWORD A = V < 0 ? 0u - (DWORD)V : (DWORD)V;
			BYTE First = (BYTE)((V < 0 ? 0x80 : 0) | (A & 0x3F));
			A >>= 6;
			if (A)
				First |= 0x40;
			Byte(First);
			while (A)
			{
				BYTE Next = (BYTE)(A & 0x7F);
				A >>= 7;
				if (A)
					Next |= 0x80;
				Byte(Next);
			}
		}
		void Name(const TCHAR* Text) { Index(Tables.NameIndex(Text ? FName(Text) : FName())); }
		void Object(UObject* Object) { Index(Tables.ObjectIndex(Object)); }
		INT Tell() const { return Out.Num; }
		void IntAt(INT At, INT V) { memcpy(Out.GetData() + At, &V, 4); }
		// Where the bytes will stand in the file that holds them: stored
		// positions (the end of a deferred array) count from there.
		INT Origin = 0;
		void EndAt(INT At) { IntAt(At, Origin + Tell()); }
		void Append(const FBytes& Other) { Raw(Other.Out.GetData(), Other.Out.Num); }

		FIndexTables& Tables;
		INT LicVer;
	};

	// A boolean's tag: the name, the info byte (type 3, size code 5, the
	// value in bit 7) and the size byte 0.
	inline void BoolTag(FBytes& B, const TCHAR* Name, bool Value)
	{
		B.Name(Name);
		B.Byte((BYTE)(0x53 | (Value ? 0x80 : 0)));
		B.Byte(0);
	}

	// The tagged properties of UObject's part: the five switches, then
	// Materials (an array tag, type 9) holding one StaticMeshMaterial whose
	// values are tagged in turn; None ends each list.
	inline void TaggedProperties(FBytes& B, const FForm& F)
	{
		BoolTag(B, "OnlyForCollision", F.OnlyForCollision);
		BoolTag(B, "UseSimpleLineCollision", F.SimpleLine);
		BoolTag(B, "UseSimpleBoxCollision", F.SimpleBox);
		BoolTag(B, "UseSimpleKarmaCollision", F.SimpleKarma);
		BoolTag(B, "UseSoftClipper", F.UseSoftClipper);
		FBytes Value(B.Tables, B.LicVer);
		Value.Index(1);
		BoolTag(Value, "EnableCollision", true);
		BoolTag(Value, "SoftClipper", F.MaterialSoftClipper);
		Value.Name(nullptr);
		B.Name("Materials");
		B.Byte(0x59); // type 9, a one-byte size follows
		B.Byte((BYTE)Value.Out.Num);
		B.Append(Value);
		B.Name(nullptr);
	}

	inline void SourceTriangle(FBytes& B, INT T)
	{
		for (INT c : SourceCorners[T])
			B.Vector(Positions[c]);
		B.Int(1);
		for (INT c : SourceCorners[T])
		{
			B.Float(UVs[c][0]);
			B.Float(UVs[c][1]);
		}
		for (INT c : SourceCorners[T])
			B.Raw(Colors[c], 4);
		B.Int(SourceMaterial);
		B.Dword(SourceSmoothing[T]);
		if (B.LicVer > 27)
			for (INT i = 0; i < 10; i++)
				B.Dword(0x10u + (DWORD)i);
	}

	// A lazy array of the two source triangles: the position past it, then
	// the array.
	inline void LazySourceTriangles(FBytes& B)
	{
		const INT At = B.Tell();
		B.Int(0);
		B.Index(2);
		SourceTriangle(B, 0);
		SourceTriangle(B, 1);
		B.IntAt(At, B.Tell());
	}

	// An index buffer: the count, the indices, a pad word below licensee
	// version 9.
	inline void IndexBuffer(FBytes& B, const _WORD* Values, INT Count)
	{
		B.Index(Count);
		for (INT i = 0; i < Count; i++)
			B.Word(Values[i]);
		B.PadBelow9();
	}

	inline void BoxNode(FBytes& B, const FXYZ& Min, const FXYZ& Max, DWORD Word, _WORD Child0, _WORD Child1)
	{
		B.Vector(Min);
		B.Vector(Max);
		B.Dword(Word);
		B.Word(Child0);
		B.Word(Child1);
	}

	// A 16-bit field of the collision records: a word from package version
	// 137 on, a compact index before.
	inline void CollisionWord(FBytes& B, INT Ver, INT Value)
	{
		if (Ver >= 137)
			B.Word((_WORD)Value);
		else
			B.Index(Value);
	}

	// The stored mesh, in the order of UStaticMesh::Serialize.
	inline TArray<BYTE> Bytes(FIndexTables& Tables, const FForm& F)
	{
		FBytes B(Tables, F.LicVer);
		const INT Lic = F.LicVer;
		const bool Drawn = !F.Replayed;
		// 1. The primitive: tagged properties, box, sphere.
		TaggedProperties(B, F);
		B.Vector(FirstBoxMin);
		B.Vector(FirstBoxMax);
		B.Byte(1);
		for (FLOAT S : Sphere)
			B.Float(S);
		// 2. One section: a list of two triangles.
		B.Index(1);
		B.Int(0);
		B.Word(0);
		B.Word(0);
		B.Word(3);
		B.Word(2);
		B.Word(2);
		// 3. The box again.
		B.Vector(BoxMin);
		B.Vector(BoxMax);
		B.Byte(1);
		// 5. Positions and normals.
		if (Lic < 9)
		{
			B.Index(4);
			for (INT i = 0; i < 4; i++)
			{
				B.Vector(Positions[i]);
				B.Vector(Normals[i]);
			}
			B.Pad();
		}
		else if (F.OnlyForCollision || F.SimpleLine || F.SimpleBox || F.SimpleKarma || Drawn)
		{
			B.Index(4);
			for (const FXYZ& P : Positions)
				B.Vector(P);
			B.Index(4);
			for (const FXYZ& N : Normals)
				B.Vector(N);
		}
		// 6. Colours.
		if (Drawn)
		{
			B.Index(4);
			for (const auto& C : Colors)
				B.Raw(C, 4);
			B.PadBelow9();
		}
		// 7. The older colours.
		if (Lic < 15)
		{
			B.Index(3);
			B.Dword(0xC1C2C3C4u);
			B.Dword(0xC5C6C7C8u);
			B.Dword(0xC9CACBCCu);
			B.PadBelow9();
		}
		// 8. One UV stream, coordinate index 0.
		B.Index(1);
		B.Index(4);
		for (const auto& UV : UVs)
		{
			B.Float(UV[0]);
			B.Float(UV[1]);
		}
		B.Int(0);
		B.PadBelow9();
		// 9, 10. The index buffer and the second one.
		IndexBuffer(B, Indices, 6);
		IndexBuffer(B, ScratchIndices, 3);
		// 11. No collision primitive.
		B.Object(nullptr);
		// 12. The collision triangle and its one-node tree. Below 137 the
		// links are compact indices; "none" is written both as 65535 and
		// as -1, which the 16-bit field holds alike.
		if (F.Ver >= 135)
		{
			B.Index(1);
			for (const auto& P : CollisionPlanes)
				for (FLOAT V : P)
					B.Float(V);
			for (_WORD V : CollisionVertices)
				CollisionWord(B, F.Ver, V);
			CollisionWord(B, F.Ver, 0);
			B.Index(1);
			CollisionWord(B, F.Ver, 0);
			CollisionWord(B, F.Ver, F.Ver >= 137 ? 0xFFFF : -1);
			CollisionWord(B, F.Ver, 0xFFFF);
			CollisionWord(B, F.Ver, 0xFFFF);
			B.Vector(BoxMin);
			B.Vector(BoxMax);
			B.Byte(1);
		}
		// 13. The box tree.
		B.Index(1);
		BoxNode(B, BoxNodeMin, BoxNodeMax, BoxNodeWord, BoxNodeChildren[0], BoxNodeChildren[1]);
		B.Index(1);
		for (_WORD V : BoxQuad)
			B.Word(V);
		// 14. The second box tree.
		if (Lic >= 37)
		{
			B.Index(1);
			BoxNode(B, DroppedNodeMin, DroppedNodeMax, 70, 80, 90);
			B.Index(1);
			for (_WORD V : {100, 110, 120, 130})
				B.Word(V);
		}
		// 15. The collision positions block.
		if (F.Ver >= 137)
		{
			B.Int(F.UseCollisionPositions);
			B.Int(CollisionFlagsChanged);
			B.Index(3);
			for (const FXYZ& P : CollisionPositions)
				B.Vector(P);
			B.PadBelow9();
			LazySourceTriangles(B);
			IndexBuffer(B, CollisionIndices, 3);
		}
		// 16, 17. The box tree's switch and the words after it.
		if (Lic >= 18)
		{
			B.Int(F.KeepBoxTree);
			if (Lic >= 37)
				B.Dword(0x37373737u);
		}
		if (Lic >= 32)
			B.Dword(0x32323232u);
		// 18. Older per-vertex vectors.
		auto Vectors = [&](FLOAT Base) {
			B.Index(4);
			for (INT i = 0; i < 4; i++)
				B.Vector({Base + i, Base, -Base});
		};
		if (Lic == 1)
		{
			B.Index(4);
			for (INT i = 0; i < 4; i++)
			{
				B.Vector({1.f, 2.f, 3.f});
				B.Vector({4.f, 5.f, 6.f});
			}
			B.Pad();
		}
		else if (Lic >= 2 && Lic < 30)
		{
			Vectors(10.f);
			B.PadBelow9();
			Vectors(20.f);
			B.PadBelow9();
		}
		else if (Lic >= 30)
			Vectors(30.f);
		if (Lic >= 9)
			for (INT Array = 0; Array < (Lic < 30 ? 3 : 2); Array++)
			{
				B.Index(4);
				for (INT i = 0; i < 4; i++)
					B.Dword(0xA0000000u + (DWORD)(Array * 4 + i));
			}
		// 19. The alpha colour: nothing. 20. The source triangles.
		if (Drawn)
			LazySourceTriangles(B);
		// 21 to 23.
		B.Int(InternalVersion);
		B.Object(nullptr);
		B.Int(ReservedValue);
		// 25. No attached object, two bytes.
		if (F.Ver >= 131)
		{
			B.Object(nullptr);
			B.Byte(0xAB);
			B.Byte(0xCD);
		}
		// 26. One level of detail.
		if (F.Ver >= 133 && Drawn)
		{
			B.Index(1);
			B.Object(F.LodMesh);
			B.Float(LodDistance);
		}
		return B.Out;
	}
}
