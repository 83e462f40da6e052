#include "engine/mesh/MeshProxy.h"

IMPLEMENT_CLASS(UHkMeshProxy, "Engine", "HkMeshProxy", 0)

// The script part of HkMeshProxy shows no members: it keeps the native size.
const FNativeMemberList UHkMeshProxy::MemberList = {"HkMeshProxy", (INT)sizeof(UHkMeshProxy), nullptr, 0};

namespace
{
	constexpr INT MinSphereBytes = 68;
	constexpr INT MinBoxBytes = 76;
	constexpr INT MinCapsuleBytes = 28;
	// Two empty arrays: two count bytes.
	constexpr INT MinNestedBytes = 2;

	void SerializeVector(FArchive& Ar, FVector& V) { Ar << V.X << V.Y << V.Z; }

	FArchive& operator<<(FArchive& Ar, FMeshProxySphere& S) { return Ar << S.Transform << S.Radius; }
	FArchive& operator<<(FArchive& Ar, FMeshProxyBox& B)
	{
		Ar << B.Transform;
		SerializeVector(Ar, B.Extent);
		return Ar;
	}
	FArchive& operator<<(FArchive& Ar, FMeshProxyCapsule& C)
	{
		SerializeVector(Ar, C.Start);
		SerializeVector(Ar, C.End);
		return Ar << C.Radius;
	}

	// Elements stored one by one: on load the old elements go, the storage
	// takes exactly the stored count (refused when the rest of the archive
	// cannot hold MinBytes for each) and each element is read in place from
	// its zero state. Archives that only count report the array's sizes
	// first.
	template<class T, class F> void SerializeShapes(FArchive& Ar, TArray<T>& A, INT MinBytes, F Element)
	{
		if (!Ar.IsLoading)
		{
			if (!Ar.IsSaving)
				Ar.CountBytes((SQWORD)A.Num * sizeof(T), (SQWORD)A.Max * sizeof(T));
			INT Count = A.Num;
			Ar << AR_INDEX(Count);
			for (T& E : A)
				Element(Ar, E);
			return;
		}
		INT Count = 0;
		Ar << AR_INDEX(Count);
		A.Empty();
		if (Ar.IsError || Ar.RejectCount(Count, MinBytes))
			return;
		A.Max = Count;
		A.Realloc(sizeof(T));
		for (INT i = 0; i < Count && !Ar.IsError; i++)
			Element(Ar, *new (A.AddNew()) T());
	}

	void SerializeVectors(FArchive& Ar, TArray<FVector>& A)
	{
		SerializeShapes(Ar, A, 12, [](FArchive& Ar, FVector& V) { SerializeVector(Ar, V); });
	}

	template<class T> void SerializePlain(FArchive& Ar, TArray<T>& A, INT MinBytes)
	{
		SerializeShapes(Ar, A, MinBytes, [](FArchive& Ar, T& E) { Ar << E; });
	}

	// The indices as one block.
	void SerializeIndices(FArchive& Ar, TArray<INT>& A)
	{
		if (!Ar.IsLoading)
		{
			if (!Ar.IsSaving)
				Ar.CountBytes((SQWORD)A.Num * sizeof(INT), (SQWORD)A.Max * sizeof(INT));
			INT Count = A.Num;
			Ar << AR_INDEX(Count);
			if (Count)
				Ar.Serialize(A.GetData(), Count * (INT)sizeof(INT));
			return;
		}
		INT Count = 0;
		Ar << AR_INDEX(Count);
		A.Empty();
		if (Ar.IsError || Ar.RejectCount(Count, 4))
			return;
		A.Max = Count;
		A.Realloc(sizeof(INT));
		A.Add(Count);
		if (Count)
			Ar.Serialize(A.GetData(), Count * (INT)sizeof(INT));
	}
}

UHkMeshProxy::UHkMeshProxy() : IntParam(0),
							   FloatParams{0.33f, 0.33f, 0.33f},
							   VectorParam(0.f, 0.f, 0.f) {}

UHkMeshProxy::~UHkMeshProxy()
{
	DestroyOnce(this);
	// The members go in reverse order: TriMeshes first, Spheres last.
}

void UHkMeshProxy::EmptyShapes()
{
	TriMeshes.Empty();
	Convexes.Empty();
	Capsules.Empty();
	Boxes.Empty();
	Spheres.Empty();
}

void UHkMeshProxy::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	Ar << IntParam << FloatParams[0] << FloatParams[1] << FloatParams[2];
	SerializeVector(Ar, VectorParam);
	SerializePlain(Ar, Spheres, MinSphereBytes);
	SerializePlain(Ar, Boxes, MinBoxBytes);
	SerializePlain(Ar, Capsules, MinCapsuleBytes);
	SerializeShapes(Ar, Convexes, MinNestedBytes, [](FArchive& Ar, FMeshProxyConvex& C) {
		SerializeVectors(Ar, C.Vertices);
		SerializePlain(Ar, C.Planes, 16);
	});
	if (Ar.Ver >= 128)
		SerializeShapes(Ar, TriMeshes, MinNestedBytes, [](FArchive& Ar, FMeshProxyTriMesh& T) {
			SerializeVectors(Ar, T.Vertices);
			SerializeIndices(Ar, T.Indices);
		});
	else if (Ar.IsLoading)
		TriMeshes.Empty();
	if (Ar.IsLoading && Ar.IsError)
		EmptyShapes();
}
