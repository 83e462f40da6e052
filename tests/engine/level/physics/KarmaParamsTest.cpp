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
#include <string>
#include <utility>
#include <vector>

namespace
{
	// Gives all 16 cells different values, so a frame stored with rows and columns swapped does
	// not compare equal. TestFrame(100) has 100 to 103 in its first row and 112 to 115 in its
	// last.
	FMatrix TestFrame(FLOAT Base)
	{
		FMatrix M;
		for (INT i = 0; i < 4; i++)
			for (INT j = 0; j < 4; j++)
				M.M[i][j] = Base + i * 4 + j;
		return M;
	}

	// Overwrites the values but appends the geometry: a second call on the same object leaves two
	// spheres, two boxes, four cylinders and two hulls. The tests use this to get an object that
	// holds more than a load should leave.
	void FillProps(UKMeshProps& P)
	{
		for (INT i = 0; i < UKMeshProps::ScalarCount; i++)
			P.ScalarParams[i] = 1.5f * (i + 1);
		P.VectorParam = FVector(7.f, 8.f, 9.f);
		// AddNew hands out the slot and the placement new constructs the element in it. The
		// pointer is for use before the next AddNew on the same list, since growing a list can
		// move its elements.
		FKSphereGeom* Sphere = new (P.SphereGeoms.AddNew()) FKSphereGeom();
		Sphere->Transform = TestFrame(100.f);
		Sphere->Radius = 3.25f;
		FKBoxGeom* Box = new (P.BoxGeoms.AddNew()) FKBoxGeom();
		Box->Transform = TestFrame(200.f);
		Box->Z = -1.f;
		// Two cylinders that differ in every field (radius 0 and 1, height 10 and 11, frames one
		// apart), so a change of order shows up.
		for (INT i = 0; i < 2; i++)
		{
			FKCylinderGeom* Cylinder = new (P.CylinderGeoms.AddNew()) FKCylinderGeom();
			Cylinder->Transform = TestFrame(300.f + i);
			Cylinder->Radius = (FLOAT)i;
			Cylinder->Height = 10.f + i;
		}
		FKConvexGeom* Hull = new (P.ConvexGeoms.AddNew()) FKConvexGeom();
		Hull->Transform = TestFrame(400.f);
		Hull->Points.AddItem(FVector(1.f, 2.f, 3.f));
		Hull->Points.AddItem(FVector(-4.f, 5.f, -6.f));
		// A plane is added only so that the tests can see it missing after a load.
		Hull->Planes.AddItem(FPlane());
	}

	// Compares all but the hulls' planes, which are not stored and so differ after a load. The
	// counts are asserted before the loops because B is indexed by A's counts. A failed ASSERT
	// leaves only this helper, and the calling test goes on.
	void ExpectSameProps(const UKMeshProps& A, const UKMeshProps& B)
	{
		// Compares bits rather than numbers, so the values have to come back exactly, down to the
		// sign of a zero.
		EXPECT_EQ(memcmp(A.ScalarParams, B.ScalarParams, sizeof(A.ScalarParams)), 0);
		EXPECT_EQ(A.VectorParam, B.VectorParam);
		ASSERT_EQ(A.SphereGeoms.Num, B.SphereGeoms.Num);
		ASSERT_EQ(A.BoxGeoms.Num, B.BoxGeoms.Num);
		ASSERT_EQ(A.CylinderGeoms.Num, B.CylinderGeoms.Num);
		ASSERT_EQ(A.ConvexGeoms.Num, B.ConvexGeoms.Num);
		for (INT i = 0; i < A.SphereGeoms.Num; i++)
		{
			EXPECT_EQ(A.SphereGeoms[i].Transform, B.SphereGeoms[i].Transform);
			EXPECT_EQ(A.SphereGeoms[i].Radius, B.SphereGeoms[i].Radius);
		}
		for (INT i = 0; i < A.BoxGeoms.Num; i++)
		{
			EXPECT_EQ(A.BoxGeoms[i].Transform, B.BoxGeoms[i].Transform);
			EXPECT_EQ(A.BoxGeoms[i].X, B.BoxGeoms[i].X);
			EXPECT_EQ(A.BoxGeoms[i].Y, B.BoxGeoms[i].Y);
			EXPECT_EQ(A.BoxGeoms[i].Z, B.BoxGeoms[i].Z);
		}
		for (INT i = 0; i < A.CylinderGeoms.Num; i++)
		{
			EXPECT_EQ(A.CylinderGeoms[i].Transform, B.CylinderGeoms[i].Transform);
			EXPECT_EQ(A.CylinderGeoms[i].Radius, B.CylinderGeoms[i].Radius);
			EXPECT_EQ(A.CylinderGeoms[i].Height, B.CylinderGeoms[i].Height);
		}
		for (INT i = 0; i < A.ConvexGeoms.Num; i++)
		{
			EXPECT_EQ(A.ConvexGeoms[i].Transform, B.ConvexGeoms[i].Transform);
			ASSERT_EQ(A.ConvexGeoms[i].Points.Num, B.ConvexGeoms[i].Points.Num);
			for (INT j = 0; j < A.ConvexGeoms[i].Points.Num; j++)
				EXPECT_EQ(A.ConvexGeoms[i].Points[j], B.ConvexGeoms[i].Points[j]);
		}
	}

	struct KarmaParamsTest : public testing::Test
	{
		// Runs after a failed ASSERT as well, so the next test does not start with this one's
		// objects still loaded.
		void TearDown() override { StopPackageSystem(); }
		UKMeshProps* NewProps(UObject* Outer, const TCHAR* Name)
		{
			return (UKMeshProps*)UObject::ConstructObject(UKMeshProps::GetClassObject(), Outer, FName(Name, FNAME_Add), OF_Importable);
		}
	};
}

// Takes the whole way through a saved package: fill, save to bytes, stop the system, load the
// bytes and compare. The comparison is with a second object filled by the same FillProps, because
// the first belongs to the object system that was stopped.
TEST_F(KarmaParamsTest, MeshPropsAndParamsRoundTripThroughAPackage)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "KarmaPkg");
	UKMeshProps* Props = NewProps(Pkg, "Props");
	FillProps(*Props);
	// The params and the repulsor get no values of their own; the test asks only that both are
	// found by name after the load.
	UObject* Params = UObject::ConstructObject(UKarmaParamsSkel::GetClassObject(), Pkg, FName("Params", FNAME_Add), OF_Importable);
	ASSERT_NE(Params, nullptr);
	UObject* Repulsor = UObject::ConstructObject(AKRepulsor::GetClassObject(), Pkg, FName("Repulsor", FNAME_Add), OF_Importable);
	ASSERT_NE(Repulsor, nullptr);
	// The bytes live in a plain string, outside the object system, so they outlast the stop below.
	const std::string File = SavePackageToFile(Pkg, "KarmaPkg.pkg");
	ASSERT_FALSE(File.empty());

	// Kept aside: the object system is started afresh for the load.
	StopPackageSystem();
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	// The expected object has a package of its own, apart from the one that is loaded.
	UPackage* Expected = UObject::CreatePackage(nullptr, "Expected");
	UKMeshProps* Want = NewProps(Expected, "Want");
	FillProps(*Want);
	// The name has to be the one that LoadPackage asks for below.
	PackageFiles().SetFile("KarmaPkg.pkg", File);
	UObject::BeginLoad();
	UObject* Loaded = UObject::LoadPackage(nullptr, "KarmaPkg.pkg", 0);
	UObject::EndLoad();
	ASSERT_NE(Loaded, nullptr);
	UKMeshProps* Back = FindObject<UKMeshProps>(Loaded, "Props");
	ASSERT_NE(Back, nullptr);
	ExpectSameProps(*Want, *Back);
	EXPECT_EQ(Back->ConvexGeoms[0].Planes.Num, 0) << "a hull's planes are never stored";
	EXPECT_NE(FindObject<UKarmaParamsSkel>(Loaded, "Params"), nullptr);
	EXPECT_NE(FindObject<AKRepulsor>(Loaded, "Repulsor"), nullptr);
}

TEST_F(KarmaParamsTest, StoredFormAndDamagedCounts)
{
	StartPackageSystem();
	RegisterEngineClasses();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "KarmaBytes");
	UKMeshProps* Empty = NewProps(Pkg, "Empty");
	// The scalars are 1 to 6 and the vector goes on with 7, 8, 9, so one run of nine floats checks
	// the values and their order together.
	for (INT i = 0; i < UKMeshProps::ScalarCount; i++)
		Empty->ScalarParams[i] = (FLOAT)(i + 1);
	Empty->VectorParam = FVector(7.f, 8.f, 9.f);
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	Empty->Serialize(Writer);
	// Nine values, then four zero counts.
	ASSERT_GE(Bytes.Num, 40);
	// Measured from the end, because the object's own part comes first: 9 * 4 bytes of values and
	// four one-byte counts make 40.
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
	// Filled twice, so it holds two of each element that the stream holds once. A load that
	// appended, or that kept old elements, would fail the count checks.
	FillProps(*Back);
	FillProps(*Back);
	FBufferReader Reader(FullBytes.GetData(), FullBytes.Num);
	Back->Serialize(Reader);
	EXPECT_FALSE(Reader.IsError);
	// The load has to use up the stream exactly; leftover bytes would mean that reading and
	// writing disagree on the form.
	EXPECT_EQ(Reader.Tell(), FullBytes.Num);
	ExpectSameProps(*Full, *Back);
	EXPECT_EQ(Back->ConvexGeoms[0].Planes.Num, 0);

	// Counts that the rest of the bytes cannot hold are refused before any
	// storage is taken, in each of the four lists and in a point list.
	const std::string Head((const char*)Bytes.GetData(), (size_t)Bytes.Num - 4);
	// A whole frame of 16 floats, so the hull itself reads well and its point count is the first
	// thing at fault.
	const std::string Frame(64, '\0');
	// Head ends after the nine values, so each case writes its own counts in the order spheres,
	// boxes, cylinders, hulls. The byte size of 0x3FFFFFFF boxes does not fit in 32 bits. The
	// third case asks for two cylinders, 2 * 72 = 144 bytes, with only 72 left: one would fit, but
	// the count is still refused.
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
		// The one element allowed is the hull of the fourth case, whose own count is good while
		// its point count is not.
		EXPECT_LE(Victim->SphereGeoms.Num + Victim->BoxGeoms.Num + Victim->CylinderGeoms.Num + Victim->ConvexGeoms.Num, 1);
		if (Victim->ConvexGeoms.Num)
		{
			EXPECT_EQ(Victim->ConvexGeoms[0].Points.Num, 0);
		}
	}
}

namespace
{
	// Archives that keep what CountBytes is told: a writer, a reader and one
	// that neither loads nor saves (it only counts).
	using FCounted = std::vector<std::pair<SQWORD, SQWORD>>;
	struct FCountingWriter : public FBufferWriter
	{
		FCounted Counted;
		using FBufferWriter::FBufferWriter;
		void CountBytes(SQWORD Num, SQWORD Max) override { Counted.push_back({Num, Max}); }
	};
	struct FCountingReader : public FBufferReader
	{
		FCounted Counted;
		using FBufferReader::FBufferReader;
		void CountBytes(SQWORD Num, SQWORD Max) override { Counted.push_back({Num, Max}); }
	};
	struct FCountingOnly : public FArchive
	{
		FCounted Counted;
		void CountBytes(SQWORD Num, SQWORD Max) override { Counted.push_back({Num, Max}); }
	};

	// The stored geometry of P: what follows its object part and its nine
	// values.
	std::string StoredGeometry(UKMeshProps& P, INT ObjectPartBytes)
	{
		TArray<BYTE> Bytes;
		FBufferWriter Writer(Bytes);
		P.Serialize(Writer);
		// Cuts off the object part and the 36 bytes of values. This needs an object part as long
		// as that of the object it was measured on.
		return std::string((const char*)Bytes.GetData() + ObjectPartBytes + 36, (size_t)(Bytes.Num - ObjectPartBytes - 36));
	}
}

TEST_F(KarmaParamsTest, TheGeometryKeepsItsStoredForm)
{
	StartPackageSystem();
	RegisterEngineClasses();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "KarmaForm");
	INT ObjectPart = 0;
	{
		TArray<BYTE> Bytes;
		FBufferWriter Writer(Bytes);
		NewProps(Pkg, "Plain")->Serialize(Writer);
		// An object without geometry is its object part, 36 bytes of values and four one-byte
		// counts, so the rest is the object part's length.
		ObjectPart = Bytes.Num - 36 - 4;
	}
	// An element is a frame of 64 bytes and its sizes: 68 for a sphere, 76 for a box, 72 for a
	// cylinder. A hull is a frame, a point count and 12 bytes a point, so four points give 4 + 64
	// + 1 + 48 = 117. A count of 70 takes a second byte: 5 + 68 * 70 = 4765.
	const struct
	{
		const char* Name;
		void (*Fill)(UKMeshProps& P, INT N);
		// The number of elements or, for a hull, of its points.
		INT N;
		// The geometry's stored size: the four counts and the elements.
		INT Bytes;
	} Cases[] = {
		{"no geometry: four counts", [](UKMeshProps&, INT) {}, 0, 4},
		{"spheres", [](UKMeshProps& P, INT N) { for (INT i = 0; i < N; i++) new (P.SphereGeoms.AddNew()) FKSphereGeom(); }, 3, 4 + 68 * 3},
		{"spheres past a one-byte count", [](UKMeshProps& P, INT N) { for (INT i = 0; i < N; i++) new (P.SphereGeoms.AddNew()) FKSphereGeom(); }, 70,
			5 + 68 * 70},
		{"boxes", [](UKMeshProps& P, INT N) { for (INT i = 0; i < N; i++) new (P.BoxGeoms.AddNew()) FKBoxGeom(); }, 2, 4 + 76 * 2},
		{"cylinders", [](UKMeshProps& P, INT N) { for (INT i = 0; i < N; i++) new (P.CylinderGeoms.AddNew()) FKCylinderGeom(); }, 5, 4 + 72 * 5},
		{"a hull without points", [](UKMeshProps& P, INT N) { (void)N; new (P.ConvexGeoms.AddNew()) FKConvexGeom(); }, 0, 4 + 64 + 1},
		{"a hull of points (its planes are not stored)",
			[](UKMeshProps& P, INT N) {
				FKConvexGeom* G = new (P.ConvexGeoms.AddNew()) FKConvexGeom();
				for (INT i = 0; i < N; i++)
					G->Points.AddItem(FVector((FLOAT)i, 1.f, 2.f));
				// If planes were written, this one would push the size past the expected 117
				// bytes.
				G->Planes.AddItem(FPlane(0.f, 0.f, 1.f, 5.f));
			},
			4, 4 + 64 + 1 + 12 * 4},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		UKMeshProps* P = NewProps(Pkg, "Case");
		C.Fill(*P, C.N);
		const std::string Stored = StoredGeometry(*P, ObjectPart);
		EXPECT_EQ((INT)Stored.size(), C.Bytes);
		// Loaded back: the same elements, each array's capacity its count.
		UKMeshProps* Back = NewProps(Pkg, "CaseBack");
		// Starts with geometry and values of its own, so a list that is empty in the stream has to
		// be emptied by the load.
		FillProps(*Back);
		TArray<BYTE> Whole;
		// Serialized again in full, since Stored lacks the object part and the values that a load
		// reads first.
		FBufferWriter Writer(Whole);
		P->Serialize(Writer);
		FBufferReader Reader(Whole.GetData(), Whole.Num);
		Back->Serialize(Reader);
		EXPECT_FALSE(Reader.IsError);
		EXPECT_EQ(Reader.Tell(), Whole.Num);
		ExpectSameProps(*P, *Back);
		EXPECT_EQ(Back->SphereGeoms.Max, Back->SphereGeoms.Num);
		EXPECT_EQ(Back->BoxGeoms.Max, Back->BoxGeoms.Num);
		EXPECT_EQ(Back->CylinderGeoms.Max, Back->CylinderGeoms.Num);
		ASSERT_EQ(Back->ConvexGeoms.Max, Back->ConvexGeoms.Num);
		for (const FKConvexGeom& G : Back->ConvexGeoms)
		{
			EXPECT_EQ(G.Planes.Num, 0);
			EXPECT_EQ(G.Planes.Max, 0);
			EXPECT_EQ(G.Points.Max, G.Points.Num);
		}
	}

	// A frame is its 16 values row by row; a point is X, Y and Z, whatever
	// its fourth word holds.
	UKMeshProps* Framed = NewProps(Pkg, "Framed");
	FKSphereGeom* Sphere = new (Framed->SphereGeoms.AddNew()) FKSphereGeom();
	Sphere->Transform = TestFrame(1.f);
	Sphere->Radius = 17.f;
	const std::string Frame = StoredGeometry(*Framed, ObjectPart);
	ASSERT_EQ(Frame.size(), 4u + 68u);
	FLOAT Values[17];
	// Skips the one-byte sphere count. The 17 floats are the frame, 1 to 16, and the radius, 17.
	// They are copied out because they start at an odd offset, where a float may not be read
	// directly.
	memcpy(Values, Frame.data() + 1, sizeof(Values));
	for (INT i = 0; i < 17; i++)
		EXPECT_EQ(Values[i], (FLOAT)(i + 1)) << i;
	std::string Points[2];
	// Two hulls that differ only in the fourth word of their point, 0 and 99, have to give the
	// same bytes.
	for (INT w = 0; w < 2; w++)
	{
		UKMeshProps* P = NewProps(Pkg, "Fourth");
		FKConvexGeom* G = new (P->ConvexGeoms.AddNew()) FKConvexGeom();
		G->Points.AddItem(FVector(1.f, 2.f, 3.f, w ? 99.f : 0.f));
		Points[w] = StoredGeometry(*P, ObjectPart);
	}
	EXPECT_EQ(Points[0], Points[1]);
	FLOAT Xyz[3];
	// Before the point come three zero counts, the hull count, the frame and the point count: 3 +
	// 1 + 64 + 1 = 69 bytes.
	memcpy(Xyz, Points[0].data() + 3 + 1 + 64 + 1, sizeof(Xyz));
	EXPECT_EQ(Xyz[0], 1.f);
	EXPECT_EQ(Xyz[1], 2.f);
	EXPECT_EQ(Xyz[2], 3.f);

	// What the archive is told of each array's memory: count and capacity
	// times the element's size, the array's own header beside them for an
	// archive that neither loads nor saves. The four geometry arrays are
	// the last four told (the hulls have none).
	UKMeshProps* Told = NewProps(Pkg, "Told");
	for (INT i = 0; i < 2; i++)
		new (Told->SphereGeoms.AddNew()) FKSphereGeom();
	new (Told->BoxGeoms.AddNew()) FKBoxGeom();
	// Capacities are read from the arrays, not assumed, because growing may reserve more than the
	// count.
	const SQWORD SphereMax = Told->SphereGeoms.Max, BoxMax = Told->BoxGeoms.Max;
	// Other calls may come before the geometry's, so only the tail is compared. With fewer than
	// four calls the result is empty, which fails the comparison instead of reaching before the
	// start.
	auto LastFour = [](const FCounted& All) {
		return All.size() < 4 ? FCounted() : FCounted(All.end() - 4, All.end());
	};
	const SQWORD S = sizeof(FKSphereGeom), B = sizeof(FKBoxGeom), H = sizeof(FArray);
	TArray<BYTE> Saved;
	FCountingWriter Saving(Saved);
	Told->Serialize(Saving);
	EXPECT_EQ(LastFour(Saving.Counted), (FCounted{{2 * S, SphereMax * S}, {1 * B, BoxMax * B}, {0, 0}, {0, 0}}));
	FCountingOnly Counting;
	Told->Serialize(Counting);
	EXPECT_EQ(LastFour(Counting.Counted), (FCounted{{2 * S + H, SphereMax * S + H}, {1 * B + H, BoxMax * B + H}, {H, H}, {H, H}}));
	// A load reports the arrays it is about to replace.
	UKMeshProps* Into = NewProps(Pkg, "Into");
	new (Into->CylinderGeoms.AddNew()) FKCylinderGeom();
	// Taken before the load, which gives up this storage.
	const SQWORD CylinderMax = Into->CylinderGeoms.Max;
	FCountingReader Loading(Saved.GetData(), Saved.Num);
	Into->Serialize(Loading);
	EXPECT_FALSE(Loading.IsError);
	// The two spheres and the box in the stream do not show here: when the calls were made, those
	// arrays were still empty and only the old cylinder was held.
	EXPECT_EQ(LastFour(Loading.Counted), (FCounted{{0, 0}, {0, 0}, {1 * (SQWORD)sizeof(FKCylinderGeom), CylinderMax * (SQWORD)sizeof(FKCylinderGeom)}, {0, 0}}));
	EXPECT_EQ(Into->SphereGeoms.Num, 2);
	EXPECT_EQ(Into->CylinderGeoms.Num, 0);
	EXPECT_EQ(Into->CylinderGeoms.Max, 0) << "an empty array loads with no storage";
}
