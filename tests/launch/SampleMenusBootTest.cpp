// The sample disc's two menu documents as the front end's menu manager
// opens them: the engine booted on the menu map, the game's runtime over
// the engine's file manager, "ORVEL/QOR_Menu.mgb" and
// "ORVEL/QOR_INGAME.mgb" opened by path. The pages and elements expected
// are the front end's (its pages look them up by these names and ids), not
// the writer's list.
#include "tests/launch/SampleRunFixture.h"
#include "engine/framework/MenuManagerLink.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/MenuPageRegistry.h"
#include "devkit/sound/SampleSound.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/GameEngine.h"
#include "sound/audio/TumsaAudioSubsystem.h"
#include "sound/tumsa/events/SndEventState.h"
#include "tests/support/LogLinesCapture.h"
#include "tests/support/MenuDocumentFiles.h"
#include "ui/base/NameHash.h"
#include "ui/control/ControlKeys.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Project.h"
#include "ui/document/Runtime.h"
#include "ui/document/TextStyle.h"
#include "ui/element/AreaElement.h"
#include "ui/element/Element.h"
#include "ui/element/ElementKind.h"
#include "ui/element/ImageElement.h"
#include "ui/element/Visual.h"
#include "ui/base/Listener.h"
#include "ui/font/PixmapFont.h"
#include "ui/host/MenuFont.h"
#include "ui/host/MenuImage.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuRuntime.h"
#include "ui/text/Text.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Symbol.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	class FSampleMenusBootTest : public FSampleRunTest
	{
	};

	constexpr INT MenuText = ORVEL_KIND_TEXT, MenuButton = ORVEL_KIND_BUTTONINST, MenuRect = ORVEL_KIND_RECTSHAPE,
				  MenuImage = ORVEL_KIND_IMAGE, MenuEdit = ORVEL_KIND_EDITBOX, MenuList = ORVEL_KIND_LIST, MenuArea = ORVEL_KIND_AREAINST;

	// The pages of the front end's page registry but the join page, by the
	// document loaded where each is opened.
	const char* const MenuDocumentPages[] = {"P_MemoryCard", "P_MainMenu", "P_Story", "P_ChaptersB", "P_Difficulty", "P_Options", "P_Audio", "P_Controls",
		"P_Game", "P_Profile", "P_CreateProfile", "P_Skirmish", "P_SkirmishMode", "P_SkirmishMission", "Dialog"};
	const char* const InGameDocumentPages[] = {"P_Pause", "P_SkrPause", "P_SkrCoopPause", "P_Observe", "P_Cheat", "P_LOAD", "P_Completed", "P_Failed",
		"P_CntFailed", "P_SkirmishStart", "Dialog", "P_Options", "P_Audio", "P_Controls", "P_Game"};

	// An element a page looks up: by its name where the page names it,
	// else by its id.
	struct FExpectedMenuElement
	{
		const char* Page;
		const char* Name;
		DWORD Id;
		INT Kind;
	};

#define MENU_IDS(Page, Kind, ...) \
	for (DWORD Id : {__VA_ARGS__}) \
		Table.push_back({Page, nullptr, Id, Kind});
#define MENU_NAMES(Page, Kind, ...) \
	for (const char* Name : {__VA_ARGS__}) \
		Table.push_back({Page, Name, 0, Kind});

	std::vector<FExpectedMenuElement> ExpectedMenuElements()
	{
		std::vector<FExpectedMenuElement> Table;
		MENU_NAMES("P_MemoryCard", MenuText, "Title", "Title2");
		MENU_IDS("P_MemoryCard", MenuImage, 0xE9B99DC7u);
		MENU_IDS("P_MainMenu", MenuButton, 0xA79CE948u, 0xC6E6D295u, 0x7FA39292u, 0xE642F7B3u);
		MENU_NAMES("P_MainMenu", MenuText, "T_Select", "T_Profile", "T_Back", "T_PROFILENAME");
		MENU_IDS("P_MainMenu", MenuRect, 0x87897C97u);
		MENU_IDS("P_Story", MenuText, 0x5B9B74D9u, 0x9C4FF55Eu, 0x7026024Du, 0x9637A953u, 0xD3C633DFu);
		MENU_IDS("P_Story", MenuButton, 0x7E91585Cu, 0xCF1772D4u, 0xAA5331F2u);
		MENU_IDS("P_Story", MenuRect, 0x87897C97u);
		MENU_IDS("P_ChaptersB", MenuText, 0xEAF7576Fu, 0x9C4FF55Eu, 0x7026024Du, 0xF1267A4Fu, 0x3C9249E9u, 0xD07EB48Fu, 0xB776F400u);
		MENU_IDS("P_ChaptersB", MenuImage, 0x6A540EADu, 0x8E54B215u, 0x41169568u, 0x3611A5FEu, 0xAF18F444u, 0xD81FC4D2u, 0x467B5171u);
		MENU_IDS("P_ChaptersB", MenuRect, 0x8AE7635Bu, 0x3FA879C2u, 0xC5A744A1u, 0x39685813u, 0x4E6F6885u, 0xD766393Fu, 0xA06109A9u, 0x3E059C0Au, 0x4902AC9Cu,
			0xD00BFD26u, 0xA70CCDB0u, 0x37B3D021u, 0x40B4E0B7u, 0x6947C7E6u);
		MENU_IDS("P_Difficulty", MenuText, 0x8EFD67A5u, 0x69AC7449u, 0x9C4FF55Eu, 0x7026024Du, 0x9637A953u, 0xD3C633DFu);
		MENU_IDS("P_Difficulty", MenuButton, 0x7C38F61Cu, 0xBDF6314Du, 0xF44F7359u, 0x78AA9FD7u);
		MENU_IDS("P_Difficulty", MenuRect, 0x87897C97u);
		MENU_IDS("P_Options", MenuText, 0x944D8D81u, 0x9C4FF55Eu, 0x7026024Du);
		MENU_IDS("P_Options", MenuButton, 0xD9BC1991u, 0x039BEE69u, 0x83199EB2u);
		MENU_IDS("P_Options", MenuRect, 0x87897C97u);
		MENU_IDS("P_Audio", MenuText, 0x8EFD67A5u, 0x25EE45B7u, 0xBCE7140Du, 0xC77CB83Bu, 0xB07B88ADu, 0x2972D917u, 0x5E75E981u, 0xC0117C22u, 0xB7164CB4u,
			0xDE67897Au, 0xA960B9ECu, 0x3069E856u, 0x476ED8C0u, 0xD90A4D63u, 0xAE0D7DF5u, 0xF54ADAB9u, 0x824DEA2Fu, 0x1B44BB95u, 0x6C438B03u, 0xF2271EA0u,
			0x85202E36u);
		MENU_IDS("P_Audio", MenuRect, 0x59D781C7u, 0x2ED0B151u, 0x385A9485u, 0x4F5DA413u, 0xD654F5A9u, 0x2AD170EAu, 0x5DD6407Cu, 0xC4DF11C6u, 0xCCC0C827u,
			0xBBC7F8B1u, 0x22CEA90Bu, 0x55C9999Du, 0xCBAD0C3Eu, 0xD5DBF966u, 0xA2DCC9F0u, 0x3BD5984Au, 0x4CD2A8DCu, 0xD2B63D7Fu, 0xFEF6AAA5u, 0x89F19A33u,
			0x10F8CB89u, 0x67FFFB1Fu, 0xF99B6EBCu, 0x87897C97u);
		MENU_IDS("P_Controls", MenuText, 0x944D8D81u, 0x2CECF817u, 0x61B997B5u, 0xD0BCA519u, 0xBCE7140Du, 0x25EE45B7u, 0x8EFD67A5u, 0x9C4FF55Eu, 0x7026024Du,
			0xD2CFD087u, 0x9637A953u, 0xD3C633DFu, 0x38A6CE39u, 0x4FA1FEAFu, 0xD6A8AF15u, 0xA1AF9F83u, 0x3FCB0A20u, 0x48CC3AB6u, 0xD1C56B0Cu, 0xA6C25B9Au,
			0x367D460Bu, 0x417A769Du, 0xB2FDC0A6u, 0xC5FAF030u, 0x5CF3A18Au, 0x2BF4911Cu, 0xB59004BFu, 0xC2973429u, 0x5B9E6593u);
		MENU_IDS("P_Controls", MenuRect, 0x3BCC225Au, 0xEF8D1D85u, 0x4CCB12CCu, 0x988A2D13u, 0xD5C24376u, 0x01837CA9u, 0x87897C97u);
		MENU_IDS("P_Game", MenuText, 0x8EFD67A5u, 0x25EE45B7u, 0xBCE7140Du, 0xCBE0249Bu, 0x5584B138u, 0x228381AEu, 0x4FF57667u, 0x38F246F1u, 0xA696D352u,
			0xD191E3C4u, 0x4898B27Eu, 0x3F9F82E8u);
		MENU_IDS("P_Game", MenuRect, 0xBB8AD014u, 0xCC8DE082u, 0x5C32FD13u, 0x2B35CD85u, 0xA1FB174Bu, 0xD6FC27DDu, 0x988A2D13u, 0x01837CA9u, 0x76844C3Fu,
			0xE8E0D99Cu, 0x9FE7E90Au, 0x06EEB8B0u, 0x87897C97u);
		MENU_IDS("P_Profile", MenuText, 0x8EFD67A5u, 0x9C4FF55Eu, 0x7026024Du);
		MENU_IDS("P_Profile", MenuButton, 0x001E4FEAu, 0x5B061272u, 0x7CCA3DEAu);
		MENU_IDS("P_Profile", MenuRect, 0x87897C97u);
		MENU_IDS("P_CreateProfile", MenuEdit, 0xEAF7576Fu);
		MENU_IDS("P_CreateProfile", MenuText, 0x9C4FF55Eu, 0x7026024Du);
		MENU_IDS("P_CreateProfile", MenuButton, 0x71F43F36u, 0x26B80D1Fu);
		MENU_NAMES("P_CreateProfile", MenuButton, "A", "M", "Z", "0", "9", "UL");
		MENU_IDS("P_Skirmish", MenuButton, 0x5CC707A4u, 0x160515F5u);
		MENU_NAMES("P_Skirmish", MenuText, "Element", "T_Select", "T_Back", "T_Profile", "T_PROFILENAME", "POP_TEXT", "T_Select1");
		MENU_NAMES("P_Skirmish", MenuRect, "POP_TEXT_BG0", "POP_TEXT_BG1", "POP_TEXT_BG2");
		MENU_IDS("P_Skirmish", MenuRect, 0x87897C97u);
		MENU_NAMES("P_SkirmishMode", MenuList, "S_PlayerList");
		MENU_NAMES("P_SkirmishMode", MenuText, "Element", "Element1", "Element2", "Element3", "Element4", "Element5", "Element6", "Element7", "Element8",
			"B_Mission1", "TS", "T_Select", "T_Back", "T_Host", "POP_TEXT", "T_Select1");
		MENU_NAMES("P_SkirmishMode", MenuImage, "MissionMap");
		MENU_IDS("P_SkirmishMode", MenuText, 0xD07EB48Fu);
		MENU_IDS("P_SkirmishMode", MenuRect, 0xD75A9368u);
		MENU_NAMES("P_SkirmishMission", MenuText, "Title", "T_Select", "T_Back", "Player1_Title", "Player2_Title", "T_Player1", "T_Player2", "Player1_State",
			"Player2_State", "B_Side", "B_Mission", "B_Type", "B_SkillLevel", "TS", "B_Mission1", "Element", "Element1", "Element3", "Element4", "POP_TEXT",
			"T_Select1");
		MENU_NAMES("P_SkirmishMission", MenuRect, "L0", "R0", "L1", "R1", "L2", "R2", "L3", "R3", "POP_TEXT_BG0", "POP_TEXT_BG1");
		MENU_NAMES("P_SkirmishMission", MenuImage, "MissionMap");
		MENU_IDS("P_SkirmishMission", MenuText, 0xD07EB48Fu);
		MENU_NAMES("Dialog", MenuText, "Title", "Content");
		MENU_NAMES("Dialog", MenuButton, "POP_YES", "POP_NO");
		MENU_IDS("Dialog", MenuRect, 0xBCE7140Du);
		MENU_NAMES("P_Pause", MenuText, "Element", "T_Select", "T_Back", "T_Host");
		MENU_NAMES("P_Pause", MenuButton, "Options", "Reload", "Restart", "Quit", "Element1");
		MENU_IDS("P_Pause", MenuButton, 0xA6C3D29Au);
		MENU_NAMES("P_Pause", MenuRect, "BG_00");
		MENU_IDS("P_Pause", MenuRect, 0x87897C97u, 0x8AE7635Bu);
		for (const char* Page : {"P_SkrPause", "P_SkrCoopPause"})
		{
			MENU_NAMES(Page, MenuText, "Element", "T_Select", "T_Back", "T_Host");
			MENU_NAMES(Page, MenuButton, "Resume", "Options", "Reload", "Restart", "Quit");
			MENU_NAMES(Page, MenuRect, "BG_00");
			MENU_IDS(Page, MenuRect, 0x87897C97u, 0x7FEF80A8u);
		}
		MENU_NAMES("P_Observe", MenuText, "TITLE", "T_QUIT");
		MENU_IDS("P_Observe", MenuText, 0x9DC27A16u, 0xA4A5CB4Du);
		MENU_NAMES("P_Observe", MenuRect, "BG_00");
		MENU_IDS("P_Cheat", MenuText, 0x25EE45B7u, 0x4898B27Eu, 0xBCE7140Du, 0x3F9F82E8u, 0xCBE0249Bu, 0xAF209F79u, 0x5584B138u, 0xD827AFEFu, 0x228381AEu,
			0x8AD64488u, 0xFABCB007u, 0xE4CA455Fu, 0x63B5E1BDu, 0x0AC42473u, 0x14B2D12Bu, 0x7DC314E5u);
		MENU_IDS("P_Cheat", MenuRect, 0xBB8AD014u, 0xD6FC27DDu, 0xCC8DE082u, 0x4FF57667u, 0x5C32FD13u, 0x38F246F1u, 0x2B35CD85u, 0xA696D352u, 0xA1FB174Bu,
			0xD191E3C4u, 0x840DCCBAu, 0x94A0B1D0u, 0xF30AFC2Cu, 0xE3A78146u, 0x93CD75C9u, 0x7AAED0FCu);
		MENU_IDS("P_LOAD", MenuText, 0xCEBECF3Eu);
		for (const char* Page : {"P_Completed", "P_Failed"})
		{
			MENU_IDS(Page, MenuText, 0x8EFD67A5u, 0x5E4214EFu, 0x9C4FF55Eu, 0xA0AB9BCAu, 0x18D0ECBDu, 0x6CDAC43Eu, 0x9596E003u);
			MENU_IDS(Page, MenuRect, 0xBB8AD014u, 0xCC8DE082u, 0x87897C97u, 0x7CADF362u, 0x856192E2u, 0xF266A274u, 0xDC8EF798u, 0x4E834B2Cu);
		}
		MENU_IDS("P_Completed", MenuButton, 0x25EE45B7u, 0xBCE7140Du, 0x5584B138u);
		MENU_IDS("P_Completed", MenuText, 0x98D28943u);
		MENU_IDS("P_Completed", MenuArea, 0x41169568u, 0x3611A5FEu, 0xAF18F444u, 0xD81FC4D2u, 0x467B5171u);
		MENU_IDS("P_Failed", MenuButton, 0xA514CB63u, 0x28441B9Bu, 0xE39878ABu);
		MENU_IDS("P_Failed", MenuText, 0xD2CFD087u);
		MENU_IDS("P_Failed", MenuRect, 0x8AE7635Bu);
		MENU_IDS("P_CntFailed", MenuText, 0xEAF7576Fu, 0x790009E3u);
		MENU_IDS("P_CntFailed", MenuButton, 0x25EE45B7u);
		MENU_NAMES("P_SkirmishStart", MenuText, "Element", "T_Quit");
		MENU_NAMES("P_SkirmishStart", MenuButton, "Element1");
		MENU_NAMES("P_SkirmishStart", MenuRect, "Element7", "Element6");
		MENU_IDS("P_SkirmishStart", MenuText, 0x9070AC27u);
		MENU_IDS("P_SkirmishStart", MenuRect, 0x222F1261u);
		return Table;
	}
#undef MENU_IDS
#undef MENU_NAMES

	// Where a page's focus starts (0: the page has no item), how many items
	// it has and how many of them the arrows reach from there (-1: all).
	struct FExpectedMenuFocus
	{
		const char* Page;
		DWORD First;
		INT Items;
		INT Reached = -1;
	};
	const FExpectedMenuFocus ExpectedMenuFocus[] = {
		{"P_MainMenu", 0xA79CE948u, 4},
		{"P_Story", 0x7E91585Cu, 3},
		{"P_Difficulty", 0xBDF6314Du, 4},
		{"P_Options", 0x039BEE69u, 3},
		{"P_Profile", 0x5B061272u, 3},
		{"P_CreateProfile", 0, 39},
		{"P_Skirmish", 0x5CC707A4u, 2},
		{"P_SkirmishMode", 0, 1},
		{"Dialog", 0, 2},
		{"P_Pause", 0xA6C3D29Au, 6},
		{"P_SkrPause", 0, 5},
		{"P_SkrCoopPause", 0, 5},
		{"P_CntFailed", 0x25EE45B7u, 1},
		// The story's two lines; the skirmish's enemies line, which the
		// page focuses itself, no arrow reaches.
		{"P_Completed", 0x25EE45B7u, 3, 2},
		{"P_Failed", 0xA514CB63u, 3},
		{"P_SkirmishStart", 0, 1},
	};

	DWORD ExpectedFirstFocus(const FExpectedMenuFocus& Focus)
	{
		if (Focus.First)
			return Focus.First;
		const std::string Page = Focus.Page;
		if (Page == "P_CreateProfile")
			return NameHash("A");
		if (Page == "P_SkirmishMode")
			return NameHash("S_PlayerList");
		if (Page == "Dialog")
			return NameHash("POP_YES");
		if (Page == "P_SkirmishStart")
			return NameHash("Element1");
		return NameHash("Resume");
	}

	void SendMenuKey(OrvelPage* Page, DWORD Code)
	{
		OrvelEvent Event;
		Event.Code = Code;
		Page->KeyDown(&Event);
		Page->KeyUp(&Event);
	}

	// Every reference of the document resolved: placed symbols, text
	// styles and their font, pictures and their textures.
	void ExpectMenuReferencesResolved(OrvelProject* Document, OrvelSymbol* Symbol, std::set<OrvelSymbol*>& Seen)
	{
		if (!Symbol || !Seen.insert(Symbol).second)
			return;
		for (INT Index = 0; Index < Symbol->GetInstanceCount(); Index++)
		{
			OrvelInstance* Instance = Symbol->GetInstance(Index);
			ASSERT_NE(Instance->Element, nullptr);
			const INT Kind = Instance->Element->GetKind();
			SCOPED_TRACE(std::string(Document->GetName().c_str()) + " instance " + std::to_string(Instance->Id) + " kind " + std::to_string(Kind));
			if (Kind == ORVEL_KIND_AREAINST || Kind == ORVEL_KIND_BUTTONINST)
			{
				OrvelAreaElement* Area = static_cast<OrvelAreaElement*>(Instance->Element);
				EXPECT_NE(Area->Holder.Symbol, nullptr);
				ExpectMenuReferencesResolved(Document, Area->Holder.Symbol, Seen);
			}
			else if (Kind == ORVEL_KIND_TEXT)
			{
				OrvelText* Text = static_cast<OrvelText*>(Instance->Element);
				ASSERT_NE(Text->Style, nullptr);
				EXPECT_NE(Text->Style->Font, nullptr);
			}
			else if (Kind == ORVEL_KIND_IMAGE)
			{
				OrvelImageElement* Image = static_cast<OrvelImageElement*>(Instance->Element);
				ASSERT_NE(Image->Image, nullptr);
				EXPECT_NE(static_cast<FMenuImage*>(Image->Image)->Texture, nullptr);
			}
		}
	}
}

TEST_F(FSampleMenusBootTest, TheDiscsDocumentsHoldTheFrontEndsPages)
{
	// The offline module: the online one seals its package loaders once the
	// boot is done (the front end opens its documents before that), after
	// which no picture package would load.
	// A scratch copy of the disc that also holds the in-game document cut
	// after 5,000 bytes, as a damaged copy on a player's disc would be.
	namespace fs = std::filesystem;
	const fs::path Disc = CopySampleDisc("qor_sample_menus");
	const fs::path Orvel = Disc / "PSP_GAME/USRDIR/SYSTEM/ORVEL";
	{
		std::ifstream In(Orvel / "QOR_INGAME.mgb", std::ios::binary);
		std::vector<char> Cut(5000);
		In.read(Cut.data(), (std::streamsize)Cut.size());
		ASSERT_EQ(In.gcount(), 5000);
		std::ofstream(Orvel / "QOR_Cut.mgb", std::ios::binary).write(Cut.data(), (std::streamsize)Cut.size());
	}
	PlatformSetDeviceFolder(FILE_DEVICE_DISC0, Disc.c_str());
	Run(BUILD_Offline, "Menumap0.jexmap", Idle(1), 1);
	ASSERT_NE(GlobalFileManager, nullptr) << LastOutput;
	// The menu manager the boot made: the front end's document in slot 0,
	// the main menu on top (the boot page routed at once), no profile yet.
	// It goes before the checks of the documents themselves, which open
	// them on a runtime of their own.
	{
		ASSERT_NE(GMenuManager, nullptr);
		EXPECT_EQ(GMenuManager->bInGame, 0);
		EXPECT_NE(GMenuManager->FindDocument("QOR_Menu.mgb"), nullptr);
		EXPECT_EQ(GMenuManager->FindDocument("qor_menu.mgb"), nullptr);
		TCHAR Line[1024];
		DescribeGameState(Line, sizeof(Line));
		// A start with a command line: the boot page routes at once.
		EXPECT_NE(std::string(Line).find("; menu P_MainMenu, profile none"), std::string::npos) << Line;
		MenuManagerLink->UnloadDocument(0);
		MenuManagerLink->DestroyManager();
		EXPECT_EQ(GetRuntime(), nullptr);
		EXPECT_EQ(UiDocBlocks(), 0);
	}
	SetRuntime(CreateMenuRuntime());
	OrvelRuntime* Runtime = GetRuntime();
	ASSERT_NE(Runtime, nullptr);

	INT MenuError = -1, InGameError = -1;
	OrvelProject* Menu = Runtime->OpenDocumentPath(FMenuPath("ORVEL/QOR_Menu.mgb"), &MenuError);
	OrvelProject* InGame = Runtime->OpenDocumentPath(FMenuPath("ORVEL/QOR_INGAME.mgb"), &InGameError);
	EXPECT_EQ(MenuError, 0);
	EXPECT_EQ(InGameError, 0);
	ASSERT_NE(Menu, nullptr);
	ASSERT_NE(InGame, nullptr);

	// References, the font's page and the pictures.
	for (OrvelProject* Document : {Menu, InGame})
	{
		std::set<OrvelSymbol*> Seen;
		for (INT Index = 0; Index < Document->GetSymbolCount(); Index++)
			ExpectMenuReferencesResolved(Document, Document->GetSymbol(Index), Seen);
		ASSERT_EQ(Document->GetSharedResourceCount(), 1);
		FMenuFont* Font = static_cast<FMenuFont*>(Document->GetSharedResource(0));
		ASSERT_NE(Font->PageTextures, nullptr);
		EXPECT_NE(Font->PageTextures[0], nullptr);
		EXPECT_GE(Document->GetImageCount(), 5);
		for (INT Index = 0; Index < Document->GetImageCount(); Index++)
			EXPECT_NE(static_cast<FMenuImage*>(Document->GetImage(Index))->Texture, nullptr) << Document->GetName().c_str() << " picture " << Index;
	}
	for (const char* Picture : {"BGTallis", "BGDE", "M01_BEACH"})
		EXPECT_NE(Menu->FindResource(NameHash(Picture)), nullptr) << Picture;

	// Each page in the document that is loaded where it opens.
	for (const char* Page : MenuDocumentPages)
		EXPECT_NE(Menu->FindPage(NameHash(Page)), nullptr) << Page;
	for (const char* Page : InGameDocumentPages)
		EXPECT_NE(InGame->FindPage(NameHash(Page)), nullptr) << Page;
	EXPECT_EQ(Menu->FindPage(NameHash("P_Pause")), nullptr);
	EXPECT_EQ(InGame->FindPage(NameHash("P_MainMenu")), nullptr);
	EXPECT_EQ(Menu->FindPage(0xAE7F1FC7u), nullptr);

	// The elements the pages look up, of their kinds.
	for (const FExpectedMenuElement& Expected : ExpectedMenuElements())
	{
		const DWORD Id = Expected.Name ? NameHash(Expected.Name) : Expected.Id;
		for (OrvelProject* Document : {Menu, InGame})
		{
			OrvelSymbol* Page = Document->FindPage(NameHash(Expected.Page));
			if (!Page)
				continue;
			OrvelInstance* Instance = Page->FindInstance(Id);
			ASSERT_NE(Instance, nullptr) << Expected.Page << " " << (Expected.Name ? Expected.Name : "") << " " << std::hex << Id;
			EXPECT_EQ(Instance->Element->GetKind(), Expected.Kind) << Expected.Page << " " << std::hex << Id;
		}
	}

	// The state line names the top page while the runtime lives.
	{
		TCHAR Line[1024];
		Runtime->PageStack.PushPage(static_cast<OrvelPage*>(Menu->FindPage(NameHash("P_MainMenu"))), true, 0);
		DescribeGameState(Line, sizeof(Line));
		EXPECT_NE(std::string(Line).find("; menu P_MainMenu"), std::string::npos) << Line;
		Runtime->PageStack.PushPage(static_cast<OrvelPage*>(Menu->FindPage(NameHash("Dialog"))), false, 0);
		DescribeGameState(Line, sizeof(Line));
		EXPECT_NE(std::string(Line).find("; menu Dialog"), std::string::npos) << Line;
		Runtime->PageStack.PopPage(true, 0);
		DescribeGameState(Line, sizeof(Line));
		const std::string Empty = Line;
		EXPECT_NE(Empty.find("; menu none"), std::string::npos) << Line;
	}

	// Every page pushed and updated in steps of 33 ms: its opening stops on
	// its last keyframe within 400 ms; the focus starts where the page wants
	// it, and the arrows reach every item and nothing else.
	for (OrvelProject* Document : {Menu, InGame})
		for (INT Index = 0; Index < Document->GetSymbolCount(); Index++)
		{
			OrvelSymbol* Symbol = Document->GetSymbol(Index);
			if (Symbol->GetType() != ORVEL_SYMBOL_PAGE)
				continue;
			OrvelPage* Page = static_cast<OrvelPage*>(Symbol);
			SCOPED_TRACE(std::string(Document->GetName().c_str()) + " page " + std::to_string(Page->Id));
			Runtime->PageStack.PushPage(Page, true, 0);
			Page->ResetFocus();
			EXPECT_TRUE(Page->IsPlaying());
			OrvelInstance* Opening = Page->GetInstance(0);
			INT Elapsed = 0;
			DWORD HalfwayAlpha = 0;
			while (Page->IsPlaying() && Elapsed < 1000)
			{
				Runtime->PageStack.Update(33);
				Elapsed += 33;
				if (Elapsed == 165)
					HalfwayAlpha = Opening->Element->Visual->Colour >> 24;
			}
			EXPECT_LE(Elapsed, 400);
			// Halfway through, the opening has faded in part of the way.
			const DWORD EndAlpha = Opening->Element->Visual->Colour >> 24;
			EXPECT_GT(HalfwayAlpha, 0u);
			EXPECT_LT(HalfwayAlpha, EndAlpha);
			EXPECT_EQ(Opening->GetKeyframeIndex(), Opening->GetKeyframeCount() - 1);

			std::vector<OrvelInteractiveInstance*> Items;
			for (INT Child = 0; Child < Page->GetInstanceCount(); Child++)
				if (OrvelInteractiveInstance* Control = Page->GetInstance(Child)->AsInteractive())
					if (Control->Element->GetKind() != ORVEL_KIND_EDITBOX)
						Items.push_back(Control);
			const FExpectedMenuFocus* Expected = nullptr;
			for (const FExpectedMenuFocus& Focus : ExpectedMenuFocus)
				if (Page->Id == NameHash(Focus.Page))
					Expected = &Focus;
			if (!Expected)
			{
				EXPECT_TRUE(Items.empty());
				Runtime->PageStack.PopPage(false, 0);
				continue;
			}
			ASSERT_NE(Page->GetFocus(), nullptr);
			EXPECT_EQ(Page->GetFocus()->Id, ExpectedFirstFocus(*Expected));
			EXPECT_EQ((INT)Items.size(), Expected->Items);

			// Breadth first over the four arrows, through the runtime's keys.
			std::set<OrvelInstance*> Reached = {Page->GetFocus()};
			std::vector<OrvelInstance*> Open = {Page->GetFocus()};
			while (!Open.empty())
			{
				OrvelInstance* From = Open.back();
				Open.pop_back();
				for (DWORD Key : {ORVEL_KEY_UP, ORVEL_KEY_DOWN, ORVEL_KEY_LEFT, ORVEL_KEY_RIGHT})
				{
					Page->SetFocus(From);
					SendMenuKey(Page, Key);
					OrvelInstance* To = Page->GetFocus();
					ASSERT_NE(To, nullptr);
					EXPECT_TRUE(To->IsVisible());
					ASSERT_NE(To->AsInteractive(), nullptr);
					EXPECT_TRUE(To->AsInteractive()->IsEnabled());
					if (Reached.insert(To).second)
						Open.push_back(To);
				}
			}
			EXPECT_EQ(Reached.size(), Expected->Reached >= 0 ? (size_t)Expected->Reached : Items.size());
			Runtime->PageStack.PopPage(false, 0);
		}

	// The five medals of the mission's end: five copies of the medal.
	OrvelSymbol* Completed = InGame->FindPage(NameHash("P_Completed"));
	std::set<OrvelSymbol*> Medals;
	for (DWORD Medal : {0x41169568u, 0x3611A5FEu, 0xAF18F444u, 0xD81FC4D2u, 0x467B5171u})
	{
		OrvelInstance* Holder = Completed->FindInstance(Medal);
		ASSERT_NE(Holder, nullptr);
		Medals.insert(static_cast<OrvelAreaElement*>(Holder->Element)->Holder.Symbol);
	}
	EXPECT_EQ(Medals.size(), 5u);

	// The cut copy is refused and leaves the runtime as it was.
	{
		FLogLinesCapture Log;
		INT Error = -1;
		EXPECT_EQ(Runtime->OpenDocumentPath(FMenuPath("ORVEL/QOR_Cut.mgb"), &Error), nullptr);
		EXPECT_EQ(Error, 3);
		ASSERT_EQ(Log.Lines.size(), 1u);
		EXPECT_NE(Log.Lines[0].find("QOR_Cut.mgb refused at byte "), std::string::npos) << Log.Lines[0];
	}
	EXPECT_EQ(Runtime->GetDocumentCount(), 2);
	EXPECT_FALSE(UiDocAnyPoolActive());
	EXPECT_EQ(Runtime->FindDocumentByName("QOR_INGAME"), InGame);

	Runtime->CloseDocument(&InGame);
	Runtime->CloseDocument(&Menu);
	EXPECT_EQ(UiDocBlocks(), 0);
	DestroyRuntime();
	{
		TCHAR Line[1024];
		DescribeGameState(Line, sizeof(Line));
		EXPECT_EQ(std::string(Line).find("; menu"), std::string::npos) << Line;
	}
	fs::remove_all(Disc);
}

// A mission's start loads the in-game document, which takes the options
// from the boot copy and applies them: the three volumes (the defaults'
// level 3 of 5 when the boot copy holds none) reach the sound groups while
// the mission plays.
TEST_F(FSampleMenusBootTest, TheMissionsMenusSendTheOptionsVolumesToTheSoundGroups)
{
	bool Checked = false;
	RunChecking(BUILD_Offline, "M01_BEACH.jexmap", Idle(4), 4,
		{{2, [&](UGameEngine* Engine) {
			  Checked = true;
			  ASSERT_NE(GMenuManager, nullptr);
			  EXPECT_EQ(GMenuManager->bInGame, 1);
			  UTumsaAudioSubsystem* Audio = Cast<UTumsaAudioSubsystem>(Engine->Audio);
			  ASSERT_NE(Audio, nullptr);
			  const FLOAT Db = 20.f * std::log10((FLOAT)(OPTIONS_DEFAULT_VOLUME_LEVEL * 20) / 100.f);
			  for (SndVolumeGroup* Group : Audio->VolumeGroups)
			  {
				  ASSERT_NE(Group, nullptr);
				  EXPECT_NEAR(Group->Volume / 65536.f, Db, 0.01f);
			  }
		  }}});
	EXPECT_TRUE(Checked) << LastOutput;
}

// On the menu map the manager's cues find the sample's sound packages
// ("UI" for the keys' cues, "Music" for the menus' music), each sound the
// bank's event of its name; a cue played reaches the sound engine on the
// cues' channel. The pages read the shared texts of "NewLocalize".
TEST_F(FSampleMenusBootTest, TheMenusCuesAndSharedTextsComeFromTheDisc)
{
	auto CueOf = [](const char* Name) -> USound* {
		for (const FMenuManager::FCue& Cue : GMenuManager->Cues)
			if (Cue.Name && !strcmp(Cue.Name, Name))
				return Cue.Sound;
		return nullptr;
	};
	bool Checked = false;
	RunChecking(BUILD_Online, "Menumap0.jexmap", Idle(3), 3,
		{{2, [&](UGameEngine* Engine) {
			  Checked = true;
			  ASSERT_NE(GMenuManager, nullptr);
			  const struct
			  {
				  const char* Cue;
				  const char* Package;
				  const char* Sound;
			  } Cues[] = {{"ActionChoice", "UI", "Click"}, {"Validate", "UI", "Click"}, {"Back", "UI", "Back"}, {"Forward", "UI", "Continue"},
				  {"highlight", "UI", "highlight"}, {"failed", "Music", "mission_failed"}, {"succeed", "Music", "mission_completed"},
				  {"menu", "Music", "menu"}, {"menu_online", "Music", "menu_online"}};
			  for (const auto& C : Cues)
			  {
				  SCOPED_TRACE(C.Cue);
				  USound* Sound = CueOf(C.Cue);
				  ASSERT_NE(Sound, nullptr);
				  EXPECT_STREQ(Sound->GetName(), C.Sound);
				  EXPECT_STREQ(Sound->GetOuter()->GetName(), C.Package);
				  const FSampleSoundEvent* Event = FindSampleSoundEvent(C.Sound, "Fix");
				  ASSERT_NE(Event, nullptr);
				  EXPECT_EQ(Sound->EventId, (INT)Event->Id);
			  }
			  UTumsaAudioSubsystem* Audio = Cast<UTumsaAudioSubsystem>(Engine->Audio);
			  ASSERT_NE(Audio, nullptr);
			  USound* Click = CueOf("Validate");
			  GMenuManager->PlayCue("Validate");
			  bool Playing = false;
			  for (INT i = 0; i < Audio->PlayingSounds.Num; i++)
				  Playing = Playing || Audio->PlayingSounds[i]->Sound == Click;
			  EXPECT_TRUE(Playing);

			  FMenuPage* Page = MenuPageRegistry().Find(NameHash("P_MainMenu"));
			  ASSERT_NE(Page, nullptr);
			  EXPECT_STREQ(Page->GetText("Menu", "CONFIRM"), "Confirm");
			  EXPECT_STREQ(Page->GetText("PopMsg", "POP_QUIT"), "Quit to the main menu?");
			  Page->Release();
		  }}});
	EXPECT_TRUE(Checked) << LastOutput;
}
