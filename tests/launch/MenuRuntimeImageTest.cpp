// The menu runtime made in the engine heap survives a memory image: its
// singletons, its page stack and its class pools point at the restored
// objects after a restore.
#include "tests/launch/LaunchFixture.h"
#include "launch/MemoryImage.h"
#include "launch/VolatileMemory.h"
#include "ui/base/Renderer.h"
#include "ui/document/FactorySet.h"
#include "ui/document/Page.h"
#include "ui/document/ResourceCache.h"
#include "ui/document/Runtime.h"
#include "ui/document/SystemFactory.h"
#include "ui/host/MenuRuntime.h"
#include "ui/timeline/EasingTable.h"
#include "ui/timeline/Symbol.h"

#include <gtest/gtest.h>

namespace
{
	class FMenuRuntimeImageTest : public FLaunchTest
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

TEST_F(FMenuRuntimeImageTest, SingletonsPagesAndPoolsPointAtTheRestoredRuntime)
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
