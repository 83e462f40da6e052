// Stored render resources: every class round-trips through the package
// saver and loader; the stored bytes per element and the old licensee word;
// damaged counts refused with the archive's error and nothing read.
#include "core/object/ObjectLoading.h"
#include "core/serialize/MemoryArchive.h"
#include "engine/render/StoredRenderResources.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/render/MaterialFixture.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace
{
	// Fills every stored value of the element memory with a value of its own
	// (filler left 0).
	void FillFloats(FLOAT* Values, INT Count, FLOAT& Seed)
	{
		for (INT i = 0; i < Count; i++)
			Values[i] = Seed += 0.5f;
	}
	template<class T> void FillVertex(T& V, FLOAT& Seed)
	{
		FillFloats(V.Position, 3, Seed);
		FillFloats(V.Normal, 3, Seed);
		FillFloats(V.Further, (INT)(sizeof(V.Further) / sizeof(FLOAT)), Seed);
	}

	// One resource of each concrete class with Count elements.
	void FillResource(URenderResource* R, INT Count)
	{
		FLOAT Seed = 1.f;
		for (INT i = 0; i < Count; i++)
		{
			if (auto* S = Cast<UVertexStreamVECTOR>(R))
				FillFloats(&(new (S->Elements.AddNew()) FStreamVector())->X, 3, Seed);
			else if (auto* C = Cast<UVertexStreamCOLOR>(R))
				C->Elements.AddItem(FColor((BYTE)(i + 1), (BYTE)(i + 2), (BYTE)(i + 3), (BYTE)(200 + i)));
			else if (auto* U = Cast<UVertexStreamUV>(R))
				FillFloats(&(new (U->Elements.AddNew()) FStreamUV())->U, 2, Seed);
			else if (auto* P = Cast<UVertexStreamPosNormTex>(R))
				FillVertex(*new (P->Elements.AddNew()) FPosNormTexVertex(), Seed);
			else if (auto* F = Cast<UVertexBuffer>(R))
				FillVertex(*new (F->Elements.AddNew()) FFullVertex(), Seed);
			else if (auto* K = Cast<USkinVertexBuffer>(R))
				FillVertex(*new (K->Vertices.AddNew()) FSkinVertex(), Seed);
			else if (auto* X = Cast<UIndexBuffer>(R))
				X->Indices.AddItem((_WORD)(0xF000 + i));
		}
	}

	// The element memory and the header words of a resource.
	std::string Contents(URenderResource* R)
	{
		std::string Out;
		if (auto* S = Cast<UVertexStreamBase>(R))
		{
			Out += std::to_string(S->Stride) + "/" + std::to_string(S->StreamFlags) + "/" + std::to_string(S->StreamType) + ":";
			Out.append((const char*)S->GetData() ? (const char*)S->GetData() : "", (size_t)S->GetDataSize());
		}
		else if (auto* K = Cast<USkinVertexBuffer>(R))
			Out.append((const char*)K->Vertices.GetData(), (size_t)K->Vertices.Num * sizeof(FSkinVertex));
		else if (auto* X = Cast<UIndexBuffer>(R))
			Out.append((const char*)X->Indices.GetData(), (size_t)X->Indices.Num * 2);
		return Out;
	}

	struct FResourceCase
	{
		UClass* (*Class)();
		INT StoredBytes; // per element
		INT MemoryBytes; // per element
	};
	const FResourceCase ResourceCases[] = {
		{&UVertexStreamVECTOR::GetClassObject, 12, 16},
		{&UVertexStreamCOLOR::GetClassObject, 4, 4},
		{&UVertexStreamUV::GetClassObject, 8, 8},
		{&UVertexStreamPosNormTex::GetClassObject, 40, 48},
		{&UVertexBuffer::GetClassObject, 44, 64},
		{&USkinVertexBuffer::GetClassObject, 64, 80},
		{&UIndexBuffer::GetClassObject, 2, 2},
	};

	URenderResource* NewResource(UClass* Class, UObject* Outer, const TCHAR* Name = nullptr)
	{
		return (URenderResource*)UObject::ConstructObject(Class, Outer, Name ? FName(Name, FNAME_Add) : FName(), OF_Importable);
	}

	TArray<BYTE> SaveResource(URenderResource* R, INT LicVer = 24)
	{
		TArray<BYTE> Bytes;
		FBufferWriter Writer(Bytes);
		Writer.LicenseeVer = LicVer;
		R->Serialize(Writer);
		return Bytes;
	}

	// Loads Bytes into R; answers whether the archive stayed without error
	// and was read to its end.
	bool LoadResource(URenderResource* R, const TArray<BYTE>& Bytes, INT LicVer = 24)
	{
		FBufferReader Reader(Bytes.GetData(), Bytes.Num);
		Reader.LicenseeVer = LicVer;
		R->Serialize(Reader);
		return !Reader.IsError && Reader.Tell() == Bytes.Num;
	}
}

TEST(StoredRenderResources, EachClassRoundTripsThroughAPackage)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Res");
	std::string Saved[std::size(ResourceCases)];
	for (size_t c = 0; c < std::size(ResourceCases); c++)
	{
		URenderResource* R = NewResource(ResourceCases[c].Class(), Pkg, ResourceCases[c].Class()->GetName());
		EXPECT_EQ(R->Revision, 1);
		FillResource(R, 3);
		if (auto* S = Cast<UVertexStreamBase>(R))
			S->StreamFlags = 7 + (INT)c;
		Saved[c] = Contents(R);
	}
	// A stored stride unlike the element size stays in Stride alone.
	Cast<UVertexStreamVECTOR>(FindObject<UObject>(Pkg, "VertexStreamVECTOR"))->Stride = 20;
	Saved[0] = Contents(FindObject<URenderResource>(Pkg, "VertexStreamVECTOR"));
	const std::string File = SavePackageToFile(Pkg, "Res.upk");
	ASSERT_FALSE(File.empty());

	UObject* Loaded = LoadMapPackage(EngineScriptPackageBytes(), "Res.upk", File);
	ASSERT_NE(Loaded, nullptr);
	for (size_t c = 0; c < std::size(ResourceCases); c++)
	{
		SCOPED_TRACE(ResourceCases[c].Class()->GetName());
		URenderResource* R = FindObject<URenderResource>(Loaded, ResourceCases[c].Class()->GetName());
		ASSERT_NE(R, nullptr);
		EXPECT_EQ(R->GetClass(), ResourceCases[c].Class());
		EXPECT_EQ(R->Revision, 1);
		EXPECT_EQ(Contents(R), Saved[c]);
		if (auto* S = Cast<UVertexStreamBase>(R))
		{
			EXPECT_EQ(S->GetDataSize(), 3 * ResourceCases[c].MemoryBytes);
		}
	}
	StopPackageSystem();
}

TEST(StoredRenderResources, StoredBytesPerElementAndTheOldLicenseeWord)
{
	UPackage* Pkg = StartMaterialTest();
	for (const FResourceCase& Case : ResourceCases)
	{
		SCOPED_TRACE(Case.Class()->GetName());
		URenderResource* Empty = NewResource(Case.Class(), Pkg);
		URenderResource* Full = NewResource(Case.Class(), Pkg);
		FillResource(Full, 5);
		const TArray<BYTE> EmptyBytes = SaveResource(Empty);
		const TArray<BYTE> FullBytes = SaveResource(Full);
		EXPECT_EQ(FullBytes.Num - EmptyBytes.Num, 5 * Case.StoredBytes);
		const TArray<BYTE> OldBytes = SaveResource(Full, 8);
		EXPECT_EQ(OldBytes.Num - FullBytes.Num, 4) << "one word more below licensee version 9";

		// An empty resource loads with no memory at all.
		URenderResource* Back = NewResource(Case.Class(), Pkg);
		FillResource(Back, 2);
		EXPECT_TRUE(LoadResource(Back, EmptyBytes));
		EXPECT_EQ(Contents(Back), Contents(Empty));
		if (auto* S = Cast<UVertexStreamBase>(Back))
		{
			EXPECT_EQ(S->GetData(), nullptr);
			EXPECT_EQ(S->GetDataSize(), 0);
		}
		EXPECT_TRUE(LoadResource(Back, OldBytes, 8));
		EXPECT_EQ(Contents(Back), Contents(Full));
	}
	StopMaterialTest();
}

TEST(StoredRenderResources, DamagedCountsAreRefusedBeforeAnythingIsRead)
{
	UPackage* Pkg = StartMaterialTest();
	for (const FResourceCase& Case : ResourceCases)
	{
		SCOPED_TRACE(Case.Class()->GetName());
		URenderResource* Empty = NewResource(Case.Class(), Pkg);
		URenderResource* Full = NewResource(Case.Class(), Pkg);
		FillResource(Full, 3);
		// The count is the last byte of an empty resource's form (a compact
		// index of one byte).
		const INT CountAt = SaveResource(Empty).Num - 1;
		const TArray<BYTE> Good = SaveResource(Full);
		ASSERT_EQ(Good[CountAt], 3);
		// More elements than the bytes left; a negative count (sign bit and
		// 1); a count cut short by the end of the data.
		const BYTE Counts[] = {0x3F, 0x81};
		for (BYTE Count : Counts)
		{
			TArray<BYTE> Bad = Good;
			Bad[CountAt] = Count;
			URenderResource* Back = NewResource(Case.Class(), Pkg);
			FillResource(Back, 2);
			EXPECT_FALSE(LoadResource(Back, Bad));
			EXPECT_EQ(Contents(Back), Contents(Empty)) << "the array is left empty";
		}
		TArray<BYTE> Cut = Good;
		Cut.Remove(Cut.Num - 1);
		URenderResource* Back = NewResource(Case.Class(), Pkg);
		EXPECT_FALSE(LoadResource(Back, Cut));
	}
	StopMaterialTest();
}
