/*
 * Checks linear loading: one run records the sizes, read bytes and package answers of a load into
 * a single stream, and a later run takes them back from it in the same order. Boot plays such a
 * load, and its returned text lets a recorded run be compared with a replayed one. The mode lies
 * in global switches and in the RecordStream and ReplayStream pointers, so the fixture resets them
 * around each test. Streams must be closed before their bytes are examined or another mode starts.
 * Further tests cover short or damaged streams, the mismatch handler and plain use of the wrapped
 * manager.
 */
#include "core/files/LinearLoad.h"
#include "core/containers/TextParse.h"
#include "devkit/files/MemoryFileManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
	// The same seed gives the same bytes, so a file can be made again for a comparison, while
	// different seeds keep the files apart.
	std::string Pattern(size_t Size, unsigned Seed)
	{
		std::string S(Size, 0);
		for (size_t i = 0; i < Size; i++)
		{
			Seed = Seed * 1103515245u + 12345u;
			S[i] = (char)(Seed >> 16);
		}
		return S;
	}

	// The buffer starts as question marks, so bytes that Serialize leaves untouched show up and
	// cannot pass for the zeros of a failed read.
	std::string Read(FArchive& Ar, INT Count)
	{
		std::string S((size_t)Count, '?');
		Ar.Serialize(S.data(), Count);
		return S;
	}

	// The four bytes of Value as they lie in memory, which is how the stream holds its numbers.
	std::string Word(INT Value)
	{
		return std::string((const char*)&Value, 4);
	}

	// Puts the linear-load state back as a boot without switches has it.
	class LinearLoad : public testing::Test
	{
	protected:
		FMemoryFileManager Disc;
		FFileManager* SavedGlobal = nullptr;

		void SetUp() override
		{
			SavedGlobal = GlobalFileManager;
			Reset();
		}
		void TearDown() override
		{
			Reset();
			GlobalFileManager = SavedGlobal;
		}
		// These globals outlive a test, so this runs both before and after each one. It closes any
		// open stream as well as clearing the switches.
		void Reset()
		{
			CloseLinearLoadStreams();
			LinearLoadRecord = LinearLoadReplay = 0;
			LinearLoadRecordGiven = LinearLoadReplayGiven = 0;
			LinearLoadSuspended = 0;
		}
		// The switches and the stream name are set before OpenStreams, which opens the stream
		// under that name on Disc.
		void StartRecording(LinearLoadFileManager& M, const char* Stream)
		{
			LinearLoadRecord = LinearLoadRecordGiven = 1;
			M.SetStreamName(Stream);
			ASSERT_TRUE(M.OpenStreams(&Disc));
		}
		void StartReplay(LinearLoadFileManager& M, const char* Stream)
		{
			LinearLoadReplay = LinearLoadReplayGiven = 1;
			M.SetStreamName(Stream);
			ASSERT_TRUE(M.OpenStreams(&Disc));
		}
		// Opens a stream of given bytes directly, without OpenStreams, so that a test can replay
		// damaged or hand-made content. CloseLinearLoadStreams ends it like any other.
		void StartReplayOf(const std::string& Bytes)
		{
			Disc.SetFile("T.LIN", Bytes);
			LinearLoadReplay = LinearLoadReplayGiven = 1;
			ReplayStream = Disc.CreateFileReader("T.LIN");
		}
	};

	// Finds a package the way the core start-up does during a linear load.
	std::string FindPackage(FFileManager& M, const char* Name)
	{
		TCHAR Out[256];
		UBOOL Found;
		// In a replay the answer comes from the stream and the manager is not asked. When
		// recording, the manager's answer is also written to the stream, at the point where the
		// replay will look for it.
		if (LinearLoadReplay)
		{
			Found = ReplayPackageFileAnswer(Out, 256);
		}
		else
		{
			Found = M.FileSize(Name) >= 0;
			StrCopyBounded(Out, 256, Found ? Name : "");
			if (LinearLoadRecord)
				RecordPackageFileAnswer(Found, Out);
		}
		return Found ? std::string("found ") + Out + ";" : "missing;";
	}

	// A boot's loading: configuration and localisation, package look-ups,
	// sizes, scattered and interleaved reads, and a record of another
	// subsystem. Returns everything it saw.
	std::string Boot(FFileManager& M)
	{
		// The stream holds no order but that of the calls, so the steps below have to run alike in
		// both modes. T collects every answer, which makes a single differing byte visible in the
		// comparison.
		std::string T;
		FString Text;
		EXPECT_TRUE(LoadTextFile(Text, "System.ini", &M));
		T += *Text;

		T += FindPackage(M, "Core.u");
		INT Size = M.FileSize("Core.u");
		T += std::to_string(Size) + ";";
		FArchive* R = M.CreateFileReader("Core.u");
		EXPECT_NE(R, nullptr);
		T += Read(*R, 16);
		// Jumps to the end and back: the recording takes bytes in the order they are read, not in
		// file order.
		R->Seek(Size - 100);
		T += Read(*R, 100);
		T += std::to_string(R->Tell()) + ";";
		R->Seek(16);
		T += Read(*R, 4096);
		EXPECT_TRUE(R->Close());
		delete R;

		EXPECT_TRUE(LoadTextFile(Text, "Core.int", &M));
		T += *Text;
		T += FindPackage(M, "Missing.u");
		T += std::to_string(M.FileSize("Missing.u")) + ";";
		T += FindPackage(M, "../Maps/M01.xmap");

		FArchive* A = M.CreateFileReader("../Maps/M01.xmap");
		FArchive* B = M.CreateFileReader("Textures.utx");
		EXPECT_TRUE(A && B);
		// Two readers take turns with uneven sizes: A reads 7 to 11 bytes and then a single one, B
		// reads 1, 301, 601, 901 and 1201. Their bytes end up mixed in the one stream.
		for (INT i = 0; i < 5; i++)
		{
			T += Read(*A, 7 + i);
			T += Read(*B, 300 * i + 1);
			BYTE Byte = 0;
			*A << Byte;
			T += (char)Byte;
		}
		A->Seek(0);
		T += Read(*A, 33);
		delete A;
		delete B;

		INT Extra = 77;
		// Recording writes the four bytes and replay must read them here; leaving them in the
		// stream would shift what follows.
		if (RecordStream)
		{
			*RecordStream << Extra;
		}
		else if (ReplayStream)
		{
			EXPECT_TRUE(ReadReplayStream(&Extra, 4));
		}
		T += std::to_string(Extra);
		return T;
	}
}

TEST_F(LinearLoad, RecordedBootReplaysWithoutItsFiles)
{
	const std::string IniText = "[Engine.Engine]\r\nLanguage=int\r\n";
	const std::string IntText = "[General]\r\nUpgrade=please\r\n";
	Disc.SetFile("System.ini", IniText);
	Disc.SetFile("Core.int", IntText);
	Disc.SetFile("Core.u", Pattern(9000, 1));
	Disc.SetFile("../Maps/M01.xmap", Pattern(500, 2));
	Disc.SetFile("Textures.utx", Pattern(4000, 3));

	std::string Recorded;
	{
		LinearLoadFileManager M(&Disc, "LinearLoad");
		StartRecording(M, *MakeLinearLoadStreamName("M01", 1));
		EXPECT_STREQ(M.StreamName, "M01_NOSND.LIN");
		Recorded = Boot(M);
		CloseLinearLoadStreams();
	}
	std::string Stream = Disc.GetFile("M01_NOSND.LIN");
	ASSERT_FALSE(Stream.empty());
	EXPECT_EQ(Stream.find(IniText), std::string::npos) << "ini reads stay out of the stream";
	EXPECT_EQ(Stream.find(IntText), std::string::npos) << "int reads stay out of the stream";

	// With these files gone, the replay can get their contents from the stream alone. The ini and
	// int files stay, because their reads are not recorded.
	for (const char* Name : {"Core.u", "../Maps/M01.xmap", "Textures.utx"})
		Disc.Files.erase(FMemoryFileManager::Key(Name));
	// The recording switches are cleared before the replay starts, as Boot and FindPackage choose
	// their path by the mode.
	LinearLoadRecord = LinearLoadRecordGiven = 0;

	LinearLoadFileManager M(&Disc, "LinearLoad");
	StartReplay(M, "M01_NOSND.LIN");
	std::string Replayed = Boot(M);
	EXPECT_EQ(Replayed, Recorded);
	EXPECT_FALSE(ReplayStream->IsError);
	EXPECT_EQ(ReplayStream->BytesLeft(), 0) << "the replay used the whole stream";
}

TEST_F(LinearLoad, RecordingTakesSizesAndReadBytesOnly)
{
	Disc.SetFile("Engine.u", Pattern(5000, 4));
	Disc.SetFile("Engine.ini", "[x]");
	Disc.SetFile("Engine.int", "[y]");
	Disc.SetFile("Core.INT", "[z]");
	LinearLoadFileManager M(&Disc, "LinearLoad");
	StartRecording(M, "R.LIN");

	EXPECT_EQ(M.FileSize("Engine.u"), 5000);
	FArchive* R = M.CreateFileReader("Engine.u");
	ASSERT_NE(R, nullptr);
	std::string Read1 = Read(*R, 16), Read2 = Read(*R, 4096), Read3 = Read(*R, 100);
	delete R;
	TArray<BYTE> Bytes;
	EXPECT_TRUE(LoadFileToArray(Bytes, "Engine.ini", &M));
	EXPECT_TRUE(LoadFileToArray(Bytes, "Engine.int", &M));
	// Taken after the ini and int loads: 4 bytes of size and 16 + 4096 + 100 of reads make 4216,
	// so those loads added nothing.
	size_t Before = Disc.GetFile("R.LIN").size();

	// Suspended loads pass by the stream; the name test holds case, so
	// ".INT" is recorded.
	LinearLoadSuspended = 1;
	R = M.CreateFileReader("Engine.u");
	Read(*R, 50);
	delete R;
	LinearLoadSuspended = 0;
	EXPECT_TRUE(LoadFileToArray(Bytes, "Core.INT", &M));
	CloseLinearLoadStreams();

	EXPECT_EQ(Before, 4u + 16 + 4096 + 100);
	// The 50 bytes read while suspended are absent, and the 3 bytes of "Core.INT" come last.
	EXPECT_EQ(Disc.GetFile("R.LIN"), Word(5000) + Read1 + Read2 + Read3 + "[z]");
}

TEST_F(LinearLoad, ReplayReadsFollowTheStreamNotTheSeeks)
{
	std::string File = Pattern(300, 5);
	Disc.SetFile("Level.u", File);
	StartReplayOf("ABCDEFGHIJKLMNOP");
	LinearLoadFileManager M(&Disc, "LinearLoad");

	// In a replay, a name ending in .LIN gets no reader.
	EXPECT_EQ(M.CreateFileReader("Other.LIN"), nullptr);
	FArchive* R = M.CreateFileReader("Level.u");
	ASSERT_NE(R, nullptr);
	// The size comes from the real file, 300 bytes, and not from the 16-byte stream.
	EXPECT_EQ(R->TotalSize(), 300);
	EXPECT_EQ(Read(*R, 4), "ABCD");
	R->Seek(200);
	EXPECT_EQ(R->Tell(), 200);
	EXPECT_EQ(Read(*R, 4), "EFGH") << "a seek moves only the reader's position";
	EXPECT_EQ(R->Tell(), 204);

	// Suspended, the reader reads the real file at its position.
	LinearLoadSuspended = 1;
	EXPECT_EQ(Read(*R, 10), File.substr(204, 10));
	R->Seek(3);
	EXPECT_EQ(Read(*R, 5), File.substr(3, 5));
	LinearLoadSuspended = 0;
	// The suspended reads took nothing from the stream, so it goes on with its ninth byte. The
	// reader's own position moves from 8 to 12.
	EXPECT_EQ(Read(*R, 4), "IJKL");

	// Once the linear part is over, readers read their files.
	LinearLoadReplay = 0;
	// The position kept during the replay now counts: 3 + 5 + 4 = 12 is where the file is read.
	EXPECT_EQ(Read(*R, 6), File.substr(12, 6));
	EXPECT_FALSE(R->IsError);
	delete R;
	FArchive* Plain = M.CreateFileReader("Level.u");
	ASSERT_NE(Plain, nullptr);
	EXPECT_EQ(Read(*Plain, 3), File.substr(0, 3));
	delete Plain;
}

TEST_F(LinearLoad, ShortOrMissingStreamsEndInErrors)
{
	Disc.SetFile("Level.u", Pattern(64, 6));
	// The size takes the first 4 bytes and the first read takes "0123", which leaves 3 bytes for a
	// read of 4. That read fails as a whole and gives zeros, not the 3 bytes.
	StartReplayOf(Word(64) + "0123456");
	LinearLoadFileManager M(&Disc, "LinearLoad");

	EXPECT_EQ(M.FileSize("Level.u"), 64);
	FArchive* R = M.CreateFileReader("Level.u");
	EXPECT_EQ(Read(*R, 4), "0123");
	EXPECT_FALSE(R->IsError);
	EXPECT_EQ(Read(*R, 4), std::string(4, '\0')) << "the stream holds 3 more bytes only";
	EXPECT_TRUE(R->IsError);
	EXPECT_TRUE(ReplayStream->IsError);
	EXPECT_FALSE(R->Close());
	// Once the stream has failed, a size is answered as for an absent file, although Level.u
	// exists.
	EXPECT_EQ(M.FileSize("Level.u"), -1);
	// Filled beforehand to show that a failed answer clears the path.
	TCHAR Path[64] = "unchanged";
	EXPECT_FALSE(ReplayPackageFileAnswer(Path, 64));
	EXPECT_STREQ(Path, "");
	delete R;

	// With no stream and no file behind it, a replaying reader delivers
	// zeros and its error.
	CloseLinearLoadStreams();
	LinearLoadReplayGiven = 0;
	R = M.CreateFileReader("Gone.u");
	ASSERT_NE(R, nullptr);
	EXPECT_EQ(Read(*R, 5), std::string(5, '\0'));
	EXPECT_TRUE(R->IsError);
	delete R;
	LinearLoadReplayGiven = 1;
	R = M.CreateFileReader("Gone.u");
	EXPECT_EQ(Read(*R, 5), std::string(5, '\0'));
	EXPECT_TRUE(R->IsError);
	delete R;
}

TEST_F(LinearLoad, PackageRecordsFindTheirPlaceAndFitTheirBuffers)
{
	// Record a few answers behind stray words.
	LinearLoadFileManager M(&Disc, "LinearLoad");
	StartRecording(M, "P.LIN");
	INT Stray = 5;
	*RecordStream << Stray;
	RecordPackageFileAnswer(1, "../Maps/M01.xmap");
	RecordPackageFileAnswer(0, "ignored");
	RecordPackageFileAnswer(1, std::string(40, 'x').c_str());
	RecordPackageFileAnswer(1, "Core.u");
	CloseLinearLoadStreams();
	const std::string Stream = Disc.GetFile("P.LIN");
	const std::string Marker = Word((INT)LINEAR_LOAD_MARKER);
	// A record is the marker, the found flag, the length and the characters without a terminator:
	// 4 stray bytes + 12 + 16 make 32.
	EXPECT_EQ(Stream.substr(0, 32), Word(5) + Marker + Word(1) + Word(16) + "../Maps/M01.xmap");

	LinearLoadRecord = LinearLoadRecordGiven = 0;
	StartReplayOf(Stream);
	TCHAR Path[32];
	EXPECT_TRUE(ReplayPackageFileAnswer(Path, 32));
	EXPECT_STREQ(Path, "../Maps/M01.xmap");
	// This one is the package recorded as not found. Neither it nor the path that is too long for
	// the buffer counts as a stream error.
	EXPECT_FALSE(ReplayPackageFileAnswer(Path, 32));
	EXPECT_FALSE(ReplayPackageFileAnswer(Path, 32)) << "40 characters do not fit in 32";
	EXPECT_STREQ(Path, "");
	EXPECT_FALSE(ReplayStream->IsError);
	EXPECT_TRUE(ReplayPackageFileAnswer(Path, 32)) << "the refused record was skipped";
	EXPECT_STREQ(Path, "Core.u");
	// The search for another marker runs to the end of the stream, and this does set the error.
	EXPECT_FALSE(ReplayPackageFileAnswer(Path, 32)) << "no marker left";
	EXPECT_TRUE(ReplayStream->IsError);

	// Lengths the stream cannot hold, and a path without its terminator.
	struct FCase
	{
		std::string Bytes;
		// Also tells the stream's state afterwards: IsError must be the opposite of Found.
		bool Found;
		const char* Path;
	} Cases[] = {
		{Marker + Word(1) + Word(-4) + "abcd", false, ""},
		{Marker + Word(1) + Word(0x7FFFFFFF) + "abcd", false, ""},
		{Marker + Word(1) + Word(100) + "abcd", false, ""},
		{Marker + Word(1) + Word(3) + "abcd", true, "abc"},
		{Marker + Word(1), false, ""},
		{"xyz" + Marker, false, ""},
	};
	// Large enough that the length 100 would fit, so that case is refused because the stream has
	// just 4 bytes left. For the length 3 the reader must add the terminator itself and leave the
	// "d".
	TCHAR Long[256];
	for (const FCase& Case : Cases)
	{
		CloseLinearLoadStreams();
		StartReplayOf(Case.Bytes);
		EXPECT_EQ(ReplayPackageFileAnswer(Long, 256), (UBOOL)Case.Found) << Case.Path;
		EXPECT_STREQ(Long, Case.Path);
		EXPECT_NE(ReplayStream->IsError, (UBOOL)Case.Found);
	}
}

namespace
{
	// Joins what it is told into one line, "stream: what @offset", so a test can compare it as
	// text.
	class FHeardMismatches : public FLinearLoadMismatchHandler
	{
	public:
		std::vector<std::string> Heard;
		void StreamMismatch(const TCHAR* Stream, const TCHAR* What, INT Offset) override
		{
			Heard.push_back(std::string(Stream) + ": " + What + " @" + std::to_string(Offset));
		}
	};
}

TEST_F(LinearLoad, TheFirstMismatchOfAReplayIsTold)
{
	FHeardMismatches Handler;
	SetLinearLoadMismatchHandler(&Handler);
	Disc.SetFile("System.ini", "[Engine.Engine]\r\n");
	Disc.SetFile("Core.int", "[General]\r\n");
	Disc.SetFile("Core.u", Pattern(9000, 1));
	Disc.SetFile("../Maps/M01.xmap", Pattern(500, 2));
	Disc.SetFile("Textures.utx", Pattern(4000, 3));
	{
		LinearLoadFileManager M(&Disc, "LinearLoad");
		StartRecording(M, "M01.LIN");
		Boot(M);
		CloseLinearLoadStreams();
	}
	LinearLoadRecord = LinearLoadRecordGiven = 0;
	const std::string Stream = Disc.GetFile("M01.LIN");

	struct FCase
	{
		const char* Name;
		std::string Bytes;
		const char* Changed; // a file that differs from the recorded one
		const char* Told;    // what the handler hears, "" for nothing
	} Cases[] = {
		{"the stream fits", Stream, nullptr, ""},
		{"a file changed since", Stream, "Core.u", "M01.LIN: it answers 9000 bytes for the size of Core.u, whose size is 8000 @"},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		Handler.Heard.clear();
		// A case with Changed set gets 8000 bytes where the recording saw 9000, which is the
		// difference the handler should report.
		Disc.SetFile("Core.u", Pattern(C.Changed ? 8000 : 9000, 1));
		Disc.SetFile("M01.LIN", C.Bytes);
		LinearLoadFileManager M(&Disc, "LinearLoad");
		StartReplay(M, "M01.LIN");
		Boot(M);
		if (!*C.Told)
		{
			EXPECT_TRUE(Handler.Heard.empty()) << Handler.Heard[0];
			EXPECT_FALSE(ReplayStream->IsError);
		}
		else
		{
			ASSERT_EQ(Handler.Heard.size(), 1u) << "only the first mismatch is told";
			// Searching backwards from position 0 tests for a prefix, so the offset after "@" is
			// left open.
			EXPECT_EQ(Handler.Heard[0].rfind(C.Told, 0), 0u) << Handler.Heard[0];
		}
		CloseLinearLoadStreams();
	}

	// A stream cut short is told once, however many reads it fails.
	Handler.Heard.clear();
	// The reader takes the stream's bytes as they come: 90 of the 100 are read, and the next 20 do
	// not fit in the 10 left. That is told at offset 90; the third read fails without another
	// message.
	Disc.SetFile("M01.LIN", Stream.substr(0, 100));
	{
		LinearLoadFileManager M(&Disc, "LinearLoad");
		StartReplay(M, "M01.LIN");
		FArchive* R = M.CreateFileReader("Core.u");
		Read(*R, 90);
		Read(*R, 20);
		Read(*R, 20);
		delete R;
		ASSERT_EQ(Handler.Heard.size(), 1u);
		EXPECT_EQ(Handler.Heard[0], "M01.LIN: it ends before the load does @90");
		CloseLinearLoadStreams();
	}

	// A loader that finds a package damaged tells it while a stream is open,
	// and only then.
	Handler.Heard.clear();
	ReportLinearLoadPackageFault("Engine.u");
	EXPECT_TRUE(Handler.Heard.empty());
	// Nothing has been read from the new stream, so the message carries offset 0.
	StartReplayOf(Stream);
	ReportLinearLoadPackageFault("Engine.u");
	ASSERT_EQ(Handler.Heard.size(), 1u);
	EXPECT_NE(Handler.Heard[0].find("the package Engine.u that it gives does not read @0"), std::string::npos)
		<< Handler.Heard[0];
	// Handler is a local object, so the global pointer to it is cleared before it goes out of
	// scope.
	SetLinearLoadMismatchHandler(nullptr);
}

TEST_F(LinearLoad, WithoutLinearSwitchesTheWrappedManagerAnswers)
{
	Disc.SetFile("A.u", "abc");
	LinearLoadFileManager M(&Disc, "LinearLoad");
	EXPECT_EQ(LinearLoadWrappedManager, &Disc);
	EXPECT_EQ(M.CreateFileReader("A.u"), nullptr) << "no switch given: no reader";
	EXPECT_EQ(M.FileSize("A.u"), 3);
	EXPECT_EQ(M.FileSize("B.u"), -1);

	// This switch alone, without LinearLoadReplay, gives a reader that reads the file itself.
	LinearLoadReplayGiven = 1;
	FArchive* R = M.CreateFileReader("A.u");
	ASSERT_NE(R, nullptr);
	EXPECT_EQ(Read(*R, 3), "abc");
	delete R;

	// Writers, copies and moves go to the wrapped manager.
	FArchive* W = M.CreateFileWriter("B.u");
	ASSERT_NE(W, nullptr);
	W->Serialize((void*)"xy", 2);
	delete W;
	EXPECT_EQ(Disc.GetFile("B.u"), "xy");
	EXPECT_TRUE(M.Move("C.u", "B.u"));
	EXPECT_FALSE(Disc.HasFile("B.u"));
	EXPECT_EQ(Disc.GetFile("C.u"), "xy");
	EXPECT_FALSE(M.IsReadOnly("C.u"));

	// The last manager built decides what every one wraps.
	FMemoryFileManager Other;
	LinearLoadFileManager Second(&Other, "Second");
	// Other is empty, so M no longer finds the A.u that it found on Disc.
	EXPECT_EQ(M.FileSize("A.u"), -1);
	EXPECT_STREQ(Second.Name, "Second");
}
