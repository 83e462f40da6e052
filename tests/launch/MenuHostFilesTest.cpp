// The menu runtime's host files on the engine's file manager over the
// sample disc, after the game engine booted in this process as the game
// boots it: what opens, reads and sizes, what does not open, and the
// stream's error on a read past the end of a file.
#include "tests/launch/SampleRunFixture.h"
#include "core/files/FileManager.h"
#include "ui/document/Providers.h"
#include "ui/document/ResourceCache.h"
#include "ui/document/SystemFactory.h"
#include "ui/document/TextStyle.h"
#include "ui/font/Font.h"
#include "ui/document/Runtime.h"
#include "ui/host/HostFiles.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuRuntime.h"
#include "ui/host/StreamReaders.h"
#include "ui/reader/FileStream.h"
#include "ui/reader/Reader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	class FMenuHostFilesTest : public FSampleRunTest
	{
	};

	// Whether the host file opens the path, through a file stream.
	bool MenuHostOpens(const OrvelPath& Path)
	{
		FMenuFileReader File;
		OrvelFileStream Stream(&Path, &File);
		const bool Opened = Stream.Open() != 0;
		Stream.Close();
		return Opened;
	}

	// A font that opens its file as the font loader does: a host file of
	// the system factory under a file stream. It loads when the file opens.
	class FMenuHostProbeFont : public OrvelFont
	{
	public:
		INT Load(const OrvelPath* Path, const char* InName, OrvelProject*) override
		{
			SetName(InName);
			OrvelHostFile* File = GetSystemFactory()->CreateFile(ORVEL_PURPOSE_FONT);
			OrvelFileStream Stream(Path, File);
			const INT Opened = Stream.Open();
			Stream.Close();
			delete File;
			Path->Get(Seen);
			return Opened;
		}
		void DrawText(const char16_t*, INT, INT, INT, const OrvelTextDrawParams&, float) override {}
		INT GetCharWidth(char16_t) const override { return 8; }
		INT GetTextWidth(const char16_t*) const override { return 0; }
		INT IsScalable() const override { return 1; }
		INT GetType() const override { return ORVEL_FONT_PIXMAP; }

		static inline OrvelString Seen;
	};

	class FMenuHostProbeFonts : public OrvelObjectFactory
	{
	public:
		OrvelFont* CreateFont(INT) override { return new FMenuHostProbeFont(); }
		OrvelTextStyle* CreateTextStyle() override { return new OrvelTextStyle(); }
	};
}

TEST_F(FMenuHostFilesTest, FilesOfTheSampleDiscThroughTheFileStream)
{
	Run(BUILD_Online, "Menumap0.jexmap", Idle(1), 1);
	ASSERT_NE(GlobalFileManager, nullptr) << LastOutput;
	SetRuntime(CreateMenuRuntime());

	// A file that opens, sizes and reads; a read past its end raises the
	// stream's error, and the bytes left count down to 0.
	const INT Size = GlobalFileManager->FileSize("PSPGAME.INI");
	ASSERT_GT(Size, 8);
	FMenuPath Ini("PSPGAME.INI");
	{
		FMenuFileReader File;
		OrvelFileStream Stream(&Ini, &File);
		ASSERT_EQ(Stream.Open(), 1);
		EXPECT_EQ(File.GetSize(), Size);
		FMenuStreamReader Reader;
		Reader.Stream = &Stream;
		BYTE First = 0;
		Reader.ReadU8(First);
		EXPECT_EQ(First, '[');
		EXPECT_EQ(Stream.GetBytesLeft(), Size - 1);
		std::string Rest((size_t)Size - 1, '\0');
		Reader.ReadBytes(Rest.data(), Size - 1);
		EXPECT_FALSE(Stream.HasError());
		EXPECT_EQ(Stream.GetBytesLeft(), 0);
		DWORD Past = 7;
		Reader.ReadU32(Past);
		EXPECT_TRUE(Stream.HasError());
		EXPECT_EQ(Past, 0u);
		Stream.Close();
		EXPECT_EQ(File.GetSize(), 0);
	}

	// What does not open: a missing file, a name past the reader's 256
	// characters (cutting it could name another file), a name from a
	// document or a font file that climbs off the data device.
	EXPECT_FALSE(MenuHostOpens(FMenuPath("MISSING.INI")));
	EXPECT_FALSE(MenuHostOpens(FMenuPath((std::string(300 - 12, 'a') + "/PSPGAME.INI").c_str())));
	// (A base without a folder hands the name through unchanged.)
	const FMenuPath Document("doc.mgb");
	const char* const AboveTheRoot = "..\\..\\PSP_GAME\\USRDIR\\SYSTEM\\PSPGAME.INI";
	FMenuPath Climbing, Inside;
	Climbing.Combine(Document, AboveTheRoot);
	EXPECT_EQ(Climbing.GetText(), AboveTheRoot);
	EXPECT_FALSE(MenuHostOpens(Climbing));
	// The host's own paths are used as given.
	OrvelString Name;
	EXPECT_FALSE(MenuHostFileName(Climbing, Name));
	EXPECT_TRUE(MenuHostFileName(FMenuPath(AboveTheRoot), Name));
	Inside.Combine(Document, "..\\SYSTEM\\PSPGAME.INI");
	EXPECT_TRUE(MenuHostOpens(Inside));

	// A font file named by a document goes through the same check: one
	// inside the data device loads, one that climbs off it is not opened.
	DestroyRuntime();
	FMenuProviderSet Fonts;
	Fonts.Objects = new FMenuHostProbeFonts();
	SetRuntime(CreateMenuRuntime(Fonts));
	GetResourceCache()->SetBaseFolder("..\\SYSTEM\\doc.mgb");
	OrvelFont* Loaded = GetResourceCache()->Load("ini", "PSPGAME.INI", ORVEL_FONT_PIXMAP, nullptr);
	EXPECT_NE(Loaded, nullptr) << FMenuHostProbeFont::Seen;
	if (Loaded)
		Loaded->Release();
	EXPECT_EQ(GetResourceCache()->Load("x", "..\\..\\..\\x.mft", ORVEL_FONT_PIXMAP, nullptr), nullptr);
	EXPECT_EQ(FMenuHostProbeFont::Seen, "..\\..\\..\\x.mft");
	FMenuPath Refused;
	Refused.Combine(*GetResourceCache()->GetBaseFolder(), "..\\..\\..\\x.mft");
	EXPECT_FALSE(MenuHostFileName(Refused, Name));

	// The runtime opens through the same files: an ini file is no
	// document (its magic is wrong).
	INT Error = -1;
	EXPECT_EQ(GetRuntime()->OpenDocumentPath(Ini, &Error), nullptr);
	EXPECT_EQ(Error, ORVEL_READ_MAGIC);
	DestroyRuntime();
}
