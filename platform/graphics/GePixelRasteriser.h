#pragma once
#include "platform/graphics/GeFragment.h"
#include "platform/graphics/GeRasteriser.h"
#include "platform/graphics/GeTileBatch.h"
#include "platform/graphics/GeTextureUnit.h"
#include "platform/graphics/GeTriangleSetup.h"

#include <cmath>
#include <cstdint>
#include <memory>


// The engine's own rasteriser: turns screen-space primitives into
// fragments for the pixel stage (GeFragment.h) and writes them into the
// frame and depth buffers the registers name.
//
// - Positions are taken to 1/16 pixel; a pixel is covered when its centre
//   is, and a centre on an edge belongs to the triangle only on a top or
//   left edge.
// - Texture coordinates are interpolated perspective-correct, colours,
//   depth and fog linearly in screen space.
// - The level of detail is worked out once per primitive, at its centre,
//   as the level mode says: automatic (log2 of the larger texel step per
//   pixel) plus the bias, the bias alone, or the bias plus log2 of the
//   slope times W.
// - Sprites cover [min x, max x) x [min y, max y); lines take every pixel
//   from the first end up to, not including, the second; a point takes the
//   pixel it lies in.
// - Everything drawn is told to the texture unit before its next texture
//   is bound, so a surface can be drawn and sampled at once.
class FGePixelRasteriser : public FGeRasteriser
{
public:
	void DrawPoint(const FGeState& State, const FGeScreenVertex& A) override;
	void DrawLine(const FGeState& State, const FGeScreenVertex& A, const FGeScreenVertex& B) override;
	void DrawTriangle(const FGeState& State, const FGeScreenVertex& A, const FGeScreenVertex& B, const FGeScreenVertex& C) override;
	void DrawSprite(const FGeState& State, const FGeScreenVertex& A, const FGeScreenVertex& B) override;
	bool SetsUpTriangles() const override { return true; }
	void DrawSetUpTriangles(const FGeState& State, const FGeSetUpTriangles& Triangles) override;
	void FlushTextures() override;
	void ListStarted() override;
	void MemoryWritten(uint32_t Address, uint32_t Size) override;
	void MemoryRead(uint32_t Address, uint32_t Size) override;
	void Finish() override;

	FGePixelRasteriser();
	~FGePixelRasteriser() override;

private:
	FGeTextureUnit Texture;
	// The columns of the sprite being drawn.
	std::unique_ptr<FGeSpriteTexels> SpriteTexels = std::make_unique<FGeSpriteTexels>();
	// Triangles and sprites whose spans wait for the pixel workers, when
	// there are several: the batch being filled, and those handed to the
	// workers, oldest first (each shaded after the one before, band by
	// band: FGeTileBatch::Start), with the ones through kept for later;
	// whether the batch being filled must wait for every band of those out
	// (it reads what they draw); the bytes the standing triangle texture is
	// read from.
	static constexpr int OUT = 3;
	std::unique_ptr<FGeTileBatch> Batch, Out[OUT];
	int OutFirst = 0, OutCount = 0;
	std::vector<std::unique_ptr<FGeTileBatch>> Spare;
	bool BatchAfterAll = false;
	// The last batched primitive's prepared spans.
	std::unique_ptr<FGePreparedSpans> Prepared;
	uint64_t StandingLo = 0, StandingHi = 0;
	// Whether none of the batches out writes those bytes: looked at once
	// for the standing texture while no batch goes out (those out draw
	// nothing more, and one taken back leaves fewer), not for each of its
	// triangles.
	bool StandingClearOfOut = false;
	// Whether the prepared spans (and the setup the batch keeps for them)
	// stand for the next set-up triangle that joins the batch: a triangle
	// prepared them and joined it, and nothing they were prepared from has
	// changed since (the decoded setup, the texture unit, the batch). The
	// next one takes them as they are when it is textured or not as that
	// one was, at the same level of detail and with the same secondary
	// colour's flag (with fog off, the routine's choice reads nothing else
	// of a triangle's interpolants).
	bool PreparedStands = false, PreparedTextured = false, PreparedSecondary = false;
	uint32_t PreparedLod = 0;
	// Graphics memory written since the texture unit was last told.
	uint32_t WrittenFirst = 0, WrittenEnd = 0;
	// The setup last decoded, for the state and revision it was decoded
	// at; while they stay, the next primitive takes it as it is, and a
	// triangle takes the texture the last triangle bound straight from
	// memory (nothing else bound since).
	const FGeState* SetupState = nullptr;
	uint64_t SetupRevision = 0;
	bool SetupThrough = false, SetupDrawable = false, TriangleTextureStands = false;
	FGeFragmentSetup Setup;

	void NoteWritten(uint32_t First, uint32_t End);
	// PlatformGeFragmentSetup for the state's registers, decoded once while
	// they stay (false when nothing can be drawn), or taken as Decoded
	// was decoded for them; PrepareSetup copies it.
	bool UpdateSetup(const FGeState& State, const FGeFragmentSetup* Decoded = nullptr, bool Drawable = false);
	bool PrepareSetup(const FGeState& State, FGeFragmentSetup* F);
	// Whether the setup's primitives may wait in a batch, and whether the
	// primitive's spans do (the batch is handed to the workers first when
	// the primitive draws elsewhere, or it is full).
	bool Batchable(const FGeFragmentSetup& F);
	bool StartBatched(const FGeFragmentSetup& F, bool CanBatch);
	// The batch to the workers (once they are through the oldest out, when
	// OUT are).
	void StartShading();
	// Whether a batch out writes into [Lo, Hi) (28-bit).
	bool OutWrites(uint64_t Lo, uint64_t Hi) const;
	// The oldest batch out, once the workers are through it (Block waits
	// for that), emptied for later; false when it stays out.
	bool TakeBack(bool Block);
	// Until the workers are through every batch handed on.
	void WaitForWorkers();
	// Shades the primitive's spans (rows FirstRow to LastRow), or puts
	// them in the batch (held, with Hold, where they lie: FGeTileBatch::Add;
	// true then); notes what they write.
	bool Shade(const FGeState& State, const FGeFragmentSetup& F, const FGeInterpolants& I, const FGeSpriteTexels* Sprite, const FGeSpan* Spans, int Count, int FirstRow, int LastRow, bool Batched, FGeSetupHold* Hold = nullptr, bool Plain = false);
	// A set-up triangle through the setup UpdateSetup left: bound, then
	// shaded or batched.
	void DrawSetUp(const FGeState& State, const FGeTriangleSetup& Setup, bool CanBatch, FGeSetupHold* Hold);
	static void EntryChanging(void* Rasteriser);
	void TellTextureUnit();
	// Binds the texture unless the primitive clears or texturing is off;
	// a primitive that samples at Lod only between T = TFirst and TLast
	// says so.
	bool BindTexture(const FGeState& State, const FGeFragmentSetup& F, float Lod = NAN, float TFirst = NAN, float TLast = NAN);
	// Points and lines: the fragment setup and the texture once for the
	// primitive, then each pixel.
	bool PixelSetup(const FGeState& State, FGeFragmentSetup* F, bool* Batched);
	void DrawPixel(const FGeState& State, FGeFragmentSetup& F, const FGeScreenVertex& V, bool Batched);
};
