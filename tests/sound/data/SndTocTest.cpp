#include "devkit/sound/SndProjectWriter.h"
#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/data/SndText.h"
#include "sound/tumsa/data/SndToc.h"
#include "tests/sound/data/SndDataFixture.h"

#include <cstring>

namespace
{
	// The data layer with a table of contents of the given files loaded,
	// as the project load loads it, and the language cleared again after.
	class FSndTocTest : public FSndDataTest
	{
	protected:
		void TearDown() override
		{
			SND_fn_vStoreLanguage("");
			FSndDataTest::TearDown();
		}

		void ListFiles(const std::vector<FSndProjectFile>& Files)
		{
			FSndProjectWriter W;
			W.Files = Files;
			const std::vector<BYTE> Image = W.WriteToc();
			SND_fn_vLoadToc({(DWORD)Image.size(), Image.data()});
			ASSERT_TRUE(SND_fn_bIsTocLoaded());
		}

		std::string Find(const char* Name)
		{
			char Out[SND_DIRECTORY_SIZE];
			SND_fn_vFindDataFile(Name, Out, sizeof(Out));
			return Out;
		}
	};
}

// The setters' normalisation and the known-directory test: "\" becomes "/",
// a directory without its final separator or a null one changes nothing, a
// directory known as it is or with the language folder is not added again.
TEST_F(FSndTocTest, DirectoriesAreNormalisedAndKnownOnce)
{
	CSndReportRecorder Reports;
	SND_fn_vSetMasterDirectory("Sounds\\");
	EXPECT_STREQ(SND_fn_pGetMasterDirectory(), "Sounds/");
	SND_fn_vSetMasterDirectory("Sounds");
	EXPECT_STREQ(SND_fn_pGetMasterDirectory(), "Sounds/");
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "Error in SND_fn_vSetMasterDirectory : path string must include final \\ or /."), 1);
	SND_fn_vSetMasterDirectory(nullptr);
	SND_fn_vAddPartialDirectory(nullptr);
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "Error in SND_fn_vSetMasterDirectory : Game send us a NULL pointer string"), 1);
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "Error in SndFile:SND_fn_vAddPartialDirectory : Game send us a NULL pointer string"), 1);

	SND_fn_vSetLanguage("L");
	for (const char* D : {"Sounds/A\\", "sounds/a/", "SOUNDS/", "Sounds/L/", "Sounds/a/L/", "Sounds/B/"})
		SND_fn_vAddPartialDirectory(D);
	ASSERT_EQ(SND_fn_lGetPartialDirectoryCount(), 2);
	EXPECT_STREQ(SND_fn_pGetPartialDirectory(0), "Sounds/A/");
	EXPECT_STREQ(SND_fn_pGetPartialDirectory(1), "Sounds/B/");
	SND_fn_vAddPartialDirectory("Sounds/C");
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "Error in SND_fn_vAddPartialDirectory : path string must include final \\ or /."), 1);

	// A master too long to take the language folder.
	const std::string Long(SND_DIRECTORY_WITH_LANGUAGE - 1, 'd');
	SND_fn_vSetMasterDirectory((Long + "/").c_str());
	EXPECT_EQ(SND_fn_bIsDataDirectoryKnown("Other/"), 0);
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "Invalid size of path."), 1);

	// An empty master empties it; partial directories are refused then.
	SND_fn_vSetMasterDirectory("");
	EXPECT_STREQ(SND_fn_pGetMasterDirectory(), "");
	SND_fn_vAddPartialDirectory("Sounds/D/");
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "Error in SndFile:SND_fn_vAddPartialDirectory : Game has not set the Master Directory."), 1);
	EXPECT_EQ(SND_fn_lGetPartialDirectoryCount(), 2);
	SND_fn_vClearDataDirectories();
	EXPECT_EQ(SND_fn_lGetPartialDirectoryCount(), 0);
}

// The buckets of the table's hash: A-Z lowered, the first 52 characters,
// bytes of 0x80 and above refused.
TEST_F(FSndTocTest, NamesHashToTheirBuckets)
{
	CSndReportRecorder Reports;
	const std::string Long53 = std::string(52, 'k') + "z";
	struct FCase
	{
		std::string Name;
		INT Bucket;
	};
	const FCase Cases[] = {
		{"MAPS.SM4", 64},
		{"maps.sm4", 64},
		{"a", 0x62},
		{"ab", 0},
		{"", 1},
		{"caf\xE9.sb4", -1},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		EXPECT_EQ(SND_fn_lGetTocBucket(C.Name.c_str()), C.Bucket);
	}
	EXPECT_EQ(SND_fn_lGetTocBucket(nullptr), -1);
	EXPECT_EQ(Reports.Count(SND_ERR_FILE_NOT_FOUND, "Filename caf\xE9.sb4 contains an invalid character for SNDTOC."), 1);
	EXPECT_EQ(SND_fn_lGetTocBucket(Long53.c_str()), SND_fn_lGetTocBucket(Long53.substr(0, 52).c_str()));
}

// The search order of each kind the table gives, with partial directories
// A/ and B/, the master M/ and the language fr.
TEST_F(FSndTocTest, EachKindSearchesItsCandidatesInOrder)
{
	const std::string Long53 = std::string(52, 'k') + "z";
	ListFiles({{"common.sb4", false}, {"voice.sb4", true}, {"absent.sb4", false}, {Long53.substr(0, 52), false}});
	SND_fn_vSetMasterDirectory("M/");
	SND_fn_vAddPartialDirectory("A/");
	SND_fn_vAddPartialDirectory("B/");
	SND_fn_vSetLanguage("fr");
	for (const char* F : {"B/common.sb4", "M/common.sb4", "M/fr/voice.sb4", "B/fr/voice.sb4", "B/fr/x.sb4", "M/x.sb4",
			 "M/fr/y.sb4", "A/z.sb4"})
		Put(F, {1});
	Put(std::string("M/") + Long53, {1});
	Put("caf\xE9.sb4", {1});

	CSndReportRecorder Reports;
	struct FCase
	{
		std::string Name, Path;
	};
	const FCase Cases[] = {
		{"common.sb4", "B/common.sb4"},
		{"absent.sb4", "M/absent.sb4"}, // the master's candidate untested
		{"voice.sb4", "B/fr/voice.sb4"},
		{"x.sb4", "B/fr/x.sb4"}, // not listed: every partial folder before the master
		{"y.sb4", "M/fr/y.sb4"},
		{"z.sb4", "A/z.sb4"},
		{"missing.sb4", "missing.sb4"},
		{Long53, "M/" + Long53}, // hashed on 52 characters, compared whole: not listed
		{"caf\xE9.sb4", "caf\xE9.sb4"},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		EXPECT_EQ(Find(C.Name.c_str()), C.Path);
	}
	EXPECT_EQ(SND_fn_eGetTocFileKind(Long53.substr(0, 52).c_str()), SND_TOC_COMMON);
	EXPECT_EQ(SND_fn_eGetTocFileKind(Long53.c_str()), SND_TOC_NOT_LISTED);
	EXPECT_EQ(Reports.Count(SND_ERR_FILE_NOT_FOUND, "File missing.sb4 cannot be found in any DataDirectory"), 1);
	EXPECT_EQ(Reports.Count(SND_ERR_FILE_NOT_FOUND, "File caf\xE9.sb4 cannot be found in any DataDirectory"), 1);

	// A path that does not fit the caller's buffer is not cut.
	char Small[8];
	SND_fn_vFindDataFile("common.sb4", Small, sizeof(Small));
	EXPECT_STREQ(Small, "B/commo");

	// Without a table (no project) every name is searched bare.
	SND_fn_vFreeToc();
	EXPECT_EQ(Find("common.sb4"), "common.sb4");
	SND_fn_vDisableToc();
	SND_fn_vEnableToc();
	EXPECT_EQ(Find("z.sb4"), "z.sb4");
}

// A damaged image loads nothing; a good one keeps its names terminated.
TEST_F(FSndTocTest, DamagedImagesLoadNothing)
{
	FSndProjectWriter W;
	W.Files = {{"a.sb4", false}};
	std::vector<BYTE> Image = W.WriteToc();
	const INT Bucket = SND_fn_lGetTocBucket("a.sb4");
	struct FCase
	{
		const char* Name;
		DWORD Size;
		INT Count;
	};
	const FCase Cases[] = {
		{"negative count", (DWORD)Image.size(), -1},
		{"count past the image", (DWORD)Image.size(), 2},
		{"image cut", (DWORD)Image.size() - 1, 1},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		std::vector<BYTE> Bad = Image;
		memcpy(&Bad[(size_t)Bucket * 4], &C.Count, 4);
		SND_fn_vLoadToc({C.Size, Bad.data()});
		EXPECT_FALSE(SND_fn_bIsTocLoaded());
		EXPECT_EQ(SND_fn_lGetTocBucketCount(Bucket), 0);
	}
	// A name filling its 56 bytes.
	memset(&Image[(size_t)Bucket * 4 + 4], 'n', SND_TOC_NAME_SIZE);
	SND_fn_vLoadToc({(DWORD)Image.size(), Image.data()});
	ASSERT_TRUE(SND_fn_bIsTocLoaded());
	EXPECT_EQ(strlen(SND_fn_pGetTocEntry(Bucket, 0)->Name), (size_t)SND_TOC_NAME_SIZE - 1);
}

// The data path's builder keeps to the caller's buffer as well as to 256.
TEST_F(FSndTocTest, BuildsPathsWithinTheBuffer)
{
	SND_fn_vStoreLanguage("fr");
	char Out[16];
	EXPECT_EQ(SND_fn_bBuildDataPath("Dir/", "a.sb4", Out, sizeof(Out), 1), 1);
	EXPECT_STREQ(Out, "Dir/fr/a.sb4");
	EXPECT_EQ(SND_fn_bBuildDataPath("Directory-long/", "a.sb4", Out, 8, 0), 0);
	EXPECT_EQ(SND_fn_bBuildDataPath("Dir/", "name.sb4", Out, 12, 0), 0);
	EXPECT_EQ(SND_fn_bBuildDataPath(nullptr, "a", Out, sizeof(Out), 0), 0);
	const std::string Huge(300, 'h');
	char Big[512];
	EXPECT_EQ(SND_fn_bBuildDataPath(Huge.c_str(), "a", Big, sizeof(Big), 0), 0) << "no directory of 256 characters or more";
}

// The text routines the data layer shares.
TEST(SndText, CopiesComparesAndParses)
{
	CSndReportRecorder Reports;
	char Out[6];
	memset(Out, 'x', sizeof(Out));
	SND_fn_vCopyString(Out, "ab", sizeof(Out));
	EXPECT_EQ(memcmp(Out, "ab\0\0\0\0", 6), 0) << "the rest is zero-filled";
	SND_fn_vCopyString(Out, "abcdefgh", sizeof(Out));
	EXPECT_STREQ(Out, "abcde");
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "Could not copy entirely source into destination string."), 1);
	SND_fn_vCopyString(Out, "zz", 0);
	EXPECT_STREQ(Out, "abcde");

	EXPECT_EQ(SND_fn_lCompareNoCase("Bank", "bANK"), 0);
	EXPECT_LT(SND_fn_lCompareNoCase("a", "B"), 0);
	EXPECT_GT(SND_fn_lCompareNoCase("ab", "a"), 0);
	char Text[] = "MiXeD.SB4";
	EXPECT_STREQ(SND_fn_pToLower(Text), "mixed.sb4");
	const std::pair<const char*, INT> Numbers[] = {{"", 0}, {"42", 42}, {"-17x", -17}, {"7.5", 7}, {"x1", 0}};
	for (const auto& [T, V] : Numbers)
		EXPECT_EQ(SND_fn_lStringToInt(T), V) << T;
}
