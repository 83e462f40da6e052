#include "ui/base/DrawContext.h"
#include "ui/base/Saturate.h"
#include "ui/control/EditBoxElement.h"
#include "ui/element/BoxVisual.h"
#include "ui/element/DrawScopes.h"
#include "ui/element/ElementKind.h"
#include "ui/element/Visual.h"
#include "ui/font/Font.h"
#include "ui/text/Text.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/Symbol.h"

// The edit box's drawing and what it measures its line and caret with:
// the TEXT element of its frame symbol.

OrvelText* OrvelEditBoxElement::FindTextElement() const
{
	OrvelSymbol* Frame = FrameHolder.Symbol;
	if (!Frame)
		return nullptr;
	for (INT Index = 0; Index < Frame->GetInstanceCount(); Index++)
	{
		OrvelElement* Element = Frame->GetInstance(Index)->Element;
		if (Element && Element->GetKind() == ORVEL_KIND_TEXT)
			if (OrvelText* Found = dynamic_cast<OrvelText*>(Element))
				return Found;
	}
	return nullptr;
}

void OrvelEditBoxElement::UpdateLineMetrics()
{
	OrvelText* TextElement = FindTextElement();
	if (!TextElement)
		return;
	OrvelBox Bounds;
	TextElement->GetBounds(Bounds);
	Line.SetWidth(Bounds.X1 - Bounds.X0);
	if (OrvelFont* Font = TextElement->GetFont())
	{
		Line.SetFont(Font);
		Line.SetScale(TextElement->GetFontScale());
	}
	Line.SetAlignment(TextElement->HorizontalAlignment);
	Line.SetTracking(TextElement->GetTrackingPixels());
}

void OrvelEditBoxElement::Draw()
{
	OrvelSymbol* Frame = FrameHolder.Symbol;
	OrvelDrawContext* Context = GetDrawContext();
	if (!Frame || !Context || !Context->CanNest())
		return;
	UpdateLineMetrics();
	Frame->SetTime(FrameTime, false);
	OrvelTransformScope Transform(Visual);
	const DWORD Colour = Visual ? Visual->Colour : 0xFFFFFFFF;
	OrvelWideString Visible;
	Line.GetVisibleText(Visible);
	{
		// The frame's text shows the visible part in place of its own
		// string.
		OrvelColourScope Tint(Colour);
		if (Context->PushOverrides())
		{
			Context->SetTextOverride(&Visible);
			Frame->Draw();
			Context->PopOverrides();
		}
	}
	OrvelSymbol* Caret = CaretHolder.Symbol;
	if (!Caret)
		return;
	INT X = 0, Y = 0;
	if (const OrvelText* TextElement = FindTextElement())
	{
		const float Scale = TextElement->GetFontScale();
		const float Tracking = TextElement->GetTrackingPixels();
		const size_t Before = Line.GetCaretOffset() < Visible.size() ? Line.GetCaretOffset() : Visible.size();
		const OrvelWideString Prefix(Visible, 0, Before);
		if (const OrvelFont* Font = TextElement->GetFont())
		{
			X = OrvelToS32(Scale * (float)Font->GetTextWidth(Prefix.c_str()) + (float)TextElement->GetFirstLineOffset(Visible.c_str()));
			Y = OrvelToS32(Scale * (float)Font->NominalHeight);
		}
		if (!Prefix.empty())
			X += OrvelToS32(Tracking * (float)(Prefix.size() - 1));
	}
	OrvelTranslateScope Moved(OrvelClampS16(X), OrvelClampS16(Y));
	OrvelColourScope Tint(Colour);
	Caret->Draw();
}

void OrvelEditBoxElement::PlaceCaret(const OrvelPoint& Point)
{
	const OrvelText* TextElement = FindTextElement();
	const OrvelFont* Font = TextElement ? TextElement->GetFont() : nullptr;
	const OrvelTextVisual* TextVisual = TextElement ? TextElement->GetTextVisual() : nullptr;
	if (!Font || !TextVisual || !Visual)
		return;
	OrvelWideString Visible;
	Line.GetVisibleText(Visible);
	OrvelPoint Local = Point;
	if (!Visual->ToLocal(Local))
		return;
	const INT Offset = Local.X - TextVisual->Box.X0 - TextElement->GetFirstLineOffset(Visible.c_str());
	const float Scale = TextElement->GetFontScale();
	const float Tracking = TextElement->GetTrackingPixels();
	const INT Space = Font->GetCharWidth(u' ');
	size_t Index = Visible.size();
	// Left of the first character by more than half a space: after the
	// last one.
	if (Offset >= OrvelToS32(-(float)Space * Scale * 0.5f))
	{
		INT Advances = 0;
		for (size_t Character = 0; Character < Visible.size(); Character++)
		{
			const INT Width = Font->GetCharWidth(Visible[Character]);
			if ((float)Offset < (float)Advances * Scale + (float)Character * Tracking + Scale * (float)Width * 0.5f)
			{
				Index = Character;
				break;
			}
			Advances += Width;
		}
	}
	Line.PlaceAt((_WORD)Index);
}
