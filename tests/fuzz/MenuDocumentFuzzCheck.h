#pragma once
// The checks the menu document fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is a ".mgb" file opened as
// "ORVEL\Fuzz.mgb" through the game's runtime, on memory files that also
// hold a writer font ("ORVEL\Fuzz.MFT", whose page texture the caller has
// loaded). An accepted document has every page pushed, three updates of
// 33 ms, one draw into the recording batcher and the menu keys pressed and
// released, and is closed; a refused one leaves no document, no active
// pool, no pending copy and no font in the cache. Either way no pool block
// stays.
#include "devkit/menu/MenuFontWriter.h"
#include "tests/support/MenuCanvasFixture.h"
#include "tests/support/MenuDocumentFiles.h"
#include "ui/base/DrawContext.h"
#include "ui/base/Listener.h"
#include "ui/document/Page.h"
#include "ui/document/Project.h"
#include "ui/document/ResourceCache.h"
#include "ui/document/Runtime.h"
#include "ui/host/MenuRuntime.h"
#include "ui/timeline/Symbol.h"
#include "ui/visit/CopyRegistry.h"
#include "core/object/CoreClasses.h"

#include <vector>

// The font the fuzzed documents may name as a shared pixmap font.
inline std::vector<BYTE> MenuDocumentFuzzFont() { return WriteMenuFontFile(GridMenuFontSpec(MenuFontAscii(), 144)); }

// Null when every check holds, else what broke.
inline const char* RunMenuDocumentFuzzInput(FUiCanvas& Engine, const uint8_t* Bytes, size_t Size)
{
	const char* Fault = nullptr;
	{
		FUiDocHost Host;
		Host.Host.Runtime->SetHostContext(Engine.Viewport);
		Host.Put("ORVEL/Fuzz.MFT", MenuDocumentFuzzFont());
		Host.Put("ORVEL/Fuzz.mgb", std::vector<BYTE>(Bytes, Bytes + Size));
		INT Error = -1;
		OrvelProject* Doc = Host.Open("ORVEL/Fuzz.mgb", Error);
		if (UiDocAnyPoolActive())
			Fault = "a pool stays active after the read";
		else if (GetCopyRegistry()->GetPendingCount() != 0)
			Fault = "a pending copy stays after the read";
		else if (!Doc && Host.Host.Runtime->GetDocumentCount() != 0)
			Fault = "a refused document is open";
		else if (!Doc && GetResourceCache()->GetEntryCount() != 0)
			Fault = "a refused document leaves a font in the cache";
		else if (!Doc && Error == 3 && Host.Reports.size() != 1)
			Fault = "a refusal is not told once";
		if (Doc && !Fault)
		{
			OrvelPageStack& Stack = Host.Host.Runtime->PageStack;
			for (INT Index = 0; Index < Doc->GetSymbolCount(); Index++)
				if (Doc->GetSymbol(Index)->GetType() == ORVEL_SYMBOL_PAGE)
					Stack.PushPage(static_cast<OrvelPage*>(Doc->GetSymbol(Index)), false, 0);
			for (INT Update = 0; Update < 3; Update++)
				Stack.Update(33);
			Stack.Draw();
			Engine.Draws();
			static const DWORD Keys[] = {37, 38, 39, 40, 47, 48, 49, 50};
			for (DWORD Code : Keys)
			{
				OrvelEvent Event;
				Event.Code = Code;
				if (OrvelPage* Top = Stack.GetTopPage(false, 127))
					Top->KeyDown(&Event);
				if (OrvelPage* Top = Stack.GetTopPage(false, 127))
					Top->KeyUp(&Event);
			}
			while (Stack.GetEntryCount() > 0)
				Stack.PopPage(true, 127);
			Host.Close(Doc);
		}
	}
	if (!Fault && UiDocBlocks() != 0)
		Fault = "a pool block stays after the document";
	Engine.Recorder.Reset();
	return Fault;
}
