// The menu runtime on the host device: made in the engine heap it survives
// a memory image (its singletons, page stack and class pools point at the
// restored objects), and its host files write and read the device's files.
#include "tests/launch/LaunchFixture.h"
#include "launch/MemoryImage.h"
#include "launch/VolatileMemory.h"
#include "ui/base/Renderer.h"
#include "ui/document/FactorySet.h"
#include "ui/document/Page.h"
#include "ui/document/ResourceCache.h"
#include "ui/document/Runtime.h"
#include "ui/document/SystemFactory.h"
#include "core/files/PSPFileManager.h"
#include "ui/host/HostFiles.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuRuntime.h"
#include "ui/timeline/EasingTable.h"
#include "ui/timeline/Symbol.h"

#include <gtest/gtest.h>

namespace
{
	class FMenuHostDeviceTest : public FLaunchTest
	{
	protected:
		void SetUp() override
		{
			FLaunchTest::SetUp();
			UseRoot(DATA_ROOT_Host);
			ASSERT_EQ(AcquireVolatileMemory(1), 0);
		}
		void TearDown() override
		{
			ReleaseVolatileMemory(0);
			FLaunchTest::TearDown();
		}
	};
}

TEST_F(FMenuHostDeviceTest, SingletonsPagesAndPoolsPointAtTheRestoredRuntime)
{
	OrvelRuntime* Runtime = CreateMenuRuntime();
	ASSERT_NE(Runtime, nullptr);
	SetRuntime(Runtime);
	OrvelPage* Page = static_cast<OrvelPage*>(GetFactorySet()->CreateSymbol(ORVEL_SYMBOL_PAGE));
	ASSERT_NE(Page, nullptr);
	Runtime->PageStack.PushPage(Page, true, 0);
	OrvelSymbol::Pool.Reserve(2);
	OrvelSymbol* Pooled = GetFactorySet()->CreateSymbol(ORVEL_SYMBOL_AREA);
	OrvelSymbol::Pool.SetActive(false);
	ASSERT_EQ(OrvelSymbol::Pool.GetBlockCount(), 1);
	ASSERT_EQ((void*)OrvelSymbol::Pool.GetBlock(0).First, (void*)Pooled);
	const void* Factories = GetFactorySet();
	const void* Renderer = GetRenderer();
	const void* Easing = GetEasingTable();
	const void* Cache = GetResourceCache();
	const void* System = GetSystemFactory();

	ASSERT_TRUE(SaveMemoryImage("T_M.MDI"));
	// Everything goes, as at the end of a boot.
	delete Pooled;
	Runtime->PageStack.PopPage(false, 0);
	delete Page;
	DestroyRuntime();
	ASSERT_EQ(GetRuntime(), nullptr);
	ASSERT_EQ(OrvelSymbol::Pool.GetBlockCount(), 0);

	TCHAR Why[128];
	ASSERT_EQ(LoadMemoryImage("T_M.MDI", Why, sizeof(Why)), IMAGE_LOAD_Restored) << Why;
	EXPECT_EQ(GetRuntime(), Runtime);
	EXPECT_EQ((const void*)GetFactorySet(), Factories);
	EXPECT_EQ((const void*)GetRenderer(), Renderer);
	EXPECT_EQ((const void*)GetEasingTable(), Easing);
	EXPECT_EQ((const void*)GetResourceCache(), Cache);
	EXPECT_EQ((const void*)GetSystemFactory(), System);
	EXPECT_EQ(GetRuntime()->PageStack.GetTopPage(false, 0), Page);
	ASSERT_EQ(OrvelSymbol::Pool.GetBlockCount(), 1);
	EXPECT_EQ((void*)OrvelSymbol::Pool.GetBlock(0).First, (void*)Pooled);
	EXPECT_EQ(OrvelSymbol::Pool.GetBlock(0).Live, 1);

	// The restored objects are whole: they go as the runtime's own do.
	delete Pooled;
	EXPECT_EQ(OrvelSymbol::Pool.GetBlockCount(), 0);
	GetRuntime()->PageStack.PopPage(false, 0);
	delete Page;
	DestroyRuntime();
}

// The writer goes through the file manager's writer; what it wrote reads
// back through the host file.
TEST_F(FMenuHostDeviceTest, TheHostWriterWritesWhatTheReaderReads)
{
	PSPFileManager Files;
	struct FKeepFileManager
	{
		FFileManager* Saved = GlobalFileManager;
		~FKeepFileManager() { GlobalFileManager = Saved; }
	} Keep;
	GlobalFileManager = &Files;
	const FMenuPath Path("T_W.TXT");
	FMenuFileWriter Writer;
	ASSERT_EQ(Writer.Open(Path), 1);
	EXPECT_EQ(Writer.Write("menu", 4), 1);
	Writer.Close();
	EXPECT_EQ(Writer.Write("x", 1), 0) << "a closed writer writes nothing";
	EXPECT_EQ(Get(HostDir + "/T_W.TXT"), "menu");

	FMenuFileReader Reader;
	ASSERT_EQ(Reader.Open(Path), 1);
	EXPECT_EQ(Reader.GetSize(), 4);
	char Bytes[6] = {};
	EXPECT_FALSE(Reader.Read(Bytes, 6)) << "two bytes past the end";
	EXPECT_STREQ(Bytes, "menu");
	Reader.Close();

	FMenuPath Outside;
	Outside.Combine(FMenuPath("doc.mgb"), "..\\..\\T_X.TXT");
	EXPECT_EQ(Writer.Open(Outside), 0);
}
