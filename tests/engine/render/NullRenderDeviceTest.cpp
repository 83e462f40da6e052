// The null device: its scratch buffer, and an interface that drops every
// drawing request while the frame code runs through it; only a dynamic
// stream is asked for its vertices.
#include "core/base/OutputDevice.h"
#include "core/config/ConfigCache.h"
#include "core/math/Matrix.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/render/NullRenderDevice.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/render/MaterialFixture.h"
#include "tests/engine/render/RenderTestStreams.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	// Holds the arguments of the latest resize request only, since each call replaces the whole
	// list.
	struct FResizeRecorder : public FClientLink
	{
		std::vector<INT> Calls;
		UBOOL ResizeViewport(UObject* Viewport, DWORD BlitFlags, INT Width, INT Height, INT Flag) override
		{
			// The viewport is reduced to 1 or 0, so the expected list needs no pointer in it.
			Calls = {Viewport ? 1 : 0, (INT)BlitFlags, Width, Height, Flag};
			// Answering 0 lets the resolution test tell the device's own result of 1 from a result
			// merely passed on.
			return 0;
		}
	};

	struct NullRenderDeviceTest : public testing::Test
	{
		UPackage* Pkg = nullptr;
		UNullRenderDevice* Device = nullptr;
		void SetUp() override
		{
			Pkg = StartMaterialTest();
			// Init is not called here. The tests that use the scratch buffer call it themselves,
			// so they can check the sizes it sets.
			Device = (UNullRenderDevice*)UObject::ConstructObject(UNullRenderDevice::GetClassObject(), Pkg, FName("Null", FNAME_Add), 0);
			ASSERT_NE(Device, nullptr);
		}
		void TearDown() override { StopMaterialTest(); }
	};

	// Drives every operation of the interface once, the way a frame's
	// drawing does.
	void DrawAFrame(FRenderInterface* RI, FTestStream& Dynamic, FTestStream& Static, FTestIndexBuffer& Indices)
	{
		const FMatrix& Identity = IdentityMatrix;
		// The dynamic stream is in this list as well. If SetVertexStreams asked its streams
		// anything, the extra questions would turn up in Dynamic.Asked and break the exact
		// comparison in the test.
		FVertexStream* Streams[2] = {&Static, &Dynamic};
		FScreenVertex Out[6] = {};
		const FScreenCorner Corners[4] = {{0, 0, 0, 0}, {10, 0, 1, 0}, {10, 10, 1, 1}, {0, 10, 0, 1}};
		TArray<FSkinBatchRecord> Batches;
		TArray<FMatrix> Bones;
		RI->PushState();
		RI->SetViewport(0, 0, 480, 272);
		RI->Clear(1, 0xFF102030, 1);
		RI->SetCullMode(CM_Clockwise);
		RI->SetAmbientColor(0xFF808080);
		RI->SetLighting(1, 0, 0, 1);
		RI->SetLights(0, nullptr);
		RI->SetDistanceFog(1, 0xFF000000, 100.f, 2000.f);
		RI->SetZoneFogRange(1.f, 2.f);
		RI->SetTransform(TT_World, Identity);
		RI->SetMaterial(nullptr);
		RI->SetRenderModeState(1);
		EXPECT_EQ(RI->SetVertexStreams(FVertexStreamList{2, Streams}), 0);
		EXPECT_EQ(RI->SetStaticStream(&Static), 0);
		EXPECT_EQ(RI->SetIndexBuffer(&Indices, 4), 0);
		EXPECT_EQ(RI->SetDynamicIndexBuffer(&Indices, 4), 0);
		RI->SetIndexSource(&Indices, 1);
		// The one call here that reads a resource: it asks the stream for its size, then has it
		// write its vertices into the device's scratch buffer.
		EXPECT_EQ(RI->SetDynamicStream(&Dynamic), 0);
		EXPECT_EQ(RI->SetStreamVertices(&Static), 0);
		RI->DrawPrimitive(PT_TriangleList, 0, 2, 0, 3);
		RI->DrawPrimitiveRaw(PT_TriangleFan, 0x19F, 2);
		RI->DrawDynamic2D(PT_SpriteList, 0, 1, 0, 1);
		RI->DrawPatchStrip(0, 4);
		RI->DrawSkinnedBatch(Batches, Bones);
		RI->BuildSpriteVertices(0xFFFFFFFF, Out, Corners, 0.f);
		RI->BuildQuadVertices(0xFFFFFFFF, Out, Corners, 0.f);
		RI->BuildTriangleVertices(0xFFFFFFFF, Out, Corners, 0.f);
		RI->CallGlowList();
		RI->CallSharedAndBufferList();
		RI->CallSoftenDownsampleList();
		RI->CallSoftenCompositeList();
		RI->CallDisplayedBufferList();
		RI->CallCachedList();
		RI->CallCachedListNoCull();
		RI->ClearLights();
		RI->UseRawProjection();
		RI->UseAdjustedProjection();
		RI->ResetRenderState();
		RI->SetFullScreenTarget();
		RI->SetHalfSizeTarget();
		// The two target calls answer differently for null: the query gives 0 and the selection
		// gives 1.
		EXPECT_EQ(RI->QueryRenderTarget(0, nullptr), 0);
		EXPECT_EQ(RI->SelectRenderTarget(nullptr), 1u);
		RI->PopState();
	}
}

TEST_F(NullRenderDeviceTest, LockHandsOutOneInterfaceThatDropsEveryDrawingRequest)
{
	// Init gives the scratch buffer its 65536 bytes, which the dynamic stream is later written
	// into.
	ASSERT_EQ(Device->Init(), 1u);
	FRenderInterface* RI = Device->Lock(nullptr, nullptr, nullptr);
	ASSERT_NE(RI, nullptr);
	// The second Lock comes without an Unlock in between and still returns the same pointer.
	EXPECT_EQ(Device->Lock(nullptr, nullptr, nullptr), RI) << "the same interface every frame";

	// Both streams are far smaller than the scratch buffer, so drawing the frame must leave its
	// size at 65536.
	FTestStream Dynamic(64), Static(32);
	FTestIndexBuffer Indices;
	Indices.Indices = {0, 1, 2};
	DrawAFrame(RI, Dynamic, Static, Indices);
	Device->Unlock(RI);
	Device->Present(nullptr);

	// The comparison covers order and number: the size is asked before the data, and each just
	// once in the whole frame.
	EXPECT_EQ(Dynamic.Asked, (std::vector<std::string>{"GetSize", "GetStreamData"})) << "the dynamic stream writes its vertices";
	EXPECT_TRUE(Static.Asked.empty());
	EXPECT_TRUE(Indices.Asked.empty()) << "not even the dynamic index buffer is asked for its indices";
	EXPECT_EQ(Device->ScratchBuffer.Num, 65536);
	// Only the first 64 bytes belong to the stream, so the rest of the buffer is not compared.
	EXPECT_EQ(memcmp(Device->ScratchBuffer.GetData(), Dynamic.Bytes.data(), 64), 0);
}

TEST_F(NullRenderDeviceTest, ScratchBufferGrowsForBigStreamsAndNeverShrinks)
{
	ASSERT_EQ(Device->Init(), 1u);
	EXPECT_EQ(Device->ScratchBuffer.Num, 65536);
	// The allocation is 8 bytes larger than the used size, here and after growing: 65536 + 8 =
	// 65544 and 70000 + 8 = 70008.
	EXPECT_EQ(Device->ScratchBuffer.Max, 65544);
	FRenderInterface* RI = Device->Lock(nullptr, nullptr, nullptr);
	// One size lies above the initial 65536 bytes and the other well below it, so the first has to
	// grow the buffer and the second has to leave it alone.
	FTestStream Big(70000), Small(100);
	RI->SetDynamicStream(&Big);
	EXPECT_EQ(Device->ScratchBuffer.Num, 70000);
	EXPECT_EQ(Device->ScratchBuffer.Max, 70008);
	EXPECT_EQ(memcmp(Device->ScratchBuffer.GetData(), Big.Bytes.data(), 70000), 0);
	// The 100 bytes fit into the grown buffer, and Num stays at the largest size so far instead of
	// following the current stream.
	RI->SetDynamicStream(&Small);
	EXPECT_EQ(Device->ScratchBuffer.Num, 70000);
	// A second Init starts the buffer over.
	ASSERT_EQ(Device->Init(), 1u);
	// Growth lasts only until the next Init, which brings back both the used size and the
	// allocation.
	EXPECT_EQ(Device->ScratchBuffer.Num, 65536);
	EXPECT_EQ(Device->ScratchBuffer.Max, 65544);
}

TEST_F(NullRenderDeviceTest, ResolutionCommandsAndRecord)
{
	FResizeRecorder Recorder;
	// The link keeps a pointer to a local object, so it is cleared again before the recorder goes
	// out of scope.
	SetClientLink(&Recorder);
	// The device stands in as the viewport. The recorder looks only at whether the pointer is
	// null, so the object's type plays no part.
	EXPECT_EQ(Device->SetResolution(Device, 480, 272, 1, 2), 1u) << "succeeds whatever the viewport answers";
	SetClientLink(nullptr);
	// Width and height arrive unchanged, while the 2 passed as the last argument does not appear
	// in the recorded call.
	EXPECT_EQ(Recorder.Calls, (std::vector<INT>{1, 16, 480, 272, 1}));

	EXPECT_EQ(Device->Exec("PSPToggle Terrain", *GlobalLog), 0u) << "no command is the null device's";
	EXPECT_EQ(Device->NullDeviceQuery(), 1);
	FRenderDeviceRecord* Record = Device->GetDeviceRecord();
	ASSERT_NE(Record, nullptr);
	// A second request returns the same record, not a fresh copy.
	EXPECT_EQ(Record, Device->GetDeviceRecord());
	EXPECT_EQ(Record->Address, 0u);
	const INT Expected[6] = {1, 65535, 65535, 0, 1, 0};
	for (INT i = 0; i < 6; i++)
		EXPECT_EQ(Record->Values[i], Expected[i]) << i;
}

// The configuration the base declares reaches every device from its own
// section, also when the classes come with their script part.
TEST(RenderDeviceConfig, DeviceReadsTheBaseConfigurationFromItsSection)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	FMemoryFileManager& Files = PackageFiles();
	// Just four of the eight config properties are given here. SuperHighDetailActors is left out,
	// so the check for 0 below shows that a missing key switches nothing on.
	Files.SetFile("Sys.ini", "[Engine.NullRenderDevice]\nHighDetailActors=True\nDescription=No drawing\nDescFlags=5\nUseStencil=True\n");
	// Both globals are process-wide and are put back at the end, so later tests don't read these
	// memory files.
	FFileManager* SavedPlatform = PlatformFileManager;
	FConfigCache* SavedCache = GlobalConfigCache;
	// The file manager is swapped before the cache is initialised, because Init gets bare file
	// names and has to find them among the memory files.
	PlatformFileManager = &Files;
	FConfigCache* Cache = CreateConfigCacheIni();
	ASSERT_NE(Cache, nullptr);
	Cache->Init("Sys.ini", "Usr.ini", 0);
	GlobalConfigCache = Cache;

	std::vector<std::string> Names;
	for (FFieldIterator It(UNullRenderDevice::GetClassObject()); It; ++It)
		if ((*It)->PropFlags & PF_Config)
			Names.push_back((*It)->GetName());
	// Sorting makes the check independent of the order of iteration. A vector keeps duplicates, so
	// a property declared twice would fail it.
	std::sort(Names.begin(), Names.end());
	EXPECT_EQ(Names, (std::vector<std::string>{"DescFlags", "Description", "DetailTextures", "HighDetailActors", "Projectors", "SuperHighDetailActors", "UseCompressedLightmaps", "UseStencil"})) << "inherited, each once";

	UNullRenderDevice* Device = (UNullRenderDevice*)UObject::ConstructObject(UNullRenderDevice::GetClassObject(), UObject::GetTransientPackage(), FName("Configured", FNAME_Add), 0);
	ASSERT_NE(Device, nullptr);
	// The values are loaded by an explicit call, after the cache with the test's section has
	// become the global one.
	Device->LoadConfig();
	EXPECT_EQ(Device->HighDetailActorsWord, 1u) << "each bool in its own word, mask 1";
	EXPECT_EQ(Device->SuperHighDetailActorsWord, 0u);
	EXPECT_STREQ(*Device->Description, "No drawing");
	EXPECT_EQ(Device->DescFlags, 5);
	EXPECT_EQ(Device->UseStencilWord, 1u);

	// The global is restored before the cache is deleted, so it never points at a freed object.
	GlobalConfigCache = SavedCache;
	PlatformFileManager = SavedPlatform;
	delete Cache;
	// This test has no fixture, so it shuts the package system down itself, after the last use of
	// its objects.
	StopPackageSystem();
}
