// Bitmap fonts: the character remap, the stored form at both cell sizes,
// counts and waiting mips checked against the file, and the fuzz target's
// corpus.
#include "core/serialize/MemoryArchive.h"
#include "devkit/render/FontWriter.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/game_engine/EngineClasses.h"
#include "tests/fuzz/FontFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
	class FontTest : public testing::Test
	{
	protected:
		UPackage* Pkg = nullptr;
		FIndexTables Tables;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pkg = UObject::CreatePackage(nullptr, "FontTest");
			Tables.NameIndex(FName(NAME_None));
		}
		void TearDown() override { StopPackageSystem(); }

		UFont* NewFont() { return (UFont*)UObject::ConstructObject(UFont::GetClassObject(), Pkg, FName(), 0); }

		TArray<BYTE> Save(UFont* Font, INT LicenseeVer)
		{
			TArray<BYTE> Bytes;
			FIndexedWriter Writer(Bytes, Tables);
			Writer.LicenseeVer = LicenseeVer;
			Font->Serialize(Writer);
			return Bytes;
		}

		// Loads Bytes into a new font; Ok receives whether the reader
		// stayed free of errors.
		UFont* Load(const TArray<BYTE>& Bytes, INT LicenseeVer, bool& Ok)
		{
			UFont* Font = NewFont();
			FIndexedReader Reader(Bytes, Tables);
			Reader.LicenseeVer = LicenseeVer;
			Font->Serialize(Reader);
			Ok = !Reader.IsError;
			return Font;
		}
	};
} // namespace

// Without remapping a code is its own glyph; with it the stored value, 127
// for a value of 256 or more, 32 without an entry.
TEST_F(FontTest, MapsCharactersToGlyphs)
{
	UFont* Font = NewFont();
	Font->CharRemap.Set('A', 200);
	Font->CharRemap.Set('B', 300);
	Font->CharRemap.Set('C', 256);
	const struct
	{
		BYTE Char;
		INT Plain, Remapped;
	} Cases[] = {{'A', 'A', 200}, {'B', 'B', 127}, {'C', 'C', 127}, {'D', 'D', 32}, {255, 255, 32}};
	for (const auto& C : Cases)
	{
		Font->IsRemapped = 0;
		EXPECT_EQ(Font->GlyphIndex(C.Char), C.Plain) << (int)C.Char;
		Font->IsRemapped = 1;
		EXPECT_EQ(Font->GlyphIndex(C.Char), C.Remapped) << (int)C.Char;
	}
}

// A stored font comes back whole; cells are 17 bytes before licensee
// version 31 and 22 from it on, and the scales are 1 after every load.
TEST_F(FontTest, StoredFormRoundTripsAtBothCellSizes)
{
	FBitmapFontSpec Spec = FixedCellFontSpec(65, 70, 5, 7, 32);
	Spec.Kerning = -2;
	Spec.Remapped = true;
	// Twenty entries through the eight buckets.
	for (INT i = 0; i < 20; i++)
		Spec.Remap.push_back({(_WORD)(40 + i * 3), (_WORD)(65 + i % 6)});
	UFont* Font = BuildBitmapFont(Pkg, "Stored", Spec);
	ASSERT_NE(Font, nullptr);
	Font->ScaleX = 3.f;
	Font->ScaleY = 0.5f;

	TArray<BYTE> Short = Save(Font, 30);
	TArray<BYTE> Long = Save(Font, 31);
	EXPECT_EQ(Long.Num - Short.Num, 5 * Font->Characters.Num);
	EXPECT_EQ(Font->ScaleX, 1.f);

	for (INT Version : {30, 31})
	{
		SCOPED_TRACE(Version);
		bool Ok = false;
		UFont* Loaded = Load(Version == 30 ? Short : Long, Version, Ok);
		ASSERT_TRUE(Ok);
		ASSERT_EQ(Loaded->Characters.Num, Font->Characters.Num);
		for (INT i = 0; i < Font->Characters.Num; i++)
		{
			EXPECT_EQ(Loaded->Characters[i].StartU, Font->Characters[i].StartU);
			EXPECT_EQ(Loaded->Characters[i].StartV, Font->Characters[i].StartV);
			EXPECT_EQ(Loaded->Characters[i].USize, Font->Characters[i].USize);
			EXPECT_EQ(Loaded->Characters[i].VSize, Font->Characters[i].VSize);
		}
		ASSERT_EQ(Loaded->Textures.Num, 1);
		EXPECT_EQ(Loaded->Textures[0], Font->Textures[0]);
		EXPECT_EQ(Loaded->Kerning, -2);
		EXPECT_EQ(Loaded->IsRemapped, 1);
		EXPECT_EQ(Loaded->CharRemap.Buckets.Num, 8);
		EXPECT_EQ(Loaded->CharRemap.Entries.Num, 20);
		for (INT i = 0; i < 20; i++)
			EXPECT_EQ(Loaded->GlyphIndex((BYTE)(40 + i * 3)), 65 + i % 6) << i;
		EXPECT_EQ(Loaded->ScaleX, 1.f);
		EXPECT_EQ(Loaded->ScaleY, 1.f);
	}
}

// Counts that cannot be in the rest of the file refuse the font without
// reading on; a page reference to something that is not a texture is no
// page.
TEST_F(FontTest, RefusesCountsBeyondTheFile)
{
	UFont* Font = BuildBitmapFont(Pkg, "Counted", FixedCellFontSpec(65, 66, 5, 7, 16));
	ASSERT_NE(Font, nullptr);
	TArray<BYTE> Good = Save(Font, 30);
	// Name 0 ends the properties (one byte), then the cell count.
	ASSERT_EQ(Good[1], 67);
	TArray<BYTE> Bad = Good;
	Bad[1] = 0x7F; // a compact index with its continuation bit: a huge count
	Bad.Insert(2, 3);
	Bad[2] = Bad[3] = Bad[4] = 0x7F;
	bool Ok = true;
	UFont* Loaded = Load(Bad, 30, Ok);
	EXPECT_FALSE(Ok);
	EXPECT_EQ(Loaded->Characters.Num, 0);
	EXPECT_EQ(Loaded->Textures.Num, 0);

	// The page names the package instead of a texture.
	Tables.ObjectIndex(Pkg);
	Font->Textures[0] = (UTexture*)(UObject*)Pkg;
	TArray<BYTE> Odd = Save(Font, 30);
	Loaded = Load(Odd, 30, Ok);
	EXPECT_TRUE(Ok);
	ASSERT_EQ(Loaded->Textures.Num, 1);
	EXPECT_EQ(Loaded->Textures[0], nullptr);
}

// A page mip whose bytes still wait in the file is read when the font's
// load defers nothing; a position past the file's end or a count larger
// than the rest is not followed.
TEST_F(FontTest, ReadsWaitingPageMipsCheckedAgainstTheFile)
{
	UFont* Font = BuildBitmapFont(Pkg, "Waiting", FixedCellFontSpec(65, 66, 5, 7, 16));
	ASSERT_NE(Font, nullptr);
	UTexture* Page = Font->Textures[0];
	TArray<BYTE> Bytes = Save(Font, 30);
	const INT MipAt = Bytes.Num;
	{
		FBufferWriter Tail(Bytes);
		Tail.Seek(MipAt);
		INT Count = 3;
		Tail << AR_INDEX(Count);
		BYTE Data[3] = {7, 8, 9};
		Tail.Serialize(Data, 3);
	}
	const struct
	{
		INT Position;
		bool Ok;
		INT Loaded;
	} Cases[] = {{MipAt, true, 3}, {MipAt + 1000, true, 0}, {MipAt + 1, false, 0}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Position);
		FIndexedReader Reader(Bytes, Tables);
		Reader.LicenseeVer = 30;
		TLazyArray& Mip = Page->Mips[0].DataArray;
		Mip.Empty();
		Mip.SavedAr = &Reader;
		Mip.SavedPos = C.Position;
		UFont* Loaded = NewFont();
		Loaded->Serialize(Reader);
		EXPECT_EQ(!Reader.IsError, C.Ok);
		EXPECT_EQ(Mip.Num, C.Loaded);
		if (C.Loaded)
		{
			EXPECT_EQ(Mip[2], 9);
			EXPECT_EQ(Mip.SavedPos, -C.Position);
			EXPECT_EQ(Loaded->Characters.Num, Font->Characters.Num);
		}
		Mip.SavedAr = nullptr;
		Mip.SavedPos = 0;
	}
}

namespace
{
	// A font's stored form as the fuzz target's input.
	std::vector<uint8_t> FontInput(UFont& Font, FIndexTables& Tables, uint8_t Version, uint8_t MipAt)
	{
		TArray<BYTE> Bytes;
		FIndexedWriter Writer(Bytes, Tables);
		Writer.LicenseeVer = (Version & 1) ? 31 : 30;
		Font.Serialize(Writer);
		std::vector<uint8_t> Input = {Version, MipAt};
		Input.insert(Input.end(), Bytes.begin(), Bytes.end());
		return Input;
	}

	// The fuzz target's tables: name 0 "None", object 1 the page, object 2
	// a package.
	UTexture* FuzzTables(FIndexTables& Tables, UPackage* Pkg)
	{
		UTexture* Page = (UTexture*)UObject::ConstructObject(UTexture::GetClassObject(), Pkg, FName(), 0);
		Page->Init(8, 8);
		Tables.ObjectIndex(Page);
		Tables.ObjectIndex(Pkg);
		return Page;
	}
} // namespace

// Every seed keeps the target's rules.
TEST_F(FontTest, FontFuzzCorpusReplays)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("Font");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("Font");
	UTexture* Page = FuzzTables(Tables, Pkg);
	UFont* Font = NewFont();
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunFontFuzzInput(*Font, *Page, Tables, Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
		if (Input.Name.rfind("font-", 0) == 0)
		{
			EXPECT_GT(Font->Characters.Num, 0);
		}
	}
}

// Writes the seeds: QOR_WRITE_FONT_CORPUS=1 refreshes tests/fuzz/corpus/Font.
TEST_F(FontTest, WriteFontCorpus)
{
	if (!getenv("QOR_WRITE_FONT_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_FONT_CORPUS to write the corpus";
	namespace fs = std::filesystem;
	const fs::path Folder = FuzzCorpusFolder("Font");
	fs::create_directories(Folder);
	auto Write = [&Folder](const std::string& Name, const std::vector<uint8_t>& Bytes) {
		std::ofstream Out(Folder / Name, std::ios::binary);
		Out.write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
	};
	UTexture* Page = FuzzTables(Tables, Pkg);
	FBitmapFontSpec Spec = FixedCellFontSpec(32, 90, 6, 8, 128);
	UFont* Plain = BuildBitmapFont(Pkg, "Plain", Spec);
	Plain->Textures[0] = Page;
	Spec.Remapped = true;
	Spec.Remap = {{'a', 'A'}, {'b', 'B'}, {'c', 300}, {'d', 'D'}, {'e', 'E'}, {'f', 'F'}, {'g', 'G'}, {'h', 'H'}, {'i', 'I'}};
	UFont* Remapped = BuildBitmapFont(Pkg, "Remapped", Spec);
	Remapped->Textures[0] = Page;
	Remapped->Textures.AddItem(nullptr);
	Write("font-plain", FontInput(*Plain, Tables, 0, 0));
	Write("font-plain-long-cells", FontInput(*Plain, Tables, 1, 0));
	Write("font-remapped", FontInput(*Remapped, Tables, 1, 0));
	// The page's mip waits at the start of the cells.
	Write("font-waiting-mip", FontInput(*Remapped, Tables, 0, 1));
	Write("empty", std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
	// The two choice bytes and no font at all.
	Write("choices-only", std::vector<uint8_t>{1, 0});
}
