// The wargame HUD's texts with buttons: a hint of 400 characters with ten
// glyph codes (button keys) laid out in a 448-unit box and drawn in its two
// passes (glyph pictures, then characters) by DrawTextBoundedWithButtons,
// against the canvas's own DrawTextBounded of the same text without the
// glyph codes. Both queue into the viewport's canvas batcher over a
// recording render interface and flush once a hint.
#include "bench/BenchRatio.h"
#include "devkit/game/GameScriptPackages.h"
#include "devkit/render/FontWriter.h"
#include "engine/framework/Canvas.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "game/hud/WargameHUD.h"
#include "tests/support/MenuCanvasFixture.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{
	struct FGlyphTextBenchHint
	{
		FUiCanvas Engine;
		AWargameHUD* HUD = nullptr;
		std::string WithGlyphs, Plain;

		FGlyphTextBenchHint()
		{
			RegisterGameScriptClasses();
			Engine.Canvas->CurrentFont = BuildBitmapFont(Engine.Pkg, "GlyphBenchFont", FixedCellFontSpec(32, 126, 6, 6));
			Engine.Canvas->DrawStyle = 5;
			HUD = (AWargameHUD*)UObject::ConstructObject(AWargameHUD::GetClassObject(), Engine.Pkg, FName(), 0);
			UTexture* Sheet = (UTexture*)UObject::ConstructObject(UTexture::GetClassObject(), Engine.Pkg, FName(), 0);
			Sheet->Init(64, 64);
			HUD->GlyphTextureA = HUD->GlyphTextureE = Sheet;
			HUD->HUDScaleX = HUD->HUDScaleY = 1.f;
			HUD->ButtonGlyphScaleX = HUD->ButtonGlyphScaleY = 1.f;
			for (INT i = 0; i < 4; i++)
				HUD->ButtonGlyphs.AddItem(FHUDGlyph{0, 12 * i, 32, 12});
			const std::string Sentence = "Press the key to give your squad an order and watch it move ";
			for (INT Key = 0; (INT)Plain.size() < 400; Key++)
			{
				const std::string Part = Sentence.substr(0, 40);
				Plain += Part;
				WithGlyphs += Part;
				if (Key < 10)
				{
					WithGlyphs += "\x1b";
					WithGlyphs += (char)(10 + Key % 4);
				}
			}
			Plain.resize(400);
		}
	};

	FGlyphTextBenchHint& BenchHint()
	{
		static FGlyphTextBenchHint* Hint = new FGlyphTextBenchHint();
		return *Hint;
	}

	void BM_HintWithButtonGlyphs(benchmark::State& State)
	{
		FGlyphTextBenchHint& Hint = BenchHint();
		UCanvas* Canvas = Hint.Engine.Canvas;
		for (auto _ : State)
		{
			for (INT Pass = 1; Pass <= 2; Pass++)
			{
				FLOAT X = 16.f, Y = 20.f, W = 448.f, H = 0.f;
				Hint.HUD->DrawTextBoundedWithButtons(Canvas, Hint.WithGlyphs.c_str(), 1, 0, X, Y, W, 1.f, 1.f, H, Pass);
				benchmark::DoNotOptimize(H);
			}
			Canvas->Batcher->Flush();
			Hint.Engine.Recorder.Reset();
		}
	}
	BENCHMARK(BM_HintWithButtonGlyphs);

	void BM_CanvasDrawTextBoundedHint(benchmark::State& State)
	{
		FGlyphTextBenchHint& Hint = BenchHint();
		UCanvas* Canvas = Hint.Engine.Canvas;
		for (auto _ : State)
		{
			FLOAT X = 16.f, Y = 20.f, W = 448.f, H = 0.f;
			Canvas->DrawTextBounded(Hint.Plain.c_str(), 1, 0, X, Y, W, H, 1.f, 1.f, 0);
			benchmark::DoNotOptimize(H);
			Canvas->Batcher->Flush();
			Hint.Engine.Recorder.Reset();
		}
	}
	BENCHMARK(BM_CanvasDrawTextBoundedHint);
	BENCH_RATIO(BM_HintWithButtonGlyphs, BM_CanvasDrawTextBoundedHint);
} // namespace
