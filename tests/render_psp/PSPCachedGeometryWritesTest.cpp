// Vertices written into the display-list cache while frames run (the HUD's
// sprites, which recorded lists read where they lie): the list of the frame
// before, which the graphics engine may still be running, never sees what
// the next frame writes; each list is handed over with what was written up
// to the end of its own frame; without an open frame the write waits and
// goes in place after what was held; a held write whose arenas are lent
// away or set afresh is dropped.
#include "engine/framework/HudSpriteLink.h"
#include "engine/render/RenderInterface.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeRun.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPCachedGeometryWrites.h"
#include "tests/render_psp/PSPDeviceFixture.h"

#include <cstring>
#include <vector>

namespace
{
	class FHeldWriteSpriteTables : public FHudSpriteLink
	{
	public:
		FHudSpriteTable Table;
		FHudSpriteTable GetSpriteTable(INT Which) override { return Which == 0 ? Table : FHudSpriteTable(); }
	};

	// The quad sprite's first vertex X as each frame list was handed to the
	// graphics engine.
	std::vector<SWORD> GHeldWriteXAtHandOver;
	const FScreenVertex* GHeldWriteWatched = nullptr;
	DWORD GHeldWriteFrameLists[2] = {};

	void NoteHeldWriteHandOver(uint32_t Start, uint32_t)
	{
		const DWORD Cached = Start & ~UNCACHED_ALIAS_BIT;
		for (DWORD List : GHeldWriteFrameLists)
			if (GHeldWriteWatched && Cached == (List & ~UNCACHED_ALIAS_BIT))
				GHeldWriteXAtHandOver.push_back(GHeldWriteWatched->X);
	}

	struct PSPCachedGeometryWritesTest : public FPSPDeviceFixture
	{
		FPSPDisplayListCache* Cache = nullptr;
		FHudSprite Sprite;
		FHudSpriteEntry Entry;
		FHeldWriteSpriteTables Link;
		FScreenVertex* Vertices = nullptr;

		void SetUp() override
		{
			FPSPDeviceFixture::SetUp();
			Cache = CreateDisplayListCache();
			ASSERT_NE(Cache, nullptr);
			Sprite.X[0] = 10.f;
			Sprite.X[2] = 40.f;
			Sprite.Y[2] = 30.f;
			Entry = {&Sprite, 1, 0};
			Link.Table = {&Entry, 1};
			SetHudSpriteLink(&Link);
			Cache->RecordHudSprites();
			Cache->RelocateAll();
			ASSERT_NE(Sprite.CacheRecord, nullptr);
			Vertices = (FScreenVertex*)PlatformPtr(Sprite.CacheRecord->VertexAddress);
			ASSERT_TRUE(IsCachedGeometry(Vertices, 6 * sizeof(FScreenVertex)));
			ASSERT_EQ(Vertices[0].X, 10);
		}
		void TearDown() override
		{
			PlatformGeSetRunObserver(nullptr);
			GHeldWriteWatched = nullptr;
			SetHudSpriteLink(nullptr);
			EngineDelete(Sprite.CacheRecord);
			ForgetDisplayListCache();
			EngineDelete(Cache);
			FPSPDeviceFixture::TearDown();
		}
		// The canvas's rotated-icon write: a quad at X.
		void WriteQuadAt(FLOAT X)
		{
			const FScreenCorner Corners[4] = {{X, 0.f, 0.f, 0.f}, {X + 8.f, 0.f, 8.f, 0.f}, {X + 8.f, 8.f, 8.f, 8.f}, {X, 8.f, 0.f, 8.f}};
			RI->BuildQuadVertices(0xFFFFFFFF, Vertices, Corners, 0.f);
		}
		void CallSpriteList()
		{
			RI->SetCachedListOffset(Sprite.CacheRecord->DrawOffset);
			RI->CallCachedList();
		}
	};
} // namespace

TEST_F(PSPCachedGeometryWritesTest, AListInFlightNeverSeesTheNextFramesWrites)
{
	GHeldWriteFrameLists[0] = GEFrameListAddress(0);
	GHeldWriteFrameLists[1] = GEFrameListAddress(1);
	GHeldWriteWatched = Vertices;
	PlatformGeSetRunObserver(NoteHeldWriteHandOver);
	GHeldWriteXAtHandOver.clear();
	const FCachedGeometryWriteCounts Before = CachedGeometryWriteCounts();

	// Frame 1 writes the quad at 100 and calls the sprite's list; frame 2,
	// while frame 1's list may run, writes it at 200; frame 3 at 300.
	const FLOAT Positions[3] = {100.f, 200.f, 300.f};
	for (INT Frame = 0; Frame < 3; Frame++)
	{
		Lock();
		// The frame start handed the last frame's list over with that
		// frame's write landed.
		EXPECT_EQ(Vertices[0].X, Frame == 0 ? 10 : (SWORD)Positions[Frame - 1]) << Frame;
		WriteQuadAt(Positions[Frame]);
		WriteQuadAt(Positions[Frame] + 1.f); // the last write of a frame counts
		WriteQuadAt(Positions[Frame]);
		CallSpriteList();
		EXPECT_EQ(Vertices[0].X, Frame == 0 ? 10 : (SWORD)Positions[Frame - 1]) << "the list in flight reads these vertices: frame " << Frame;
		EXPECT_EQ(HeldCachedGeometryWrites(), 3);
		Unlock();
	}
	Lock();
	Unlock();
	// Each frame's list met its own frame's vertices when it was handed
	// over (the first hand-over is the frame before the first write).
	ASSERT_GE(GHeldWriteXAtHandOver.size(), 4u);
	const size_t First = GHeldWriteXAtHandOver.size() - 4;
	EXPECT_EQ(GHeldWriteXAtHandOver[First], 10);
	for (INT Frame = 0; Frame < 3; Frame++)
		EXPECT_EQ(GHeldWriteXAtHandOver[First + 1 + Frame], (SWORD)Positions[Frame]) << Frame;
	const FCachedGeometryWriteCounts After = CachedGeometryWriteCounts();
	EXPECT_EQ(After.Held - Before.Held, 9u);
	EXPECT_EQ(After.Landed - Before.Landed, 9u);
	EXPECT_EQ(After.Waited - Before.Waited, 0u);
	// The whole quad, colour and corner order as the canvas asks.
	EXPECT_EQ(Vertices[1].X, 308);
	EXPECT_EQ(Vertices[2].Y, 8);
	EXPECT_EQ(Vertices[5].X, 300);
	EXPECT_EQ(Vertices[5].Y, 8);
	EXPECT_EQ(Vertices[0].Color, 0xFFFF);
}

TEST_F(PSPCachedGeometryWritesTest, OutsideAFrameTheWriteWaitsAndFollowsWhatWasHeld)
{
	Lock();
	WriteQuadAt(100.f);
	Unlock();
	// No frame open: nothing can hold the write, and the one held lands
	// first.
	const FCachedGeometryWriteCounts Before = CachedGeometryWriteCounts();
	WriteQuadAt(200.f);
	EXPECT_EQ(Vertices[0].X, 200);
	EXPECT_EQ(HeldCachedGeometryWrites(), 0);
	const FCachedGeometryWriteCounts After = CachedGeometryWriteCounts();
	EXPECT_EQ(After.Waited - Before.Waited, 1u);
	EXPECT_EQ(After.Landed - Before.Landed, 1u);
	Lock();
	EXPECT_EQ(Vertices[0].X, 200) << "nothing older lands over it";
	Unlock();

	// A host buffer is written at once.
	FScreenVertex Host[6] = {};
	const FScreenCorner Corners[4] = {{5.f, 6.f, 0.f, 0.f}, {7.f, 6.f, 0.f, 0.f}, {7.f, 8.f, 0.f, 0.f}, {5.f, 8.f, 0.f, 0.f}};
	Lock();
	RI->BuildQuadVertices(0, Host, Corners, 0.f);
	EXPECT_EQ(Host[0].X, 5);
	EXPECT_EQ(HeldCachedGeometryWrites(), 0);
	Unlock();
}

TEST_F(PSPCachedGeometryWritesTest, AHeldWriteIsDroppedWhenTheArenasAreLentOrSetAfresh)
{
	// A suspend lends the volatile block (which may hold the arenas) away;
	// a resume gives the cache its arenas afresh (here at the same place).
	const struct
	{
		const char* Event;
		void (*Run)(FPSPDisplayListCache*);
	} Cases[] = {
		{"suspend", [](FPSPDisplayListCache* C) { C->PointTexturesAtPlaceholder(); }},
		{"resume", [](FPSPDisplayListCache* C) { C->SetArenas((BYTE*)PlatformPtr(C->VertexStart), (BYTE*)PlatformPtr(C->TextureStart)); }},
	};
	for (const auto& Case : Cases)
	{
		const SWORD Kept = Vertices[0].X;
		Lock();
		WriteQuadAt(100.f);
		ASSERT_EQ(HeldCachedGeometryWrites(), 1) << Case.Event;
		const FCachedGeometryWriteCounts Before = CachedGeometryWriteCounts();
		Case.Run(Cache);
		EXPECT_EQ(HeldCachedGeometryWrites(), 0) << Case.Event;
		EXPECT_EQ(CachedGeometryWriteCounts().Dropped - Before.Dropped, 1u) << Case.Event;
		Unlock();
		Lock();
		EXPECT_EQ(Vertices[0].X, Kept) << "the dropped write never lands: " << Case.Event;
		Unlock();
	}
}
