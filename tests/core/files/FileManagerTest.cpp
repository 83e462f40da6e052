/*
 * Checks the shared file operations (loading and saving text, copying, moving, making temporary
 * names) against FMemoryFileManager, so no real files are involved. Each test fills its own
 * manager with SetFile, runs an operation, and looks at the result code and at which files are
 * left.
 */
#include "devkit/files/MemoryFileManager.h"

#include <gtest/gtest.h>

namespace
{
	// Update answers 0 once the fraction reaches Limit, which asks the copy to stop.
	struct FCancelAt : public FCopyProgress
	{
		FLOAT Limit;
		explicit FCancelAt(FLOAT InLimit) : Limit(InLimit) {}
		UBOOL Update(FLOAT Fraction) override { return Fraction < Limit; }
	};
}

TEST(FileManager, TextFilesWithAndWithoutByteOrderMarks)
{
	// The marked texts are built with an explicit length of 6, since their zero bytes would
	// otherwise end the string early.
	FMemoryFileManager M;
	M.SetFile("le.txt", std::string("\xFF\xFE"
									"A\0B\0",
							6));
	M.SetFile("be.txt", std::string("\xFE\xFF"
									"\0A\x01\x00",
							6));
	M.SetFile("plain.txt", "\xFF\xFE"
						   "A"); // odd length: bytes as they are
	FString Text;
	EXPECT_TRUE(LoadTextFile(Text, "le.txt", &M));
	EXPECT_STREQ(*Text, "AB");
	EXPECT_TRUE(LoadTextFile(Text, "be.txt", &M));
	// The second character is 0x0100, or 256, which does not fit in one byte and is read as 0x7F.
	EXPECT_STREQ(*Text, "A\x7F");
	EXPECT_TRUE(LoadTextFile(Text, "plain.txt", &M));
	EXPECT_STREQ(*Text, "\xFF\xFE"
						"A");
	EXPECT_FALSE(LoadTextFile(Text, "missing.txt", &M));

	EXPECT_EQ(M.FileSize("missing"), -1);
	EXPECT_FALSE(M.FileExists("missing"));
	EXPECT_EQ(M.FileSize("LE.TXT"), 6);

	// An empty text is not saved: the call answers 0 and creates no file.
	EXPECT_FALSE(SaveTextFile(FString(), "empty.txt", &M));
	EXPECT_FALSE(M.HasFile("empty.txt"));
	EXPECT_TRUE(SaveTextFile(FString("hello"), "out.txt", &M));
	EXPECT_EQ(M.GetFile("out.txt"), "hello");

	TArray<BYTE> Bytes;
	EXPECT_TRUE(LoadFileToArray(Bytes, "out.txt", &M));
	EXPECT_EQ(Bytes.Num, 5);
}

TEST(FileManager, CopyResultsAndCleanUp)
{
	FMemoryFileManager M;
	std::string Big(100000, 'x');
	M.SetFile("src.bin", Big);
	EXPECT_EQ(M.Copy("dst.bin", "src.bin"), (DWORD)COPY_OK);
	EXPECT_EQ(M.GetFile("dst.bin"), Big);

	EXPECT_EQ(M.Copy("none.bin", "missing.bin"), (DWORD)COPY_ReadFail);
	EXPECT_EQ(M.Copy("dst.bin", "src.bin", 0), (DWORD)COPY_WriteFail) << "no replacing";

	FCancelAt Half(0.5f);
	EXPECT_EQ(M.Copy("half.bin", "src.bin", 1, 0, 0, 0, &Half), (DWORD)COPY_Canceled);
	EXPECT_FALSE(M.HasFile("half.bin"));

	// Compressed-name modes copy nothing, so they never report success.
	M.SetFile("src.bin.uz2", "zz");
	EXPECT_NE(M.Copy("c.bin", "src.bin", 1, 0, 0, 2), (DWORD)COPY_OK);
	EXPECT_FALSE(M.HasFile("c.bin"));

	EXPECT_TRUE(M.Move("moved.bin", "src.bin"));
	EXPECT_FALSE(M.HasFile("src.bin"));
	EXPECT_EQ(M.GetFile("moved.bin"), Big);
	// When the destination cannot be written, the move must fail and keep its source.
	M.FailWrites = true;
	EXPECT_FALSE(M.Move("again.bin", "moved.bin"));
	EXPECT_TRUE(M.HasFile("moved.bin"));
}

TEST(FileManager, TempFileNames)
{
	FMemoryFileManager M;
	FFileManager* Saved = GlobalFileManager;
	// MakeTempFileName is given no manager, so the global one is set for the test and put back at
	// the end.
	GlobalFileManager = &M;
	FString Name;
	MakeTempFileName("A", Name);
	// One character of prefix, four upper-case hexadecimal digits and ".tmp" make 9.
	ASSERT_EQ(Name.Len(), 9);
	EXPECT_EQ(Name.Data[0], 'A');
	for (INT i = 1; i <= 4; i++)
		EXPECT_TRUE(isxdigit((unsigned char)Name.Data[i]) && !islower((unsigned char)Name.Data[i]));
	EXPECT_STREQ(*Name + 5, ".tmp");
	M.SetFile(*Name, "taken");
	FString Next;
	MakeTempFileName("A", Next);
	EXPECT_NE(Next, Name);
	GlobalFileManager = Saved;
}
