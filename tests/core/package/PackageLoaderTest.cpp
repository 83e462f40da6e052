/*
 * Builds package files byte by byte with FPackageBuilder, registers them in PackageFiles() and
 * opens them through CreateLoader or LoadPackage. The tests then look at the loader's name, import
 * and export tables, at the objects it creates and at the way it fails. Failure takes three forms
 * here: a null result with the loader gone, a loader that stays with IsError set, or the end of
 * the process. The tests share the globals PackageLoaders, LoadDepth and GlobalWarn, and the
 * fixture starts and stops the package system around each test.
 */
#include "core/base/CoreGlobals.h"
#include "tests/support/PackageFixture.h"
#include "platform/ExitCodes.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <iterator>
#include <string>

namespace
{
	struct PackageLoader : public testing::Test
	{
		void SetUp() override { StartPackageSystem(); }
		void TearDown() override { StopPackageSystem(); }
	};

	// A package file whose exports are things of the native test class.
	struct FThingPackage
	{
		FPackageBuilder B;
		INT ThingClass;
		FThingPackage()
		{
			INT Core = B.AddName("Core");
			INT Package = B.AddName("Package");
			INT Class = B.AddName("Class");
			INT PkgTest = B.AddName("PkgTest");
			INT PkgThing = B.AddName("PkgThing");
			INT PkgImport = B.AddImport(Core, Package, 0, PkgTest);
			ThingClass = B.AddImport(Core, Class, PkgImport, PkgThing);
		}
		// The result is a reference, not a table index, and can be passed on as the Outer of
		// another thing.
		INT AddThing(const char* Name, INT Outer = 0)
		{
			return B.AddExport(ThingClass, Outer, B.AddName(Name));
		}
	};

	// The file is named after the package. A package that already has a loader can't be opened
	// again, so tests that open several files in one run give them different names.
	ULinkerLoad* OpenLoader(const std::string& Bytes, const TCHAR* PackageName = "Hand", DWORD Flags = 0)
	{
		FString File = FString(PackageName) + ".u";
		PackageFiles().SetFile(*File, Bytes);
		UPackage* Package = UObject::CreatePackage(nullptr, PackageName);
		return ULinkerLoad::CreateLoader(Package, *File, Flags);
	}

	// A feedback context that answers questions as told and records them.
	struct FAnsweringContext : public FFeedbackContext
	{
		UBOOL Answer = 1;
		INT Questions = 0;
		// Swallows the output, so that only the questions matter.
		void Serialize(const TCHAR*, EName) override {}
		UBOOL YesNo(const TCHAR*) override
		{
			Questions++;
			return Answer;
		}
	};
	struct FScopedWarn
	{
		// The member initializer runs before the constructor's body, so Saved holds the old
		// context by the time GlobalWarn is replaced. The context must outlive this object, or
		// GlobalWarn would point at a dead one.
		FFeedbackContext* Saved = GlobalWarn;
		explicit FScopedWarn(FFeedbackContext* Warn) { GlobalWarn = Warn; }
		~FScopedWarn() { GlobalWarn = Saved; }
	};
}

TEST_F(PackageLoader, NameTableTextsAndContextFlags)
{
	FPackageBuilder B;
	B.AddName("ReachSpec12");
	B.AddName("PathNodeLiteA");
	B.AddName("ReachSpec");
	B.AddName("PathNodeLite");
	B.AddName("Hidden", 0x00040010);
	B.AddName("OnlyB", 0x00020000);
	B.AddName(std::string(70, 'x'));
	ULinkerLoad* Linker = OpenLoader(B.Build());
	ASSERT_NE(Linker, nullptr);
	// Seven names were added and the table has eight, because the builder puts an entry of its own
	// at 0; the first added name is therefore NameMap[1].
	ASSERT_EQ(Linker->NameMap.Num, 8);
	// The long text is shortened only when something follows it: ReachSpec12 becomes RS with
	// number 12 and PathNodeLiteA becomes PNLA, while the bare words below stay whole.
	EXPECT_STREQ(Linker->NameMap[1].GetText(), "RS");
	EXPECT_EQ(Linker->NameMap[1].GetNumber(), 12);
	EXPECT_STREQ(Linker->NameMap[2].ToText(), "PNLA");
	EXPECT_STREQ(Linker->NameMap[3].ToText(), "ReachSpec");
	EXPECT_STREQ(Linker->NameMap[4].ToText(), "PathNodeLite");
	EXPECT_TRUE(Linker->NameMap[5].IsNone()) << "neither selector flag";
	EXPECT_STREQ(Linker->NameMap[6].ToText(), "OnlyB");
	// A name keeps 63 characters, so the 70 of the last entry are cut.
	EXPECT_EQ(strlen(Linker->NameMap[7].ToText()), 63u);
	EXPECT_EQ(Linker->Success, ULinkerLoad::LINKER_Loaded);
	EXPECT_EQ(PackageLoaders.FindItem(Linker), 0);
}

// Texts of the name table as they may stand in a file: wide or narrow,
// with the terminator missing or early, and longer than a name keeps.
TEST_F(PackageLoader, NameTableTextsAsStored)
{
	// The stored count tells the width: positive for one byte per character, negative for two, low
	// byte first. It includes the terminator when there is one.
	auto Narrow = [](const std::string& Chars) { return CompactBytes((INT)Chars.size()) + Chars; };
	auto Wide = [](const std::u16string& Chars) {
		std::string Bytes = CompactBytes(-(INT)Chars.size());
		for (char16_t C : Chars)
			Bytes += std::string{(char)(C & 0xFF), (char)(C >> 8)};
		return Bytes;
	};
	// Texts with a zero inside are given an explicit length, since the constructor from a plain
	// literal would stop at the first zero. Without a terminator the last character is lost, so
	// Unended becomes Unende; the wide character 0x0101 doesn't fit a byte and reads as 0x7F.
	const struct
	{
		std::string Raw;
		std::string Expected;
	} Cases[] = {
		{Narrow(std::string("Plain\0", 6)), "Plain"},
		{Narrow("Unended"), "Unende"},
		{Narrow(std::string("Ab\0Cd\0", 6)), "Ab"},
		{Narrow(std::string(1, '\0')), "None"},
		{Narrow(std::string(300, 'y') + '\0'), std::string(63, 'y')},
		{Wide(std::u16string(u"Wide\u0101r\0", 7)), "Wide\x7Fr"},
		{Wide(std::u16string(300, u'w') + u'\0'), std::string(63, 'w')},
		{Narrow(std::string("ReachSpec7\0", 11)), "RS7"},
	};
	FPackageBuilder B;
	for (const auto& Case : Cases)
		B.AddRawName(Case.Raw);
	B.AddName("After");
	ULinkerLoad* Linker = OpenLoader(B.Build());
	ASSERT_NE(Linker, nullptr);
	ASSERT_EQ(Linker->NameMap.Num, (INT)std::size(Cases) + 2);
	for (size_t i = 0; i < std::size(Cases); i++)
		EXPECT_EQ(std::string(Linker->NameMap[(INT)i + 1].ToText()), Cases[i].Expected) << i;
	EXPECT_STREQ(Linker->NameMap[(INT)std::size(Cases) + 1].ToText(), "After") << "every text is read to its end";

	// A count past the end of the file is an error, not a read.
	FPackageBuilder Short;
	// The count claims 1048576 characters, but only three belong to the text.
	Short.AddRawName(CompactBytes(1 << 20) + "abc");
	EXPECT_EQ(OpenLoader(Short.Build(), "ShortText"), nullptr);
}

TEST_F(PackageLoader, ExportHashChainsAndLookups)
{
	// Files that are looked up for an import are registered under the bare package name, without
	// an extension.
	PackageFiles().SetFile("Engine", EmptyPackageFile());
	FThingPackage P;
	INT Name = P.B.AddName("Twin");
	INT First = P.B.AddExport(P.ThingClass, 0, Name);
	INT Second = P.B.AddExport(P.ThingClass, 0, Name);
	INT Mesh = P.B.AddName("LodMesh");
	INT EnginePkg = P.B.AddImport(P.B.AddName("Core"), P.B.AddName("Package"), 0, P.B.AddName("Engine"));
	INT MeshClass = P.B.AddImport(P.B.AddName("Core"), P.B.AddName("Class"), EnginePkg, Mesh);
	INT Body = P.B.AddExport(MeshClass, 0, P.B.AddName("Body"));
	// The Engine file is empty and holds no LodMesh, so the imports must not be verified when the
	// loader opens.
	ULinkerLoad* Linker = OpenLoader(P.B.Build(), "Hand", LOAD_NoVerify);
	ASSERT_NE(Linker, nullptr);

	FName ThingClass("PkgThing"), PkgTest("PkgTest"), Twin("Twin");
	// The bucket comes from the object's name, its class and the class's package, so the two twins
	// land in the same chain.
	INT Bucket = ULinkerLoad::ExportHashBucket(Twin, ThingClass, PkgTest);
	EXPECT_EQ(Linker->ExportHash[Bucket], Second - 1) << "the later export comes first";
	// First is reference 1 and Second is 2, so the chain runs from index 1 to index 0.
	EXPECT_EQ(Linker->ExportMap[Second - 1].HashNext, First - 1);
	EXPECT_EQ(Linker->FindExportIndex(ThingClass, PkgTest, Twin, INDEX_NONE), Second - 1);
	// INDEX_NONE as the last argument doesn't narrow the search; 5 fits neither twin, as both were
	// added with outer 0.
	EXPECT_EQ(Linker->FindExportIndex(ThingClass, PkgTest, Twin, 5), INDEX_NONE);
	EXPECT_EQ(Linker->FindExportIndex(FName("Mesh"), FName("Engine"), FName("Body"), INDEX_NONE), Body - 1)
		<< "a mesh is found among the LOD meshes";
	EXPECT_EQ(Linker->IndexToObject(0), nullptr);
	EXPECT_STREQ(*Linker->GetExportFullName(First - 1), "PkgThing Hand.Twin");
	EXPECT_STREQ(*Linker->GetImportFullName(-P.ThingClass - 1), "Class PkgTest.PkgThing");
	EXPECT_STREQ(Linker->GetExportClassPackage(First - 1).ToText(), "PkgTest");

	// Look-up only: the marker, and nothing created.
	INT Before = UObject::GetObjectCount();
	EXPECT_EQ(Linker->Create(UPkgThing::GetClassObject(), Twin, LOAD_Verify, 0), ULinkerLoad::CreateMarker);
	EXPECT_EQ(UObject::GetObjectCount(), Before);
	// A name that isn't in the table gives null and doesn't stop the process.
	EXPECT_EQ(Linker->Create(UPkgThing::GetClassObject(), FName("Nobody"), 0, 0), nullptr);
}

TEST_F(PackageLoader, CreatesThingsAndResolvesNativeImports)
{
	FThingPackage P;
	INT Group = P.AddThing("Group");
	// Count = 42 as a tagged value, then the end of the list.
	std::string Data = CompactBytes(P.B.AddName("Count")) + std::string("\x22\x2A\x00\x00\x00", 5) + CompactBytes(0);
	P.B.AddExport(P.ThingClass, Group, P.B.AddName("Inner"), Data);
	PackageFiles().SetFile("dir/Hand.u", P.B.Build());
	UPackage* Result = (UPackage*)UObject::LoadPackage(nullptr, "dir/Hand.u", 0);
	ASSERT_NE(Result, nullptr);
	// The package is named after the file alone, without folder or extension.
	EXPECT_STREQ(Result->GetName(), "Hand");
	UPkgThing* GroupThing = (UPkgThing*)UObject::FindObjectByName(UPkgThing::GetClassObject(), Result, "Group");
	ASSERT_NE(GroupThing, nullptr);
	UPkgThing* Inner = (UPkgThing*)UObject::FindObjectByName(UPkgThing::GetClassObject(), GroupThing, "Inner");
	ASSERT_NE(Inner, nullptr);
	EXPECT_EQ(Inner->Count, 42);
	// PostLoad ran exactly once, and none of the flags that mark an unfinished load is left.
	EXPECT_EQ(Inner->PostLoads, 1);
	EXPECT_FALSE(Inner->GetFlags() & (OF_NeedLoad | OF_NeedPostLoad | OF_Preloading));
	EXPECT_EQ(Inner->Loader, PackageLoaders[0]);
	// The load must leave the nesting depth at zero and the list of loaded objects empty, or the
	// next load would start as if inside this one.
	EXPECT_EQ(LoadDepth, 0);
	EXPECT_EQ(LoadedObjects.Num, 0);
	// The native class import was bound during the load and forgotten after.
	ULinkerLoad* Linker = PackageLoaders[0];
	EXPECT_EQ(Linker->ImportMap[1].Object, UPkgThing::GetClassObject()) << "native objects stay bound";
	EXPECT_EQ(ResolvedImportCount, 0);
}

TEST_F(PackageLoader, CameraAndPlayerInputAreNeverCreated)
{
	FPackageBuilder B;
	INT Engine = B.AddName("Engine"), Class = B.AddName("Class");
	INT CameraClass = B.AddImport(Engine, Class, 0, B.AddName("Camera"));
	INT InputClass = B.AddImport(Engine, Class, 0, B.AddName("PlayerInput"));
	B.AddExport(CameraClass, 0, B.AddName("Cam"));
	B.AddExport(InputClass, 0, B.AddName("Input"));
	// No Engine file is registered, so verifying these imports would fail; the loop below binds
	// them by hand.
	ULinkerLoad* Linker = OpenLoader(B.Build(), "Hand", LOAD_NoVerify);
	ASSERT_NE(Linker, nullptr);
	// The class imports resolve to stand-in classes of those names.
	UPackage* EnginePkg = UObject::CreatePackage(nullptr, "Engine");
	for (INT i = 0; i < 2; i++)
	{
		UClass* Stand = (UClass*)UObject::ConstructObject(UClass::GetClassObject(), EnginePkg, Linker->ImportMap[i].ObjectName);
		Stand->Super = UPkgThing::GetClassObject();
		Linker->ImportMap[i].Object = Stand;
	}
	EXPECT_EQ(Linker->CreateExport(0), nullptr);
	EXPECT_EQ(Linker->CreateExport(1), nullptr);
	EXPECT_FALSE(Linker->IsError);
}

TEST_F(PackageLoader, OldVersionsAreQuestioned)
{
	FAnsweringContext Warn;
	FScopedWarn Scope(&Warn);
	// The count of questions isn't reset between passes, so 127 must come first: it asks nothing,
	// and 126 then brings the count to 1.
	for (INT Version : {127, 126})
	{
		FPackageBuilder B;
		B.FileVersion = Version | (24 << 16);
		ULinkerLoad* Linker = OpenLoader(B.Build(), Version == 127 ? "New" : "Old");
		EXPECT_NE(Linker, nullptr);
		EXPECT_EQ(Warn.Questions, Version == 127 ? 0 : 1);
	}
	Warn.Answer = 0;
	FPackageBuilder B;
	B.FileVersion = 126;
	// EXPECT_EXIT runs the statement in a child process and matches only its stderr, so dup2 sends
	// stdout there too. The stop leaves no loader or package behind in this process.
	EXPECT_EXIT({ dup2(2, 1); OpenLoader(B.Build(), "Refused"); }, testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "OldVersion");
}

TEST_F(PackageLoader, FatalStops)
{
	FPackageBuilder Bad;
	Bad.Tag = 0x12345678;
	EXPECT_EXIT({ dup2(2, 1); OpenLoader(Bad.Build()); }, testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "BinaryFormat");
	EXPECT_EXIT({ dup2(2, 1); UObject::LoadPackage(nullptr, "Missing.u", 0); }, testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR),
		"OpenFailed: Missing.u");
	// The second CreateLoader call asks for a package whose first loader is still attached, which
	// is fatal.
	std::string Empty = EmptyPackageFile();
	EXPECT_EXIT(
		{
			dup2(2, 1);
			OpenLoader(Empty, "Twice");
			UPackage* Same = UObject::CreatePackage(nullptr, "Twice");
			ULinkerLoad::CreateLoader(Same, "Twice.u", 0);
		},
		testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "LinkerExists: Twice");

	// A private object of another package.
	FThingPackage Source;
	// The export is written straight into the builder so that its flags can be set by hand.
	Source.B.Exports.push_back({});
	Source.B.Exports.back().ClassIndex = Source.ThingClass;
	Source.B.Exports.back().ObjectName = Source.B.AddName("Secret");
	Source.B.Exports.back().Flags = 0x00070000;
	PackageFiles().SetFile("Source", Source.B.Build());
	FPackageBuilder User;
	INT Core = User.AddName("Core");
	// Import 0 is the package Source and import 1 the object Secret inside it, which is the one
	// CreateImport(1) asks for below.
	INT SourcePkg = User.AddImport(Core, User.AddName("Package"), 0, User.AddName("Source"));
	User.AddImport(User.AddName("PkgTest"), User.AddName("PkgThing"), SourcePkg, User.AddName("Secret"));
	std::string UserBytes = User.Build();
	EXPECT_EXIT({ dup2(2, 1); OpenLoader(UserBytes, "User"); }, testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "FailedImportPrivate");
	// The same bytes open when LOAD_Forgiving is set. The broken import is then recorded as a flag
	// on the package and yields null when asked for. The name User is still free, since the fatal
	// attempt ran in a child process.
	ULinkerLoad* Forgiving = OpenLoader(UserBytes, "User", LOAD_Forgiving);
	ASSERT_NE(Forgiving, nullptr);
	EXPECT_TRUE(((UPackage*)Forgiving->LinkerRoot)->PackageFlags & PKG_BrokenLinks);
	EXPECT_EQ(Forgiving->CreateImport(1), nullptr);

	// A package that no file holds, named with the file that imports it.
	FPackageBuilder Lost;
	// The package import alone names Nowhere; the thing inside it is what makes the loader look
	// for its file.
	const INT LostCore = Lost.AddName("Core");
	const INT Nowhere = Lost.AddImport(LostCore, Lost.AddName("Package"), 0, Lost.AddName("Nowhere"));
	Lost.AddImport(Lost.AddName("PkgTest"), Lost.AddName("PkgThing"), Nowhere, Lost.AddName("Thing"));
	const std::string LostBytes = Lost.Build();
	EXPECT_EXIT({ dup2(2, 1); OpenLoader(LostBytes, "Lost"); }, testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR),
		"PackageNotFound: Nowhere.*\\(Lost.u needs it\\)");
}

TEST_F(PackageLoader, DamagedTablesAreRefused)
{
	struct FCase
	{
		const char* What;
		// Damage changes the builder before Build, so the rest of the file stays well formed. The
		// lambdas capture nothing, which lets them convert to plain function pointers.
		void (*Damage)(FThingPackage& P);
	};
	// References in the loops count from one. Setting import 0's outer to -2 points it at import
	// 1, whose outer is import 0 already; exports 0 and 1 get 2 and 1 and so point at each other.
	const FCase Cases[] = {
		{"name count past the end", [](FThingPackage& P) { P.B.ForceNameCount = 100000; }},
		{"import count past the end", [](FThingPackage& P) { P.B.ForceImportCount = 30000; }},
		{"export count above the limit", [](FThingPackage& P) { P.B.ForceExportCount = 40000; }},
		{"name reference out of range", [](FThingPackage& P) { P.B.Exports[0].ObjectName = 500; }},
		{"class reference out of range", [](FThingPackage& P) { P.B.Exports[0].ClassIndex = -9; }},
		{"outer reference out of range", [](FThingPackage& P) { P.B.Exports[0].PackageIndex = 70; }},
		{"import outer that is an export", [](FThingPackage& P) { P.B.Imports[1].PackageIndex = 1; }},
		{"import chain that loops", [](FThingPackage& P) { P.B.Imports[0].PackageIndex = -2; }},
		{"import that is its own outer", [](FThingPackage& P) { P.B.Imports[1].PackageIndex = -2; }},
		{"export chain that loops", [](FThingPackage& P) { P.B.Exports[0].PackageIndex = 2; P.B.Exports[1].PackageIndex = 1; }},
		{"data outside the file", [](FThingPackage& P) { P.B.Exports[0].ForceOffset = 100000; }},
		{"data size past the end", [](FThingPackage& P) { P.B.Exports[0].ForceSize = 0x7FFFFF; }},
	};
	// With two exports the table's entries are read one field at a time
	// (the read window ends within them); with eight, the first entries are
	// read whole from the window.
	for (INT Things : {2, 8})
		for (const FCase& C : Cases)
		{
			SCOPED_TRACE(C.What);
			SCOPED_TRACE(Things);
			FThingPackage P;
			for (INT i = 0; i < Things; i++)
				P.AddThing(*FString::Printf("T%i", i));
			C.Damage(P);
			// The same file name serves all cases. That works because a refused load leaves no
			// loader on the package.
			PackageFiles().SetFile("Damaged.u", P.B.Build());
			EXPECT_EQ(UObject::LoadPackage(nullptr, "Damaged.u", 0), nullptr);
			EXPECT_EQ(PackageLoaders.Num, 0) << "a refused loader is gone";
			EXPECT_EQ(LoadDepth, 0);
		}
}

TEST_F(PackageLoader, DamagedDataEndsInAnError)
{
	struct FCase
	{
		const char* What;
		void (*Damage)(FThingPackage& P);
	};
	// The tables are sound in these cases, so the loader opens and the error appears only when
	// objects are created or read. In the last case A needs B as its class, while B needs A as its
	// outer, so neither can be made first.
	const FCase Cases[] = {
		// Count with a size byte claiming more than the export holds.
		{"value read past the export", [](FThingPackage& P) { P.B.Exports[0].Data = CompactBytes(P.B.AddName("Count")) + "\x22\x01"; }},
		{"object reference out of range", [](FThingPackage& P) { P.B.Exports[0].Data = CompactBytes(P.B.AddName("Ref")) + "\x25" + CompactBytes(90) + CompactBytes(0); }},
		{"class that is no class", [](FThingPackage& P) { P.B.Exports[1].ClassIndex = 1; }},
		{"object that is its own class", [](FThingPackage& P) { P.B.Exports[1].ClassIndex = 2; }},
		{"outer loop through a class", [](FThingPackage& P) { P.B.Exports[0].ClassIndex = 2; P.B.Exports[1].ClassIndex = 0; P.B.Exports[1].PackageIndex = 1; }},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		FThingPackage P;
		P.AddThing("A");
		P.AddThing("B");
		C.Damage(P);
		PackageFiles().SetFile("Damaged.u", P.B.Build());
		EXPECT_EQ(UObject::LoadPackage(nullptr, "Damaged.u", 0), nullptr);
		UPackage* Damaged = UObject::CreatePackage(nullptr, "Damaged");
		// Unlike a file with damaged tables, this one keeps its loader, which is fetched here to
		// see that it recorded the error.
		ULinkerLoad* Linker = UObject::GetPackageLoader(Damaged, nullptr, 0, nullptr, nullptr);
		ASSERT_NE(Linker, nullptr);
		EXPECT_TRUE(Linker->IsError);
		EXPECT_EQ(LoadDepth, 0);
		// The loader has to go before the next case puts other bytes under the same name.
		// Afterwards Linker serves only as an address to search for and must not be dereferenced.
		UObject::ResetPackageLoaders(Damaged, 0, 0);
		EXPECT_EQ(PackageLoaders.FindItem(Linker), INDEX_NONE);
	}
}

// The loader reads its file through a window: reads of every size, across
// the window's edge and larger than it, and seeks back and forth give the
// file's bytes at the place Tell names; a read past the end of the file
// ends in an error.
TEST_F(PackageLoader, ReadsSeeksAndTellFollowTheFile)
{
	FThingPackage P;
	P.AddThing("A");
	std::string Bytes = P.B.Build();
	const INT Tables = (INT)Bytes.size();
	// The bytes after the tables belong to no entry, and the file still opens. The term i / 251
	// keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256 is 1, so a read
	// from a shifted place is noticed.
	for (INT i = 0; i < 9000; i++)
		Bytes += (char)(i * 7 + i / 251);
	ULinkerLoad* Linker = OpenLoader(Bytes);
	ASSERT_NE(Linker, nullptr);
	ASSERT_EQ(Linker->TotalSize(), (INT)Bytes.size());

	// The steps mix tiny reads with ones of 2047, 2048 and 5000 bytes. The seeks go forward, a
	// little way back (6000 to 5990) and far back into the tables at 20.
	const INT Steps[] = {1, 4, 3, 300, 2047, 2, 5000, 17, 2048, 1, 64};
	const INT Seeks[] = {Tables, Tables + 100, Tables + 50, 20, Tables + 6000, Tables + 5990, Tables};
	for (INT Start : Seeks)
	{
		SCOPED_TRACE(Start);
		Linker->Seek(Start);
		INT Pos = Start;
		for (INT Step : Steps)
		{
			// A step that would leave the file ends this round. From Tables the first eight steps
			// take 7374 bytes, and the ninth, 2048, would reach 9422 of 9000. Reading past the end
			// is kept for the close of the test, since it sets IsError.
			if (Pos + Step > (INT)Bytes.size())
				break;
			ASSERT_EQ(Linker->Tell(), Pos);
			std::string Got((size_t)Step, '\0');
			Linker->Serialize(Got.data(), Step);
			ASSERT_EQ(Got, Bytes.substr((size_t)Pos, (size_t)Step)) << "at " << Pos << ", " << Step << " bytes";
			Pos += Step;
		}
		ASSERT_FALSE(Linker->IsError);
	}
	// Three bytes are left and eight are asked for, so the read starts inside the file and ends
	// outside it.
	Linker->Seek((INT)Bytes.size() - 3);
	char Past[8];
	Linker->Serialize(Past, 8);
	EXPECT_TRUE(Linker->IsError);
}
