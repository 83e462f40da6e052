#include "core/serialize/BitArchive.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
	struct PackageMapTest : public testing::Test
	{
		ULinkerLoad* A = nullptr;
		ULinkerLoad* B = nullptr;
		UPackageMap* Map = nullptr;

		// Two packages of 3 and 5 things, saved, then loaded into a fresh
		// object system.
		void SetUp() override
		{
			StartPackageSystem();
			UPackage* PkgA = UObject::CreatePackage(nullptr, "MapPkgA");
			for (const TCHAR* Name : {"AlphaOne", "AlphaTwo", "Shared"})
				NewThing(PkgA, Name);
			UPackage* PkgB = UObject::CreatePackage(nullptr, "MapPkgB");
			for (const TCHAR* Name : {"BetaOne", "BetaTwo", "BetaThree", "BetaFour", "Shared"})
				NewThing(PkgB, Name);
			const std::string BytesA = SavePackageToFile(PkgA, "MapPkgA.u");
			const std::string BytesB = SavePackageToFile(PkgB, "MapPkgB.u");
			StartPackageSystem();
			PackageFiles().SetFile("MapPkgA.u", BytesA);
			PackageFiles().SetFile("MapPkgB.u", BytesB);
			A = LoaderOf(UObject::LoadPackage(nullptr, "MapPkgA.u", 0));
			B = LoaderOf(UObject::LoadPackage(nullptr, "MapPkgB.u", 0));
			ASSERT_NE(A, nullptr);
			ASSERT_NE(B, nullptr);
			Map = (UPackageMap*)UObject::ConstructObject(UPackageMap::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
		}
		void TearDown() override { StopPackageSystem(); }

		static ULinkerLoad* LoaderOf(UObject* Package)
		{
			for (INT i = 0; i < PackageLoaders.Num; i++)
				if (PackageLoaders[i]->LinkerRoot == Package)
					return PackageLoaders[i];
			return nullptr;
		}
		UObject* Thing(ULinkerLoad* Linker, const TCHAR* Name)
		{
			return UObject::FindObjectByName(UPkgThing::GetClassObject(), Linker->LinkerRoot, Name);
		}
		INT EntryOf(ULinkerLoad* Linker)
		{
			for (INT i = 0; i < Map->List.Num; i++)
				if (Map->List[i].Linker == Linker)
					return i;
			return INDEX_NONE;
		}
		// A name written through the map and read back.
		FName RoundTrip(FName Name, UBOOL& Mapped, INT& Bits)
		{
			FBitWriter Writer(64);
			Mapped = Map->SerializeName(Writer, Name);
			Bits = Writer.GetNumBits();
			FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
			FName Back(NAME_Log);
			EXPECT_TRUE(Map->SerializeName(Reader, Back));
			return Back;
		}
	};
}

TEST_F(PackageMapTest, ObjectsAreNumberedPackageAfterPackage)
{
	EXPECT_EQ(Map->AddLinker(A), 0);
	const INT IndexB = Map->AddLinker(B);
	EXPECT_GT(IndexB, 0);
	const INT Count = Map->List.Num;
	// A package already there is not added again, nor are its imports.
	EXPECT_EQ(Map->AddLinker(A), 0);
	EXPECT_EQ(Map->List.Num, Count);
	Map->Compute();

	// The packages A imports (the native stand-ins) hold no exports, so A's
	// things take 0..2 and B's 3..7.
	EXPECT_EQ(Map->MaxObjectIndex, 8);
	EXPECT_EQ(Map->List[0].ObjectBase, 0);
	EXPECT_EQ(Map->List[0].ObjectCount, 3);
	EXPECT_EQ(Map->List[IndexB].ObjectBase, 3);
	EXPECT_EQ(Map->List[IndexB].ObjectCount, 5);
	for (INT i = 0; i < 8; i++)
	{
		UObject* Object = Map->IndexToObject(i, 0);
		ASSERT_NE(Object, nullptr) << i;
		EXPECT_EQ(Map->ObjectToIndex(Object), i);
	}
	EXPECT_EQ(Map->IndexToObject(8, 1), nullptr);
	EXPECT_EQ(Map->IndexToObject(-1, 1), nullptr);
	EXPECT_EQ(Map->ObjectToIndex(nullptr), INDEX_NONE);
	EXPECT_EQ(Map->ObjectToIndex(Map), INDEX_NONE);
	EXPECT_TRUE(Map->SupportsPackage(A->LinkerRoot));
	EXPECT_FALSE(Map->SupportsPackage(Map));
}

// A peer with an older generation of a package sees only that
// generation's objects and names; a nonsense generation counts as this
// side's.
TEST_F(PackageMapTest, OlderRemoteGenerationCutsTheCounts)
{
	Map->AddLinker(A);
	const INT IndexB = Map->AddLinker(B);
	GenerationEntry Old;
	Old.ExportCount = 2;
	Old.NameCount = 3;
	A->Summary.Generations.Insert(0);
	A->Summary.Generations[0] = Old;
	ASSERT_EQ(A->Summary.Generations.Num, 2);

	Map->List[0].RemoteGeneration = 1;
	Map->Compute();
	EXPECT_EQ(Map->List[0].LocalGeneration, 2);
	EXPECT_EQ(Map->List[0].ObjectCount, 2);
	EXPECT_EQ(Map->List[0].NameCount, 3);
	EXPECT_EQ(Map->List[IndexB].ObjectBase, 2);
	EXPECT_EQ(Map->MaxObjectIndex, 7);

	for (INT Odd : {-3, 7})
	{
		Map->List[0].RemoteGeneration = Odd;
		Map->Compute();
		EXPECT_EQ(Map->List[0].ObjectCount, 3) << Odd;
		EXPECT_EQ(Map->List[0].RemoteGeneration, 2) << Odd;
		EXPECT_EQ(Map->MaxObjectIndex, 8) << Odd;
	}
}

TEST_F(PackageMapTest, NamesTravelAsIndices)
{
	Map->AddLinker(A);
	Map->AddLinker(B);
	Map->Compute();
	UBOOL Mapped = 0;
	INT Bits = 0;
	EXPECT_EQ(RoundTrip(FName("BetaTwo"), Mapped, Bits), FName("BetaTwo"));
	EXPECT_TRUE(Mapped);
	// A name of both packages takes the first package's index.
	const INT Shared = Map->NameIndices[FName("Shared").GetIndex()];
	EXPECT_GE(Shared, Map->List[0].NameBase);
	EXPECT_LT(Shared, Map->List[0].NameBase + Map->List[0].NameCount);
	// A name in no package goes as the no-name code and comes back None.
	EXPECT_EQ(RoundTrip(FName("NoSuchPackageName", FNAME_Add), Mapped, Bits), FName(NAME_None));
	EXPECT_FALSE(Mapped);
	FBitWriter Code(64);
	DWORD NoName = (DWORD)Map->MaxNameIndex;
	Code.WriteInt(NoName, NoName + 1);
	FBitReader Reader(Code.GetData(), Code.GetNumBits());
	FName Got(NAME_Log);
	EXPECT_TRUE(Map->SerializeName(Reader, Got));
	EXPECT_EQ(Got, FName(NAME_None));
}

// A class outside the map gets no cache (and the map keeps none). Caches
// of classes loaded from packages are in ClassNetCacheTest.cpp.
TEST_F(PackageMapTest, ClassesWithoutNetIndicesGetNoCache)
{
	Map->AddLinker(A);
	Map->Compute();
	EXPECT_EQ(Map->GetClassNetCache(UPkgThing::GetClassObject()), nullptr);
	EXPECT_EQ(Map->ClassFieldIndices.Num(), 0);
}

// Caches shared by a copy live until the last map holding them is gone.
TEST_F(PackageMapTest, SharedClassCachesOutliveTheMapThatBuiltThem)
{
	Map->AddLinker(A);
	Map->Compute();
	FClassNetCache* Cache = new (EC_EngineNew) FClassNetCache;
	Cache->Class = UPkgThing::GetClassObject();
	Cache->MapCount = 1;
	Map->ClassFieldIndices.Set(Cache->Class, Cache);

	UPackageMap* Copy = (UPackageMap*)UObject::ConstructObject(UPackageMap::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	Copy->Copy(Map);
	EXPECT_EQ(Copy->MaxObjectIndex, 3);
	EXPECT_EQ(Copy->List.Num, Map->List.Num);
	EXPECT_EQ(Copy->GetClassNetCache(UPkgThing::GetClassObject()), Cache);
	EXPECT_EQ(Cache->MapCount, 2);
	UObject::DeleteObject(Map);
	Map = nullptr;
	// Still there for the copy (the sanitizer build would see a freed one).
	EXPECT_EQ(Cache->MapCount, 1);
	EXPECT_EQ(Copy->GetClassNetCache(UPkgThing::GetClassObject())->Class, UPkgThing::GetClassObject());

	UPackageMap* Linked = (UPackageMap*)UObject::ConstructObject(UPackageMap::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	Linked->CopyLinkers(Copy);
	EXPECT_EQ(Linked->MaxObjectIndex, 3);
	EXPECT_EQ(Linked->ClassFieldIndices.Num(), 0);
	UObject::DeleteObject(Linked);
	UObject::DeleteObject(Copy);
}
