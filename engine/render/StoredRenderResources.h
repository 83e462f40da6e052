#pragma once
#include "core/object/CoreClasses.h"
#include "core/object/NativeMembers.h"
#include "core/math/Color.h"

// Render resources stored in packages: vertex streams, skinned vertices
// and 16-bit indices. Each element type is laid out in memory at its
// class's stride (GetData hands the memory out as it is); only the values
// listed with each type are stored, the rest is filler.

// Stored X, Y, Z.
struct FStreamVector
{
	FLOAT X = 0.f, Y = 0.f, Z = 0.f, Pad = 0.f;
};

// Stored U, V.
struct FStreamUV
{
	FLOAT U = 0.f, V = 0.f;
};

// Stored position, normal, then four further values.
struct FPosNormTexVertex
{
	FLOAT Position[3] = {}, Pad0 = 0.f;
	FLOAT Normal[3] = {}, Pad1 = 0.f;
	FLOAT Further[4] = {};
};

// Stored position, normal, then five further values.
struct FFullVertex
{
	FLOAT Position[3] = {}, Pad0 = 0.f;
	FLOAT Normal[3] = {}, Pad1 = 0.f;
	FLOAT Further[5] = {}, Pad2[3] = {};
};

// Stored position, normal, then ten further values.
struct FSkinVertex
{
	FLOAT Position[3] = {}, Pad0 = 0.f;
	FLOAT Normal[3] = {}, Pad1 = 0.f;
	FLOAT Further[10] = {}, Pad2[2] = {};
};

// The root of the stored render resources.
class URenderResource : public UObject
{
	DECLARE_CLASS(URenderResource, UObject, UObject)
public:
	static const FNativeMemberList MemberList;
	// Not stored; 1 in every concrete class after construction.
	INT Revision = 0;

	URenderResource() {}
	// The object's part; archives older than licensee version 9 carry one
	// more word after it, read and dropped (0 when written).
	void Serialize(FArchive& Ar) override;
};

// Stream type codes.
enum EStreamType : INT
{
	ST_Vectors = 1,
	ST_Colors = 2,
	ST_TexCoords = 3,
	ST_FullVertices = 4,
	ST_PosNormTex = 5,
};

// A stored vertex stream: its header and elements of one type.
class UVertexStreamBase : public URenderResource
{
	DECLARE_CLASS(UVertexStreamBase, URenderResource, UObject)
public:
	static const FNativeMemberList MemberList;
	INT Stride = 0;
	INT StreamFlags = 0;
	INT StreamType = 0;

	UVertexStreamBase() {}
	// The resource's part, then Stride, StreamFlags and StreamType.
	void Serialize(FArchive& Ar) override;
	// The first element, or null when the array never held memory.
	virtual void* GetData() { return nullptr; }
	// Bytes of the elements at the class's own element size (never the
	// stored Stride).
	virtual INT GetDataSize() { return 0; }
};

// The concrete streams, each with its Elements.
#define DECLARE_VERTEX_STREAM(TClass, TElement) \
	class TClass : public UVertexStreamBase \
	{ \
		DECLARE_CLASS(TClass, UVertexStreamBase, UObject) \
	public: \
		static const FNativeMemberList MemberList; \
		TArray<TElement> Elements; \
		TClass(); \
		void Serialize(FArchive& Ar) override; \
		void* GetData() override { return Elements.GetData(); } \
		INT GetDataSize() override { return Elements.Num * (INT)sizeof(TElement); } \
	};
DECLARE_VERTEX_STREAM(UVertexBuffer, FFullVertex)
DECLARE_VERTEX_STREAM(UVertexStreamVECTOR, FStreamVector)
DECLARE_VERTEX_STREAM(UVertexStreamCOLOR, FColor)
DECLARE_VERTEX_STREAM(UVertexStreamUV, FStreamUV)
DECLARE_VERTEX_STREAM(UVertexStreamPosNormTex, FPosNormTexVertex)
#undef DECLARE_VERTEX_STREAM

class USkinVertexBuffer : public URenderResource
{
	DECLARE_CLASS(USkinVertexBuffer, URenderResource, UObject)
public:
	static const FNativeMemberList MemberList;
	TArray<FSkinVertex> Vertices;

	USkinVertexBuffer();
	void Serialize(FArchive& Ar) override;
};

class UIndexBuffer : public URenderResource
{
	DECLARE_CLASS(UIndexBuffer, URenderResource, UObject)
public:
	static const FNativeMemberList MemberList;
	TArray<_WORD> Indices;

	UIndexBuffer();
	void Serialize(FArchive& Ar) override;
};
