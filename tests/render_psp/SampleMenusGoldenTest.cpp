// The sample disc's menu pages through the console render device as the
// menu manager draws them: the documents, their font and pictures as the
// sample writes them, the page pushed and opened, then the page stack
// drawn through the viewport's canvas batcher and the menus' final blend
// after the depth clear, flushed, presented and read back, and compared
// with its picture under tests/render_psp/golden (QOR_GOLDEN_UPDATE=1
// writes them afresh).
#include "devkit/menu/MenuDocumentWriter.h"
#include "devkit/menu/MenuFontWriter.h"
#include "devkit/menu/SampleMenus.h"
#include "engine/framework/Canvas.h"
#include "platform/Display.h"
#include "tests/render_psp/PSPDrawFixture.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/MenuCanvasFixture.h"
#include "tests/support/MenuMemoryFiles.h"
#include "ui/base/DrawContext.h"
#include "ui/base/Listener.h"
#include "ui/base/NameHash.h"
#include "ui/control/ControlKeys.h"
#include "ui/control/EditBoxElement.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Path.h"
#include "ui/document/Project.h"
#include "ui/host/MenuFont.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuRuntime.h"
#include "ui/timeline/InteractiveInstance.h"

#include <string>

namespace
{
	class SampleMenusGoldenTest : public PSPDrawTest
	{
	protected:
		// The page shown alone on the stack, its opening played out.
		void ShowSamplePage(FUiMemoryRuntime& Host, OrvelPage* Page)
		{
			OrvelPageStack& Stack = Host.Runtime->PageStack;
			while (Stack.GetEntryCount() > 0)
				Stack.PopPage(false, 0);
			Stack.PushPage(Page, true, 0);
			Page->ResetFocus();
			for (INT Step = 0; Step < 12 && Page->IsPlaying(); Step++)
				Stack.Update(33);
		}

		// The menu manager's draw: the depth buffer cleared to 0, the
		// viewport's batcher prepared, the page stack drawn, the batch
		// flushed.
		DWORD DrawSamplePages(FUiCanvas& Engine, FUiMemoryRuntime& Host)
		{
			return DrawScreenFrame(0xFF000000, [&] {
				RI->ClearTarget(0, 0, 1, 0);
				Engine.Canvas->Update();
				GetDrawContext()->StartFrame();
				Host.Runtime->PageStack.Draw();
				Engine.Canvas->FlushBatcher();
			});
		}
	};

	std::string SampleMenuFileKey(const char* Name)
	{
		const FMenuPath Path(Name);
		return OrvelPathText(&Path).c_str();
	}

	void SendSampleMenuKey(OrvelPage* Page, DWORD Code, char16_t Character = 0)
	{
		OrvelEvent Event;
		Event.Code = Code;
		Event.Character = Character;
		Page->KeyDown(&Event);
		Page->KeyUp(&Event);
	}
}

TEST_F(SampleMenusGoldenTest, BootMainKeyboardAndPausePages)
{
	FUiCanvas Engine(RI);
	FUiMemoryRuntime Host;
	Host.Runtime->SetHostContext(Engine.Viewport);
	ASSERT_TRUE(BuildSampleMenuFontPages(Engine.Pkg));
	ASSERT_TRUE(BuildSampleMenuPictures(Engine.Pkg, MENU_DOC_MAIN));
	ASSERT_TRUE(BuildSampleMenuPictures(Engine.Pkg, MENU_DOC_INGAME));
	// The font as the documents name it: beside them.
	Host.Files->Files["ORVEL\\Menu.mft"] = WriteMenuFontFile(SampleMenuFont());
	Host.Files->Files[SampleMenuFileKey("ORVEL/QOR_Menu.mgb")] = WriteMenuDocument(SampleMenuDocument(MENU_DOC_MAIN));
	Host.Files->Files[SampleMenuFileKey("ORVEL/QOR_INGAME.mgb")] = WriteMenuDocument(SampleMenuDocument(MENU_DOC_INGAME));
	INT Error = -1;
	OrvelProject* Menu = Host.Runtime->OpenDocumentPath(FMenuPath("ORVEL/QOR_Menu.mgb"), &Error);
	ASSERT_EQ(Error, 0);
	ASSERT_NE(Menu, nullptr);
	OrvelProject* InGame = Host.Runtime->OpenDocumentPath(FMenuPath("ORVEL/QOR_INGAME.mgb"), &Error);
	ASSERT_EQ(Error, 0);
	ASSERT_NE(InGame, nullptr);
	for (OrvelProject* Document : {Menu, InGame})
	{
		ASSERT_EQ(Document->GetSharedResourceCount(), 1);
		const FMenuFont* Font = static_cast<const FMenuFont*>(Document->GetSharedResource(0));
		ASSERT_NE(Font->PageTextures, nullptr);
		ASSERT_NE(Font->PageTextures[0], nullptr);
	}

	// The boot page: its decoration and the title texts.
	ShowSamplePage(Host, static_cast<OrvelPage*>(Menu->FindPage(NameHash("P_MemoryCard"))));
	CompareFrameWithGolden(EDRAM_BASE + DrawSamplePages(Engine, Host), QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "sample_menu_memory_card");

	// The main menu with the arrow moved down once: its second item lit.
	OrvelPage* Main = static_cast<OrvelPage*>(Menu->FindPage(NameHash("P_MainMenu")));
	ShowSamplePage(Host, Main);
	SendSampleMenuKey(Main, ORVEL_KEY_DOWN);
	ASSERT_NE(Main->GetFocus(), nullptr);
	EXPECT_EQ(Main->GetFocus()->Id, 0xC6E6D295u);
	Host.Runtime->PageStack.Update(33);
	CompareFrameWithGolden(EDRAM_BASE + DrawSamplePages(Engine, Host), QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "sample_menu_main_second_item");

	// The keyboard with three characters typed into the name; a name holds
	// twelve, so a thirteenth is refused.
	OrvelPage* Keyboard = static_cast<OrvelPage*>(Menu->FindPage(NameHash("P_CreateProfile")));
	ShowSamplePage(Host, Keyboard);
	OrvelInstance* Name = Keyboard->FindInstance(NameHash("Title"));
	ASSERT_NE(Name, nullptr);
	OrvelEditBoxElement* Edit = static_cast<OrvelEditBoxElement*>(Name->Element);
	Keyboard->SetFocus(Name);
	for (char16_t Character : std::u16string(u"JOE"))
		SendSampleMenuKey(Keyboard, ORVEL_KEY_CHARACTER, Character);
	EXPECT_EQ(std::u16string(Edit->GetText().c_str()), u"JOE");
	Keyboard->SetFocus(Keyboard->FindInstance(NameHash("A")));
	Host.Runtime->PageStack.Update(33);
	CompareFrameWithGolden(EDRAM_BASE + DrawSamplePages(Engine, Host), QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "sample_menu_keyboard_three_typed");
	Keyboard->SetFocus(Name);
	for (char16_t Character : std::u16string(u"SMITHWARDEN"))
		SendSampleMenuKey(Keyboard, ORVEL_KEY_CHARACTER, Character);
	EXPECT_EQ(std::u16string(Edit->GetText().c_str()), u"JOESMITHWARD");

	// The pause page with its first item, RESUME, focused.
	ShowSamplePage(Host, static_cast<OrvelPage*>(InGame->FindPage(NameHash("P_Pause"))));
	CompareFrameWithGolden(EDRAM_BASE + DrawSamplePages(Engine, Host), QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, "sample_menu_pause");

	while (Host.Runtime->PageStack.GetEntryCount() > 0)
		Host.Runtime->PageStack.PopPage(false, 0);
	Host.Runtime->CloseDocument(&InGame);
	Host.Runtime->CloseDocument(&Menu);
}
