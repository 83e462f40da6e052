/*
 * Runs the ini cache against an in-memory file manager and checks name lookup, parsing, typed
 * access, write-back and size limits, often by comparing the exact file text after a flush. The
 * fixture points the global file managers and the warning sink at its own objects, then restores
 * them in TearDown. Caches live inside the test bodies, so what their destructors write still
 * lands in the fixture's files. Changes mark a file dirty, and flushing or destroying the cache
 * writes dirty files unless they are barred from saving.
 */
#include "devkit/files/MemoryFileManager.h"
#include "core/config/ConfigCache.h"
#include "core/base/OutputDevice.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
	const char* const SystemName = "pspgamenw.ini";
	const char* const UserName = "pspuser.ini";

	// Keeps the event beside each text so that WarningCount can pick out the warnings. YesNo
	// answers 1 at once, so no test waits for input.
	class FCaptureFeedback : public FFeedbackContext
	{
	public:
		std::vector<std::pair<EName, std::string>> Lines;
		void Serialize(const TCHAR* Text, EName Event) override { Lines.emplace_back(Event, Text); }
		UBOOL YesNo(const TCHAR*) override { return 1; }
	};

	class FCaptureLog : public FOutputDevice
	{
	public:
		std::vector<std::string> Lines;
		void Serialize(const TCHAR* Text, EName) override { Lines.push_back(Text); }
	};

	// The cache reads and writes through an in-memory file manager and
	// reports warnings into a list.
	class ConfigCacheTest : public testing::Test
	{
	protected:
		FMemoryFileManager Files;
		FCaptureFeedback Warnings;
		// The three Saved members read the globals while the fixture is constructed, before SetUp
		// replaces them.
		FFileManager* SavedPlatform = PlatformFileManager;
		FFileManager* SavedGlobal = GlobalFileManager;
		FFeedbackContext* SavedWarn = GlobalWarn;

		void SetUp() override
		{
			PlatformFileManager = GlobalFileManager = &Files;
			GlobalWarn = &Warnings;
		}
		void TearDown() override
		{
			PlatformFileManager = SavedPlatform;
			GlobalFileManager = SavedGlobal;
			GlobalWarn = SavedWarn;
			// Resetting the flag here also covers a test that an ASSERT ended before its own
			// reset.
			AllowAnyConfigFile = 0;
		}
		static void Start(FConfigCacheIni& Cache) { Cache.Init(SystemName, UserName, 0); }
		static std::string Get(FConfigCache& Cache, const char* Section, const char* Key, const char* File = nullptr)
		{
			// The marker text tells an absent key from a stored empty value. Values longer than
			// 255 characters would come back cut short.
			TCHAR Value[256];
			return Cache.GetString(Section, Key, Value, (INT)sizeof(Value), File) ? std::string(Value) : std::string("<missing>");
		}
		INT WarningCount() const
		{
			INT Count = 0;
			for (const auto& Line : Warnings.Lines)
				Count += Line.first == NAME_Warning;
			return Count;
		}
	};
}

TEST_F(ConfigCacheTest, FileNamesAndAdmission)
{
	Files.SetFile(SystemName, "[S]\nk=system\n");
	Files.SetFile(UserName, "[S]\nk=user\n");
	Files.SetFile("Foo.txt", "[S]\nk=foo\n");
	Files.SetFile("Local.int", "[S]\nk=int\n");
	Files.SetFile("fra\\Local.fra", "[S]\nk=fra\n");
	Files.SetFile("a.b.ini", "[S]\nk=ab\n");

	FConfigCacheIni Cache;
	EXPECT_EQ(Get(Cache, "S", "k"), "<missing>") << "no system ini before Init";
	Start(Cache);

	const std::string Long(300, 'L');
	// Expected is the value of k in the file that the name reaches, so it shows which file
	// answered. Foo.txt exists in the file manager, yet reads as missing while AllowAnyConfigFile
	// is 0.
	const struct
	{
		const char* Name;
		const char* Expected;
	} Cases[] =
		{
			{"User.ini", "user"},
			{"user.INI", "user"},
			{"User", "user"},
			{UserName, "user"},
			{nullptr, "system"},
			{"System", "system"},
			{"SYSTEM.INI", "system"},
			{SystemName, "system"},
			{"Local.int", "int"},
			{"LOCAL.INT", "int"},
			{"Foo.txt", "<missing>"},
			{"fra\\Local.fra", "<missing>"},
			{"a.b", "<missing>"},
			{"Missing.int", "<missing>"},
			{Long.c_str(), "<missing>"},
		};
	for (const auto& Case : Cases)
		EXPECT_EQ(Get(Cache, "S", "k", Case.Name), Case.Expected) << (Case.Name ? Case.Name : "null");
	// The three are the system ini, the user ini and Local.int; spellings such as User, user.INI
	// and the real user file name share one entry.
	EXPECT_EQ(Cache.Files.Num(), 3) << "each file once, under its normalised name";
	EXPECT_TRUE(Cache.Files.Find(UserName) && Cache.Files.Find(SystemName) && Cache.Files.Find("Local.int"));
	EXPECT_FALSE(Cache.Files.Find("Missing.int")) << "a lookup never creates a file";

	AllowAnyConfigFile = 1;
	EXPECT_EQ(Get(Cache, "S", "k", "Foo.txt"), "foo");
	EXPECT_EQ(Get(Cache, "S", "k", "fra\\Local.fra"), "fra");
	EXPECT_EQ(Get(Cache, "S", "k", "a.b"), "ab") << "a short name gets .ini";
	AllowAnyConfigFile = 0;
	EXPECT_EQ(Get(Cache, "S", "k", "fra\\Local.fra"), "fra") << "a loaded file stays available";
}

TEST_F(ConfigCacheTest, RepeatedSectionsAnswerTheNewestValueAndWriteBackInFileOrder)
{
	// The same content with CRLF, LF and lone CR line ends; the last text also has a blank line
	// and no line end after its final pair.
	for (const char* Text : {"[A]\r\nx=1\r\n[B]\r\ny=2\r\n[A]\r\nx=3\r\n", "[A]\nx=1\n[B]\ny=2\n[A]\nx=3\n", "[A]\rx=1\r\r[B]\ry=2\r[A]\rx=3"})
	{
		Files.SetFile(SystemName, Text);
		FConfigCacheIni Cache;
		Start(Cache);
		EXPECT_EQ(Get(Cache, "A", "x"), "3");
		EXPECT_EQ(Get(Cache, "a", "X"), "3") << "sections and keys ignore case";

		TCHAR List[64];
		ASSERT_TRUE(Cache.GetSection("A", List, (INT)sizeof(List)));
		// The list contains zero bytes, so the length is given: two entries of 4 bytes with their
		// terminators and one closing zero make 9.
		EXPECT_EQ(std::string(List, 9), std::string("x=1\0x=3\0\0", 9));

		FIniFile* File = Cache.FindFile(nullptr, 0);
		ASSERT_NE(File, nullptr);
		// The second [A] header adds to the first section, which keeps its place before B.
		ASSERT_EQ(File->Sections.Num(), 2);
		EXPECT_STREQ(*File->Sections.Pairs[0].Key, "A");
		EXPECT_STREQ(*File->Sections.Pairs[1].Key, "B");

		Cache.SetString("B", "z", "4");
		Cache.Flush(0);
		// Both x pairs survive the write although a lookup answers just the newer one, and the
		// output uses LF whatever the input used.
		EXPECT_EQ(Files.GetFile(SystemName), "[A]\nx=1\nx=3\n\n[B]\ny=2\nz=4\n\n");
	}
}

TEST_F(ConfigCacheTest, LineRules)
{
	Files.SetFile(SystemName,
		"orphan=1\n[Q]\n key = spaced \nquoted=\"hello\"\nlone=\"\nhalf=\"x\n;comment=1\nnoequals\n"
		"[R] junk\nafter=1\nurl=a=b\n[R]\n[q]\nlast=1\n");
	FConfigCacheIni Cache;
	Start(Cache);
	// Blanks around the equals sign belong to the key and the value, so the plain name "key" finds
	// nothing.
	EXPECT_EQ(Get(Cache, "Q", " key "), " spaced ");
	EXPECT_EQ(Get(Cache, "Q", "key"), "<missing>");
	EXPECT_EQ(Get(Cache, "Q", "quoted"), "hello");
	// A lone quote counts as both opening and closing quote and leaves an empty value, while half
	// has no closing quote and keeps its opening one.
	EXPECT_EQ(Get(Cache, "Q", "lone"), "");
	EXPECT_EQ(Get(Cache, "Q", "half"), "\"x");
	EXPECT_EQ(Get(Cache, "Q", ";comment"), "<missing>");
	EXPECT_EQ(Get(Cache, "Q", "after"), "1") << "a header with text after it is no header";
	EXPECT_EQ(Get(Cache, "Q", "url"), "a=b");
	EXPECT_EQ(Get(Cache, "Q", "last"), "1") << "a repeated header continues its section";
	FIniFile* File = Cache.FindFile(nullptr, 0);
	ASSERT_EQ(File->Sections.Num(), 2);
	// The seven pairs are " key ", quoted, lone, half, after, url and last. The pair before the
	// first header, the comment and the line without an equals sign are dropped.
	EXPECT_EQ(File->Sections.Pairs[0].Value.Num(), 7);
	EXPECT_EQ(File->Sections.Pairs[1].Value.Num(), 0);
}

TEST_F(ConfigCacheTest, SettingTheStoredValueLeavesTheFileUntouched)
{
	Files.SetFile(SystemName, "[S]\nflag=true\nnum=0\n");
	FConfigCacheIni Cache;
	Start(Cache);
	Cache.SetBool("S", "flag", 1);
	Cache.SetString("S", "FLAG", "TRUE");
	EXPECT_EQ(Get(Cache, "S", "flag"), "true") << "a change of case alone is not stored";
	EXPECT_FALSE(Cache.FindFile(nullptr, 0)->Dirty);

	// The text behind the cache is swapped for a marker, so a write by either flush would show.
	Files.SetFile(SystemName, "untouched");
	Cache.Flush(0);
	Cache.Flush(1);
	EXPECT_EQ(Files.GetFile(SystemName), "untouched");

	// Flush(1) forgot the loaded file, so SetInt reads it again. The ini text must be back before
	// that, or the cache would load the marker.
	Files.SetFile(SystemName, "[S]\nflag=true\nnum=0\n");
	Cache.SetInt("S", "num", 1);
	EXPECT_TRUE(Cache.FindFile(nullptr, 0)->Dirty);
	Cache.Flush(0);
	EXPECT_EQ(Files.GetFile(SystemName), "[S]\nflag=true\nnum=1\n\n");
	EXPECT_FALSE(Cache.FindFile(nullptr, 0)->Dirty);
	EXPECT_EQ(WarningCount(), 0);
}

TEST_F(ConfigCacheTest, TypedValues)
{
	Files.SetFile(SystemName,
		"[B]\nb0=TRUE\nb1=1\nb2=01\nb3=yes\nb4=2\nb5=True \n"
		"[N]\ni0= -12abc\ni1=abc\ni2=99999999999\nf0=2.5\nf1=junk\ns=abcdef\n");
	FConfigCacheIni Cache;
	Start(Cache);
	// Text matches "true" in any case, and a number must equal 1: 01 passes and 2 does not. b5
	// fails because its trailing blank is part of the value.
	const struct
	{
		const char* Key;
		UBOOL Expected;
	} Bools[] =
		{
			{"b0", 1},
			{"b1", 1},
			{"b2", 1},
			{"b3", 0},
			{"b4", 0},
			{"b5", 0},
		};
	for (const auto& Case : Bools)
	{
		// Starting from 7, a value that is neither 0 nor 1, exposes a call that reports success
		// without storing a result.
		UBOOL Value = 7;
		EXPECT_TRUE(Cache.GetBool("B", Case.Key, Value));
		EXPECT_EQ(Value, Case.Expected) << Case.Key;
	}
	UBOOL Untouched = 7;
	EXPECT_FALSE(Cache.GetBool("B", "none", Untouched));
	EXPECT_EQ(Untouched, 7u);

	// The return value says that the key exists, not that its text is a number: abc gives true and
	// 0. Parsing skips the leading blank of i0 and stops at its first letter; i2 is beyond the INT
	// range and is held at INT_MAX.
	INT I = 5;
	EXPECT_TRUE(Cache.GetInt("N", "i0", I));
	EXPECT_EQ(I, -12);
	EXPECT_TRUE(Cache.GetInt("N", "i1", I));
	EXPECT_EQ(I, 0);
	EXPECT_TRUE(Cache.GetInt("N", "i2", I));
	EXPECT_EQ(I, INT_MAX);
	I = 5;
	EXPECT_FALSE(Cache.GetInt("N", "none", I));
	EXPECT_EQ(I, 5);
	FLOAT F = 0;
	EXPECT_TRUE(Cache.GetFloat("N", "f0", F));
	EXPECT_EQ(F, 2.5f);
	EXPECT_TRUE(Cache.GetFloat("N", "f1", F));
	EXPECT_EQ(F, 0.f);

	// No terminator is present beforehand, so the string check also proves that the call writes
	// one: three characters and a zero fill the 4 bytes.
	TCHAR Short[4] = {'x', 'x', 'x', 'x'};
	EXPECT_TRUE(Cache.GetString("N", "s", Short, 4));
	EXPECT_STREQ(Short, "abc");
	FString Value("old");
	EXPECT_TRUE(Cache.GetStringValue("N", "s", Value));
	EXPECT_STREQ(*Value, "abcdef");
	// Unlike the numeric getters, which leave their output alone when the key is missing, this one
	// empties the string.
	EXPECT_FALSE(Cache.GetStringValue("N", "none", Value));
	EXPECT_TRUE(Value.IsEmpty());
	EXPECT_STREQ(Cache.GetTransientString("N", "s"), "abcdef");
	EXPECT_STREQ(Cache.GetTransientString("N", "none"), "");
	EXPECT_STREQ(Cache.GetTransientString("N", "s", "Foo.txt"), "") << "a file not admitted";

	Cache.SetFloat("W", "f", 1.5f);
	Cache.SetInt("W", "i", -3);
	Cache.SetBool("W", "b", 0);
	EXPECT_EQ(Get(Cache, "W", "f"), "1.500000");
	EXPECT_EQ(Get(Cache, "W", "i"), "-3");
	EXPECT_EQ(Get(Cache, "W", "b"), "False");
}

TEST_F(ConfigCacheTest, SectionListStopsAtTheFirstEntryThatDoesNotFit)
{
	Files.SetFile(SystemName, "[S]\na=1\nbb=22\nc=3\n[E]\n");
	FConfigCacheIni Cache;
	Start(Cache);
	// The entries take 4, 6 and 4 bytes with their terminators, and the list needs one more to
	// close, 15 in all. With 14 bytes c=3 no longer fits, leaving 4 + 6 + 1 = 11; with 10, bb=22
	// fails as well and 4 + 1 = 5 remain. Used limits the comparison to the bytes that count.
	const struct
	{
		INT Size;
		INT Used;
		const char* List;
	} Cases[] =
		{
			{64, 15, "a=1\0bb=22\0c=3\0\0"},
			{15, 15, "a=1\0bb=22\0c=3\0\0"},
			{14, 11, "a=1\0bb=22\0\0"},
			{10, 5, "a=1\0\0"},
			{5, 5, "a=1\0\0"},
			{4, 1, "\0"},
			{1, 1, "\0"},
		};
	for (const auto& Case : Cases)
	{
		std::vector<TCHAR> Buffer((size_t)Case.Size, 'x');
		EXPECT_TRUE(Cache.GetSection("S", Buffer.data(), Case.Size));
		EXPECT_EQ(std::string(Buffer.data(), (size_t)Case.Used), std::string(Case.List, (size_t)Case.Used)) << Case.Size;
	}
	TCHAR Empty[4] = {'x', 'x', 'x', 'x'};
	// An empty section still counts as found and yields two zero bytes.
	EXPECT_TRUE(Cache.GetSection("E", Empty, 4));
	EXPECT_EQ(std::string(Empty, 2), std::string("\0\0", 2));
	EXPECT_FALSE(Cache.GetSection("None", Empty, 4));
	EXPECT_EQ(Empty[0], 0);
}

TEST_F(ConfigCacheTest, SectionsClearedFoundAndCreated)
{
	Files.SetFile(SystemName, "[A]\nx=1\n[B]\ny=2\n[C]\n");
	FConfigCacheIni Cache;
	Start(Cache);
	FIniFile* File = Cache.FindFile(nullptr, 0);
	Cache.ClearSection("C");
	Cache.ClearSection("Missing");
	EXPECT_FALSE(File->Dirty) << "an empty or missing section changes nothing";
	// The second argument asks for a missing section to be created, the third says the caller will
	// just read. A read-only lookup, or one that finds nothing, must not mark the file.
	EXPECT_NE(Cache.FindSection("A", 0, 1), nullptr);
	EXPECT_EQ(Cache.FindSection("New", 0, 0), nullptr);
	EXPECT_FALSE(File->Dirty);
	EXPECT_NE(Cache.FindSection("A", 0, 0), nullptr);
	EXPECT_TRUE(File->Dirty) << "a section handed out for changing marks its file";

	Cache.EmptySection("A");
	// The file is already dirty from the steps above, so the pair added straight to this section
	// reaches the flush below.
	FIniSection* Created = Cache.FindSection("New", 1, 1);
	ASSERT_NE(Created, nullptr);
	Created->Add(FString("n"), FString("1"));
	Cache.Flush(0);
	// An emptied section keeps its header and its place; a created one goes to the end.
	EXPECT_EQ(Files.GetFile(SystemName), "[A]\n\n[B]\ny=2\n\n[C]\n\n[New]\nn=1\n\n");
}

TEST_F(ConfigCacheTest, FlushDiscardAndFilesNeverSaved)
{
	Files.SetFile(SystemName, "[S]\nk=1\n");
	Files.SetFile(UserName, "[U]\nk=1\n");
	{
		// The inner block ends the cache's life before the user ini is checked, because its last
		// change is written by the destructor alone.
		FConfigCacheIni Cache;
		Start(Cache);
		// A null name stands for the system ini, as in the lookups. From here its changes stay in
		// memory.
		Cache.Detach(nullptr);
		Cache.SetString("S", "k", "2");
		Cache.Flush(0);
		EXPECT_EQ(Files.GetFile(SystemName), "[S]\nk=1\n");
		EXPECT_TRUE(Cache.FindFile(nullptr, 0)->Dirty) << "a file never saved keeps its mark";

		Cache.SetString("U", "k", "2", "User");
		Cache.DiscardFile(UserName);
		EXPECT_EQ(Files.GetFile(UserName), "[U]\nk=1\n");
		EXPECT_EQ(Get(Cache, "U", "k", "User"), "1") << "a discarded file is read again";

		// The stored name is the system ini name, so this forgets nothing.
		Cache.Flush(1, "System.ini");
		EXPECT_EQ(Cache.Files.Num(), 2);
		// Forgetting the file also drops the unsaved k=2, which is why the next lookup reads 1
		// from the stored text.
		Cache.Flush(1, SystemName);
		EXPECT_EQ(Cache.Files.Num(), 1);
		EXPECT_EQ(Get(Cache, "S", "k"), "1") << "a forgotten file is read again";
		Cache.SetString("U", "k", "3", "User.ini");
	}
	EXPECT_EQ(Files.GetFile(UserName), "[U]\nk=3\n\n") << "destruction writes dirty files";

	FConfigCache* Heap = CreateConfigCacheIni();
	ASSERT_NE(Heap, nullptr);
	Heap->Init(SystemName, UserName, 0);
	Heap->SetString("S", "k", "4");
	Heap->Shutdown();
	EXPECT_EQ(Files.GetFile(SystemName), "[S]\nk=4\n\n");
	// The cache still takes changes after Shutdown, and deleting it writes them as any destruction
	// does.
	Heap->SetString("S", "k", "5");
	delete Heap;
	EXPECT_EQ(Files.GetFile(SystemName), "[S]\nk=5\n\n");
	EXPECT_EQ(WarningCount(), 0);
}

TEST_F(ConfigCacheTest, StatisticsOfTheFileMap)
{
	Files.SetFile(SystemName, "[S]\nk=1\n");
	Files.SetFile(UserName, "[U]\nk=1\n");
	FConfigCacheIni Cache;
	Start(Cache);
	Get(Cache, "S", "k");
	Get(Cache, "U", "k", "User");
	FCaptureLog Log;
	Cache.DumpStats(Log);
	// Ten lines: the title, the summary and one for each of the 8 hash slots.
	ASSERT_EQ(Log.Lines.size(), 10u);
	EXPECT_EQ(Log.Lines[0], "Files map:");
	EXPECT_EQ(Log.Lines[1], "TMapBase: 2 items, 8 hash slots");
	INT Chained = 0;
	for (INT i = 0; i < 8; i++)
	{
		INT Length = -1;
		// Which slot holds which file depends on the hash, so the test checks the slot numbers and
		// adds up the chain lengths instead of expecting fixed ones.
		ASSERT_EQ(sscanf(Log.Lines[2 + i].c_str(), ("   Hash[" + std::to_string(i) + "] = %d").c_str(), &Length), 1) << Log.Lines[2 + i];
		Chained += Length;
	}
	EXPECT_EQ(Chained, 2);
	INT Used = 0, Allocated = 0;
	Cache.CountMemory(Used, Allocated);
	EXPECT_EQ(Used + Allocated, 0);
}

// A write that fails is reported, not dropped in silence.
TEST_F(ConfigCacheTest, FailedWriteIsReportedAsAWarning)
{
	Files.SetFile(SystemName, "[S]\nk=1\n");
	FConfigCacheIni Cache;
	Start(Cache);
	Files.FailWrites = true;
	Cache.Flush(0);
	EXPECT_EQ(WarningCount(), 0) << "a clean file is not written";
	Cache.SetString("S", "k", "2");
	Cache.Flush(0);
	ASSERT_EQ(WarningCount(), 1);
	EXPECT_NE(Warnings.Lines[0].second.find(SystemName), std::string::npos) << Warnings.Lines[0].second;
	// The mark is cleared even though the write failed, so destroying the cache does not try this
	// change again.
	EXPECT_FALSE(Cache.FindFile(nullptr, 0)->Dirty);
	EXPECT_EQ(Files.GetFile(SystemName), "[S]\nk=1\n");
}

// Text from outside cannot start sections or keys of its own, and what is
// written reads back as it was stored.
TEST_F(ConfigCacheTest, WrittenTextCannotInjectSectionsOrKeys)
{
	Files.SetFile(SystemName, "[S]\nk=1\n");
	{
		FConfigCacheIni Cache;
		Start(Cache);
		Cache.SetString("S", "k", "v\r\n[Evil]\r\nAdmin=1");
		EXPECT_EQ(Get(Cache, "S", "k"), "vEvilAdmin=1");
		// Each part loses different characters: the section name its line break, the key its line
		// break and equals sign, the value its brackets.
		Cache.SetString("S\n[X]", "a\nb=c", "[d]");
		EXPECT_EQ(Get(Cache, "S[X]", "abc"), "d");

		// Pairs put straight into a section are written so that they read
		// back unchanged.
		FIniSection* Direct = Cache.FindSection("T", 1, 0);
		// Written plainly, this pair would be the line [k=v], which reads as a header; quotes
		// around the value stop the line from ending in a bracket. Values that already begin and
		// end with a quote get an extra pair, since reading strips one: a lone quote is written as
		// three. Line breaks cannot be kept and are removed.
		Direct->Add(FString("[k"), FString("v]"));
		Direct->Add(FString("q"), FString("\"quoted\""));
		Direct->Add(FString("lone"), FString("\""));
		Direct->Add(FString("n"), FString("line\r\n[Evil]"));
	}
	EXPECT_EQ(Files.GetFile(SystemName),
		"[S]\nk=vEvilAdmin=1\n\n[S[X]]\nabc=d\n\n[T]\n[k=\"v]\"\nq=\"\"quoted\"\"\nlone=\"\"\"\nn=line[Evil]\n\n");

	FConfigCacheIni Again;
	Start(Again);
	FIniFile* File = Again.FindFile(nullptr, 0);
	// The three sections are S, S[X] and T. A header loses its outer brackets alone, so the inner
	// pair stays in the name.
	ASSERT_EQ(File->Sections.Num(), 3);
	EXPECT_EQ(Get(Again, "T", "[k"), "v]");
	EXPECT_EQ(Get(Again, "T", "q"), "\"quoted\"");
	EXPECT_EQ(Get(Again, "T", "lone"), "\"");
	EXPECT_EQ(Get(Again, "Evil", "Admin"), "<missing>");
}

// Files from outside are read within fixed bounds; a file cut short is
// never written back over the whole one.
TEST_F(ConfigCacheTest, HostileFilesAreBounded)
{
	// The 8 bytes of real content push the file past the limit by exactly that much, and then not
	// even section A is loaded.
	std::string Huge = "[A]\nk=v\n" + std::string((size_t)INI_MAX_FILE_SIZE, ';');
	std::string ManySections, ManyPairs = "[P]\n";
	for (INT i = 0; i < INI_MAX_SECTIONS + 5; i++)
		ManySections += "[S" + std::to_string(i) + "]\nk=v\n";
	// Repeated keys count one by one towards the pair limit, so a single name is enough to reach
	// it.
	for (INT i = 0; i < INI_MAX_PAIRS + 5; i++)
		ManyPairs += "k=" + std::to_string(i) + "\n";
	const struct
	{
		std::string Text;
		INT Sections;
		INT Pairs;
	} Cases[] =
		{
			{Huge, 0, 0},
			{ManySections, INI_MAX_SECTIONS, 1},
			{ManyPairs, 1, INI_MAX_PAIRS},
		};
	for (const auto& Case : Cases)
	{
		// The list is shared by all cases; clearing it lets each one expect exactly one warning.
		Warnings.Lines.clear();
		Files.SetFile(SystemName, Case.Text);
		{
			FConfigCacheIni Cache;
			Start(Cache);
			FIniFile* File = Cache.FindFile(nullptr, 0);
			ASSERT_NE(File, nullptr);
			EXPECT_EQ(File->Sections.Num(), Case.Sections);
			if (Case.Sections)
			{
				EXPECT_EQ(File->Sections.Pairs[0].Value.Num(), Case.Pairs);
			}
			EXPECT_TRUE(File->NeverSave);
			// This makes the file dirty just before the cache is destroyed. Without NeverSave the
			// destructor would now replace the full text with the shortened copy.
			Cache.SetString("New", "k", "v");
		}
		EXPECT_EQ(WarningCount(), 1);
		EXPECT_EQ(Files.GetFile(SystemName).size(), Case.Text.size()) << "the file is left alone";
	}
}
