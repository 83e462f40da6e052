// Menu documents through the booted engine: the game's runtime over the
// engine's file manager on a scratch copy of the sample disc that holds a
// writer document as SYSTEM/ORVEL/QOR_Menu.mgb and the same file cut in
// half, as a damaged copy on a player's disc would be.
#include "tests/launch/SampleRunFixture.h"
#include "engine/framework/MenuManagerLink.h"
#include "tests/support/LogLinesCapture.h"
#include "tests/support/MenuDocumentFiles.h"
#include "core/files/FileManager.h"
#include "platform/FileDevices.h"
#include "ui/document/Project.h"
#include "ui/document/Runtime.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuRuntime.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	class FMenuDocumentBootTest : public FSampleRunTest
	{
	};


	void WriteMenuDocumentBootFile(const std::filesystem::path& File, const std::vector<BYTE>& Bytes)
	{
		std::filesystem::create_directories(File.parent_path());
		std::ofstream Out(File, std::ios::binary | std::ios::trunc);
		Out.write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
	}
}

TEST_F(FMenuDocumentBootTest, OpensTheDiscsDocumentAndRefusesItsDamagedCopy)
{
	namespace fs = std::filesystem;
	const fs::path Disc = CopySampleDisc("qor_menu_document");
	const std::vector<BYTE> Bytes = WriteMenuDocument(UiDocEveryRecord());
	const fs::path Orvel = Disc / "PSP_GAME/USRDIR/SYSTEM/ORVEL";
	WriteMenuDocumentBootFile(Orvel / "QOR_Menu.mgb", Bytes);
	WriteMenuDocumentBootFile(Orvel / "QOR_Half.mgb", std::vector<BYTE>(Bytes.begin(), Bytes.begin() + (ptrdiff_t)(Bytes.size() / 2)));
	PlatformSetDeviceFolder(FILE_DEVICE_DISC0, Disc.c_str());

	Run(BUILD_Online, "Menumap0.jexmap", Idle(1), 1);
	ASSERT_NE(GlobalFileManager, nullptr) << LastOutput;
	// The documents are checked on a runtime of their own, not the menu
	// manager's.
	MenuManagerLink->UnloadDocument(0);
	MenuManagerLink->DestroyManager();
	SetRuntime(CreateMenuRuntime());
	OrvelRuntime* Runtime = GetRuntime();
	ASSERT_NE(Runtime, nullptr);

	INT Error = -1;
	OrvelProject* Menu = Runtime->OpenDocumentPath(FMenuPath("ORVEL/QOR_Menu.mgb"), &Error);
	EXPECT_EQ(Error, 0);
	ASSERT_NE(Menu, nullptr);
	EXPECT_EQ(Menu->GetName(), "Everything");
	EXPECT_GE(Menu->GetSymbolCount(), 4);
	EXPECT_EQ(Runtime->GetDocumentCount(), 1);

	{
		FLogLinesCapture Log;
		EXPECT_EQ(Runtime->OpenDocumentPath(FMenuPath("ORVEL/QOR_Half.mgb"), &Error), nullptr);
		EXPECT_EQ(Error, 3);
		ASSERT_EQ(Log.Lines.size(), 1u);
		EXPECT_EQ(Log.Lines[0].rfind("Menu document ORVEL", 0), 0u) << Log.Lines[0];
		EXPECT_NE(Log.Lines[0].find("QOR_Half.mgb refused at byte "), std::string::npos) << Log.Lines[0];
	}
	EXPECT_EQ(Runtime->GetDocumentCount(), 1);
	EXPECT_FALSE(UiDocAnyPoolActive());
	Runtime->CloseDocument(&Menu);
	EXPECT_EQ(UiDocBlocks(), 0);
	DestroyRuntime();
	fs::remove_all(Disc);
}
