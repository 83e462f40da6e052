// The physics parameter classes: a mesh's physics properties in their own
// stored form, through the package saver and back, and damaged counts.
#include "core/serialize/MemoryArchive.h"
#include "devkit/package/PackageBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/physics/KarmaParams.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
	FMatrix TestFrame(FLOAT Base)
	{
		FMatrix M;
		for (INT i = 0; i < 4; i++)
			for (INT j = 0; j < 4; j++)
				M.M[i][j] = Base + i * 4 + j;
		return M;
	}

	void FillProps(UKMeshProps& P)
	{
		for (INT i = 0; i < UKMeshProps::ScalarCount; i++)
			P.ScalarParams[i] = 1.5f * (i + 1);
		P.VectorParam = FVector(7.f, 8.f, 9.f);
		FKSingleValueElem* Single = new (P.SingleValueElems.AddNew()) FKSingleValueElem();
		Single->Transform = TestFrame(100.f);
		Single->Value = 3.25f;
		FKTripleValueElem* Triple = new (P.TripleValueElems.AddNew()) FKTripleValueElem();
		Triple->Transform = TestFrame(200.f);
		Triple->Values[2] = -1.f;
		for (INT i = 0; i < 2; i++)
		{
			FKPairValueElem* Pair = new (P.PairValueElems.AddNew()) FKPairValueElem();
			Pair->Transform = TestFrame(300.f + i);
			Pair->Values[0] = (FLOAT)i;
		}
		FKPointListElem* List = new (P.PointListElems.AddNew()) FKPointListElem();
		List->Transform = TestFrame(400.f);
		List->Points.AddItem(FVector(1.f, 2.f, 3.f));
		List->Points.AddItem(FVector(-4.f, 5.f, -6.f));
		List->DerivedPoints.AddItem(FPlane());
	}

	void ExpectSameProps(const UKMeshProps& A, const UKMeshProps& B)
	{
		EXPECT_EQ(memcmp(A.ScalarParams, B.ScalarParams, sizeof(A.ScalarParams)), 0);
		EXPECT_EQ(A.VectorParam, B.VectorParam);
		ASSERT_EQ(A.SingleValueElems.Num, B.SingleValueElems.Num);
		ASSERT_EQ(A.TripleValueElems.Num, B.TripleValueElems.Num);
		ASSERT_EQ(A.PairValueElems.Num, B.PairValueElems.Num);
		ASSERT_EQ(A.PointListElems.Num, B.PointListElems.Num);
		for (INT i = 0; i < A.SingleValueElems.Num; i++)
		{
			EXPECT_EQ(A.SingleValueElems[i].Transform, B.SingleValueElems[i].Transform);
			EXPECT_EQ(A.SingleValueElems[i].Value, B.SingleValueElems[i].Value);
		}
		for (INT i = 0; i < A.TripleValueElems.Num; i++)
		{
			EXPECT_EQ(A.TripleValueElems[i].Transform, B.TripleValueElems[i].Transform);
			EXPECT_EQ(memcmp(A.TripleValueElems[i].Values, B.TripleValueElems[i].Values, sizeof(FLOAT) * 3), 0);
		}
		for (INT i = 0; i < A.PairValueElems.Num; i++)
		{
			EXPECT_EQ(A.PairValueElems[i].Transform, B.PairValueElems[i].Transform);
			EXPECT_EQ(memcmp(A.PairValueElems[i].Values, B.PairValueElems[i].Values, sizeof(FLOAT) * 2), 0);
		}
		for (INT i = 0; i < A.PointListElems.Num; i++)
		{
			EXPECT_EQ(A.PointListElems[i].Transform, B.PointListElems[i].Transform);
			ASSERT_EQ(A.PointListElems[i].Points.Num, B.PointListElems[i].Points.Num);
			for (INT j = 0; j < A.PointListElems[i].Points.Num; j++)
				EXPECT_EQ(A.PointListElems[i].Points[j], B.PointListElems[i].Points[j]);
		}
	}

	struct KarmaParamsTest : public testing::Test
	{
		void TearDown() override { StopPackageSystem(); }
		UKMeshProps* NewProps(UObject* Outer, const TCHAR* Name)
		{
			return (UKMeshProps*)UObject::ConstructObject(UKMeshProps::GetClassObject(), Outer, FName(Name, FNAME_Add), OF_Importable);
		}
	};
}

TEST_F(KarmaParamsTest, MeshPropsAndParamsRoundTripThroughAPackage)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "KarmaPkg");
	UKMeshProps* Props = NewProps(Pkg, "Props");
	FillProps(*Props);
	UObject* Params = UObject::ConstructObject(UKarmaParamsSkel::GetClassObject(), Pkg, FName("Params", FNAME_Add), OF_Importable);
	ASSERT_NE(Params, nullptr);
	UObject* Repulsor = UObject::ConstructObject(AKRepulsor::GetClassObject(), Pkg, FName("Repulsor", FNAME_Add), OF_Importable);
	ASSERT_NE(Repulsor, nullptr);
	const std::string File = SavePackageToFile(Pkg, "KarmaPkg.pkg");
	ASSERT_FALSE(File.empty());

	// Kept aside: the object system is started afresh for the load.
	StopPackageSystem();
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* Expected = UObject::CreatePackage(nullptr, "Expected");
	UKMeshProps* Want = NewProps(Expected, "Want");
	FillProps(*Want);
	PackageFiles().SetFile("KarmaPkg.pkg", File);
	UObject::BeginLoad();
	UObject* Loaded = UObject::LoadPackage(nullptr, "KarmaPkg.pkg", 0);
	UObject::EndLoad();
	ASSERT_NE(Loaded, nullptr);
	UKMeshProps* Back = FindObject<UKMeshProps>(Loaded, "Props");
	ASSERT_NE(Back, nullptr);
	ExpectSameProps(*Want, *Back);
	EXPECT_EQ(Back->PointListElems[0].DerivedPoints.Num, 0) << "derived points are never stored";
	EXPECT_NE(FindObject<UKarmaParamsSkel>(Loaded, "Params"), nullptr);
	EXPECT_NE(FindObject<AKRepulsor>(Loaded, "Repulsor"), nullptr);
}

TEST_F(KarmaParamsTest, StoredFormAndDamagedCounts)
{
	StartPackageSystem();
	RegisterEngineClasses();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "KarmaBytes");
	UKMeshProps* Empty = NewProps(Pkg, "Empty");
	for (INT i = 0; i < UKMeshProps::ScalarCount; i++)
		Empty->ScalarParams[i] = (FLOAT)(i + 1);
	Empty->VectorParam = FVector(7.f, 8.f, 9.f);
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	Empty->Serialize(Writer);
	// Nine values, then four zero counts.
	ASSERT_GE(Bytes.Num, 40);
	const BYTE* Tail = Bytes.GetData() + Bytes.Num - 40;
	const FLOAT Values[9] = {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f};
	EXPECT_EQ(memcmp(Tail, Values, 36), 0);
	EXPECT_EQ(Tail[36] | Tail[37] | Tail[38] | Tail[39], 0);

	// A round trip in memory, over an object that held other elements.
	UKMeshProps* Full = NewProps(Pkg, "Full");
	FillProps(*Full);
	TArray<BYTE> FullBytes;
	FBufferWriter FullWriter(FullBytes);
	Full->Serialize(FullWriter);
	UKMeshProps* Back = NewProps(Pkg, "Back");
	FillProps(*Back);
	FillProps(*Back);
	FBufferReader Reader(FullBytes.GetData(), FullBytes.Num);
	Back->Serialize(Reader);
	EXPECT_FALSE(Reader.IsError);
	EXPECT_EQ(Reader.Tell(), FullBytes.Num);
	ExpectSameProps(*Full, *Back);
	EXPECT_EQ(Back->PointListElems[0].DerivedPoints.Num, 0);

	// Counts that the rest of the bytes cannot hold are refused before any
	// storage is taken, in each of the four lists and in a point list.
	const std::string Head((const char*)Bytes.GetData(), (size_t)Bytes.Num - 4);
	const std::string Frame(64, '\0');
	const std::string Damaged[] = {
		Head + CompactBytes(1000000),
		Head + CompactBytes(0) + CompactBytes(0x3FFFFFFF),
		Head + CompactBytes(0) + CompactBytes(0) + CompactBytes(2) + std::string(72, '\0'),
		Head + CompactBytes(0) + CompactBytes(0) + CompactBytes(0) + CompactBytes(1) + Frame + CompactBytes(500000),
		Head + CompactBytes(0) + CompactBytes(0) + CompactBytes(0) + CompactBytes(-5),
	};
	for (const std::string& D : Damaged)
	{
		UKMeshProps* Victim = NewProps(Pkg, "Victim");
		FBufferReader Bad(D.data(), (INT)D.size());
		Victim->Serialize(Bad);
		EXPECT_TRUE(Bad.IsError) << D.size();
		EXPECT_LE(Victim->SingleValueElems.Num + Victim->TripleValueElems.Num + Victim->PairValueElems.Num + Victim->PointListElems.Num, 1);
		if (Victim->PointListElems.Num)
		{
			EXPECT_EQ(Victim->PointListElems[0].Points.Num, 0);
		}
	}
}
