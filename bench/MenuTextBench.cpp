// The menus' texts: a page of twelve text lines laid out and drawn by the
// runtime's text elements through the game's menu font (glyph tiles on the
// viewport's canvas batcher through the menus' final blend), against the
// batcher's own DrawString of the same strings in an engine font of the
// same glyph sizes. Both queue into one batcher over a recording render
// interface and flush once a page.
#include "bench/BenchRatio.h"
#include "devkit/menu/MenuFontWriter.h"
#include "devkit/render/FontWriter.h"
#include "engine/framework/Canvas.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/Font.h"
#include "tests/support/MenuCanvasFixture.h"
#include "tests/support/MenuMemoryFiles.h"
#include "ui/base/DrawContext.h"
#include "ui/document/TextStyle.h"
#include "ui/element/BoxVisual.h"
#include "ui/host/MenuFont.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuRuntime.h"
#include "ui/text/Text.h"
#include "ui/text/TextConversions.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{
	const char* const PageLines[12] = {"CAMPAIGN", "Continue the last mission", "New campaign", "Load a saved game",
		"Multiplayer", "Options: sound, controls and display", "Profile: RIFLEMAN 1944", "Extras and credits",
		"Select with X, back with O", "Mission 01: the beach at dawn", "Difficulty: veteran", "Quit to the title screen"};

	// The engine side, the runtime, the menu font and the page's texts.
	struct FMenuTextBenchPage
	{
		FUiCanvas Engine;
		FUiMemoryRuntime Host;
		FMenuFont Font;
		OrvelTextStyle Style;
		std::vector<std::unique_ptr<OrvelText>> Texts;
		UFont* EngineFont = nullptr;

		FMenuTextBenchPage()
		{
			Host.Runtime->SetHostContext(Engine.Viewport);
			BuildGridMenuFontPage(Engine.Pkg, "MENU\\Menu.mft", 0, 128, 8);
			Host.Files->Files["MENU\\Menu.mft"] = WriteMenuFontFile(GridMenuFontSpec(MenuFontAscii(), 144, 8, 128));
			FMenuPath Path("MENU\\Menu.mft");
			Font.Load(&Path, "Menu", nullptr);
			Style.Name = "Body";
			Style.Font = &Font;
			for (INT Line = 0; Line < 12; Line++)
			{
				auto Text = std::make_unique<OrvelText>();
				auto* Visual = new OrvelTextVisual();
				Visual->Box = {20, 460, (SWORD)(20 + Line * 20), (SWORD)(36 + Line * 20)};
				Visual->FontHeight = 8.f;
				Text->Visual = Visual;
				Text->Style = &Style;
				Text->SetTextFromNarrow(PageLines[Line]);
				Texts.push_back(std::move(Text));
			}
			FBitmapFontSpec Spec = FixedCellFontSpec(32, 126, 6, 6);
			EngineFont = BuildBitmapFont(Engine.Pkg, "BenchFont", Spec);
		}
	};

	FMenuTextBenchPage& BenchPage()
	{
		static FMenuTextBenchPage* Page = new FMenuTextBenchPage();
		return *Page;
	}

	void BM_MenuTextPage(benchmark::State& State)
	{
		FMenuTextBenchPage& Page = BenchPage();
		FCanvasUtil& Batcher = *Page.Engine.Canvas->Batcher;
		for (auto _ : State)
		{
			GetDrawContext()->StartFrame();
			for (const auto& Text : Page.Texts)
				Text->Draw();
			Batcher.Flush();
			Page.Engine.Recorder.Reset();
		}
		// The tiles of one page (the spaces are not drawn).
		for (const auto& Text : Page.Texts)
			Text->Draw();
		Batcher.Flush();
		State.counters["tiles"] = (double)Page.Engine.Recorder.Tiles().size();
		Page.Engine.Recorder.Reset();
	}
	BENCHMARK(BM_MenuTextPage);

	void BM_CanvasDrawStringPage(benchmark::State& State)
	{
		FMenuTextBenchPage& Page = BenchPage();
		FCanvasUtil& Batcher = *Page.Engine.Canvas->Batcher;
		FFontGlyphSource Source(*Page.EngineFont);
		for (auto _ : State)
		{
			for (INT Line = 0; Line < 12; Line++)
				benchmark::DoNotOptimize(Batcher.DrawString(20.f, (FLOAT)(20 + Line * 20), PageLines[Line], Source, 0xFFFFFFFFu));
			Batcher.Flush();
			Page.Engine.Recorder.Reset();
		}
		for (INT Line = 0; Line < 12; Line++)
			Batcher.DrawString(20.f, (FLOAT)(20 + Line * 20), PageLines[Line], Source, 0xFFFFFFFFu);
		Batcher.Flush();
		State.counters["tiles"] = (double)Page.Engine.Recorder.Tiles().size();
		Page.Engine.Recorder.Reset();
	}
	BENCHMARK(BM_CanvasDrawStringPage);
	BENCH_RATIO(BM_MenuTextPage, BM_CanvasDrawStringPage);
}
